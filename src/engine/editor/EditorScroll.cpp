// View metrics and scrolling of the editor: the cell grid from the font and the margins,
// gutter sizes, the scroll bars, pixel scrolling of the window and the scroll messages.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::engine {

using platform::GetSystemMetrics;

namespace {

// Below the last whole row: the control's border and a little air.
constexpr int kRowsBottomGap = 5;

}  // namespace

// Zero stands for no limit, when word wrap is off.
int TEditor::WrapByteLimit() const {
    return WordWrap() ? FList->WrapOption().WrapByte() : 0;
}

int TEditor::GetTextLeft() const {
    return FMargin->Left() + (FImagebar->Visible() ? FImagebarWidth : 0) +
           (LeftbarShown() ? FLeftbarWidth : 0);
}

int TEditor::GetTopMargin() const {
    return FMargin->Top() + (FRuler->Visible() ? FRulerHeight : 0);
}

// ---- metrics

void TEditor::UpdateMetrics() {
    // Without a window there is no canvas to measure and no size to divide, so the old metrics
    // stay.
    if (!HandleAllocated()) return;
    ICanvas& canvas = Canvas();
    canvas.SetFont(FFont);
    const platform::TTextMetrics tm = canvas.TextMetrics();
    FFontHeight = tm.Height + tm.ExternalLeading;
    // A font without a width would leave no grid at all.
    FColWidth = std::max(1, tm.AveCharWidth + FMargin->Character());
    FRowHeight = std::max(1, FFontHeight + FMargin->Line() + (FMargin->Underline() ? 1 : 0));
    // These updates come before the counts below: GetTopMargin reads the ruler height and
    // GetTextLeft the gutter widths, and both are subtracted from the window size.
    UpdatePerTokenMode();
    UpdateRulerHeight();
    UpdateLeftbarColumn();
    UpdateLeftbarWidth();
    UpdateImagebarWidth();
    const platform::TSize size = FSurface->Size();
    const bool hBar = FSurface->ScrollBar(platform::sbHorizontal).Visible();
    // Only whole rows count, and at least one, so page steps and divisions of the view never work
    // with zero. A height of 400 with no top margin or bar and rows of 16 gives 395 / 16 = 24.
    FVisibleRows = std::max(1, (size.Height - GetTopMargin() - kRowsBottomGap -
                                (hBar ? GetSystemMetrics(platform::SM_CYHSCROLL) : 0)) /
                                   FRowHeight);
    UpdateVisibleColumns();
}

int TEditor::ShownRows() const {
    const int height = HandleAllocated() ? FSurface->ClientSize().Height - GetTopMargin() : 0;
    // Rounds up, so that a partly shown row counts: a height of 100 with rows of 16 gives 115 / 16
    // = 7. The result is at least one more than the whole rows, also without a window.
    return std::max(FVisibleRows + 1, (height + FRowHeight - 1) / std::max(1, FRowHeight));
}

// The inverse of the row count in UpdateMetrics. Room for the horizontal bar is reserved whether
// or not it shows, so showing it later still leaves the requested rows.
int TEditor::HeightForRows(int Rows) const {
    return GetTopMargin() + kRowsBottomGap + GetSystemMetrics(platform::SM_CYHSCROLL) +
           Rows * FRowHeight;
}

void TEditor::UpdateVisibleColumns() {
    if (!HandleAllocated()) return;
    const bool vBar = FSurface->ScrollBar(platform::sbVertical).Visible();
    FVisibleCols = std::max(1, (FSurface->Size().Width - GetTextLeft() - FColWidth / 2 -
                                (vBar ? GetSystemMetrics(platform::SM_CYVSCROLL) : 0)) /
                                   FColWidth);
}

// The scroll ranges are built from the visible rows and columns, so the metrics must be updated
// first.
void TEditor::Resized() {
    UpdateMetrics();
    UpdateScrollInfo();
    if (HandleAllocated()) FSurface->InvalidateAll();
}

