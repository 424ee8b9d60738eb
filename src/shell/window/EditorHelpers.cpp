/*
 * Gives the editor windows free functions that work on an editor passed in: focus, caret and
 * scroll moves, find settings, and edits of lines, selections and clipboard text. Nothing is kept
 * between calls; all state lives in the editor. The editing commands first ask IsEditorWritable,
 * and those that rewrite lines build the whole new text before one SetSelText puts it in. As
 * selecting and replacing disturb caret, scroll and box mode, these are read before the edit and
 * put back afterwards.
 */
#include "shell/window/EditorHelpers.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "editorctl/base/KestoEditorBase.h"
#include "engine/document/DoubleByteText.h"
#include "foundation/StringUtils.h"
#include "foundation/WidthConvert.h"
#include "platform/core/Cp932.h"
#include "platform/core/ShiftState.h"
#include "prefs/model/SettingsVars.h"
#include "prefs/model/TextProcedures.h"

namespace tev::shell {

// Gives null when the focus is nowhere, in another window, or on a widget that is not a one-line
// field. A combo box that cannot be edited fails the last cast.
QLineEdit* FocusedOneRowEditor(const QWidget& window) {
    QWidget* focus = QApplication::focusWidget();
    // An editable combo box holds the focus for its field.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable())
        focus = combo->lineEdit();
    auto* edit = qobject_cast<QLineEdit*>(focus);
    return edit && edit->window() == &window ? edit : nullptr;
}

namespace {

// An empty editor gives row 0, because the upper bound is held at 0. With 10 rows, row 42 becomes
// 9.
int ClampRow(const editorctl::TKestoEditorBase& editor, int row) {
    return std::clamp(row, 0, std::max(editor.RowCount() - 1, 0));
}

using foundation::kCrLf;

// Selects from the start of line `first` to the end of line `last`.
void SelectLines(editorctl::TKestoEditorBase& editor, int first, int last) {
    // Both ends are given as a line's first row plus an offset, and the end offset is the whole
    // line's length, so it may run over several wrapped rows. The line break after the last line
    // stays outside the selection.
    editor.CleanSelection();
    editor.SetRowColFromOffset(editor.LineToRow(first), 0);
    editor.StartSelection();
    editor.SetRowColFromOffset(editor.LineToRow(last),
                               static_cast<int>(editor.Lines().Get(last).size()));
    editor.ExtendSelection();
}

// Box mode left while whole lines are selected as a stream, and back when the edit is over.
class TStreamSelection {
public:
    // Box mode is touched only when it was on, and the editor must outlive this object, which
    // holds a reference to it.
    explicit TStreamSelection(editorctl::TKestoEditorBase& editor)
        : editor_(editor), box_(editor.SelectionMode()) {
        if (box_) editor_.SetSelectionMode(false);
    }
    ~TStreamSelection() {
        if (box_) editor_.SetSelectionMode(true);
    }
    // A copy would switch box mode back on a second time, when the first of the two objects ends.
    TStreamSelection(const TStreamSelection&) = delete;
    TStreamSelection& operator=(const TStreamSelection&) = delete;

private:
    editorctl::TKestoEditorBase& editor_;
    bool box_;
};

// A box selection by the corner it was started from and the caret's corner.
struct TBoxCorners {
    int anchorRow = 0, anchorCol = 0, caretRow = 0, caretCol = 0;
};

std::optional<TBoxCorners> SelectedBox(const editorctl::TKestoEditorBase& editor) {
    if (!editor.SelectionMode() || !editor.GetSelected()) return std::nullopt;
    const int row = editor.Row(), col = editor.Col();
    // On each axis the anchor is the end where the caret is not. With rows 2 to 5, columns 3 to 8
    // and the caret at row 5, column 3, the anchor is row 2, column 8.
    return TBoxCorners{row == editor.SelStartRow() ? editor.SelEndRow() : editor.SelStartRow(),
                       col == editor.SelStartCol() ? editor.SelEndCol() : editor.SelStartCol(), row,
                       col};
}

void SelectBox(editorctl::TKestoEditorBase& editor, const TBoxCorners& box) {
    editor.CleanSelection();
    // The anchor comes first and the caret's corner last, so the caret ends where it stood and a
    // later extension grows from the same corner.
    editor.SetRowCol(box.anchorRow, box.anchorCol);
    editor.StartSelection();
    editor.SetRowCol(box.caretRow, box.caretCol);
    editor.ExtendSelection();
}

// Puts the top row and column of `view` back, wherever the caret now stands.
void RestoreScroll(editorctl::TKestoEditorBase& editor,
                   const editorctl::TEditorViewPosition& view) {
    editor.SetTopRow(view.TopRow);
    editor.SetTopCol(view.TopCol);
}

// Rewrites the lines of the range as one edit, keeping the caret and the view.
void RewriteLines(editorctl::TKestoEditorBase& editor, const TLineRange& range,
                  const std::function<std::string(const std::string&)>& rewrite) {
    // An empty text has no line to read, and a reversed range is taken as nothing to do.
    if (!IsEditorWritable(editor) || editor.Lines().Count() == 0 || range.last < range.first)
        return;
    std::string text;
    bool changed = false;
    for (int line = range.first; line <= range.last; ++line) {
        const std::string old = editor.Lines().Get(line);
        const std::string now = rewrite(old);
        changed = changed || now != old;
        text += now;
        if (line < range.last) text += kCrLf;
    }
    // Without a real change there is no edit, and the selection stays as it is.
    if (!changed) return;
    // Selection, box and view are read before SelectLines replaces them.
    const bool hadSelection = editor.GetSelLength() > 0;
    const std::optional<TBoxCorners> box = SelectedBox(editor);
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    {
        // The inner block must end before SelectBox runs, since its end is what turns box mode on
        // again.
        const TStreamSelection stream(editor);
        SelectLines(editor, range.first, range.last);
        editor.SetSelText(text);
        // The changed lines stay selected for the next command.
        if (hadSelection && !box) SelectLines(editor, range.first, range.last);
    }
    if (box) {
        // A box stays selected where it was: the lines kept their rows.
        SelectBox(editor, *box);
        RestoreScroll(editor, view);
    } else if (hadSelection) {
        RestoreScroll(editor, view);
    } else {
        editor.CleanSelection();
        editor.RestoreViewPosition(view, false);
    }
}

// The clipboard's text, or nothing when it holds none or cannot be read.
}  // namespace

// An editor that already holds the focus gives false too, so the focus functions leave it alone.
bool CanFocusEditor(const editorctl::TKestoEditorBase* editor) {
    if (!editor || editor->IsLoading()) return false;
    const platform::IControlSurface* surface = editor->Surface();
    // A disabled window refuses the focus itself.
    return surface && surface->HasWindow() && surface->Showing() && !surface->HasFocus();
}

void SafeFocusEditor(editorctl::TKestoEditorBase* editor) {
    // Beyond CanFocusEditor, this asks that a window of the application be active, so the focus is
    // not moved while the user works in another program.
    if (CanFocusEditor(editor) && QApplication::activeWindow()) FocusEditorIfPossible(editor);
}

void FocusEditorIfPossible(editorctl::TKestoEditorBase* editor) {
    if (!CanFocusEditor(editor)) return;
    try {
        editor->Surface()->SetFocus();
    } catch (const std::exception&) {
        // A window that cannot take the focus now keeps what it shows.
    }
}

bool EditorHasSelection(const editorctl::TKestoEditorBase& editor) {
    return editor.GetSelLength() > 0;
}

bool IsHtmlFountain(const editorctl::TKestoEditorBase& editor) {
    return dynamic_cast<const colouring::TKestoHTMLFountain*>(editor.Fountain()) != nullptr;
}

bool IsSqlFountain(const editorctl::TKestoEditorBase& editor) {
    return dynamic_cast<const colouring::TSQLFountain3*>(editor.Fountain()) != nullptr;
}

// Leaves three rows of context above the row where it can. In 100 rows, row 10 gives 7, row 2
// gives 0 and row 500 gives 99.
int NearTopRow(int row, int rowCount) {
    return std::clamp(row - 3, 0, std::max(rowCount - 1, 0));
}

void ScrollRowNearTop(editorctl::TKestoEditorBase& editor, int row) {
    editor.SetTopRow(NearTopRow(row, editor.RowCount()));
}

void GoToRowCol(editorctl::TKestoEditorBase& editor, int row, int col, bool scroll) {
    SafeFocusEditor(&editor);
    // The row is held within the text, but the column only has a lower limit here.
    row = ClampRow(editor, row);
    editor.CleanSelection();
    editor.SetRowCol(row, std::max(col, 0));
    if (scroll) ScrollRowNearTop(editor, row);
}

void GoToRow(editorctl::TKestoEditorBase& editor, int row, bool scroll) {
    GoToRowCol(editor, row, 0, scroll);
}

void JumpToLineCol(editorctl::TKestoEditorBase& editor, int line, int col) {
    const int lines = editor.Lines().Count();
    if (lines <= 0) return;
    const int row = ClampRow(editor, editor.LineToRow(std::clamp(line - 1, 0, lines - 1)));
    SafeFocusEditor(&editor);
    editor.CleanSelection();
    editor.SetRowCol(row, std::max(col - 1, 0));
    // Puts the caret's row about mid-window: with 40 visible rows, row 100 gives top row 80 and
    // row 10 gives 0.
    editor.SetTopRow(std::max(row - editor.VisibleRows() / 2, 0));
}

int CenteredTopRow(int visibleRows, int caretRow) {
    // The text stays at its top while the caret is within the first nine tenths of the window.
    // With 40 visible rows the limit is 36: caret row 36 gives 0, and row 37 gives 17.
    if (visibleRows * 9 / 10 >= caretRow) return 0;
    return caretRow - visibleRows / 2;
}

int WheelScrollRows(int wheelScroll, int wheelRows, int wheelPage, int visibleRows,
                    int systemLines) {
    // Mode 1 takes a fixed number of rows and mode 2 a share of the visible page; other modes take
    // the system's line count. The shares use whole-number division, so 25 visible rows give 37
    // for one and a half pages and 12 for half a page.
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

int WheelScrollRows(const editorctl::TKestoEditorBase& editor, const prefs::TSettingsVars& s) {
    return WheelScrollRows(s.FMouseWheelScroll, s.FMouseWheelGyo, s.FMouseWheelPage,
                           editor.VisibleRows(), QApplication::wheelScrollLines());
}

void ScrollByWheelAmount(editorctl::TKestoEditorBase& editor, bool up,
                         const prefs::TSettingsVars& s) {
    const int rows = WheelScrollRows(editor, s);
    // A negative amount scrolls up.
    editor.ScrollByWheel(up ? -rows : rows);
}

void EndBoxSelection(editorctl::TKestoEditorBase& editor, platform::TShiftState shift,
                     bool userFreeCaret) {
    // Shift or a double click keeps the box, and so does a drag still going on. When the mode
    // ends, the caller's free caret setting is passed along with the change.
    if (shift & (platform::ssShift | platform::ssDouble)) return;
    if (!editor.SelectionMode() || editor.GetSelDragging()) return;
    editor.SetBoxSelectMode(false, userFreeCaret);
}

void ApplyVerticalLine(editorctl::TKestoEditorBase& editor, bool visible, int position,
                       platform::TColor colour) {
    // Only the first vertical line is handled, and an editor that has none gets none.
    if (editor.VerticalLines().Count() == 0) return;
    editorctl::TVerticalLine& line = editor.VerticalLines().Items(0);
    line.SetPosition(position);
    line.SetColor(colour);
    line.SetVisible(visible);
}

void CopyVerticalLine(const editorctl::TKestoEditorBase& source,
                      editorctl::TKestoEditorBase& editor) {
    // A source without a vertical line leaves the target's line unchanged.
    if (source.VerticalLines().Count() == 0) return;
    const editorctl::TVerticalLine& line = source.VerticalLines().Items(0);
    ApplyVerticalLine(editor, line.Visible(), line.Position(), line.Color());
}

void SetFindSettings(editorctl::TKestoEditorBase& editor, std::string_view text,
                     editorctl::TKestoExSearchOptions options) {
    // The options first: the text is then matched the way they say.
    editor.SetExSearchOptions(options);
    editor.SetFindString(text);
}

void CopyFindSettings(editorctl::TKestoEditorBase& target,
                      const editorctl::TKestoEditorBase& source) {
    // Going through SetFindSettings keeps the order of options before text for copies too.
    SetFindSettings(target, source.FindString(), source.ExSearchOptions());
}

std::string InitialFindText(editorctl::TKestoEditorBase& editor, int defFirstFindString,
                            std::string_view historyText) {
    std::string text;
    const bool selected = EditorHasSelection(editor);
    // A selection's first line only, the rest of a large one never copied; one that starts
    // with its line break gives no text, not the history's.
    switch (defFirstFindString) {
        // Choice 1 uses a selection alone, while 2 and 3 fall back on a word at the caret, each by
        // its own editor call. Any other choice goes straight to the history text.
        case 1:
            if (selected) text = editor.GetSelTextToLineBreak();
            break;
        case 2:
            text = selected ? editor.GetSelTextToLineBreak() : editor.WordFromCaret();
            break;
        case 3:
            text = selected ? editor.GetSelTextToLineBreak() : editor.GetWordAtCaret();
            break;
        default:
            break;
    }
    if (text.empty()) text = historyText;
    // The cut comes after the history fallback, so text that begins with a line break passes the
    // empty test and becomes empty here. It also shortens a history text of several lines:
    // "abc\r\ndef" gives "abc".
    if (const std::size_t end = text.find(kCrLf); end != std::string::npos) text.resize(end);
    return text;
}

TImeModeText ImeModeText(bool open, unsigned bits) {
    if (!open) return {u"A", u""};
    // The mask keeps bits 0, 1 and 3, so other bits do not matter: 0x19 becomes 9. Combinations
    // without a case of their own, such as 1 or 10, give the plain "ON".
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

std::u16string BookmarkNumberText(std::uint16_t marks) {
    // The lowest bookmark wins, so marks of 0x24 show "2". Bits above 9 are ignored, and no mark
    // gives an empty text.
    for (int i = 0; i < 10; ++i)
        if (marks & (1u << i)) return std::u16string(1, static_cast<char16_t>(u'0' + i));
    return {};
}

TLineRange SelectedLineRange(const editorctl::TKestoEditorBase& editor) {
    TLineRange range;
    if (editor.Lines().Count() == 0) return range;
    // Without a selection the caret's line is the range.
    if (editor.GetSelLength() <= 0) {
        range.first = range.last = editor.RowToLine(editor.Row());
        return range;
    }
    range.first = editor.RowToLine(editor.SelStartRow());
    range.last = editor.RowToLine(editor.SelEndRow());
    // A stream selection that ends where a line begins leaves that line alone.
    if (!editor.SelectionMode() && range.last > range.first && editor.SelEndCol() == 0 &&
        editor.LineToRow(range.last) == editor.SelEndRow())
        --range.last;
    return range;
}

void CommentOutSqlLines(editorctl::TKestoEditorBase& editor) {
    // The place after the final line break is an empty line to the user: it gets its marker
    // as one does, and so becomes the text's last line.
    if (IsEditorWritable(editor) && editor.GetSelLength() <= 0 && editor.RowCount() > 0 &&
        editor.Row() >= editor.RowCount()) {
        // RewriteLines cannot serve this place, as it replaces lines that already exist. With
        // nothing selected, SetSelText inserts the marker at the caret.
        editorctl::TEditorViewPosition view;
        editor.SaveViewPosition(view);
        editor.SetSelText(prefs::AddCommentMarker(""));
        editor.RestoreViewPosition(view, false);
        return;
    }
    // A line that already has the marker is passed through, so running the command twice does not
    // add a second one.
    RewriteLines(editor, SelectedLineRange(editor), [](const std::string& line) {
        return prefs::HasCommentMarker(line) ? line : prefs::AddCommentMarker(line);
    });
}

void UncommentSqlLines(editorctl::TKestoEditorBase& editor) {
    // Lines without a marker pass through unchanged, and when none has one RewriteLines makes no
    // edit.
    RewriteLines(editor, SelectedLineRange(editor), [](const std::string& line) {
        return prefs::HasCommentMarker(line) ? prefs::RemoveCommentMarker(line) : line;
    });
}

void ChangeLineInitialCase(editorctl::TKestoEditorBase& editor, bool upper) {
    if (!IsEditorWritable(editor) || !editor.GetSelected()) return;
    // The box and view are noted now because the conversion may leave the selection and scroll
    // elsewhere.
    const std::optional<TBoxCorners> box = SelectedBox(editor);
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    editor.ConvertSelectedLines([upper](const std::string& line) {
        std::size_t i = 0;
        // Skips leading blanks by their byte length, one for a space or tab and two for the
        // full-width space. A lone first byte at the line's end does not match, so the index
        // cannot pass the end.
        while (i < line.size()) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
            } else if (line.compare(i, 2, "\x81\x40") == 0) {  // the full-width space
                i += 2;
            } else {
                break;
            }
        }
        std::string out = line;
        // A line of blanks has no character left to change, and a double-byte letter stays as it
        // is. With upper set, "  abc" becomes "  Abc".
        if (i < line.size() && platform::Cp932CharLength(line, i) == 1) {
            const char c = out[i];
            if (upper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    });
    // A box stays selected where it was, for the next command.
    if (box) SelectBox(editor, *box);
    RestoreScroll(editor, view);
}

void ConvertSelectedCharacters(editorctl::TKestoEditorBase& editor, bool toFullWidth,
                               const TWidthChoice& choice) {
    if (!IsEditorWritable(editor) || editor.GetSelLength() <= 0) return;
    const std::string old = editor.GetSelText();
    std::string text = old;
    // Each chosen kind is applied to the result of the one before it, and toFullWidth picks the
    // direction for all of them.
    const auto apply = [&](bool on, foundation::TZenHanKind full, foundation::TZenHanKind half) {
        if (on) text = foundation::ConvertZenHan(toFullWidth ? full : half, text);
    };
    apply(choice.digits, foundation::zhDigitsToFullWidth, foundation::zhDigitsToHalfWidth);
    apply(choice.letters, foundation::zhLettersToFullWidth, foundation::zhLettersToHalfWidth);
    apply(choice.kana, foundation::zhKanaToFullWidth, foundation::zhKanaToHalfWidth);
    apply(choice.symbols, foundation::zhSymbolsToFullWidth, foundation::zhSymbolsToHalfWidth);
    // Equal text means no edit, so the selection is not touched.
    if (text == old) return;
    if (editor.SelectionMode()) {
        // The rows of a box go back into its columns.
        editor.ReplaceSelText(text);
        return;
    }
    // The start is noted before the replacement, and the length is taken from the new text, as
    // conversion can change it: the two bytes of "12" become four in full width.
    const int start = editor.GetSelStart();
    editor.SetSelText(text);
    editor.SetSelStart(start);
    editor.SetSelLength(static_cast<int>(text.size()));
}

void CursorMove(editorctl::TKestoEditorBase& editor, TCaretStep step, bool ctrlHeld) {
    // The caret step is refused in a read-only or loading editor, although it changes no text.
    if (!IsEditorWritable(editor)) return;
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

namespace {

// An empty optional means there was no surface, no text, or a read that threw, which callers can
// tell from an empty string. `twins` may be null when the caller has no use for it.
std::optional<std::string> ReadClipboardText(const editorctl::TKestoEditorBase& editor,
                                             platform::TJisTwinsMet* twins) {
    if (!editor.Surface()) return std::nullopt;
    try {
        const platform::IClipboard& clipboard = editor.Surface()->Clipboard();
        if (!clipboard.HasText()) return std::nullopt;
        return clipboard.Data(platform::CF_TEXT, nullptr, twins);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> ClipboardText(const editorctl::TKestoEditorBase& editor) {
    return ReadClipboardText(editor, nullptr);
}

std::optional<std::string> PastedClipboardText(editorctl::TKestoEditorBase& editor) {
    platform::TJisTwinsMet twins;
    std::optional<std::string> text = ReadClipboardText(editor, &twins);
    // Reported only when text was read. The commands that insert clipboard text come through here,
    // while ClipboardText just looks at it.
    if (text) editor.JisTwinsArrived(twins);
    return text;
}

bool IsEditorWritable(const editorctl::TKestoEditorBase& editor) {
    return !editor.ReadOnly() && !editor.IsLoading();
}

// Each clipboard line is joined to the end of one text line, starting at the caret's. With lines
// "a" and "b", the joint "," and the pieces 1, 2 and 3 from the first line on, the result is
// "a,1", "b,2" and ",3".
void PasteAtLineEnds(editorctl::TKestoEditorBase& editor, std::string_view joint) {
    if (!IsEditorWritable(editor)) return;
    const std::optional<std::string> clip = PastedClipboardText(editor);
    if (!clip) return;
    const std::vector<std::string_view> pieces = engine::SplitLines(*clip);
    if (pieces.empty()) return;
    const int count = editor.Lines().Count();
    // The caret past the final line break stands after every line: all pieces are new lines.
    const int first = count == 0 ? 0 : std::clamp(editor.RowToLine(editor.Row()), 0, count);
    // When the caret is past the last line or the text is empty, last falls below first, the first
    // loop does nothing and the second takes every piece.
    const int last = std::min(first + static_cast<int>(pieces.size()), count) - 1;
    std::string text;
    std::size_t i = 0;
    for (int line = first; line <= last; ++line, ++i) {
        if (i > 0) text += kCrLf;
        text += editor.Lines().Get(line);
        text += joint;
        text += pieces[i];
    }
    // The new lines follow the last line, so a final line break stays the text's last.
    for (; i < pieces.size(); ++i) {
        // The very first piece in an empty text gets no line break before it.
        if (count > 0 || i > 0) text += kCrLf;
        text += joint;
        text += pieces[i];
    }
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    {
        const TStreamSelection stream(editor);
        // Existing lines are replaced as a whole. With none to replace, the caret goes to the end
        // of the last line and the text, which then starts with a line break, is inserted there.
        if (last >= first) {
            SelectLines(editor, first, last);
        } else {
            editor.CleanSelection();
            if (count > 0)
                editor.SetRowColFromOffset(editor.LineToRow(count - 1),
                                           static_cast<int>(editor.Lines().Get(count - 1).size()));
        }
        editor.SetSelText(text);
        editor.CleanSelection();
    }
    editor.RestoreViewPosition(view, false);
}

void ExchangeSelectionWithClipboard(editorctl::TKestoEditorBase& editor) {
    if (!IsEditorWritable(editor) || !editor.GetSelected()) return;
    // The clipboard must be read before CopyToClipboard overwrites it. When it holds no text the
    // command stops here, leaving both sides as they were.
    const std::optional<std::string> clip = PastedClipboardText(editor);
    if (!clip) return;
    editor.CopyToClipboard();
    editor.SetSelText(*clip);
}

void IndentSelectionBySoftTab(editorctl::TKestoEditorBase& editor) {
    if (!IsEditorWritable(editor) || editor.RowCount() == 0) return;
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    // With a selection the control indents it itself, and only the scroll is put back.
    if (editor.GetSelected()) {
        editor.TabIndent(false, true);
        RestoreScroll(editor, view);
        return;
    }
    // The caret's row becomes the block through a selection that ends at the caret, so the
    // indentation carries the caret along with its character.
    const int row = editor.Row();
    // The caret is moved to both ends of the row to learn their offsets, so its own offset is
    // saved first.
    const int caret = editor.GetSelStart();
    editor.SetRowCol(row, 0);
    const int rowStart = editor.GetSelStart();
    editor.SetRowColFromOffset(row, static_cast<int>(editor.ListString(row).size()));
    const int rowEnd = editor.GetSelStart();
    // An empty row has no text to select between its ends, so the row itself is selected.
    if (rowStart == rowEnd) {
        editor.SelectCaretRow();
    } else {
        // The anchor is the row end away from the caret. For a row at offsets 100 to 110, a caret
        // at 104 selects from 110 back to 104, and a caret at 110 selects from 100 forward.
        editor.SetSelStart(caret < rowEnd ? rowEnd : rowStart);
        editor.StartSelection();
        // The offset counts from the start of the text, hence row 0.
        editor.SetRowColFromOffset(0, caret);
        editor.ExtendSelection();
    }
    editor.TabIndent(false, true);
    // Read after the indentation, which has moved the caret along with its character.
    const int caretRow = editor.Row();
    const int caretCol = editor.Col();
    editor.CleanSelection();
    editor.SetRowCol(caretRow, caretCol);
    RestoreScroll(editor, view);
}

// There is no check for a writable editor, because the text is not changed and copying from a
// read-only one is allowed.
void CopyCaretLine(editorctl::TKestoEditorBase& editor) {
    if (editor.RowCount() == 0) return;
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    editor.SelectCaretRowText();
    editor.CopyToClipboard();
    editor.CleanSelection();
    editor.RestoreViewPosition(view, false);
}

namespace {

void DeleteBlanksBesideCaret(editorctl::TKestoEditorBase& editor, bool after) {
    if (!IsEditorWritable(editor) || editor.RowCount() == 0) return;
    editorctl::TEditorViewPosition view;
    editor.SaveViewPosition(view);
    if (after)
        editor.DeleteBlanksAfterCaret();
    else
        editor.DeleteBlanksBeforeCaret();
    // Only the scroll is restored. Putting the old caret column back would be wrong once the
    // blanks before it are gone.
    RestoreScroll(editor, view);
}

}  // namespace

void DeleteBlanksAfterCaretCommand(editorctl::TKestoEditorBase& editor) {
    DeleteBlanksBesideCaret(editor, true);
}

void DeleteBlanksBeforeCaretCommand(editorctl::TKestoEditorBase& editor) {
    DeleteBlanksBesideCaret(editor, false);
}

void ApplyTripleClick(editorctl::TKestoEditorBase& editor, int tripleClickEvent) {
    // 0 selects the caret's row and 2 its text; other values leave the selection alone.
    if (tripleClickEvent == 0)
        editor.SelectCaretRow();
    else if (tripleClickEvent == 2)
        editor.SelectCaretRowText();
}

}  // namespace tev::shell
