/*
 * Connects window commands to the editor helpers. A command passes a small function to
 * OnActiveEditor, which runs it on the active editor and then calls AfterEdit; without an active
 * editor nothing is run. The four caret commands go through CursorStep, which first settles
 * whether Ctrl counts for the step. Commands that may change the clipboard refresh the clipboard
 * commands afterwards.
 */
#include "shell/commands/LineEditCommands.h"

#include <QAction>
#include <string_view>

#include "shell/app/SharedProcedures.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/bars/ShortcutText.h"

namespace tev::shell {
namespace {

// Runs `edit` on the active editor and refreshes what follows the text, the caret and the
// selection.
template <class TEdit>
void OnActiveEditor(TBasicEditorForm& window, TEdit&& edit) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    edit(*editor);
    // Runs whether or not the helper changed something, since the helper's outcome is not reported
    // here.
    AfterEdit(window);
}

void CursorStep(TBasicEditorForm& window, std::string_view action, TCaretStep step) {
    const QAction* own = window.Action(action);
    // The shortcut is passed in Qt's portable form, whose modifier names do not depend on the
    // user's language. It lets a Ctrl that belongs to the action's own shortcut be told from one
    // held in addition.
    const bool ctrl = CtrlHeldForShortcut(uikit::ShortCutToKeySequence(uikit::ItemShortCut(own))
                                              .toString(QKeySequence::PortableText)
                                              .toStdU16String());
    OnActiveEditor(window, [&](TWindowEditor& e) { CursorMove(e, step, ctrl); });
}

}  // namespace

void PasteAtLineEndsCommand(TBasicEditorForm& window) {
    // The three line-end pastes differ only in this string: nothing here, then a space and a tab.
    OnActiveEditor(window, [](TWindowEditor& e) { PasteAtLineEnds(e, ""); });
}

void PasteAtLineEndsSpaceCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { PasteAtLineEnds(e, " "); });
}

void PasteAtLineEndsTabCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { PasteAtLineEnds(e, "\t"); });
}

void ExchangeSelectionCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { ExchangeSelectionWithClipboard(e); });
    // The exchange can alter the clipboard too, which AfterEdit is not relied on to cover.
    window.UpdateClipboardCommands();
}

void IndentCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { IndentSelectionBySoftTab(e); });
}

void DeleteBlanksBeforeCaretActionCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { DeleteBlanksBeforeCaretCommand(e); });
}

void DeleteBlanksAfterCaretActionCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { DeleteBlanksAfterCaretCommand(e); });
}

void CopyCaretLineCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { CopyCaretLine(e); });
    window.UpdateClipboardCommands();
}

void CommentOutCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) {
        // The test sits inside the function, so AfterEdit still follows when the editor does not
        // colour SQL.
        if (IsSqlFountain(e)) CommentOutSqlLines(e);
    });
}

void UncommentCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) {
        if (IsSqlFountain(e)) UncommentSqlLines(e);
    });
}

void LineInitialUpperCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { ChangeLineInitialCase(e, true); });
}

void LineInitialLowerCommand(TBasicEditorForm& window) {
    OnActiveEditor(window, [](TWindowEditor& e) { ChangeLineInitialCase(e, false); });
}

void CursorUpCommand(TBasicEditorForm& window) {
    // The name must be that of this command's own action, because CursorStep reads the shortcut
    // from it; another name would judge Ctrl by the wrong keys.
    CursorStep(window, "ActionCursorUp", TCaretStep::Up);
}

void CursorDownCommand(TBasicEditorForm& window) {
    CursorStep(window, "ActionCursorDown", TCaretStep::Down);
}

void CursorLeftCommand(TBasicEditorForm& window) {
    CursorStep(window, "ActionCursorLeft", TCaretStep::Left);
}

void CursorRightCommand(TBasicEditorForm& window) {
    CursorStep(window, "ActionCursorRight", TCaretStep::Right);
}

}  // namespace tev::shell
