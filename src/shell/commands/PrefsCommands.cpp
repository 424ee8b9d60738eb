/*
 * Opens the settings dialog and gives it, as a set of hooks, the parts of the shell it works with:
 * dialog placement, custom colours, clipboard watching, fountains and notices to the windows. The
 * dialog is built from the hidden form's preferences, so nothing opens before that form exists.
 * FileAgeWatchApplier is a slot that other code fills, and the dialog reaches it through one of
 * the hooks.
 */
#include "shell/commands/PrefsCommands.h"

#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLFountain3.h"
#include "prefs/pages/PagesDlg.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/documents/CaretHistory.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorForm.h"
#include "shell/window/FormBases.h"

namespace tev::shell {

// Returns the slot itself, so a caller can assign to it as well as read it. It starts empty, and
// calling an empty std::function throws, hence the test in the hook below.
std::function<void()>& FileAgeWatchApplier() {
    static std::function<void()> applier;
    return applier;
}

void PrefsCommand(TBasicEditorForm& window) {
    ShowPrefsDialog(&window);
}

void ShowPrefsDialog(TNoBasicForm* window) {
    // Two dialogs would each store what they show, and the later apply would undo the other.
    if (prefs::TPagesDlg* open = prefs::TPagesDlg::Instance()) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    TFormHidden* hidden = TFormHidden::Instance();
    // The window may be null; then there is no owned dialog to wait for, and the dialog opens
    // without an owner.
    if (!hidden || (window && window->OwnedDialogState() != 0)) return;
    prefs::TPagesHooks hooks;
    hooks.ExecuteColorDialog = [](QWidget* form, platform::TColor& colour) {
        return ExecuteColorDialog(form, colour);
    };
    hooks.SaveUserColors = [] { SaveUserColors(); };
    hooks.PositionFolderDialog = [](uikit::TKestoUnicodeFolderDialog& dialog, QWidget* form) {
        PositionFolderDialog(dialog, form);
    };
    hooks.PositionOpenDialog = [](uikit::TApCustomOpenLiteDialogW& dialog, QWidget* form) {
        PositionOpenSaveDialog(dialog, form);
    };
    // The hooks that need the hidden form look it up at each call instead of capturing the
    // pointer, so a call made after the form has gone does nothing or returns a null or false
    // result.
    hooks.ClipboardWatching = [] {
        TFormHidden* h = TFormHidden::Instance();
        return h && h->Prefs().ClipboardWatchState;
    };
    hooks.SetClipboardWatch = [](bool on) {
        TFormHidden* h = TFormHidden::Instance();
        if (!h) return;
        h->Prefs().ClipboardWatchState = on;
        if (on)
            h->StartClipboardWatch();
        else
            h->StopClipboardWatch();
    };
    hooks.ApplyFileAgeWatch = [] {
        // Read when the hook runs, so an applier set after the dialog opened is still used.
        if (const auto& apply = FileAgeWatchApplier()) apply();
    };
    // The windows that showed a user fountain of the old folder choose theirs again.
    hooks.LoadUserFountains = [] {
        if (TFormHidden* h = TFormHidden::Instance()) {
            h->LoadUserFountains();
            h->BroadcastFountainsChanged();
        }
    };
    hooks.ReleaseCaretHistory = [] { ReleaseCaretHistory(); };
    hooks.ApplyHintStyle = [] { ApplyHintStyle(); };
    hooks.SettingsChanged = [] {
        if (TFormHidden* h = TFormHidden::Instance())
            h->PostToAllWindows(uikit::WM_TEV_SETTINGSCHANGED);
    };
    hooks.PreviewFountain = []() -> colouring::TFountain* {
        TFormHidden* h = TFormHidden::Instance();
        colouring::TFountainLoader* loader = h ? h->Fountains().FountainLoader() : nullptr;
        return loader ? &loader->GetSQLFountain() : nullptr;
    };
    // Its colour choices start from the stored custom colours, which it stores as it closes.
    LoadUserColors();
    auto* dialog = new prefs::TPagesDlg(window, window ? window->Id() : platform::kNoWindow,
                                        hidden->Prefs(), std::move(hooks));
    dialog->show();
}

}  // namespace tev::shell
