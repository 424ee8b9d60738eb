/*
 * Opens the two colouring dialogs, one for the built-in fountains and one for the user's keyword
 * files. Each command fills a context with pointers into the shared TFormHidden and with callbacks
 * that read, store and broadcast changes, then moves it into a dialog that stays open after the
 * command returns. The stored custom colours are loaded before the dialog is made and saved
 * through its `closed` callback.
 */
#include "shell/commands/FountainCommands.h"

#include <QCheckBox>

#include "prefs/highlight/FountainForm.h"
#include "prefs/highlight/UserFountainForm.h"
#include "prefs/model/SettingsTable.h"
#include "prefs/model/UserFolders.h"
#include "shell/app/FormHidden.h"
#include "shell/app/MessageRouting.h"
#include "shell/app/SharedProcedures.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {

// The context keeps plain pointers to TFormHidden and its settings, so that object must outlive
// the dialog.
void ExecFountainCommand(TBasicEditorForm& window) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden || window.OwnedDialogState() != 0) return;
    prefs::TFountainFormContext context;
    context.vars = &hidden->Prefs().Vars;
    context.loader = [hidden] { return hidden->Fountains().FountainLoader(); };
    // Writes just the settings named by the dialog, each with the value it holds in Vars at that
    // moment.
    context.writeSettings = [hidden](std::span<const std::string_view> names) {
        for (std::string_view name : names)
            prefs::WriteSetting(hidden->RegManager1(), name, hidden->Prefs().Vars);
    };
    context.resetLoader = [hidden] { hidden->Fountains().ResetFountainLoader(); };
    context.applyUserFountains = [hidden] {
        hidden->UserFountains().ApplySQLColorsToUserFountains();
    };
    // The message is posted, so the windows take up the new colours after the dialog's own code
    // has returned.
    context.colorsChanged = [] { PostToAllWindows(uikit::WM_TEV_COLORSCHANGED); };
    context.chooseColor = [](QWidget* form, platform::TColor& color) {
        return ExecuteColorDialog(form, color);
    };
    context.closed = [] { SaveUserColors(); };
    context.userProp = &hidden->Prefs().UserProp();
    // Its colour choices start from the stored custom colours, which it stores as it closes.
    LoadUserColors();
    auto* dialog = new prefs::TFormFountain(&window, std::move(context));
    dialog->show();
}

void UserFountainCommand(TBasicEditorForm& window) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden || window.OwnedDialogState() != 0) return;
    prefs::TUserFountainFormContext context;
    context.list = &hidden->UserFountains();
    // The folder setting is read when the dialog asks, not when it opens, so a change made in
    // between counts.
    context.keywordFolder = [hidden] {
        return prefs::EnsureKeywordsFolder(hidden->Prefs().Vars.FKeywordDirIchi);
    };
    // A new fountain is given the user's current font colour and FCobolColor to start with.
    context.addFountain = [hidden] {
        return hidden->UserFountains().Add(hidden->Prefs().UserProp().Font().Color(),
                                           hidden->Prefs().Vars.FCobolColor);
    };
    context.reload = [hidden] { hidden->LoadUserFountains(); };
    context.colorsChanged = [] { PostToAllWindows(uikit::WM_TEV_COLORSCHANGED); };
    context.fountainsChanged = [hidden] { hidden->BroadcastFountainsChanged(); };
    context.chooseColor = [](QWidget* form, platform::TColor& color) {
        return ExecuteColorDialog(form, color);
    };
    context.closed = [] { SaveUserColors(); };
    LoadUserColors();
    auto* dialog = new prefs::TFormUserFountain(&window, std::move(context));
    // Hidden before the dialog is shown, so the box does not appear for a moment.
    dialog->HTMLMenuBox()->hide();
    dialog->show();
}

}  // namespace tev::shell
