/*
 * Keeps a grid of texts, each with an attached integer, and paints and scrolls it inside a Qt
 * scroll area. Row records are created only up to the last row that needed one, so readers treat a
 * missing record as an empty row. Rows scroll by whole rows through topRow_ and columns by pixels
 * through leftOffset_; the scroll bars mirror both. Painting and hit testing derive their
 * positions from these two values, while mouse presses and keys end in FocusCell, which asks
 * SelectCell before it moves the current cell. Changes to row or column counts clamp the current
 * cell first and then refresh the scroll bars.
 */
#include "uikit/grids/StringGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace tev::uikit {
namespace {

// How near a header border a press must be to size the column (pixels either side).
constexpr int kSizingSlack = 3;

using platform::Q;

// Cells returns a reference, so a cell without a record needs a string that outlives the call.
const std::u16string& EmptyText() {
    static const std::u16string empty;
    return empty;
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    emptyTexts_.resize(colCount_);
    colWidths_.assign(colCount_, defaultColWidth_);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is down, and the sizing cursor
    // could not appear on hover.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself, so Qt need not paint a background first.
    viewport()->setAutoFillBackground(false);
    // One vertical step is a row, while one horizontal step is 8 pixels.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(8);
    UpdateScrollBars();
}

TStringGrid::~TStringGrid() {
    destroying_ = true;
}

bool TStringGrid::ValidCell(int col, int row) const {
    return col >= 0 && col < colCount_ && row >= 0 && row < RowCount();
}

// Returns the row's record, first adding empty ones up to it: in a grid of 100 rows, a first write
// to row 9 creates ten records. The caller checks the row number. The reference holds only until
// rows_ grows or shrinks.
TStringGrid::TRowData& TStringGrid::StoredRow(int row) {
    if (static_cast<size_t>(row) >= rows_.size()) {
        TRowData empty;
        empty.texts.resize(colCount_);
        empty.objects.resize(colCount_);
        rows_.resize(static_cast<size_t>(row) + 1, empty);
    }
    return rows_[static_cast<size_t>(row)];
}

// Storing the last row creates all records before it too, so afterwards each row number is a valid
// index into rows_.
void TStringGrid::StoreAllRows() {
    if (rowCount_ > 0) StoredRow(rowCount_ - 1);
}

void TStringGrid::SetColCount(int n) {
    n = std::max(1, n);
    if (n == colCount_) return;
    colCount_ = n;
    // Each stored row must stay as wide as the grid, since Cells checks the column against
    // colCount_ only and then indexes the row's texts.
    for (TRowData& r : rows_) {
        r.texts.resize(n);
        r.objects.resize(n);
    }
    emptyTexts_.resize(n);
    colWidths_.resize(n, defaultColWidth_);
    // At least one column stays unfixed. ClampCurrent relies on it, as std::clamp needs its lower
    // bound not to exceed the upper one.
    if (fixedCols_ >= n) fixedCols_ = n - 1;
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetRowCount(int n) {
    n = std::max(1, n);
    if (n == RowCount()) return;
    rowCount_ = n;
    // Shrinking drops the cut rows' texts for good; growing only raises the count and creates no
    // records.
    if (rows_.size() > static_cast<size_t>(n)) rows_.resize(static_cast<size_t>(n));
    if (fixedRows_ >= n) fixedRows_ = n - 1;
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, colCount_ - 1);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, RowCount() - 1);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

const std::u16string& TStringGrid::Cells(int col, int row) const {
    if (!ValidCell(col, row) || static_cast<size_t>(row) >= rows_.size()) return EmptyText();
    return rows_[static_cast<size_t>(row)].texts[static_cast<size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, std::u16string text) {
    if (!ValidCell(col, row)) return;
    // Clearing a cell that has no record would change nothing, so no records are created for it.
    if (text.empty() && static_cast<size_t>(row) >= rows_.size()) return;
    std::u16string& cell = StoredRow(row).texts[static_cast<size_t>(col)];
    if (cell == text) return;
    cell = std::move(text);
    // The rectangle is empty for a cell out of view, so only visible cells ask for a repaint.
    const QRect r = CellRect(col, row);
    if (!r.isEmpty()) viewport()->update(r);
}

std::intptr_t TStringGrid::Objects(int col, int row) const {
    if (!ValidCell(col, row) || static_cast<size_t>(row) >= rows_.size()) return 0;
    return rows_[static_cast<size_t>(row)].objects[static_cast<size_t>(col)];
}

void TStringGrid::SetObjects(int col, int row, std::intptr_t object) {
    if (ValidCell(col, row) && (object != 0 || static_cast<size_t>(row) < rows_.size()))
        StoredRow(row).objects[static_cast<size_t>(col)] = object;
}

// A valid row without a record gives the shared list of empty texts. A row outside the grid,
// negative ones included, makes at() throw, whereas Cells returns an empty text.
const std::vector<std::u16string>& TStringGrid::RowTexts(int row) const {
    if (row >= 0 && row < RowCount() && static_cast<size_t>(row) >= rows_.size())
        return emptyTexts_;
    return rows_.at(static_cast<size_t>(row)).texts;
}

void TStringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    // Overwrites widths set for single columns as well.
    colWidths_.assign(colCount_, defaultColWidth_);
    UpdateScrollBars();
    viewport()->update();
    ColWidthsChanged();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(1, height);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

int TStringGrid::ColWidths(int col) const {
    if (col < 0 || col >= colCount_) return 0;
    return colWidths_[static_cast<size_t>(col)];
}

void TStringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= colCount_) return;
    width = std::max(0, width);
    // An unchanged width ends here without ColWidthsChanged, so a handler that sets widths itself
    // stops triggering once they settle.
    if (colWidths_[static_cast<size_t>(col)] == width) return;
    colWidths_[static_cast<size_t>(col)] = width;
    UpdateScrollBars();
    viewport()->update();
    ColWidthsChanged();
}

void TStringGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = std::max(0, width);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetOptions(TGridOptions options) {
    options_ = options;
    viewport()->update();
}

void TStringGrid::SetColor(platform::TColor color) {
    color_ = color;
    viewport()->update();
}

void TStringGrid::SetFixedColor(platform::TColor color) {
    fixedColor_ = color;
    viewport()->update();
}

void TStringGrid::SetFontColor(platform::TColor color) {
    fontColor_ = color;
    viewport()->update();
}

int TStringGrid::FixedRowsHeight() const {
    return fixedRows_ * RowPitch();
}

int TStringGrid::FixedColsWidth() const {
    int w = 0;
    // A column of width 0 still takes up a grid line here, as it does in the other width sums;
    // they must agree, or painting and scrolling would drift apart.
    for (int c = 0; c < fixedCols_; ++c) w += ColWidths(c) + gridLineWidth_;
    return w;
}

int TStringGrid::ScrolledColsWidth() const {
    int w = 0;
    for (int c = fixedCols_; c < colCount_; ++c) w += ColWidths(c) + gridLineWidth_;
    return w;
}

int TStringGrid::ClientWidth() const {
    return viewport()->width();
}

int TStringGrid::ClientHeight() const {
    return viewport()->height();
}

// The highest top row that still fills the view: with 20 rows, one of them fixed, and room for 5
// below it, that is row 15, showing 15 to 19. Room for at least one row is assumed, so that even
// in a tiny view the last row can be scrolled to.
int TStringGrid::MaxTopRow() const {
    const int capacity = std::max(1, (ClientHeight() - FixedRowsHeight()) / RowPitch());
    return std::max(fixedRows_, RowCount() - capacity);
}

// Counts only rows that fit in full. A row cut off at the bottom is painted but not counted, and
// the result is 0 when not even one fits.
int TStringGrid::VisibleRowCount() const {
    const int capacity = std::max(0, (ClientHeight() - FixedRowsHeight()) / RowPitch());
    return std::clamp(RowCount() - topRow_, 0, capacity);
}

void TStringGrid::SetTopRow(int row) {
    row = std::clamp(row, fixedRows_, MaxTopRow());
    if (row == topRow_) return;
    topRow_ = row;
    {
        // Blocking the signals keeps the bar from calling back into scrollContentsBy, so the
        // repaint and TopLeftChanged happen once, below.
        const QSignalBlocker block(verticalScrollBar());
        verticalScrollBar()->setValue(topRow_ - fixedRows_);
    }
    viewport()->update();
    TopLeftChanged();
}

// Pulls the current cell and the top row back into the unfixed part after a change of counts. The
// fixed counts must already be below the totals when this runs.
void TStringGrid::ClampCurrent() {
    row_ = std::clamp(row_, fixedRows_, RowCount() - 1);
    col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, MaxTopRow());
}

