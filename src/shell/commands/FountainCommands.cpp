#include "shell/commands/FountainCommands.h"

#include "prefs/FountainForm.h"
#include "prefs/model/SettingsTable.h"
#include "shell/app/FormHidden.h"
#include "shell/app/MessageRouting.h"
#include "shell/app/SharedProcedures.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {

void ExecFountainCommand(TEditorForm& window) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden || window.OwnedDialogState() != 0) return;
    prefs::TFountainFormContext context;
    context.vars = &hidden->Prefs().Vars;
    context.loader = [hidden] { return hidden->Fountains().FountainLoader(); };
    context.writeSettings = [hidden](std::span<const std::string_view> names) {
        for (std::string_view name : names)
            prefs::WriteSetting(hidden->RegManager1(), name, hidden->Prefs().Vars);
    };
    context.resetLoader = [hidden] { hidden->Fountains().ResetFountainLoader(); };
    context.applyUserFountains = [hidden] {
        hidden->UserFountains().ApplySQLColorsToUserFountains();
    };
    context.colorsChanged = [] { PostToAllWindows(uikit::WM_TEV_COLORSCHANGED); };
    context.chooseColor = [](QWidget* form, platform::TColor& color) {
        return ExecuteColorDialog(form, color);
    };
    context.closed = [] { SaveUserColors(); };
    context.userProp = &hidden->Prefs().UserProp();
    auto* dialog = new prefs::TFormFountain(&window, std::move(context));
    dialog->show();
}

}  // namespace tev::shell
