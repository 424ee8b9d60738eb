#pragma once
// Procedures of the editor program that the windows' commands share and that reach the
// hidden form's lists or the windows: the display settings by extension, applied to editors
// and edited in their dialog; the owner of a message; the tab bars; programs and files handed
// to the desktop.

#include <string>
#include <string_view>

#include "platform/core/Graphics.h"
#include "prefs/model/ExtPrefs.h"

class QWidget;

namespace tev::colouring {
class TFountain;
}
namespace tev::engine {
class TEditor;
}
namespace tev::uikit {
class TStringGrid;
}

namespace tev::shell {

class TBasicEditorTevForm;
class TNoBasicForm;

// The fountain of a document: the first user fountain that claims the file's extension, else
// the one the program's loader chooses for it, the default fountain for none; nullptr before
// the settings have made the loader.
colouring::TFountain* FountainForFile(std::u16string_view fileName);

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
// With FSystemRecentDoc on, the file goes to the desktop's recent documents.
void AddToShellRecent(const std::u16string& fileName);
// Every window rebuilds its tabs from the open-window list.
void RefreshTabBars();
// While one lives (windows opening many at once), a window rebuilds its tabs once, and the
// windows told already hear of the later ones once more, when the last batch ends: telling
// every window of each new one cost the square of their number.
class TTabBarBatch {
public:
    TTabBarBatch();
    ~TTabBarBatch();
    TTabBarBatch(const TTabBarBatch&) = delete;
    TTabBarBatch& operator=(const TTabBarBatch&) = delete;
};
// Opens the file from the window (the first editor window when none is given) once a worker
// has found it on the disk: with `inEditorWindow` through the open-in-editor-window rules,
// else as the window's own open command would.
void StartOpenDocument(TNoBasicForm* window, bool inEditorWindow, const std::u16string& name);
// Hands the program to the desktop with its own folder as the working folder.
void RunProgram(const std::u16string& file);
// Opens the file with the desktop's handler.
void ShellOpenFile(const std::u16string& file);
// The colour dialog's custom colours from and to the setting FUserColorList.
void LoadUserColors();
void SaveUserColors();
// The colour dialog over the form, starting at `color`, the always-on-top window stepping
// back meanwhile; on OK the custom colours are stored, `color` takes the choice and the
// result is true.
bool ExecuteColorDialog(QWidget* form, platform::TColor& color);
// Tooltips in the program's colours: the themed ones, or the hint colour FHintColor.
void ApplyHintStyle();
// The Ctrl key is down now.
bool IsCtrlDown();
// Ctrl is held while a shortcut without Ctrl runs (a Ctrl variant of the command is meant).
bool CtrlHeldForShortcut(std::u16string_view shortcutText);
// The desktop (1) or the documents folder (4) opened in the file manager; other kinds do
// nothing.
void OpenSpecialFolder(int kind);
// One fixed header row when the grid holds data rows, and the first row selected.
void ResetGridRows(uikit::TStringGrid& grid);

}  // namespace tev::shell