void TStringGrid::UpdateScrollBars() {
    // Changing a range can change a bar's value by itself. With signals blocked, this doesn't
    // reach scrollContentsBy while the fields are only half updated.
    const QSignalBlocker blockV(verticalScrollBar());
    const QSignalBlocker blockH(horizontalScrollBar());
    topRow_ = std::clamp(topRow_, fixedRows_, MaxTopRow());
    // The bar counts from the first unfixed row: value 0 means topRow_ equals fixedRows_.
    verticalScrollBar()->setRange(0, MaxTopRow() - fixedRows_);
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    const int room = std::max(0, ClientWidth() - FixedColsWidth());
    // With 500 pixels of scrolled columns and room for 300, the offset may reach 200. When the
    // columns shrink or the view widens, the clamp below pulls the content back.
    const int maxOffset = std::max(0, ScrolledColsWidth() - room);
    leftOffset_ = std::clamp(leftOffset_, 0, maxOffset);
    horizontalScrollBar()->setRange(0, maxOffset);
    horizontalScrollBar()->setPageStep(std::max(1, room));
    horizontalScrollBar()->setValue(leftOffset_);
}

// The deltas are ignored and the position is read from the bars. All is repainted, since shifting
// the picture would carry the fixed rows and columns along.
void TStringGrid::scrollContentsBy(int, int) {
    const int top = fixedRows_ + verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    if (top == topRow_ && left == leftOffset_) return;
    topRow_ = top;
    leftOffset_ = left;
    viewport()->update();
    TopLeftChanged();
}

void TStringGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A taller view lowers the highest top row, so refreshing the bars can bring earlier rows back
    // to fill it.
    UpdateScrollBars();
}

// Fixed columns count from the left edge and ignore the offset. Scrolled ones start after the
// fixed ones, less leftOffset_, so the result may be negative or lie beneath the fixed columns.
int TStringGrid::ColumnLeft(int col) const {
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c) x += ColWidths(c) + gridLineWidth_;
        return x;
    }
    x = FixedColsWidth() - leftOffset_;
    for (int c = fixedCols_; c < col; ++c) x += ColWidths(c) + gridLineWidth_;
    return x;
}

// Gives an empty rectangle for a cell that can't be seen: a column of width 0, a row scrolled off
// above, or a place past the view's edges or wholly behind the fixed columns. A cell partly behind
// them comes back whole, so the painter has to clip it. Grid lines lie outside the rectangle.
QRect TStringGrid::CellRect(int col, int row) const {
    if (!ValidCell(col, row) || ColWidths(col) == 0) return {};
    int y;
    if (row < fixedRows_)
        y = row * RowPitch();
    else if (row >= topRow_)
        y = FixedRowsHeight() + (row - topRow_) * RowPitch();
    else
        return {};
    if (y >= ClientHeight()) return {};
    const int x = ColumnLeft(col);
    QRect r(x, y, ColWidths(col), defaultRowHeight_);
    if (col >= fixedCols_ && r.right() < FixedColsWidth()) return {};
    if (x >= ClientWidth()) return {};
    return r;
}

QRect TStringGrid::RowRect(int row) const {
    if (row < 0 || row >= RowCount() || (row >= fixedRows_ && row < topRow_)) return {};
    const int y =
        row < fixedRows_ ? row * RowPitch() : FixedRowsHeight() + (row - topRow_) * RowPitch();
    const int right = ColumnLeft(colCount_ - 1) + ColWidths(colCount_ - 1);
    // A QRect made from two points includes both corners, hence the two subtractions of 1.
    return QRect(QPoint(0, y), QPoint(right - 1, y + defaultRowHeight_ - 1));
}

// Row and column are found separately, so a point below the last row can still have a column. A
// part with no match keeps the default of TGridCoord.
TGridCoord TStringGrid::MouseCoord(int x, int y) const {
    TGridCoord coord;
    if (x < 0 || y < 0) return coord;
    // Rows: the fixed ones first, then those from the top row on.
    if (y < FixedRowsHeight()) {
        coord.Y = y / RowPitch();
    } else {
        // With a row pitch of 20, one fixed row and top row 5, y = 65 lies 45 pixels below the
        // header, which is two whole rows down: row 7.
        const int r = topRow_ + (y - FixedRowsHeight()) / RowPitch();
        if (r < RowCount()) coord.Y = r;
    }
    for (int c = 0; c < colCount_; ++c) {
        const int w = ColWidths(c);
        if (w == 0) continue;
        const int left = ColumnLeft(c);
        // Over the fixed columns, a scrolled column that has slid beneath them must not be hit.
        if (c >= fixedCols_ && x < FixedColsWidth()) break;
        if (x >= left && x < left + w + gridLineWidth_) {
            coord.X = c;
            break;
        }
    }
    return coord;
}

void TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

bool TStringGrid::Redrawing() const {
    return viewport()->updatesEnabled();
}

void TStringGrid::SetRedrawing(bool on) {
    viewport()->setUpdatesEnabled(on);
}

void TStringGrid::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    // The grid keeps at least one row, so deleting the only one just empties it.
    if (RowCount() == 1) {
        rows_.clear();
    } else {
        // A row without a record has nothing to erase; only the count falls. The current row keeps
        // its number, so when it is the one deleted, the next row takes its place.
        if (static_cast<size_t>(row) < rows_.size()) rows_.erase(rows_.begin() + row);
        --rowCount_;
        if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
    }
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::DeleteColumn(int col) {
    if (col < 0 || col >= colCount_) return;
    // The only column likewise stays and loses just its contents, keeping its width.
    if (colCount_ == 1) {
        for (TRowData& r : rows_) {
            r.texts[0].clear();
            r.objects[0] = 0;
        }
    } else {
        for (TRowData& r : rows_) {
            r.texts.erase(r.texts.begin() + col);
            r.objects.erase(r.objects.begin() + col);
        }
        colWidths_.erase(colWidths_.begin() + col);
        --colCount_;
        if (fixedCols_ >= colCount_) fixedCols_ = colCount_ - 1;
    }
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

// Puts old row order[i] at first + i: with first = 1 and order {3, 1, 2}, row 1 receives the old
// row 3. The order must name each row of the block once, because a repeated number would find a
// record already moved out.
void TStringGrid::ReorderRows(int first, const std::vector<int>& order) {
    StoreAllRows();
    std::vector<TRowData> moved;
    moved.reserve(order.size());
    // All rows are taken out before any is put back; writing in place would overwrite rows still
    // to be read.
    for (int from : order) moved.push_back(std::move(rows_.at(static_cast<size_t>(from))));
    for (size_t i = 0; i < moved.size(); ++i)
        rows_.at(static_cast<size_t>(first) + i) = std::move(moved[i]);
    viewport()->update();
}

// Moves one row and shifts those between by one place. For rows A B C D, moving 1 to 3 gives A C D
// B, and moving 3 to 1 gives A D B C. The current row number does not follow.
void TStringGrid::MoveRowData(int from, int to) {
    if (from < 0 || to < 0 || from >= RowCount() || to >= RowCount() || from == to) return;
    StoreAllRows();
    const auto f = rows_.begin() + from, t = rows_.begin() + to;
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else
        std::rotate(t, f, f + 1);
    viewport()->update();
}

// Selection is allowed unless the handler sets canSelect to false.
bool TStringGrid::SelectCell(int col, int row) {
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(col, row, canSelect);
    return canSelect;
}

void TStringGrid::Click() {
    if (OnClick) OnClick();
}

// The path by which keys and presses change the current cell. Clamping lets callers pass positions
// past the edges, as the key handler does. Click runs even when the cell is refused or stays the
// same.
void TStringGrid::FocusCell(int col, int row) {
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, RowCount() - 1);
    if (SelectCell(col, row)) {
        // The whole row is repainted, as row selection highlights all of its cells. The new row's
        // rectangle is asked for only after scrolling, because it depends on topRow_.
        viewport()->update(RowRect(row_));
        col_ = col;
        row_ = row;
        ScrollIntoView(col, row);
        viewport()->update(RowRect(row_));
    }
    Click();
}

void TStringGrid::ScrollIntoView(int col, int row) {
    if (row >= fixedRows_) {
        const int capacity = std::max(1, (ClientHeight() - FixedRowsHeight()) / RowPitch());
        if (row < topRow_)
            SetTopRow(row);
        else if (row >= topRow_ + capacity)
            SetTopRow(row - capacity + 1);
    }
    if (col >= fixedCols_) {
        int left = FixedColsWidth();
        for (int c = fixedCols_; c < col; ++c) left += ColWidths(c) + gridLineWidth_;
        const int contentLeft = left - FixedColsWidth();
        const int room = std::max(0, ClientWidth() - FixedColsWidth());
        int offset = leftOffset_;
        if (contentLeft < offset)
            offset = contentLeft;
        else if (contentLeft + ColWidths(col) > offset + room)
            offset = contentLeft + ColWidths(col) - room;
        // This time the bar's signals are not blocked: its change runs scrollContentsBy, which
        // stores leftOffset_ and repaints.
        if (offset != leftOffset_) horizontalScrollBar()->setValue(offset);
    }
}

