#pragma once
// The command procedures of an editor window that run the editor helpers on its active
// editor: the pastes at line ends, the exchange of the selection with the clipboard, the
// indent step, the blank deletions beside the caret, copying the caret's line, the SQL
// comment markers, the case of a line's first letter and the single caret steps. Each
// leaves the window's command states up to date; the helpers leave a read-only or loading
// editor alone.

namespace tev::shell {

class TBasicEditorForm;

void PasteAtLineEndsCommand(TBasicEditorForm& window);
void PasteAtLineEndsSpaceCommand(TBasicEditorForm& window);
void PasteAtLineEndsTabCommand(TBasicEditorForm& window);
void ExchangeSelectionCommand(TBasicEditorForm& window);
void IndentCommand(TBasicEditorForm& window);
void DeleteBlanksBeforeCaretActionCommand(TBasicEditorForm& window);
void DeleteBlanksAfterCaretActionCommand(TBasicEditorForm& window);
void CopyCaretLineCommand(TBasicEditorForm& window);
// Only while the active editor colours SQL.
void CommentOutCommand(TBasicEditorForm& window);
void UncommentCommand(TBasicEditorForm& window);
void LineInitialUpperCommand(TBasicEditorForm& window);
void LineInitialLowerCommand(TBasicEditorForm& window);
// One caret step, a Ctrl step while Ctrl is down unless the action's own shortcut holds it.
void CursorUpCommand(TBasicEditorForm& window);
void CursorDownCommand(TBasicEditorForm& window);
void CursorLeftCommand(TBasicEditorForm& window);
void CursorRightCommand(TBasicEditorForm& window);

}  // namespace tev::shell
