// The caret and position model of the editor: display columns, byte indexes and text
// offsets, the legal-position rule for the caret, the system caret and the caret steps.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "engine/editor/RowColumns.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/ui/KeyboardState.h"

namespace tev::engine {

namespace {

using columns::AttributeAt;
using columns::FillersBefore;
using columns::kFiller;
using columns::kLead;
using columns::kTrail;
using columns::RowContribution;
// tkSymbol: word moves pass over symbols unless they stop at token ends too.
constexpr TFountainTokenKind kSymbolToken = 1;

}  // namespace

// ---- rows, attributes and tabs

TRowText TEditor::ListString(int ARow) const {
    // Rows out of range read as empty, which covers the caret row after the last line break, where
    // FRow equals the row count.
    return ARow >= 0 && ARow < FList->Count() ? FList->Get(ARow) : TRowText();
}

TRowAttribute TEditor::GetRowAttribute(int ARow) const {
    // Rows out of range count as the end of the text, so CaretRight and CaretDown stop there
    // without a check of their own.
    return ARow >= 0 && ARow < FList->Count() ? FList->GetRowAttribute(ARow) : raEof;
}

int TEditor::TabWidth() const {
    return ClampTabWidth(FCaret->TabSpaceCount());
}

// The result is indexed by display column, not by byte, so its size is the row's width; AdjustCol
// relies on that.
std::string TEditor::StrToAttributes(std::string_view Text) const {
    return engine::StrToAttributes(Text, TabWidth(), FDelimiters, WrapByteLimit());
}

std::string TEditor::ExpandTab(std::string_view Text) const {
    std::string out;
    out.reserve(Text.size());
    columns::WalkColumns(Text, TabWidth(), WrapByteLimit(),
                         [&](size_t i, size_t n, int, int width) {
                             // A unit of more than one byte is copied whole, and a tab becomes as
                             // many spaces as the walk gives it columns. Positions in the expanded
                             // text therefore match display columns.
                             if (n == 1 && Text[i] == '\t')
                                 out.append(static_cast<size_t>(width), ' ');
                             else
                                 out.append(Text.substr(i, n));
                         });
    return out;
}

int TEditor::ExpandTabLengthOf(std::string_view Text) const {
    return columns::WalkColumns(Text, TabWidth(), WrapByteLimit(), [](size_t, size_t, int, int) {});
}

// Both column and result count from 1. A column on a trail byte or a tab's filler goes forward to
// the next character, then the fillers passed are taken off. For the columns character, tab,
// filler, filler, character, ACol 3 moves on to 5, and less 2 fillers gives 3, the third byte.
int TEditor::ColToCharIndex(std::string_view Attributes, int ACol) {
    int c = ACol;
    if (AttributeAt(Attributes, c - 1) == kTrail) ++c;
    while (AttributeAt(Attributes, c - 1) == kFiller) ++c;
    return c - FillersBefore(Attributes, c - 1);
}

// The counterpart that goes back to the character covering the column. In a row of character, tab,
// filler, filler, character, ACol 3 goes back to 2, the tab itself.
int TEditor::ColToCharIndexDown(std::string_view Attributes, int ACol) {
    int c = ACol;
    if (AttributeAt(Attributes, c - 1) == kTrail) --c;
    while (AttributeAt(Attributes, c - 1) == kFiller) --c;
    return c - FillersBefore(Attributes, c - 1);
}

int TEditor::ColToByteIndex(int ARow, int ACol) const {
    const std::string attributes = RowAttributes(ARow);
    const int length = static_cast<int>(ListString(ARow).size());
    // Counting up to ACol + 1 takes in a filler at ACol itself, so a column inside a tab maps to
    // the tab's byte. The clamp brings a caret beyond the text to the row's end.
    return std::clamp(ACol - FillersBefore(attributes, ACol + 1), 0, length);
}

// Adds what the rows from StartRow up to ARow contribute, so the cost grows with their number.
// Index is added as it is, without a check against the row's length.
int TEditor::OffsetOf(int StartRow, int ARow, int Index) const {
    int offset = 0;
    for (int r = std::max(StartRow, 0); r < ARow && r < FList->Count(); ++r)
        offset += RowContribution(FList->Get(r), FList->GetRowAttribute(r));
    return offset + Index;
}

int TEditor::LineOffsetOf(int StartRow, int ARow, int ACol) const {
    return OffsetOf(StartRow, ARow, ColToByteIndex(ARow, ACol));
}

void TEditor::SetRowColFromOffset(int StartRow, int Offset) {
    Offset = std::max(Offset, 0);
    const int n = FList->Count();
    // The rows read block by block: after a paste of a million rows the caret is placed at
    // once.
    int r = std::max(StartRow, 0);
    std::string_view text;
    bool found = false;
    // Each row that ends before the offset takes its contribution off, and returning false stops
    // the reading. The raEof row accepts whatever is left, so an offset beyond the text ends
    // there.
    FList->ReadRows(r, [&](std::string_view row, TRowAttribute attribute) {
        const int contribution = RowContribution(row, attribute);
        if (Offset < contribution || attribute == raEof) {
            text = row;
            found = true;
            return false;
        }
        Offset -= contribution;
        ++r;
        return true;
    });
    if (found) {
        // An offset past the row's text, as within its line break, is brought back to the end of
        // the text.
        const size_t bytes = std::min(static_cast<size_t>(Offset), text.size());
        SetRowCol(r, std::min(ExpandTabLengthOf(text.substr(0, bytes)), ExpandTabLengthOf(text)));
        return;
    }
    // Reached when the rows run out first. Without a closing raEof row the caret goes to row n,
    // the empty place after the last line break.
    const int last = n > 0 && FList->GetRowAttribute(n - 1) == raEof ? n - 1 : n;
    SetRowCol(last, ExpandTabLength(last));
}

// Gives a position counted from 1 within the whole line, or -1 for a place outside the rows. With
// no fillers, column 2 of a row that continues a wrapped row of 10 bytes gives 2 + 1 + 10 = 13.
int TEditor::ColToChar(int ARow, int ACol) const {
    if (ARow < 0 || ARow >= FList->Count() || ACol < 0) return -1;
    const std::string attributes = RowAttributes(ARow);
    int c = ACol;
    if (AttributeAt(attributes, c) == kTrail) --c;
    while (c > 0 && AttributeAt(attributes, c) == kFiller) --c;
    int index =
        std::min(static_cast<int>(FList->Get(ARow).size()), c - FillersBefore(attributes, c) + 1);
    for (int r = ARow - 1; r >= 0 && FList->GetRowAttribute(r) == raWrapped; --r)
        index += static_cast<int>(FList->Get(r).size());
    return index;
}

int TEditor::RowToLine(int ARow) const {
    if (!WordWrap()) return ARow;
    int line = 0;
    for (int r = 0; r < ARow && r < FList->Count(); ++r)
        if (FList->GetRowAttribute(r) == raCrlf) ++line;
    return line;
}

int TEditor::LineToRow(int Line) const {
    return FLines->LineToRow(Line);
}

int TEditor::CaretLineCol() const {
    int col = FCol;
    // Adds the widths of the earlier rows of the same line, so the column runs on across wraps;
    // the result counts from 1.
    for (int r = FList->LineStartRow(FRow); r < FRow; ++r) col += ExpandTabLength(r);
    return col + 1;
}

int TEditor::CaretLineNumber() const {
    return (FLeftbar->ShowNumberMode() == nmLine ? RowToLine(FRow) : FRow) + 1;
}

int TEditor::GetTextLen() const {
    int length = 0;
    for (int r = 0; r < FList->Count(); ++r)
        length +=
            static_cast<int>(FList->Get(r).size()) + (FList->GetRowAttribute(r) == raCrlf ? 2 : 0);
    return length;
}

void TEditor::ClientToRowCol(int X, int Y, bool Round, int& ACol, int& ARow) const {
    const int left = GetTextLeft();
    if (FColWidth <= 0 || FRowHeight <= 0) {
        ACol = FTopCol;
        ARow = FTopRow;
        return;
    }
    // Integer division cuts toward zero, so without this shift the first pixels left of the text
    // would count as column FTopCol. With the text at 40 and cells 8 wide, an X of 39 becomes 32,
    // and -8 / 8 gives one column further left.
    if (X < left) X -= FColWidth - 1;
    // Rounding moves to the next column from just past the middle of a cell: in a cell 8 wide,
    // pixel 4 gives 7 / 8 = 0 and pixel 5 gives 8 / 8 = 1.
    if (Round)
        ACol = std::max(0, (X + FColWidth / 2 - 1 - left) / FColWidth + FTopCol);
    else
        ACol = std::max(0, (X - left) / FColWidth + FTopCol);
    // The row is not limited to the text, so callers check it, as PosToRowCol does.
    ARow = (Y - GetTopMargin()) / FRowHeight + FTopRow;
}

bool TEditor::PosToRowCol(TPoint Pos, int& ARow, int& Index) const {
    if (FList->Count() == 0 || FColWidth <= 0 || Pos.X < GetTextLeft() || Pos.Y < GetTopMargin())
        return false;
    int col, row;
    ClientToRowCol(Pos.X, Pos.Y, false, col, row);
    if (row < 0 || row > FList->Count()) return false;
    const std::string attributes = RowAttributes(row);
    if (col >= static_cast<int>(attributes.size())) return false;
    ARow = row;
    // ColToCharIndexDown counts from 1 on both sides, hence the 1 added and taken off again. ARow
    // and Index are written only on success.
    Index = ColToCharIndexDown(attributes, col + 1) - 1;
    return true;
}

// ---- caret moves

void TEditor::RememberCol() {
    // The first column of a run of row moves is kept, so passing several short rows or wide
    // characters does not wear it down.
    if (FColRemembered) return;
    FRememberedCol = FCol;
    FColRemembered = true;
}

int TEditor::SnapColBack(std::string_view Attributes, int ACol) const {
    if (AttributeAt(Attributes, ACol) == kTrail) --ACol;
    if (!FCaret->InTab())
        while (ACol > 0 && AttributeAt(Attributes, ACol) == kFiller) --ACol;
    return std::max(ACol, 0);
}

void TEditor::SetRow(int Value) {
    const int n = FList->Count();
    // Row n is let through even when unchanged, because the check further down may have to bring
    // the caret back to a last row that ends the text.
    if (Value == FRow && FRow != n) return;
    // The guard has to start before FRow changes, so that the line is erased on the old row and
    // drawn on the new one.
    TUnderlineHideGuard underline(*this);
    FPrevRow = FRow;
    int row = std::clamp(Value, 0, n);
    if (row == n && n > 0 && FList->GetRowAttribute(n - 1) == raEof) row = n - 1;
    FRow = row;
    const int oldCol = FCol;
    // FPrevRow and FRow must both be set by now: AdjustCol compares them to recognise a move down.
    // It may also carry the caret on to the next row.
    AdjustCol(true, -1);
    if (FRuler->Visible() && FCol != oldCol) {
        EraseRulerMark(oldCol);
        DrawRulerMark(FCol);
    }
    // The hook hears where the caret went, not where it was asked to go.
    DoRowChange(FPrevRow, FRow);
}

void TEditor::SetCol(int Value) {
    Value = std::clamp(Value, 0, kMaxCaretCol);
    EraseRulerMark(FCol);
    const int old = FCol;
    FCol = Value;
    // The direction decides where a column inside a wide character ends. With its lead at 4 and
    // its trail at 5, asking for 5 from 4 lands on 6, and asking for 5 from 6 lands on 4.
    AdjustCol(false, Value > old ? 1 : -1);
    DrawRulerMark(FCol);
}

void TEditor::AdjustCol(bool IsRowMove, int Direction) {
    std::string attributes = RowAttributes(FRow);
    int width = static_cast<int>(attributes.size());
    const bool mouseDown = platform::IsKeyDown(platform::VK_LBUTTON);

    // A column move forgets the remembered column; a row move starts again from it.
    if (!IsRowMove)
        FColRemembered = false;
    else if (FColRemembered)
        FCol = FRememberedCol;

    if (FCol > width && !FCaret->FreeCaret()) {
        // With KeepCaret, going from column 20 to a row 5 wide puts the caret at 5 but remembers
        // 20, and a later row of 30 columns takes it back there. With the mouse button down the
        // row's width is remembered instead.
        if (FCaret->KeepCaret() && IsRowMove) {
            FRememberedCol = mouseDown ? width : FCol;
            FColRemembered = true;
        }
        // FreeRow leaves the caret beyond the row's end after a row move, unless the mouse button
        // is down.
        if (!(IsRowMove && FCaret->FreeRow() && !mouseDown)) {
            FCol = width;
            if (!FCaret->KeepCaret()) FColRemembered = false;
        }
    }
    if (AttributeAt(attributes, FCol) == kTrail) {
        if (IsRowMove) RememberCol();
        FCol += Direction;
    }
    if (!FCaret->InTab() && AttributeAt(attributes, FCol) == kFiller) {
        if (IsRowMove) RememberCol();
        while (AttributeAt(attributes, FCol) == kFiller) FCol += Direction;
    }
    if (WordWrap() && FCol >= width) {
        if (IsRowMove) RememberCol();
        const TRowAttribute rowAttribute = GetRowAttribute(FRow);
        if (rowAttribute == raWrapped) {
            // Only a move down (or a descendant's wish) goes on to the next row; End and
            // right moves stay on the row.
            if (FCol == width && ((IsRowMove && FPrevRow < FRow) || FWrapEndFlag)) {
                // The end of a wrapped row is the start of the next one.
                ++FRow;
                FCol = 0;
                attributes = RowAttributes(FRow);
            } else {
                // The column after a wrapped row belongs to the next row, so the caret stays on
                // the last character. In a row 80 wide it stops at 79, or at 78 when SnapColBack
                // finds a trail byte there.
                FCol = std::max(width - 1, 0);
            }
        } else if (FCol >= WrapByteLimit()) {
            FCol = std::max(width, WrapByteLimit() - 1);
        }
        FCol = SnapColBack(attributes, FCol);
    }
    if (FCol > kMaxAttributeColumns && AttributeAt(attributes, kMaxAttributeColumns - 1) != kLead)
        FCol = kMaxAttributeColumns;
    FCol = std::clamp(FCol, 0, kMaxCaretCol);
    // Inside SetRowCol the column may still be provisional, so the caret update waits for the end
    // of the batch.
    if (!FBatch) UpdateCaret();
}

void TEditor::SetRowCol(int ARow, int ACol) {
    if (ARow == FRow && ACol == FCol) return;
    // One caret update for the whole move, also when an exception passes.
    const bool outer = !FBatch;
    // A nested call finds the flag set and leaves both the reset and the update to the outermost
    // one.
    FBatch = true;
    try {
        SetRow(ARow);
        // SetRow may land on another row than ARow, so the column is fitted to FRow. Snapping back
        // first keeps SetCol from pushing a column inside a wide character forward.
        SetCol(SnapColBack(RowAttributes(FRow), ACol));
    } catch (...) {
        if (outer) {
            FBatch = false;
            // A second failure in the update is swallowed so that the first exception is the one
            // that reaches the caller.
            try {
                UpdateCaret();
            } catch (...) {
            }
        }
        throw;
    }
    if (!outer) return;
    FBatch = false;
    UpdateCaret();
}

void TEditor::CaretLeft(TShiftState Shift) {
    if (Shift & platform::ssCtrl) {
        int row = FRow, col = FCol;
        if (NextTokenPos(row, col, -1)) SetRowCol(row, col);
    } else if (FCol > 0) {
        SetCol(FCol - 1);
    } else if (FRow > 0 && (FCaret->NextLine() || GetRowAttribute(FRow - 1) == raWrapped)) {
        TCaretHideGuard hide(this);
        // The end of a wrapped row is not a place of its own, so there SetCol moves the caret back
        // on to the last character.
        SetRowCol(FRow - 1, ExpandTabLength(FRow - 1));
    }
    if (Shift & platform::ssShift) ExtendSelection();
}

void TEditor::CaretRight(TShiftState Shift) {
    if (Shift & platform::ssCtrl) {
        int row = FRow, col = FCol;
        if (NextTokenPos(row, col, 1)) SetRowCol(row, col);
    } else {
        // The step is tried first, since a free caret may go on beyond the row's end. Only when
        // nothing moved does the caret pass to the next row: on a wrapped row 80 wide, column 79
        // asks for 80, is put back to 79, and so goes on to column 0 below.
        const int oldRow = FRow, oldCol = FCol;
        SetCol(FCol + 1);
        if (FRow == oldRow && FCol == oldCol && FRow < FList->Count() &&
            GetRowAttribute(FRow) != raEof &&
            (FCaret->NextLine() || GetRowAttribute(FRow) == raWrapped))
            SetRowCol(FRow + 1, 0);
    }
    if (Shift & platform::ssShift) ExtendSelection();
}

void TEditor::CaretUp(TShiftState Shift) {
    if (FRow > 0) {
        // The larger step applies only while the key repeats and the caret is on the top row,
        // where each step scrolls.
        const int step = FKeyRepeating && FRow == FTopRow ? FSpeed->CaretVerticalAc() : 1;
        if (Shift & platform::ssCtrl) {
            SetTopRow(FTopRow - step);
            // Ctrl scrolls the view, and the caret follows only once it has dropped out at the
            // bottom.
            if (FRow > FTopRow + FVisibleRows - 1) SetRow(FRow - step);
        } else {
            SetRow(FRow - step);
        }
    }
    if (Shift & platform::ssShift) ExtendSelection();
}

void TEditor::CaretDown(TShiftState Shift) {
    const int step =
        FKeyRepeating && FTopRow + FVisibleRows == FRow + 1 ? FSpeed->CaretVerticalAc() : 1;
    if (Shift & platform::ssCtrl) {
        SetTopRow(FTopRow + step);
        if (FRow < FTopRow) SetRow(FRow + step);
    } else if (GetRowAttribute(FRow) != raEof) {
        SetRow(FRow + step);
    }
    if (Shift & platform::ssShift) ExtendSelection();
}

bool TEditor::NextTokenPos(int& ARow, int& ACol, int Direction) {
    const int n = FList->Count();
    if (ARow < 0 || ARow >= n) return false;
    TFountainBase* fountain = ActiveFountain();
    const bool tokenEnds = FCaret->TokenEndStop();
    // Token starts (and, when asked, token ends) of a row, in order; symbols only where
    // they count.
    auto stops = [&](int row, bool forward) {
        // Without a fountain there are no stops, and the moves go from row end to row end.
        std::vector<int> out;
        if (!fountain) return out;
        const std::string text = GetExpandedRow(row);
        std::unique_ptr<TFountainParserBase> parser = fountain->CreateParser();
        TRowAttributeData data = InitialRowAttributeData();
        parser->StartRow(text, data);
        while (parser->NextToken() != 0) {
            const int start = parser->SourcePos();
            const int end = start + parser->TokenLength();
            if (!forward || tokenEnds || parser->TokenKind() != kSymbolToken) out.push_back(start);
            if (tokenEnds) out.push_back(end);
            // Ends the scan on a token without length, which would otherwise repeat for ever.
            if (start >= static_cast<int>(text.size()) || parser->TokenLength() <= 0) break;
        }
        // Both searches need ascending order: forward takes the first stop beyond the column,
        // backward uses a binary search.
        std::sort(out.begin(), out.end());
        return out;
    };
    const int oldRow = ARow, oldCol = ACol;
    if (Direction > 0) {
        int row = ARow, col = ACol;
        if (col >= ExpandTabLength(row) && row + 1 < n) {
            ++row;
            // Column -1 lets a stop at column 0 of the new row count.
            col = -1;
        }
        for (int stop : stops(row, true)) {
            if (stop > col) {
                ARow = row;
                ACol = stop;
                return ARow != oldRow || ACol != oldCol;
            }
        }
        if (GetRowAttribute(row) == raWrapped && row + 1 < n) {
            ARow = row + 1;
            ACol = 0;
        } else {
            ARow = row;
            ACol = ExpandTabLength(row);
        }
        return ARow != oldRow || ACol != oldCol;
    }
    int row = ARow, col = ACol;
    if (col == 0) {
        if (row == 0) return false;
        --row;
        col = ExpandTabLength(row);
        // Going back over a line break stops at the end of the row above. A wrapped row has no
        // break, so the search goes on inside it.
        if (GetRowAttribute(row) != raWrapped) {
            ARow = row;
            ACol = col;
            return true;
        }
    }
    const std::vector<int> rowStops = stops(row, false);
    // Finds the first stop not before the column, so the one ahead of it lies strictly to the
    // left. With stops 0, 4 and 9, column 4 goes to 0 and column 6 to 4.
    auto it = std::lower_bound(rowStops.begin(), rowStops.end(), col);
    if (it != rowStops.begin()) {
        ARow = row;
        ACol = *std::prev(it);
    } else if (row > 0) {
        ARow = row - 1;
        ACol = ExpandTabLength(row - 1);
    } else {
        ARow = 0;
        ACol = 0;
    }
    return ARow != oldRow || ACol != oldCol;
}

// ---- the system caret

void TEditor::BeginCaretHide() {
    // Hides may nest; the caret returns when the last one ends.
    ++FCaretHideCount;
    HideEditorCaret();
}

void TEditor::EndCaretHide() {
    if (FCaretHideCount > 0) --FCaretHideCount;
    if (FCaretHideCount == 0) ShowEditorCaret();
}

void TEditor::HideEditorCaret() {
    // FCaretShown pairs each Hide with an earlier Show, so repeated calls do not upset the balance
    // on the system caret.
    if (FCaretShown && FSurface) FSurface->Caret().Hide();
    FCaretShown = false;
}

void TEditor::ShowEditorCaret() {
    if (FCaretHideCount != 0 || !Focused() || !FCaretCreated || FCaretShown || CaretOutOfView())
        return;
    FSurface->Caret().Show();
    FCaretShown = true;
}

void TEditor::CreateEditorCaret() {
    if (!Focused()) return;
    platform::ICaret& caret = FSurface->Caret();
    // The shape depends on the mode, the selection and the character under the caret, so the caret
    // is made anew on each update. Creating it leaves it hidden until ShowEditorCaret.
    if (FCaretCreated) {
        HideEditorCaret();
        caret.Destroy();
    }
    const int cell = std::max(FColWidth - FMargin->Character(), 1);
    int width = 2, height = FFontHeight;
    if (GetHitSelected() && FHitStyle == hsCaret && FHitLength > 0) {
        // A block over the shown hit: to its end on its row, or to the row's end.
        const int end = FSelStartRow == FSelEndRow ? FSelEndCol : ExpandTabLength(FRow);
        width = std::max(2, FColWidth * (end - FSelStartCol));
    } else if (FOverwrite) {
        // Over a double-width character the block covers both of its cells.
        width = AttributeAt(RowAttributes(FRow), FCol) == kLead ? 2 * cell : cell;
    } else if (FCaret->Style() == csBrief) {
        width = cell;
        height = 2;
    }
    caret.Create(width, height);
    FCaretCreated = true;
    FCaretShown = false;
}

TPoint TEditor::CaretPixelPos() const {
    int y = GetTopMargin() + (FRow - FTopRow) * FRowHeight;
    // The brief caret is a bar 2 pixels high at the foot of the glyphs; this offset must match the
    // height set in CreateEditorCaret.
    if (FCaret->Style() == csBrief && !FOverwrite) y += FFontHeight - 2;
    return {GetTextLeft() + (FCol - FTopCol) * FColWidth, y};
}

void TEditor::SetCaretPosition() {
    if (!Focused()) return;
    const TPoint p = CaretPixelPos();
    if (FCaretCreated) FSurface->Caret().SetPos(p.X, p.Y);
    // While a key repeats the input method window is not moved at each step; the flag records that
    // an update is due.
    if (FKeyRepeating)
        FImePending = true;
    else
        UpdateImeWindow();
    DoCaretMoved();
}

void TEditor::UpdateImeWindow() {
    FImePending = false;
    if (!Focused()) return;
    const platform::TSize client = FSurface->ClientSize();
    platform::IControlSurface::TCompositionArea area;
    area.TextArea = {GetTextLeft(), GetTopMargin(), client.Width, client.Height};
    area.RowHeight = FRowHeight;
    area.Background = FColor;
    area.Foreground = FFont.Color();
    TPoint at = CaretPixelPos();
    // A composition that will replace the selection stands in its place, covering it on
    // its first row.
    if (FImeComposing && ImeSelectionShown()) {
        at = {GetTextLeft() + (FSelStartCol - FTopCol) * FColWidth,
              GetTopMargin() + (FSelStartRow - FTopRow) * FRowHeight};
        area.Covered = FSelStartRow == FSelEndRow ? (FSelEndCol - FSelStartCol) * FColWidth
                                                  : std::max(0, client.Width - at.X);
    }
    FSurface->SetCompositionWindow(at, FFont);
    FSurface->SetCompositionArea(area);
}

bool TEditor::CaretOutOfView() const {
    // The limits include one row and one column beyond the whole ones, so a caret in a partly
    // shown cell counts as in view.
    return FRow < FTopRow || FRow > FTopRow + FVisibleRows || FCol < FTopCol ||
           FCol > FTopCol + FVisibleCols;
}

int TEditor::RowMarginInView() const {
    // A margin of half the window or more would push the caret out at the other side.
    return std::clamp(FRowMargin, 0, (FVisibleRows - 1) / 2);
}

void TEditor::ScrollCaretInView() {
    if (!HandleAllocated() || !FSurface->FocusComing()) return;
    // Whatever moved last, the caret or the view, the caret ends up inside the window.
    const int margin = RowMarginInView();
    // With 10 visible rows, a margin of 2 and top row 0, row 8 is past the limit of 7 and the view
    // moves to top row 1, which leaves two rows below the caret.
    if (FRow < FTopRow + margin)
        SetTopRow(FRow - margin);
    else if (FRow > FTopRow + FVisibleRows - margin - 1)
        SetTopRow(FRow + margin - FVisibleRows + 1);

    FHScrollCols = ComputeHScrollCols();
    const int quarter = FVisibleCols / 4;
    // Sideways the view moves by at least a quarter of its width, so that typing at the edge does
    // not scroll at every column. With 80 visible columns from 100, a caret at 99 moves the left
    // column to 80.
    if (FCol < FTopCol)
        SetTopCol(std::max(0, std::min(FCol, FTopCol - quarter)));
    else if (FCol >= FTopCol + FVisibleCols)
        SetTopCol(std::min(std::max(FCol - FVisibleCols + 1, FTopCol + quarter),
                           FHScrollCols - FVisibleCols / 2));
}

void TEditor::UpdateCaret() {
    // The order matters: the pixel position depends on the scrolled view, and a caret just created
    // has to be placed before it is shown.
    CreateEditorCaret();
    ScrollCaretInView();
    SetCaretPosition();
    ShowEditorCaret();
}

// ---- the caret-row underline

void TEditor::HideUnderline() {
    const bool active = FMarks->Underline().Visible() && IsSelectionEmpty();
    // The count rises even when no line is active, so hides and shows stay paired; only the
    // outermost hide erases.
    if (FUnderlineHideCount++ == 0 && active) EraseUnderline(FRow);
}

void TEditor::ShowUnderline() {
    const bool active = FMarks->Underline().Visible() && IsSelectionEmpty();
    if (FUnderlineHideCount > 0 && --FUnderlineHideCount == 0 && active) DrawUnderline(FRow);
}

int TEditor::UnderlineY(int ARow) const {
    // The line lies just below the glyphs, in the first pixel row after the font height. A row
    // whose line falls outside the text's height gives -1, which callers take as nothing to draw.
    const int y = GetTopMargin() + FRowHeight * (ARow - FTopRow) + FFontHeight;
    const int height = FSurface ? FSurface->ClientSize().Height : 0;
    return y < GetTopMargin() || y >= height ? -1 : y;
}

}  // namespace tev::engine
