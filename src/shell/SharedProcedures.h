#pragma once
// Procedures of the editor program that the windows' commands share and that reach the
// hidden form's lists or the windows: the display settings by extension, applied to editors
// and edited in their dialog; the owner of a message; the tab bars; programs and files handed
// to the desktop.

#include <string>
#include <string_view>

#include "prefs/model/ExtPrefs.h"

class QWidget;

namespace tev::engine {
class TEditor;
}
namespace tev::uikit {
class TStringGrid;
}

namespace tev::shell {

class TNoBasicForm;

// Applies the first display-settings entry that serves the file's extension to the editor;
// the entry's index, -1 when none serves it (or the program has no hidden form).
int ApplyExtPrefsToEditor(engine::TEditor& editor, std::u16string_view fileName,
                          prefs::IExtPrefsControl* control = nullptr);
// Applies entry `index`, or with -1 the editor settings themselves ("標準").
void ApplyExtPrefsEntry(engine::TEditor& editor, int index,
                        prefs::IExtPrefsControl* control = nullptr);
// Opens the dialog "拡張子別表示設定" as an owned dialog of the window, which stays busy until
// it closes; nothing while the window is busy with another dialog.
void ShowExtPrefsDialog(TNoBasicForm* window);

// The form a message box stands over: the given one, else the first editor window.
QWidget* MessageOwnerForm(QWidget* form);
bool IsEditorWindow(const QWidget* form);
// The find and replace dialogs may go on in the next editor window from any window.
bool AllowsNextEditorSearch(const QWidget* form);
// A minimised window (and so the program) comes back to its normal state.
void RestoreFromMinimised(QWidget* window);
// Every window rebuilds its tabs from the open-window list.
void RefreshTabBars();
// Hands the program to the desktop with its own folder as the working folder.
void RunProgram(const std::u16string& file);
// Opens the file with the desktop's handler.
void ShellOpenFile(const std::u16string& file);
// One fixed header row when the grid holds data rows, and the first row selected.
void ResetGridRows(uikit::TStringGrid& grid);

}  // namespace tev::shell
