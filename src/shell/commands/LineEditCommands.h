#pragma once
// The command procedures of an editor window that run the editor helpers on its active
// editor: the pastes at line ends, the exchange of the selection with the clipboard, the
// indent step, the blank deletions beside the caret, copying the caret's line, the SQL
// comment markers, the case of a line's first letter and the single caret steps. Each
// leaves the window's command states up to date; the helpers leave a read-only or loading
// editor alone.

namespace tev::shell {

class TEditorForm;

void PasteAtLineEndsCommand(TEditorForm& window);
void PasteAtLineEndsSpaceCommand(TEditorForm& window);
void PasteAtLineEndsTabCommand(TEditorForm& window);
void ExchangeSelectionCommand(TEditorForm& window);
void IndentCommand(TEditorForm& window);
void DeleteBlanksBeforeCaretActionCommand(TEditorForm& window);
void DeleteBlanksAfterCaretActionCommand(TEditorForm& window);
void CopyCaretLineCommand(TEditorForm& window);
// Only while the active editor colours SQL.
void CommentOutCommand(TEditorForm& window);
void UncommentCommand(TEditorForm& window);
void LineInitialUpperCommand(TEditorForm& window);
void LineInitialLowerCommand(TEditorForm& window);
// One caret step, a Ctrl step while Ctrl is down unless the action's own shortcut holds it.
void CursorUpCommand(TEditorForm& window);
void CursorDownCommand(TEditorForm& window);
void CursorLeftCommand(TEditorForm& window);
void CursorRightCommand(TEditorForm& window);

}  // namespace tev::shell
