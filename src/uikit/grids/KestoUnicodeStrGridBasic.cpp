/*
 * Adds header sorting, nested bulk updates and whole-row wheel scrolling to the base string grid.
 * A left press that misses the column borders reaches MouseDown, and over a header row it goes on
 * to SortByColumn, which builds one key per data row, sorts row numbers by these keys and hands
 * the new order to ReorderRows. The wheel moves the top row and leaves the current row alone,
 * unlike in the base class. Changes that touch many cells run under an update guard.
 */
#include "uikit/grids/KestoUnicodeStrGridBasic.h"

#include <QPainter>
#include <algorithm>
#include <numeric>
#include <string>

#include "foundation/CharCode.h"
#include "platform/core/StringList.h"
#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtCanvas.h"

namespace tev::uikit {
namespace {

// One descending flag per order: a sort in any grid of the same order decides whether the
// next press on an already sorted column sorts down.
bool& DescendingFlag(TGridSortOrder order) {
    static bool flags[2] = {false, false};
    return flags[order == TGridSortOrder::CodeUnits ? 0 : 1];
}

// The sort keys of a column: the texts themselves, or their Shift-JIS bytes.
template <typename Key>
std::vector<int> SortedRows(const std::vector<Key>& keys, int first, bool descending) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: rows with equal texts keep their order, in both directions.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return descending ? keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)]
                          : keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
    });
    // Key 0 belongs to row `first`, so the indexes are shifted into grid row numbers: with one
    // header row, index 0 becomes row 1.
    for (int& r : order) r += first;
    return order;
}

}  // namespace

TKestoUnicodeStrGridBasic::TKestoUnicodeStrGridBasic(QWidget* parent) : TStringGrid(parent) {}

void TKestoUnicodeStrGridBasic::ApplyFixedRows(int n) {
    // The qualified call is needed: this class's own SetFixedRows calls ApplyFixedRows, so an
    // unqualified call would recurse without end.
    TStringGrid::SetFixedRows(n);
    LayoutChanged();
}

void TKestoUnicodeStrGridBasic::BeginUpdate() {
    if (updateLevel_ == 0) SetRedrawing(false);
    ++updateLevel_;
}

void TKestoUnicodeStrGridBasic::EndUpdate() {
    if (updateLevel_ != 0) {
        updateLevel_ = 0;
        SetRedrawing(true);
    }
    // Runs even when no update was open, so a lone EndUpdate still asks for a repaint.
    viewport()->update();
}

void TKestoUnicodeStrGridBasic::ClearCells() {
    const TGridUpdateGuard update(*this);
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col) SetCells(col, row, {});
}

void TKestoUnicodeStrGridBasic::AddRow(std::u16string_view commaText) {
    platform::TWideStringList items;
    items.SetCommaText(commaText);
    // The row must exist first, because SetCells ignores rows beyond the count. Items past the
    // last column are dropped, and columns without an item stay empty.
    SetRowCount(RowCount() + 1);
    const int row = RowCount() - 1;
    for (int i = 0; i < items.Count() && i < ColCount(); ++i) SetCells(i, row, items[i]);
}

void TKestoUnicodeStrGridBasic::DeleteRow(int row) {
    const TGridUpdateGuard update(*this);
    TStringGrid::DeleteRow(row);
}

void TKestoUnicodeStrGridBasic::DeleteColumn(int col) {
    const TGridUpdateGuard update(*this);
    TStringGrid::DeleteColumn(col);
}

void TKestoUnicodeStrGridBasic::SortByColumn(int col) {
    const int first = FixedRows();
    const int count = RowCount() - first;
    if (count <= 0 || col < 0 || col >= ColCount()) return;
    bool& descendingFlag = DescendingFlag(sortOrder_);
    // A column that was not the last one sorted starts ascending. Pressing column 2 three times in
    // a single grid gives up, down, up.
    const bool descending = col == lastSortedColumn_ && !descendingFlag;
    descendingFlag = descending;
    lastSortedColumn_ = col;

    std::vector<int> order;
    if (sortOrder_ == TGridSortOrder::ShiftJisBytes) {
        // Byte order: unsigned bytes, as the Shift-JIS lead bytes sort above ASCII.
        std::vector<std::basic_string<unsigned char>> keys;
        keys.reserve(static_cast<size_t>(count));
        for (int r = first; r < RowCount(); ++r) {
            const std::string bytes = foundation::WideToSJIS(CellText(col, r));
            keys.emplace_back(bytes.begin(), bytes.end());
        }
        order = SortedRows(keys, first, descending);
    } else {
        std::vector<std::u16string> keys;
        keys.reserve(static_cast<size_t>(count));
        for (int r = first; r < RowCount(); ++r) keys.push_back(CellText(col, r));
        order = SortedRows(keys, first, descending);
    }
    // Only the rows' contents move: the current row keeps its number and may show another text
    // afterwards.
    ReorderRows(first, order);
}

void TKestoUnicodeStrGridBasic::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                          int x, int y) {
    if (headerSort_ && FixedRows() > 0) {
        const TGridCoord c = MouseCoord(x, y);
        if (c.X >= 0 && c.Y >= 0 && c.Y < FixedRows()) SortByColumn(c.X);
    }
    TStringGrid::MouseDown(button, modifiers, x, y);
}

bool TKestoUnicodeStrGridBasic::ScrollTo(int top) {
    // The top row stays among the scrolled rows (row 0 too when there is no header) and the
    // view stays filled.
    if (top < FixedRows() || top >= RowCount() - VisibleRowCount() + 1) return false;
    const int before = TopRow();
    SetTopRow(top);
    // The result tells the wheel handler whether the view moved, and so whether the event counts
    // as used.
    return TopRow() != before;
}

bool TKestoUnicodeStrGridBasic::DoMouseWheelDown(Qt::KeyboardModifiers) {
    return ScrollTo(TopRow() + 1);
}

bool TKestoUnicodeStrGridBasic::DoMouseWheelUp(Qt::KeyboardModifiers) {
    return ScrollTo(TopRow() - 1);
}

void TKestoUnicodeStrGridBasic::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                         TGridDrawState state) {
    if (DefaultDrawing()) {
        canvas.fillRect(rect, CellBackground(state));
        canvas.setFont(platform::TahomaFont(font()));
        canvas.setPen(CellTextColor());
        canvas.drawText(rect.adjusted(2, 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        QString::fromStdU16String(CellText(col, row)));
    }
    // Outside the condition, so OnDrawCell also runs when default drawing is off.
    FinishCell(canvas, col, row, rect, state);
}

}  // namespace tev::uikit
