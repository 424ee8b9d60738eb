// The window as the owner of its find, replace and search-all dialogs.

#include "shell/app/SharedProcedures.h"
#include "shell/commands/FindCommands.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {

QWidget* TEditorForm::FindDialog(tools::TFindDialogKind kind) const {
    return findDialogs_[static_cast<int>(kind)];
}

void TEditorForm::SetFindDialog(tools::TFindDialogKind kind, QWidget* dialog) {
    findDialogs_[static_cast<int>(kind)] = dialog;
    if (kind == tools::TFindDialogKind::Find) FindDialogShown = dialog != nullptr;
    if (kind == tools::TFindDialogKind::Replace) ReplaceDialogShown = dialog != nullptr;
}

editorctl::TKestoEditorBase* TEditorForm::FindTargetEditor(tools::TFindEditorKey editor) {
    if (Destroying() || editor == 0) return nullptr;
    if (editor == kMainEditorKey) return main_.get();
    return editor == splitKey_ ? split_.get() : nullptr;
}

void TEditorForm::WriteFindRequest(const tools::TFindRequest& request) {
    FindText = request.FindText;
    FindTextTyped = request.FindTextTyped;
    if (request.ReplaceText) ReplaceText = *request.ReplaceText;
    SearchOptions = request.SearchOptions;
    ExSearchOptions = request.ExSearchOptions;
}

bool TEditorForm::HasSeveralEditorWindows() const {
    return EditorWindowCount() > 1;
}

bool TEditorForm::AllowsNextEditorSearch() const {
    return shell::AllowsNextEditorSearch(this);
}

void TEditorForm::SetFindSettingsToEditors(std::string_view pattern,
                                           editorctl::TKestoExSearchOptions options) {
    SetFindSettingsOnWindow(*this, pattern, options);
}

void TEditorForm::AddFindHistory(std::string_view pattern) {
    shell::AddFindHistory(pattern);
}

void TEditorForm::FindDialogClosed(tools::TFindDialogKind kind) {
    SetFindDialog(kind, nullptr);
}

}  // namespace tev::shell