QColor TStringGrid::CellBackground(TGridDrawState state) const {
    // Tested before the selection, so fixed cells in the current row keep their own colour.
    if (state & gdFixed) return platform::ToQColor(fixedColor_);
    if (state & gdSelected) return palette().color(QPalette::Highlight);
    return platform::ToQColor(color_);
}

QColor TStringGrid::CellTextColor() const {
    return platform::ToQColor(fontColor_);
}

void TStringGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                           TGridDrawState state) {
    if (defaultDrawing_) {
        canvas.fillRect(rect, CellBackground(state));
        canvas.setPen((state & gdSelected) && !(state & gdFixed)
                          ? palette().color(QPalette::HighlightedText)
                          : CellTextColor());
        canvas.drawText(rect.adjusted(2, 2, 0, 0),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Q(CellText(col, row)));
    }
    FinishCell(canvas, col, row, rect, state);
}

void TStringGrid::FinishCell(QPainter& canvas, int col, int row, const QRect& rect,
                             TGridDrawState state) {
    if (OnDrawCell) OnDrawCell(col, row, canvas, rect, state);
}

// The lines are drawn just right of and below the cell's rectangle, in the gap that the width and
// height sums leave for them.
void TStringGrid::DrawGridLines(QPainter& canvas, int col, int row, const QRect& rect) {
    if (gridLineWidth_ == 0) return;
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    const bool vert = options_ & (fixed ? goFixedVertLine : goVertLine);
    const bool horz = options_ & (fixed ? goFixedHorzLine : goHorzLine);
    const QColor line = fixed ? palette().color(QPalette::Dark) : palette().color(QPalette::Mid);
    if (vert)
        canvas.fillRect(
            QRect(rect.right() + 1, rect.top(), gridLineWidth_, rect.height() + gridLineWidth_),
            line);
    if (horz)
        canvas.fillRect(
            QRect(rect.left(), rect.bottom() + 1, rect.width() + gridLineWidth_, gridLineWidth_),
            line);
}

void TStringGrid::paintEvent(QPaintEvent*) {
    QPainter canvas(viewport());
    canvas.fillRect(viewport()->rect(), platform::ToQColor(color_));
    const int height = ClientHeight();
    // Spans the full height, so header cells of scrolled columns are clipped at the fixed columns
    // too.
    const QRect scrolledArea(FixedColsWidth(), 0, std::max(0, ClientWidth() - FixedColsWidth()),
                             height);
    auto paintRow = [&](int row) {
        for (int col = 0; col < colCount_; ++col) {
            const QRect rect = CellRect(col, row);
            if (rect.isEmpty()) continue;
            TGridDrawState state = 0;
            if (row < fixedRows_ || col < fixedCols_) state |= gdFixed;
            if (row == row_ && ((options_ & goRowSelect) || col == col_)) state |= gdSelected;
            if (row == row_ && col == col_ && hasFocus()) state |= gdFocused;
            canvas.save();
            // DrawCell receives the whole rectangle, so the text keeps its place while the clip
            // hides the part behind the fixed columns.
            const QRect clip = col >= fixedCols_ ? rect.intersected(scrolledArea) : rect;
            canvas.setClipRect(clip);
            canvas.setFont(font());
            DrawCell(canvas, col, row, rect, state);
            canvas.restore();
            // The cell's clip would cut off the lines, which lie outside it, so they get a wider
            // one.
            canvas.save();
            if (col >= fixedCols_) canvas.setClipRect(scrolledArea);
            DrawGridLines(canvas, col, row, rect);
            canvas.restore();
        }
    };
    for (int row = 0; row < fixedRows_; ++row) paintRow(row);
    for (int row = topRow_; row < RowCount(); ++row) {
        // Tests the row's top edge, so a row only partly in view at the bottom is still painted.
        if (FixedRowsHeight() + (row - topRow_) * RowPitch() >= height) break;
        paintRow(row);
    }
}