// ---- ranges

int TEditor::GetLongestVisibleRow() const {
    int longest = WordWrap() ? WrapByteLimit() : 0;
    // The bound is inclusive and so takes in the row after the last whole one, which may show in
    // part. An empty list gives -1 and the loop does not run.
    const int last = std::min(FTopRow + FVisibleRows, FList->Count() - 1);
    for (int r = std::max(FTopRow, 0); r <= last; ++r)
        longest = std::max(longest, ExpandTabLength(r));
    return longest;
}

// The caret's column is always inside the horizontal range, so that a caret past the
// longest row can still be scrolled into view.
int TEditor::ComputeHScrollCols() const {
    // The automatic range follows the rows in view, plus one column for a caret behind the last
    // character; otherwise the range is fixed.
    const int range =
        FHScrollMaxAuto ? std::max(FVisibleCols, GetLongestVisibleRow() + 1) : kMaxAttributeColumns;
    return std::max(range, FCol + 1);
}

// When already scrolled right, the range reaches at least to the right edge of the view, so
// MaxTopCol does not pull the position back when only short rows show. With FTopCol 30, 80 visible
// columns and a longest row of 50, the range is 110 and MaxTopCol is 30.
int TEditor::LongestRowWidth() const {
    int range;
    if (WordWrap())
        range = std::max(FVisibleCols, WrapByteLimit());
    else if (!FHScrollMaxAuto)
        range = kMaxAttributeColumns;
    else if (FTopCol == 0)
        range = GetLongestVisibleRow() + 1;
    else
        range = std::max(FTopCol + FVisibleCols, GetLongestVisibleRow() + 1);
    return std::max(range, FCol + 1);
}

int TEditor::MaxTopCol() const {
    return std::max(0, LongestRowWidth() - FVisibleCols);
}

// Lets the last rows scroll up out of view. On a Windows scroll bar the largest position is Max -
// Page + 1: 100 rows with 20 visible give 119 - 20 + 1 = 100, the same limit as ClampTopRow.
int TEditor::VScrollMax() const {
    return std::max(0, FList->Count() + FVisibleRows - 1);
}

int TEditor::ClampTopRow(int Value) const {
    return std::clamp(Value, 0, FList->Count());
}

// ---- scroll bars

void TEditor::UpdateScrollInfo() {
    if (!HandleAllocated()) return;
    const int vMax = VScrollMax();
    // The list may have shrunk or the view changed since the last call, so both positions are
    // brought back into range before the bars receive them.
    FTopRow = std::min(FTopRow, vMax);
    FHScrollCols = ComputeHScrollCols();
    FTopCol = std::max(0, std::min(FTopCol, FHScrollCols - FVisibleCols / 2));
    // Computed afresh from the column, because the column width may have changed while ScrollText
    // only adjusts the offset by differences.
    FHorzOffset = FTopCol * FColWidth;
    const bool autoSize = FScrollbarSumOption == ksAutoSize;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
        platform::TScrollInfo info;
        info.Max = std::max(FVisibleRows, vMax);
        info.Page = autoSize ? FVisibleRows : 0;
        info.Pos = FTopRow;
        FSurface->ScrollBar(platform::sbVertical).SetScrollInfo(info);
    }
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
        platform::TScrollInfo info;
        info.Max = std::max(0, LongestRowWidth());
        info.Page = autoSize ? FVisibleCols : 0;
        info.Pos = FTopCol;
        FSurface->ScrollBar(platform::sbHorizontal).SetScrollInfo(info);
    }
}

void TEditor::UpdateScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    // The style is kept even without a window; the bars themselves need the surface.
    if (!HandleAllocated()) return;
    FSurface->ScrollBar(platform::sbHorizontal)
        .SetVisible(Value == ssHorizontal || Value == ssBoth);
    FSurface->ScrollBar(platform::sbVertical).SetVisible(Value == ssVertical || Value == ssBoth);
    // Visible bars take space from the text, so visibility is set before the rows and columns are
    // counted.
    UpdateMetrics();
    UpdateScrollInfo();
}

