#pragma once
// Procedures of the editor program that the windows' commands share and that reach the
// hidden form's lists: the display settings by extension, applied to editors and edited in
// their dialog.

#include <string_view>

#include "prefs/model/ExtPrefs.h"

namespace tev::engine {
class TEditor;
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

}  // namespace tev::shell