// Returns the column whose right edge is near the point, looking only in the fixed rows, or -1.
// The first match from the left wins: with widths 100 and 0 and a line of 1, the edges are at 100
// and 101, and a press at 101 sizes the first column.
int TStringGrid::ColumnSizingBorder(int x, int y) const {
    if (!(options_ & goColSizing) || y >= FixedRowsHeight()) return -1;
    for (int col = 0; col < colCount_; ++col) {
        const int right = ColumnLeft(col) + ColWidths(col);
        if (col >= fixedCols_ && right < FixedColsWidth()) continue;
        if (std::abs(x - right) <= kSizingSlack) return col;
    }
    return -1;
}

void TStringGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::LeftButton) return;
    const TGridCoord c = MouseCoord(x, y);
    // Presses on fixed cells don't move the current cell.
    if (c.X >= fixedCols_ && c.Y >= fixedRows_) FocusCell(c.X, c.Y);
}

void TStringGrid::MouseMove(Qt::KeyboardModifiers, int, int) {}

void TStringGrid::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

bool TStringGrid::DoMouseWheelDown(Qt::KeyboardModifiers) {
    // Returning false at the last row leaves the wheel event unaccepted, so Qt can offer it to the
    // parent.
    if (row_ >= RowCount() - 1) return false;
    FocusCell(col_, row_ + 1);
    return true;
}

bool TStringGrid::DoMouseWheelUp(Qt::KeyboardModifiers) {
    if (row_ <= fixedRows_) return false;
    FocusCell(col_, row_ - 1);
    return true;
}

void TStringGrid::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton) {
        const int border = ColumnSizingBorder(p.x(), p.y());
        if (border >= 0) {
            sizingCol_ = border;
            sizingStartX_ = p.x();
            sizingStartWidth_ = ColWidths(border);
            // A press that starts sizing never reaches MouseDown, so it neither selects a cell nor
            // counts as a header press in derived grids.
            return;
        }
    }
    MouseDown(e->button(), e->modifiers(), p.x(), p.y());
}

void TStringGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (sizingCol_ >= 0) {
        // Measured from where the drag began, so no error builds up: width 80, pressed at 200 and
        // now at 230, gives 110. Dragging far left stops at 0, which hides the column.
        SetColWidths(sizingCol_, sizingStartWidth_ + p.x() - sizingStartX_);
        return;
    }
    viewport()->setCursor(ColumnSizingBorder(p.x(), p.y()) >= 0 ? Qt::SplitHCursor
                                                                : Qt::ArrowCursor);
    MouseMove(e->modifiers(), p.x(), p.y());
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (sizingCol_ >= 0 && e->button() == Qt::LeftButton) {
        sizingCol_ = -1;
        UpdateScrollBars();
        return;
    }
    MouseUp(e->button(), e->modifiers(), p.x(), p.y());
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt sends this event in place of the second press, so the press is handled here first.
    // OnDblClick then runs after the current cell has been updated.
    mousePressEvent(e);
    if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

void TStringGrid::wheelEvent(QWheelEvent* e) {
    // One step a notch: a touchpad's small deltas add up to one first.
    const int notches = platform::TakeWheelNotches(wheelRemainder_, e->angleDelta().y());
    bool handled = false;
    for (int i = 0; i < std::abs(notches); ++i)
        handled |= notches < 0 ? DoMouseWheelDown(e->modifiers()) : DoMouseWheelUp(e->modifiers());
    e->setAccepted(handled);
}

void TStringGrid::keyPressEvent(QKeyEvent* e) {
    // At least one row, so the page keys still move when no whole row fits.
    const int page = std::max(1, VisibleRowCount());
    int col = col_, row = row_;
    switch (e->key()) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_PageUp:
            row -= page;
            break;
        case Qt::Key_PageDown:
            row += page;
            break;
        case Qt::Key_Home:
            if (e->modifiers() & Qt::ControlModifier)
                row = fixedRows_;
            else
                col = fixedCols_;
            break;
        case Qt::Key_End:
            if (e->modifiers() & Qt::ControlModifier)
                row = RowCount() - 1;
            else
                col = colCount_ - 1;
            break;
        case Qt::Key_Left:
            --col;
            break;
        case Qt::Key_Right:
            ++col;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(e);
            // Keys not handled here go to the base class and must not reach FocusCell, which would
            // run Click.
            return;
    }
    // The position may be out of range here, such as row - page above the first row; FocusCell
    // clamps it.
    FocusCell(col, row);
}

bool TStringGrid::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (hint_.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), Q(hint_), viewport());
        // The event counts as handled even with an empty hint, so the base class doesn't process
        // it as well.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

}  // namespace tev::uikit
