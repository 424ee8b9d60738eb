// The window as the owner of its find, replace and search-all dialogs, and the find and
// replace requests they post.

#include "shell/app/SharedProcedures.h"
#include "shell/commands/FindCommands.h"
#include "shell/commands/SharedFind.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"

namespace tev::shell {

// --- any editor window ---

TWindowEditor* TBasicEditorForm::RequestEditor(std::uint64_t param) const {
    // The const_cast is needed because FindTargetEditor is not const. A key that names no editor,
    // or one that is not a TWindowEditor, casts to null and falls through to the active editor.
    auto* self = const_cast<TBasicEditorForm*>(this);
    if (auto* editor = dynamic_cast<TWindowEditor*>(self->FindTargetEditor(param))) return editor;
    return ActiveEditor();
}

QWidget* TBasicEditorForm::FindDialog(tools::TFindDialogKind kind) const {
    return findDialogs_[static_cast<int>(kind)];
}

void TBasicEditorForm::SetFindDialog(tools::TFindDialogKind kind, QWidget* dialog) {
    findDialogs_[static_cast<int>(kind)] = dialog;
    // The flag follows the slot, so storing null, as FindDialogClosed does, also marks the dialog
    // as not shown. The search-all dialog has a slot but no flag here.
    if (kind == tools::TFindDialogKind::Find) FindDialogShown = dialog != nullptr;
    if (kind == tools::TFindDialogKind::Replace) ReplaceDialogShown = dialog != nullptr;
}

void TBasicEditorForm::WriteFindRequest(const tools::TFindRequest& request) {
    FindText = request.FindText;
    FindTextTyped = request.FindTextTyped;
    // A request without a replacement text leaves the former one standing. An empty replacement is
    // still a value and overwrites it.
    if (request.ReplaceText) ReplaceText = *request.ReplaceText;
    SearchOptions = request.SearchOptions;
    ExSearchOptions = request.ExSearchOptions;
}

bool TBasicEditorForm::HasSeveralEditorWindows() const {
    return EditorWindowCount() > 1;
}

bool TBasicEditorForm::AllowsNextEditorSearch() const {
    // A run over the windows goes from document window to document window only.
    return !IsCompareWindow() && shell::AllowsNextEditorSearch(this);
}

void TBasicEditorForm::SetFindSettingsToEditors(std::string_view pattern,
                                                editorctl::TKestoExSearchOptions options) {
    SetFindSettingsOnWindow(*this, pattern, options);
}

void TBasicEditorForm::AddFindHistory(std::string_view pattern) {
    shell::AddFindHistory(pattern);
}

void TBasicEditorForm::FindDialogClosed(tools::TFindDialogKind kind) {
    SetFindDialog(kind, nullptr);
}

void TBasicEditorForm::DoFind(uikit::TAppMessage& message) {
    // wParam carries the editor's key as RequestParam makes it. The settings are shared after the
    // request has run, so they go out as it left them.
    DoFindRequest(*this, RequestEditor(message.wParam));
    ShareFindSettings(*this);
}

void TBasicEditorForm::DoReplace(uikit::TAppMessage& message) {
    DoReplaceRequest(*this, RequestEditor(message.wParam), message.lParam);
}

// --- the document window ---

editorctl::TKestoEditorBase* TEditorForm::FindTargetEditor(tools::TFindEditorKey editor) {
    // Null here makes RequestEditor fall back to the active editor. Key 0 stands for no particular
    // editor.
    if (Destroying() || editor == 0) return nullptr;
    if (editor == kMainEditorKey) return main_.get();
    return editor == splitKey_ ? split_.get() : nullptr;
}

// The reverse of FindTargetEditor. Null or an editor of another window gives 0, which
// FindTargetEditor turns back into null.
std::uint64_t TEditorForm::RequestParam(const TWindowEditor* editor) const {
    if (!editor) return 0;
    if (editor == main_.get()) return kMainEditorKey;
    return editor == split_.get() ? splitKey_ : 0;
}

void TEditorForm::SyncSplitEditors(const TWindowEditor& editor) {
    // The split editor may be missing, and the source is skipped by its address.
    for (TWindowEditor* other : {main_.get(), split_.get()})
        if (other && other != &editor) CopyFindSettings(*other, editor);
}

void TEditorForm::ShowFindMarks(bool on) {
    for (TWindowEditor* editor : {main_.get(), split_.get()})
        if (editor) editor->SetFindMarkVisible(on);
}

}  // namespace tev::shell
