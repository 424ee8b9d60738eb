/*
 * Connects the editor window with the text-tool dialogs. Inserting, deleting and removing
 * duplicates run a modal dialog through AskModal and pass its answer on to the command that does
 * the edit. The other dialogs are modeless and are merely shown here. The typed paste comes back
 * later as a message, which PasteAtLineEndsMessage carries out on the editor it names.
 */
#include "shell/commands/TextToolCommands.h"

#include <QPointer>
#include <optional>

#include "foundation/PathHelpers.h"
#include "shell/commands/ConversionCommands.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/LineCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "tools/texttools/FormDEL.h"
#include "tools/texttools/FormDup.h"
#include "tools/texttools/FormInsert.h"
#include "tools/texttools/FormJHenkan.h"
#include "tools/texttools/FormShiteiOpen.h"
#include "tools/texttools/StrInputDlg.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {
namespace {

bool ActiveEditorHasSelection(const TBasicEditorForm& window) {
    const TWindowEditor* editor = window.ActiveEditor();
    return editor && editor->GetSelLength() > 0;
}

// Runs the modal dialog and reads its answer; none when cancelled or the window went.
template <class TDialog, class TRead>
auto AskModal(TBasicEditorForm& window, TDialog* dialog, TRead&& read)
    -> std::optional<decltype(read(*dialog))> {
    // The window can be destroyed while the modal dialog runs its event loop; the pointer then
    // turns null, and the reference must not be touched any more.
    const QPointer<TBasicEditorForm> alive(&window);
    auto answer = uikit::ExecAndRead(
        dialog, Qt::WindowModal,
        [&](TDialog& d, bool accepted) -> std::optional<decltype(read(*dialog))> {
            // The values are read inside this callback, while the dialog object is still there to
            // be asked.
            if (!accepted) return std::nullopt;
            return read(d);
        });
    // Tested in this order because Destroying() may only be called on a window that still exists.
    // An answer for a window that is going is dropped.
    if (!alive || window.Destroying()) return std::nullopt;
    return answer;
}

}  // namespace

void InsertAtPositionDialogCommand(TBasicEditorForm& window) {
    // Checked before the dialog is created, so that without a selection nothing opens at all.
    if (!ActiveEditorHasSelection(window)) return;
    const auto choice =
        AskModal(window, new tools::TFormInsert(&window, window.Id()), [](tools::TFormInsert& d) {
            return TInsertAtChoice{d.InsertPosition(), d.InsertText(), d.InsertCount()};
        });
    if (choice) InsertAtPositionCommand(window, *choice);
}

void DeleteAtPositionDialogCommand(TBasicEditorForm& window) {
    if (!ActiveEditorHasSelection(window)) return;
    const auto choice =
        AskModal(window, new tools::TFormDEL(&window, window.Id()), [](tools::TFormDEL& d) {
            return TDeleteAtChoice{d.DeleteMode(), d.DeleteCount(), d.DeleteUntilText(),
                                   d.DeleteDirection()};
        });
    if (choice) DeleteAtPositionCommand(window, *choice);
}

// Unlike the two commands above, this one asks for no selection first.
void DeleteDuplicatesDialogCommand(TBasicEditorForm& window) {
    const auto choice =
        AskModal(window, new tools::TFormDup(&window, window.Id()),
                 [](tools::TFormDup& d) { return std::pair(d.DupKey(), d.DupMatchCase()); });
    // A negative key means there is nothing to compare by, so even an accepted dialog changes
    // nothing then; 0 is a valid key.
    if (choice && choice->first >= 0)
        DeleteDuplicatesCommand(window, choice->first, choice->second);
}

// Returns at once with the dialog open. The window is passed as owner and by its id.
void OpenWidthConversionDialog(TBasicEditorForm& window, bool toFullWidth) {
    (new tools::TFormJHenkan(&window, window.Id(), toFullWidth))->show();
}

void FullWidthKindsCommand(TBasicEditorForm& window) {
    OpenWidthConversionDialog(window, true);
}

void HalfWidthKindsCommand(TBasicEditorForm& window) {
    OpenWidthConversionDialog(window, false);
}

void PasteAtLineEndsTypedCommand(TBasicEditorForm& window) {
    // The dialog gets a parameter that stands for the active editor of this moment, so its later
    // request does not depend on which editor is active by then.
    if (window.OwnedDialogState() != 0 || !window.ActiveEditor()) return;
    (new tools::TStrInputDlg(&window, window.Id(), window.RequestParam(window.ActiveEditor())))
        ->show();
}

void OpenByNameInFolderCommand(TBasicEditorForm& window) {
    // A document without a name has no folder to offer, so no dialog opens.
    if (window.OwnedDialogState() != 0 || window.DocumentName().empty()) return;
    const std::u16string folder = foundation::WideExtractFilePath(window.DocumentName());
    (new tools::TFormShiteiOpen(&window, window.Id(), folder))->show();
}

void PasteAtLineEndsMessage(TBasicEditorForm& window, uikit::TAppMessage& message) {
    // The cast gives null for a missing payload as well as for one of another type. The editor is
    // looked up anew, since it may have gone while the modeless dialog was open; in either case
    // the message is dropped.
    const auto* request = dynamic_cast<const uikit::TConcatiGyoEnd*>(message.payload.get());
    TWindowEditor* editor = window.RequestEditor(message.wParam);
    if (!request || !editor) return;
    PasteAtLineEnds(*editor, request->text);
    AfterEdit(window);
}

}  // namespace tev::shell
