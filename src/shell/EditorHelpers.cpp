/*
 * Caret, scroll and text commands for an editor that the caller passes in, along with small
 * calculations for wheel scrolling, input mode and bookmark text. Nothing is kept between calls.
 * The jumps bring their target into range before moving the caret, and clear the selection first.
 * The commands that change whole lines take their range from SelectedLineRange and hand
 * RewriteLines a function that maps one old line to one new line. Width conversion replaces the
 * exact selection instead. Rows are display rows and lines are text lines, so the code converts
 * between them wherever the two meet.
 */
#include "shell/EditorHelpers.h"

#include <algorithm>
#include <functional>

#include "editorctl/KestoEditorBase.h"
#include "foundation/WidthConvert.h"
#include "platform/core/Cp932.h"
#include "platform/core/ShiftState.h"
#include "prefs/model/TextProcedures.h"

namespace tev::shell {

namespace {

// An editor without rows gives 0: the inner max keeps the upper bound from becoming -1, which
// std::clamp does not allow.
int ClampRow(const editorctl::TKestoEditorBase& editor, int row) {
    return std::clamp(row, 0, std::max(editor.RowCount() - 1, 0));
}

// Rewrites the lines of the range as one edit, keeping the caret and the view.
void RewriteLines(editorctl::TKestoEditorBase& editor, const TLineRange& range,
                  const std::function<std::string(const std::string&)>& rewrite) {
    // The count is tested before the range is used, so the range that SelectedLineRange returns
    // for an empty text is never read.
    if (editor.ReadOnly() || editor.Lines().Count() == 0 || range.last < range.first) return;
    std::string text;
    bool changed = false;
    for (int line = range.first; line <= range.last; ++line) {
        const std::string old = editor.Lines().Get(line);
        const std::string now = rewrite(old);
        changed = changed || now != old;
        text += now;
        // No break follows the last line, because the selection replaced below stops at the end of
        // that line's text and leaves its own break in place.
        if (line < range.last) text += "\r\n";
    }
    // When no line changed, the text, selection and view stay untouched.
    if (!changed) return;
    const bool hadSelection = editor.GetSelLength() > 0;
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    // The end offset is read from the editor at each call, so the second call, after the
    // replacement, covers the new length of the last line. This relies on `rewrite` adding or
    // removing no line breaks, since range.last must still name the same line.
    const auto selectLines = [&] {
        editor.CleanSelection();
        editor.SetRowColFromOffset(editor.LineToRow(range.first), 0);
        editor.StartSelection();
        editor.SetRowColFromOffset(editor.LineToRow(range.last),
                                   static_cast<int>(editor.Lines().Get(range.last).size()));
        editor.ExtendSelection();
    };
    selectLines();
    editor.SetSelText(text);
    if (hadSelection) {
        // The changed lines stay selected for the next command.
        selectLines();
        editor.SetTopRow(view.TopRow);
        editor.SetTopCol(view.TopCol);
    } else {
        editor.CleanSelection();
        editor.RestoreViewPosition(view, false);
    }
}

}  // namespace

// Leaves three rows of context above the target: row 10 of 100 gives 7, row 1 gives 0.
int NearTopRow(int row, int rowCount) {
    return std::clamp(row - 3, 0, std::max(rowCount - 1, 0));
}

void ScrollRowNearTop(editorctl::TKestoEditorBase& editor, int row) {
    editor.SetTopRow(NearTopRow(row, editor.RowCount()));
}

void GoToRowCol(editorctl::TKestoEditorBase& editor, int row, int col, bool scroll) {
    row = ClampRow(editor, row);
    editor.CleanSelection();
    editor.SetRowCol(row, std::max(col, 0));
    if (scroll) ScrollRowNearTop(editor, row);
}

void GoToRow(editorctl::TKestoEditorBase& editor, int row, bool scroll) {
    GoToRowCol(editor, row, 0, scroll);
}

// `line` and `col` count from 1, and the editor's from 0. A line outside the text goes to the
// nearest existing one, and the caret's row lands about mid-window: row 100 with 40 visible rows
// gives top row 80.
void JumpToLineCol(editorctl::TKestoEditorBase& editor, int line, int col) {
    const int lines = editor.Lines().Count();
    if (lines <= 0) return;
    const int row = ClampRow(editor, editor.LineToRow(std::clamp(line - 1, 0, lines - 1)));
    editor.CleanSelection();
    editor.SetRowCol(row, std::max(col - 1, 0));
    editor.SetTopRow(std::max(row - editor.VisibleRows() / 2, 0));
}

// Stays at the top while the caret's row is within the first nine tenths of the window. With 40
// visible rows, caret row 36 gives 0 and row 37 gives 17.
int CenteredTopRow(int visibleRows, int caretRow) {
    if (visibleRows * 9 / 10 >= caretRow) return 0;
    return caretRow - visibleRows / 2;
}

// The page choices are half, one, one and a half or two windows, rounded down: 25 visible rows
// give 12, 25, 37 or 50.
int WheelScrollRows(int wheelScroll, int wheelRows, int wheelPage, int visibleRows,
                    int systemLines) {
    switch (wheelScroll) {
        case 1:
            return wheelRows;
        case 2:
            switch (wheelPage) {
                case 1:
                    return visibleRows;
                case 2:
                    return visibleRows * 3 / 2;
                case 3:
                    return visibleRows * 2;
                default:
                    return visibleRows / 2;
            }
        default:
            return systemLines;
    }
}

TImeModeText ImeModeText(bool open, unsigned bits) {
    if (!open) return {u"A", u""};
    // The mask drops the bits that do not affect the text, so 0x19 is read as 9, hiragana. The
    // combinations left over, 1, 2 and 10, show "ON" without a description.
    switch (bits & 0x0B) {
        case 0:
            return {u"A", u"半角英数の入力"};
        case 3:
            return {u"ｱ", u"半角カタカナの入力"};
        case 8:
            return {u"Ａ", u"全角英数の入力"};
        case 9:
            return {u"あ", u"全角ひらがなの入力"};
        case 11:
            return {u"ア", u"全角カタカナの入力"};
        default:
            return {u"ON", u""};
    }
}

// The lowest set bit among the first ten wins: marks 0x24 has bits 2 and 5 and gives "2". Higher
// bits alone give an empty text.
std::u16string BookmarkNumberText(std::uint16_t marks) {
    for (int i = 0; i < 10; ++i)
        if (marks & (1u << i)) return std::u16string(1, static_cast<char16_t>(u'0' + i));
    return {};
}

TLineRange SelectedLineRange(const editorctl::TKestoEditorBase& editor) {
    TLineRange range;
    if (editor.Lines().Count() == 0) return range;
    if (editor.GetSelLength() <= 0) {
        range.first = range.last = editor.RowToLine(editor.Row());
        return range;
    }
    range.first = editor.RowToLine(editor.SelStartRow());
    range.last = editor.RowToLine(editor.SelEndRow());
    // A selection that ends where a line begins leaves that line alone.
    if (range.last > range.first && editor.SelEndCol() == 0 &&
        editor.LineToRow(range.last) == editor.SelEndRow())
        --range.last;
    return range;
}

// Lines that already have the marker pass through unchanged, so repeating the command does not
// stack markers. Uncommenting the same range afterwards also strips the markers that were there
// before.
void CommentOutSqlLines(editorctl::TKestoEditorBase& editor) {
    RewriteLines(editor, SelectedLineRange(editor), [](const std::string& line) {
        return prefs::HasCommentMarker(line) ? line : prefs::AddCommentMarker(line);
    });
}

void UncommentSqlLines(editorctl::TKestoEditorBase& editor) {
    RewriteLines(editor, SelectedLineRange(editor), [](const std::string& line) {
        return prefs::HasCommentMarker(line) ? prefs::RemoveCommentMarker(line) : line;
    });
}

// Changes at most one letter per line, the first character after the indent: "  select" becomes "
// Select". A line starting with a digit, a sign or a double-byte character stays as it is.
void ChangeLineInitialCase(editorctl::TKestoEditorBase& editor, bool upper) {
    RewriteLines(editor, SelectedLineRange(editor), [upper](const std::string& line) {
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
            } else if (line.compare(i, 2, "\x81\x40") == 0) {  // the full-width space
                // Both bytes are skipped together, so the scan stays on a character boundary.
                i += 2;
            } else {
                break;
            }
        }
        std::string out = line;
        if (i < line.size() && platform::Cp932CharLength(line, i) == 1) {
            const char c = out[i];
            if (upper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    });
}

// The chosen conversions run in sequence, each on the result of the one before.
void ConvertSelectedCharacters(editorctl::TKestoEditorBase& editor, bool toFullWidth,
                               const TWidthChoice& choice) {
    if (editor.ReadOnly() || editor.SelectionMode() || editor.GetSelLength() <= 0) return;
    const std::string old = editor.GetSelText();
    std::string text = old;
    const auto apply = [&](bool on, foundation::TZenHanKind full, foundation::TZenHanKind half) {
        if (on) text = foundation::ConvertZenHan(toFullWidth ? full : half, text);
    };
    apply(choice.digits, foundation::zhDigitsToFullWidth, foundation::zhDigitsToHalfWidth);
    apply(choice.letters, foundation::zhLettersToFullWidth, foundation::zhLettersToHalfWidth);
    apply(choice.kana, foundation::zhKanaToFullWidth, foundation::zhKanaToHalfWidth);
    apply(choice.symbols, foundation::zhSymbolsToFullWidth, foundation::zhSymbolsToHalfWidth);
    if (text == old) return;
    // The start is read before the replacement. The length is then set from the new text, as a
    // conversion can change the byte count: three half-width digits made full-width grow from 3
    // bytes to 6 in CP932.
    const int start = editor.GetSelStart();
    editor.SetSelText(text);
    editor.SetSelStart(start);
    editor.SetSelLength(static_cast<int>(text.size()));
}

void CursorMove(editorctl::TKestoEditorBase& editor, TCaretStep step, bool ctrlHeld) {
    if (editor.ReadOnly()) return;
    // Ctrl is the only modifier handed on; other held keys do not reach the caret calls.
    const platform::TShiftState shift = ctrlHeld ? platform::ssCtrl : 0;
    switch (step) {
        case TCaretStep::Up:
            editor.CaretUp(shift);
            break;
        case TCaretStep::Down:
            editor.CaretDown(shift);
            break;
        case TCaretStep::Left:
            editor.CaretLeft(shift);
            break;
        case TCaretStep::Right:
            editor.CaretRight(shift);
            break;
    }
}

}  // namespace tev::shell
