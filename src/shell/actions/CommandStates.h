#pragma once
// The rules that enable, show and check an editor window's commands, as functions of what
// the window, its active editor and the clipboard are like at the moment. Each rule answers
// the states it decides; the window applies them to its actions, and an action whose command
// does not exist stays disabled whatever a rule says.

#include <string>
#include <string_view>
#include <vector>

namespace tev::shell {

// What the command states follow.
struct TCommandInputs {
    // The active editor.
    bool canUndo = false;
    bool canRedo = false;
    bool modified = false;
    bool hasSelection = false;
    bool selectionHasCrLf = false;
    bool selectionHasLf = false;
    bool readOnly = false;  // the editor takes no changes (read-only mode or loading)
    bool focusInEditor = false;
    // The caret stands on a row of the text (not after its final line break).
    bool caretOnRow = false;
    // The window.
    bool hasDocumentName = false;
    bool ownedDialogOpen = false;
    bool printerInstalled = false;
    // The clipboard.
    bool clipboardHasText = false;
    bool clipboardHasBoxFormat = false;
    bool clipboardTextHasCr = false;
    // The main editor's highlighter is the SQL one and the text has a line.
    bool sqlHighlighter = false;
    int lineCount = 0;
};

struct TCommandState {
    enum TKind { Enabled, Visible };
    std::string_view action;
    TKind kind = Enabled;
    bool value = false;
    friend bool operator==(const TCommandState&, const TCommandState&) = default;
};
using TCommandStates = std::vector<TCommandState>;

// After a change of the text, undo and redo, and when the editor turns read-only or
// writable: undo, redo and save, opening from the document's folder, and the edits at the
// caret.
TCommandStates EditorCommandStates(const TCommandInputs& in);
// On a selection change and on activation: copy, cut, delete, the selection's conversions
// and the popup's selection items.
TCommandStates SelectionCommandStates(const TCommandInputs& in);
// When the caret comes onto a row of the text or leaves the rows: the commands on the caret
// row.
TCommandStates CaretRowCommandStates(const TCommandInputs& in);
// The conversions of a selection, together.
TCommandStates ConversionCommandStates(bool on);
// On a clipboard change and on activation: the pastes.
TCommandStates ClipboardCommandStates(const TCommandInputs& in);
// When the shaping menu or the editor popup opens: sorting and the comment commands.
TCommandStates SortAndCommentCommandStates(const TCommandInputs& in);
// While the window has an owned dialog open: the commands that open a dialog of their own.
TCommandStates DialogCommandStates(bool dialogOpen);

// The editor popup's caption of the quick search for a selection: its first 10 bytes and
// "..." when it is longer, then " でいきなり検索" (Shift-JIS in, never cutting a character).
std::u16string QuickSearchCaption(std::string_view selectedSjis);

}  // namespace tev::shell
