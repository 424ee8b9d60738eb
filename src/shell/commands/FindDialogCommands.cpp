/*
 * Opens the window's find, replace and hit-list dialogs without blocking the caller. Each command
 * first asks EditorForNewDialog for the editor to work on, and ends if it gets none. It then takes
 * the starting text from that editor, resets the window's search options where a new search needs
 * it, and builds the dialog from copies of the histories and settings. ShowDialog records the
 * dialog in the window, which is how the next call of the same command finds it and brings it
 * forward.
 */
#include "shell/commands/FindDialogCommands.h"

#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "prefs/model/Preferences.h"
#include "shell/app/AppState.h"
#include "shell/commands/FindCommands.h"
#include "shell/commands/GrepCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "tools/find/FormSearchAll.h"
#include "tools/find/SQLFormReplace.h"
#include "tools/find/SQLFormSearch.h"

namespace tev::shell {
namespace {

using tools::TFindDialogKind;

// The stored lists are Shift-JIS and the dialogs take UTF-16; the order is kept, so the newest
// entry stays first.
std::vector<std::u16string> WideList(const platform::TStringList& list) {
    std::vector<std::u16string> wide;
    wide.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) wide.push_back(foundation::SJISToWide(list[i]));
    return wide;
}

tools::TFindDialogSettings DialogSettings() {
    const prefs::TSettingsVars& s = AppSettings();
    tools::TFindDialogSettings settings;
    settings.SearchComboSelect = s.FSearchComboSelect;
    settings.DefFirstReplaceString = s.FDefFirstReplaceString;
    settings.GrepDup = s.FGrepDup;
    settings.GrepClose = s.FGrepClose;
    return settings;
}

std::string BaseKey() {
    return std::string(prefs::kSettingsKey);
}

// The editor a new dialog of that kind would work on, or nil when the command does nothing:
// another dialog keeps the window busy, or one of this kind is open and comes to the front.
TWindowEditor* EditorForNewDialog(TBasicEditorForm& window, TFindDialogKind kind) {
    // This test comes first: while an owned dialog is open, even an existing dialog of this kind
    // stays where it is.
    if (window.OwnedDialogState() != 0) return nullptr;
    if (QWidget* open = window.FindDialog(kind)) {
        // Raising alone does not restore a minimized window, so it is shown at normal size first.
        if (open->isMinimized()) open->showNormal();
        open->raise();
        open->activateWindow();
        return nullptr;
    }
    return window.ActiveEditor();
}

// The dialog is recorded before it is shown, so code that runs during the showing already finds it
// under its kind.
template <typename Dialog>
void ShowDialog(TBasicEditorForm& window, TFindDialogKind kind, Dialog* dialog) {
    window.SetFindDialog(kind, dialog);
    dialog->show();
}

}  // namespace

void OpenFindDialog(TBasicEditorForm& window) {
    TWindowEditor* editor = EditorForNewDialog(window, TFindDialogKind::Find);
    if (!editor) return;
    // The flag and the text are both taken before CleanSelection below, which would leave no
    // selection to read.
    const bool hadSelection = editor->GetSelLength() > 0;
    const std::u16string text = foundation::SJISToWide(InitialFindTextOf(*editor));
    if (hadSelection) {
        // The selection becomes the area "選択領域のみ" searches, and gives way to the hits
        // the searches select.
        editor->StoreSearchArea();
        // The start is read while the selection stands and set again afterwards, so the caret ends
        // at the front of the former selection wherever CleanSelection leaves it.
        const int start = editor->GetSelStart();
        editor->CleanSelection();
        editor->SetSelStart(start);
    }
    window.SearchOptions = 0;
    ShowDialog(window, TFindDialogKind::Find,
               tools::TSQLFormSearch::CreateFor(&window, window.RequestParam(editor), hadSelection,
                                                BaseKey(), WideList(LoadFindHistory()), text,
                                                DialogSettings()));
}

void OpenReplaceDialog(TBasicEditorForm& window) {
    TWindowEditor* editor = EditorForNewDialog(window, TFindDialogKind::Replace);
    // The write test follows the search for an open dialog, so on a read-only editor an open
    // replace dialog still comes forward, but no new one is made.
    if (!editor || !IsEditorWritable(*editor)) return;
    editor->HideFindMarks();
    const bool hadSelection = editor->GetSelLength() > 0;
    const std::u16string text = foundation::SJISToWide(InitialFindTextOf(*editor));
    window.SearchOptions = 0;
    window.ExSearchOptions = 0;
    ShowDialog(
        window, TFindDialogKind::Replace,
        tools::TSQLFormReplace::CreateFor(
            &window, window.RequestParam(editor), editor->GetSelStart(), hadSelection, BaseKey(),
            WideList(LoadFindHistory()), WideList(LoadReplaceHistory()), text, DialogSettings()));
}

void GrepThisFile(TBasicEditorForm& window) {
    // This branch never reaches EditorForNewDialog and so makes its own test for an owned dialog;
    // an open hit list is not brought forward here.
    if (AppSettings().FFileGrepUseGrep) {
        if (window.OwnedDialogState() == 0) GrepFileWithGrepTool(window);
        return;
    }
    TWindowEditor* editor = EditorForNewDialog(window, TFindDialogKind::SearchAll);
    if (!editor) return;
    const std::u16string text = foundation::SJISToWide(InitialFindTextOf(*editor));
    ShowDialog(window, TFindDialogKind::SearchAll,
               tools::TFormSearchAll::CreateFor(&window, window.RequestParam(editor),
                                                WideList(LoadFindHistory()), text, BaseKey(),
                                                DialogSettings()));
}

}  // namespace tev::shell
