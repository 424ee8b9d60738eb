/*
 * Puts the display settings by extension onto an editor and opens the dialog that edits them. The
 * list, its defaults and its storing all belong to the hidden form, so each procedure first asks
 * for its instance and does nothing without one.
 */
#include "shell/SharedProcedures.h"

#include "prefs/SubPrefsForm.h"
#include "shell/FormBases.h"
#include "shell/FormHidden.h"

namespace tev::shell {

int ApplyExtPrefsToEditor(engine::TEditor& editor, std::u16string_view fileName,
                          prefs::IExtPrefsControl* control) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return -1;
    const int index = hidden->ExtPrefs().IndexOfFile(fileName);
    if (index >= 0) ApplyExtPrefsEntry(editor, index, control);
    return index;
}

void ApplyExtPrefsEntry(engine::TEditor& editor, int index, prefs::IExtPrefsControl* control) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return;
    const prefs::TExtPrefsDefaults defaults = hidden->ExtPrefsDefaults();
    prefs::TExtPrefsList& list = hidden->ExtPrefs();
    // An index past the end or below -1 changes nothing: with 3 entries, 0 to 2 are applied and 3
    // is ignored.
    if (index >= 0 && index < list.Count())
        list.Items(index).AssignTo(editor, defaults, control);
    else if (index == -1)
        prefs::DefaultExtPrefs(defaults)->AssignTo(editor, defaults, control);
}

void ShowExtPrefsDialog(TNoBasicForm* window) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden || (window && window->OwnedDialogState() != 0)) return;
    prefs::TSubPrefsContext context;
    context.list = &hidden->ExtPrefs();
    // The callbacks hold the hidden form's pointer, so it has to outlive the dialog, which is
    // still open when show() returns.
    context.defaults = [hidden] { return hidden->ExtPrefsDefaults(); };
    context.save = [hidden] { return hidden->SaveExtPrefsList(); };
    context.reload = [hidden] { hidden->LoadExtPrefsList(); };
    auto* dialog = new prefs::TSubPrefsForm(window, std::move(context));
    dialog->show();
}

}  // namespace tev::shell
