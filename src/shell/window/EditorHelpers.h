#pragma once
// Small operations on an editor control that the window's commands and the file flows
// share: focusing it safely, placing the caret and the view, wheel steps, the end of a box
// selection, its first vertical line, its search text and the text a find starts with, the
// input method's mark on the status bar, the bookmark digit of a row, line edits over the
// selected lines (SQL comment markers, the case of a line's first letter, indentation), the
// clipboard at line ends and in exchange for the selection, the blanks beside the caret and
// the triple click. An edit is one undo step, keeps the view where it was, and leaves a
// read-only or loading editor alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editorctl/search/KestoExSearchOptions.h"
#include "platform/core/Graphics.h"
#include "platform/core/ShiftState.h"

namespace tev::editorctl {
class TKestoEditorBase;
}
namespace tev::prefs {
struct TSettingsVars;
}

class QLineEdit;
class QWidget;

namespace tev::shell {

// The one-line field of the window (the toolbar's search field, a field of a panel) that
// has the focus, which the clipboard and undo commands serve in place of the editor.
QLineEdit* FocusedOneRowEditor(const QWidget& window);

// Whether the editor can take the focus now: it is in a window that is showing,
// has not got the focus already, and no load runs in it.
bool CanFocusEditor(const editorctl::TKestoEditorBase* editor);
// Focuses when it can and one of the program's windows is the active one, so that a
// background window never steals the focus.
void SafeFocusEditor(editorctl::TKestoEditorBase* editor);
// Focuses when it can.
void FocusEditorIfPossible(editorctl::TKestoEditorBase* editor);
bool EditorHasSelection(const editorctl::TKestoEditorBase& editor);
// The editor colours HTML.
bool IsHtmlFountain(const editorctl::TKestoEditorBase& editor);
bool IsSqlFountain(const editorctl::TKestoEditorBase& editor);

// The top row that shows `row` three rows below the top, inside the text.
int NearTopRow(int row, int rowCount);
void ScrollRowNearTop(editorctl::TKestoEditorBase& editor, int row);
// The caret to a row (and column), the editor focused when it may be; with `scroll` the row
// stands near the top.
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
// The same for the editor by the settings, and the scroll of one wheel step.
int WheelScrollRows(const editorctl::TKestoEditorBase& editor, const prefs::TSettingsVars& s);
void ScrollByWheelAmount(editorctl::TKestoEditorBase& editor, bool up,
                         const prefs::TSettingsVars& s);

// After a mouse-up without Shift and without a double click: a box selection that is not
// being dragged ends, the caret free again as the user's editor settings say.
void EndBoxSelection(editorctl::TKestoEditorBase& editor, platform::TShiftState shift,
                     bool userFreeCaret);

// The first vertical line of the editor, when it has one, gets the place, colour and
// visibility; the copy gives it those of another editor's first line.
void ApplyVerticalLine(editorctl::TKestoEditorBase& editor, bool visible, int position,
                       platform::TColor colour);
void CopyVerticalLine(const editorctl::TKestoEditorBase& source,
                      editorctl::TKestoEditorBase& editor);

// The search text and options of an editor, set or taken from another editor.
void SetFindSettings(editorctl::TKestoEditorBase& editor, std::string_view text,
                     editorctl::TKestoExSearchOptions options);
void CopyFindSettings(editorctl::TKestoEditorBase& target,
                      const editorctl::TKestoEditorBase& source);
// The text a find dialog starts with, by FDefFirstFindString: 0 none, 1 the selection, 2 the
// selection or else the engine's word at the caret, 3 the selection or else the control's
// word at the caret; `historyText` (the newest find, when the settings ask for it) when that
// is empty. Only what comes before a line break.
std::string InitialFindText(editorctl::TKestoEditorBase& editor, int defFirstFindString,
                            std::string_view historyText);

// The input method's mark and hint on the status bar, from whether it is open and its
// conversion-mode bits (native 1, katakana 2, full shape 8).
struct TImeModeText {
    std::u16string mark;
    std::u16string hint;
};
TImeModeText ImeModeText(bool open, unsigned conversionBits);
// Bits of no known mode: the mark of an open input method whose mode is not known.
inline constexpr unsigned kImeModeUnknown = 2;

// The digit of the lowest numbered bookmark (0 to 9) in a row's marks, or "".
std::u16string BookmarkNumberText(std::uint16_t marks);

// The logical lines a line command acts on: those the selection touches, without a last
// line that a stream selection only reaches at its start; the caret's line without a
// selection. The line commands take these lines whole, in stream mode, also from a box,
// which afterwards is selected again as it was.
struct TLineRange {
    int first = 0;
    int last = -1;
};
TLineRange SelectedLineRange(const editorctl::TKestoEditorBase& editor);
// "--" before every line of the range that has none / off every line that starts with it;
// the place after the final line break takes one as an empty line does. Nothing in a
// read-only editor or one without text.
void CommentOutSqlLines(editorctl::TKestoEditorBase& editor);
void UncommentSqlLines(editorctl::TKestoEditorBase& editor);
// In each selected line, the first letter after its leading blanks (spaces, tabs,
// full-width spaces) in upper or lower case, when it is a single-byte character. The lines
// are the selection's: a stream's first and last as far as selected, a box's rows inside its
// columns. Nothing without a selection.
void ChangeLineInitialCase(editorctl::TKestoEditorBase& editor, bool upper);

// Width conversions of the selected text, in the order digits, letters, kana, symbols, to
// full or half width; a stream's result stays selected, a box's goes back into its columns.
// Nothing without a selection or in a read-only editor.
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

// The clipboard's text (Shift-JIS), or nothing when it holds none or cannot be read.
std::optional<std::string> ClipboardText(const editorctl::TKestoEditorBase& editor);
// The same for text about to be pasted into `editor`, which settles the spelling of the
// characters Unicode spells two ways as pasted text does (JisTwinsArrived).
std::optional<std::string> PastedClipboardText(editorctl::TKestoEditorBase& editor);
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