// ---- scrolling

void TEditor::ScrollText(int Dx, int Dy, const TRect& ScrollRect, const TRect* ClipRect) {
    if (!HandleAllocated()) return;
    TUnderlineHideGuard underline(*this);
    if (ClipRect) UpdateWindow();
    // Pixels move against the offset: going from column 3 to 5 with columns of 8 pixels gives Dx =
    // -16 and raises the offset from 24 to 40. Vertical scrolls pass 0 and leave it alone.
    FHorzOffset -= Dx;
    FSurface->ScrollRect(Dx, Dy, ScrollRect, ClipRect);
    // The system caret does not move with the pixels.
    if (FCaretCreated && Focused()) {
        const TPoint p = CaretPixelPos();
        FSurface->Caret().SetPos(p.X, p.Y);
    }
    // Paints the uncovered strip at once instead of waiting for the next paint message.
    UpdateWindow();
}

void TEditor::ScrollToRow(int Value) {
    if (!HandleAllocated()) return;
    {
        TCaretHideGuard hide(this);
        TUnderlineHideGuard underline(*this);
        Value = ClampTopRow(Value);
        FOldTopRow = FTopRow;
        FTopRow = Value;
        // Beyond a full view nothing of the old picture remains, so the move is capped. A jump
        // from row 0 to 100000 with 25 shown rows of 16 pixels scrolls by -400 pixels.
        const int delta = std::clamp(FOldTopRow - FTopRow, -ShownRows(), ShownRows());
        if (delta * FRowHeight != 0) {
            const platform::TSize size = FSurface->ClientSize();
            ScrollText(0, delta * FRowHeight, {0, GetTopMargin(), size.Width, size.Height},
                       nullptr);
            FSurface->ScrollBar(platform::sbVertical).SetPos(FTopRow);
            // While a key repeats, moving the input method window is only noted as pending rather
            // than done at each step.
            if (FKeyRepeating)
                FImePending = true;
            else
                UpdateImeWindow();
            DoTopRowChange();
        }
    }
    // Other rows are now in view, so the longest one, and with it the horizontal range, may
    // differ.
    if (FHScrollMaxAuto) UpdateScrollInfo();
}

void TEditor::SetTopCol(int Value) {
    if (!HandleAllocated()) return;
    // The mark is erased while the old FTopCol still holds and drawn again after the new one is
    // set.
    EraseRulerMark(FCol);
    {
        TCaretHideGuard hide(this);
        // MaxTopCol depends on the current FTopCol, so the limit has to be taken before the field
        // changes.
        Value = std::max(0, std::min(Value, MaxTopCol()));
        FOldTopCol = FTopCol;
        FTopCol = Value;
        const int dx = (FOldTopCol - FTopCol) * FColWidth;
        if (dx != 0) {
            const platform::TSize size = FSurface->ClientSize();
            // The strip starts at the text edge, leaving the gutters in place, and at y = 0, so
            // the ruler moves along. ScrollToRow does the reverse: full width, but below the top
            // margin.
            ScrollText(dx, 0, {GetTextLeft(), 0, size.Width, size.Height}, nullptr);
            FSurface->ScrollBar(platform::sbHorizontal).SetPos(FTopCol);
            if (FKeyRepeating)
                FImePending = true;
            else
                UpdateImeWindow();
            DoTopColChange();
        }
    }
    if (FHScrollMaxAuto) UpdateScrollInfo();
    DrawRulerMark(FCol);
}

void TEditor::ScrollByWheel(int Rows) {
    Rows = AdjustScrollRows(Rows);
    if (Rows == 0) return;
    SetTopRow(FTopRow + Rows);
    // With scroll locking the caret's row number changes by the same count, which keeps it at its
    // place in the view.
    if (FCaret->LockScroll()) SetRow(FRow + Rows);
}

