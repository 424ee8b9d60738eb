#pragma once
// Small operations on an editor control that the window's commands and the file flows
// share: placing the caret and the view, wheel steps, the input method's mark on the status
// bar, the bookmark digit of a row, line edits over the selected lines (SQL comment
// markers, the case of a line's first letter, indentation), the clipboard at line ends and
// in exchange for the selection, the blanks around the caret and the triple click. An edit
// is one undo step, keeps the view where it was, and leaves a read-only or loading editor
// alone.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

// The top row that shows `row` three rows below the top, inside the text.
int NearTopRow(int row, int rowCount);
void ScrollRowNearTop(editorctl::TKestoEditorBase& editor, int row);
// The caret to a row (and column); with `scroll` the row stands near the top.
void GoToRow(editorctl::TKestoEditorBase& editor, int row, bool scroll);
void GoToRowCol(editorctl::TKestoEditorBase& editor, int row, int col, bool scroll);
// The caret to a 1-based line and column of the text, brought inside it, its row in the
// middle of the view.
void JumpToLineCol(editorctl::TKestoEditorBase& editor, int line, int col);
// The top row of a compare view that shows the caret row: 0 while it stands in the first
// nine tenths of a screen, else the caret row half a screen down.
int CenteredTopRow(int visibleRows, int caretRow);

// Rows one wheel step scrolls: FMouseWheelScroll 1 gives FMouseWheelGyo rows, 2 a part of
// the visible rows by FMouseWheelPage (1 all, 2 one and a half, 3 twice, else half), any
// other value the system's wheel lines.
int WheelScrollRows(int wheelScroll, int wheelRows, int wheelPage, int visibleRows,
                    int systemLines);

// The input method's mark and hint on the status bar, from whether it is open and its
// conversion-mode bits (native 1, katakana 2, full shape 8).
struct TImeModeText {
    std::u16string mark;
    std::u16string hint;
};
TImeModeText ImeModeText(bool open, unsigned conversionBits);

// The digit of the lowest numbered bookmark (0 to 9) in a row's marks, or "".
std::u16string BookmarkNumberText(std::uint16_t marks);

// The logical lines a line command acts on: those the selection touches, without a last
// line that the selection only reaches at its start; the caret's line without a selection.
struct TLineRange {
    int first = 0;
    int last = -1;
};
TLineRange SelectedLineRange(const editorctl::TKestoEditorBase& editor);
// "--" before every line of the range that has none / off every line that starts with it.
// Nothing in a read-only editor or one without text.
void CommentOutSqlLines(editorctl::TKestoEditorBase& editor);
void UncommentSqlLines(editorctl::TKestoEditorBase& editor);
// The first letter after a line's leading blanks (spaces, tabs, full-width spaces) in upper
// or lower case, when it is a single-byte character.
void ChangeLineInitialCase(editorctl::TKestoEditorBase& editor, bool upper);

// Width conversions of the selected text, in the order digits, letters, kana, symbols, to
// full or half width; the result stays selected. Nothing without a stream selection or in a
// read-only editor.
struct TWidthChoice {
    bool letters = false;
    bool digits = false;
    bool symbols = false;
    bool kana = false;
};
void ConvertSelectedCharacters(editorctl::TKestoEditorBase& editor, bool toFullWidth,
                               const TWidthChoice& choice);

// One caret step of the cursor commands; `ctrlHeld` (Ctrl down while the command's own
// shortcut has none) makes it the Ctrl step. Nothing in a read-only editor.
enum class TCaretStep { Up, Down, Left, Right };
void CursorMove(editorctl::TKestoEditorBase& editor, TCaretStep step, bool ctrlHeld);

// An editor that commands may change: not read-only and not loading.
bool IsEditorWritable(const editorctl::TKestoEditorBase& editor);

// Line i of the clipboard text goes, after `joint`, onto the end of the caret's line + i;
// lines beyond the text's last become new last lines. The caret stays where it was.
void PasteAtLineEnds(editorctl::TKestoEditorBase& editor, std::string_view joint);
// The selection goes to the clipboard and the clipboard's former text takes its place.
// Nothing without a selection or clipboard text.
void ExchangeSelectionWithClipboard(editorctl::TKestoEditorBase& editor);
// One indent step (spaces with the caret's soft-tab setting, else a tab) for the selected
// lines, or the caret's line without a selection; the caret stays on its character.
void IndentSelectionBySoftTab(editorctl::TKestoEditorBase& editor);
// The caret's row without its line break onto the clipboard; the selection is cleared.
void CopyCaretLine(editorctl::TKestoEditorBase& editor);
// The spaces, tabs and full-width spaces right after (before) the caret on its row go.
void DeleteBlanksAfterCaretCommand(editorctl::TKestoEditorBase& editor);
void DeleteBlanksBeforeCaretCommand(editorctl::TKestoEditorBase& editor);

// What a triple click selects, by the setting FTripleClickEvent: 0 the caret's row with its
// line break, 2 without it, anything else nothing.
void ApplyTripleClick(editorctl::TKestoEditorBase& editor, int tripleClickEvent);

}  // namespace tev::shell