void TEditor::VScroll(platform::TScrollCode code, int) {
    if (code > platform::SB_BOTTOM) return;
    const int vMax = VScrollMax();
    int step = 0;
    switch (code) {
        case platform::SB_LINEUP:
            step = -1;
            break;
        case platform::SB_LINEDOWN:
            step = 1;
            break;
        case platform::SB_PAGEUP:
            step = std::min(-1, -FVisibleRows);
            break;
        case platform::SB_PAGEDOWN:
            step = std::max(1, FVisibleRows);
            break;
        case platform::SB_THUMBPOSITION:
        case platform::SB_THUMBTRACK:
            // The full track position, so documents beyond 65535 rows position right.
            if (!HandleAllocated()) return;
            step = FSurface->ScrollBar(platform::sbVertical).ScrollInfo().TrackPos - FTopRow;
            break;
        case platform::SB_TOP:
            step = -FTopRow;
            break;
        case platform::SB_BOTTOM:
            step = vMax - FTopRow;
            break;
        default:
            return;
    }
    // Limits the step to the rows that remain: page up from row 5 with 20 visible rows becomes -5.
    // VScrollMax is never negative, so the bounds stay in order.
    ScrollByWheel(std::clamp(step, -FTopRow, vMax - FTopRow));
}

void TEditor::HScroll(platform::TScrollCode code, int pos) {
    if (code > platform::SB_RIGHT) return;
    const int high = FVisibleCols / 2 + FHScrollCols - FTopCol;
    int step = 0;
    switch (code) {
        case platform::SB_LINELEFT:
            step = -1;
            break;
        case platform::SB_LINERIGHT:
            step = 1;
            break;
        case platform::SB_PAGELEFT:
            step = std::min(-1, -FVisibleCols);
            break;
        case platform::SB_PAGERIGHT:
            step = std::max(1, FVisibleCols);
            break;
        case platform::SB_THUMBPOSITION:
        case platform::SB_THUMBTRACK:
            step = pos - FTopCol;
            break;
        case platform::SB_LEFT:
            step = -FTopCol;
            break;
        case platform::SB_RIGHT:
            step = high;
            break;
        default:
            return;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    step = std::clamp(step, -FTopCol, std::max(high, -FTopCol));
    if (step != 0) SetTopCol(FTopCol + step);
}

// Rows below ARow move by Count rows: the strip [left, right) scrolls by as many pixels.
namespace {

// A positive count moves the strip down, a negative one up. An empty strip returns early, which is
// how a hidden image bar is skipped.
void ScrollStripBelow(TEditor& e, int row, int count, int left, int right) {
    if (!e.HandleAllocated() || count == 0 || left >= right) return;
    // A row above the view starts at the top margin. With top row 10, no margin and rows of 16
    // pixels, row 12 starts at y = 32.
    const int y = e.GetTopMargin() + std::max(0, row - e.TopRow()) * e.RowHeight();
    const platform::TSize size = e.Surface()->ClientSize();
    if (y >= size.Height) return;
    const int rows = std::clamp(count, -e.ShownRows(), e.ShownRows());
    e.ScrollText(0, rows * e.RowHeight(), {left, y, right, size.Height}, nullptr);
}

}  // namespace

void TEditor::ScrollRowsInView(int ARow, int Count) {
    ScrollStripBelow(*this, ARow, Count, 0, FImagebar->Visible() ? FImagebarWidth : 0);
}

void TEditor::ScrollRowsAfterEdit(int ARow, int Count) {
    if (!HandleAllocated()) return;
    // Starts where the strip of ScrollRowsInView ends, so the two calls together move the full
    // width without shifting any pixel twice.
    ScrollStripBelow(*this, ARow, Count, FImagebar->Visible() ? FImagebarWidth : 0,
                     FSurface->ClientSize().Width);
}

}  // namespace tev::engine
