/*
 * Adds column fitting, row moving and deleting, and per-row hints to the basic string grid. Text
 * is measured and drawn in the same TahomaFont, so fitted widths match what is painted. A row move
 * is a deletion, an insertion and a rewrite of the saved cells. MouseMove records the row under
 * the pointer in hintedRow_, which HintRowRect and RowHintText read later.
 */
#include "uikit/grids/KestoUnicodeStrGrid.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtText.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {
namespace {

using platform::Q;

}  // namespace

TKestoUnicodeStrGrid::TKestoUnicodeStrGrid(QWidget* parent) : TKestoUnicodeStrGridBasic(parent) {
    SetOptions(goFixedVertLine | goFixedHorzLine | goColSizing | goRowSelect);
}

// At least one row must stay outside the fixed ones, so n equal to the row count is ignored like a
// negative one. The current row becomes the first row that is not fixed.
void TKestoUnicodeStrGrid::SetFixedRows2(int n) {
    if (n < 0 || n >= RowCount()) return;
    ApplyFixedRows(n);
    SetRow(n);
}

int TKestoUnicodeStrGrid::TextWidth(std::u16string_view text) const {
    return QFontMetrics(platform::TahomaFont(font())).horizontalAdvance(Q(text));
}

void TKestoUnicodeStrGrid::RowClicked() {
    if (Row() >= FixedRows()) SelectCell(0, Row());
}

void TKestoUnicodeStrGrid::FitColumns(bool includeHidden) {
    const QFontMetrics metrics(platform::TahomaFont(font()));
    int lastVisible = 0;
    // Found before any width changes, so a hidden column that includeHidden brings back does not
    // become the one that takes the spare width. Column 0 is the fallback.
    for (int col = 1; col < ColCount(); ++col)
        if (ColWidths(col) > 0) lastVisible = col;
    for (int col = 0; col < ColCount(); ++col) {
        if (ColWidths(col) == 0 && !includeHidden) continue;
        int widest = 0;
        for (int row = 0; row < RowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(Q(CellText(col, row))));
        // Eight pixels go beside the longest text; a column with no text at all gets the default
        // width instead of collapsing to nothing.
        SetColWidths(col, widest > 0 ? widest + 8 : DefaultColWidth());
    }
    AdjustRowHeight();
    int sum = 0;
    for (int col = 0; col < ColCount(); ++col) sum += ColWidths(col) + GridLineWidth();
    // Spare room goes to the last visible column: with 300 pixels of client width and a sum of
    // 260, a column of 80 grows to 120. A sum that is already wider is left as it is.
    if (sum < ClientWidth())
        SetColWidths(lastVisible, ColWidths(lastVisible) + ClientWidth() - sum);
    LayoutChanged();
}

void TKestoUnicodeStrGrid::AdjustRowHeight() {
    const QFont tahoma = platform::TahomaFont(font());
    setFont(tahoma);
    // The character height + 2; a face whose lines are taller than that gets room for them.
    const int charHeight = std::abs(QFontInfo(tahoma).pixelSize());
    // A 12-pixel face asks for 14, but if its lines are 15 high the row becomes 15.
    SetDefaultRowHeight(std::max(charHeight + 2, QFontMetrics(tahoma).height()));
    LayoutChanged();
}

void TKestoUnicodeStrGrid::StretchColumn(int index) {
    for (int col = FixedCols(); col < ColCount(); ++col) SetColWidths(col, DefaultColWidth());
    int sum = 0;
    // The last column is left out of the sum because it is the one Loaded stretches. In a
    // 400-pixel client with two columns of 100 before it and 1-pixel lines, it gets 198. With no
    // room left it keeps the default width.
    for (int col = 0; col <= ColCount() - 2; ++col) sum += ColWidths(col) + GridLineWidth();
    if (ClientWidth() - sum > 0) SetColWidths(index, ClientWidth() - sum);
    LayoutChanged();
}

void TKestoUnicodeStrGrid::SetRowCountCleared(int n) {
    ClearCells();
    SetRowCount(n);
}

void TKestoUnicodeStrGrid::HintRowRect(QRect& rect) {
    rect = ColCount() > 0 ? RowRect(hintedRow_) : QRect();
}

void TKestoUnicodeStrGrid::RowHintText(std::u16string& text) {
    // No row is under the pointer: the hint is cleared and the caller's text stays unchanged.
    if (hintedRow_ == -1) {
        SetHint({});
        return;
    }
    SetHint(CellText(2, hintedRow_));
    text = Hint();
}

void TKestoUnicodeStrGrid::Loaded() {
    AdjustRowHeight();
    StretchColumn(ColCount() - 1);
}

// The current row can go unless it is a fixed row or the only row of the grid.
bool TKestoUnicodeStrGrid::CanDeleteRow() const {
    if (Row() < FixedRows()) return false;
    return !(RowCount() == 1 && Row() == 0);
}

void TKestoUnicodeStrGrid::DeleteRowKeepPosition(int row) {
    if (!CanDeleteRow()) return;
    // Both positions are saved before the deletion and put back after it. The row is clamped to
    // the new end: deleting row 4 of five leaves row 3 current.
    const int oldRow = Row(), oldTop = TopRow();
    DeleteRow(row);
    SetRow(std::min(oldRow, RowCount() - 1));
    SetTopRow(oldTop);
    setFocus();
}

void TKestoUnicodeStrGrid::DeleteRowAt(int row) {
    const TGridUpdateGuard update(*this);
    DeleteRowKeepPosition(row);
}

void TKestoUnicodeStrGrid::InsertEmptyRow(int row) {
    SetRowCount(RowCount() + 1);
    // The new last row is empty: moving it up shifts the rows below `row` down by one.
    MoveRowData(RowCount() - 1, row);
}

void TKestoUnicodeStrGrid::MoveRow(int row, bool up) {
    if (row == -1 || !CanDeleteRow()) return;
    const TGridUpdateGuard update(*this);
    // Texts and objects are copied out first, since the deletion below takes the row away.
    std::vector<std::u16string> texts = RowTexts(row);
    std::vector<std::intptr_t> objects;
    for (int col = 0; col < ColCount(); ++col) objects.push_back(Objects(col, row));
    DeleteRowKeepPosition(row);
    // The target index counts after the deletion. Moving A down in A, B, C leaves B, C; the empty
    // row goes in at 1 and is filled, giving B, A, C.
    const int target = up ? std::max(0, row - 1) : row + 1;
    InsertEmptyRow(target);
    for (int col = 0; col < ColCount(); ++col) {
        SetCells(col, target, std::move(texts[static_cast<size_t>(col)]));
        SetObjects(col, target, objects[static_cast<size_t>(col)]);
    }
    // The deletion kept the old position, so the current row has to follow the moved one.
    SetRow(target);
    SelectCell(0, target);
}

bool TKestoUnicodeStrGrid::CanMoveUp() const {
    // The first row below the fixed ones cannot go up, or it would enter them: with one fixed row,
    // row 2 can move and row 1 cannot.
    return Row() > FixedRows();
}

void TKestoUnicodeStrGrid::MoveRowUp() {
    if (CanMoveUp()) MoveRow(Row(), true);
}

bool TKestoUnicodeStrGrid::CanMoveDown() const {
    return Row() < RowCount() - 1;
}

void TKestoUnicodeStrGrid::MoveRowDown() {
    if (CanMoveDown()) MoveRow(Row(), false);
}

void TKestoUnicodeStrGrid::ColWidthsChanged() {
    TKestoUnicodeStrGridBasic::ColWidthsChanged();
    if (OnColWidthsChange) OnColWidthsChange();
}

void TKestoUnicodeStrGrid::DrawListCell(QPainter& canvas, int col, int row, const QRect& rect,
                                        TGridDrawState state) {
    const std::u16string& text = CellText(col, row);
    canvas.setFont(platform::TahomaFont(font()));
    canvas.fillRect(rect, CellBackground(state));
    canvas.setPen(CellTextColor());
    // Text that passes as a number is right-aligned and centred vertically; other text starts at
    // the top left, two pixels in.
    if (IsFloatText(text))
        canvas.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, Q(text));
    else
        canvas.drawText(rect.adjusted(2, 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Q(text));
    FinishCell(canvas, col, row, rect, state);
}

void TKestoUnicodeStrGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                    TGridDrawState state) {
    if (Destroying()) return;
    DrawListCell(canvas, col, row, rect, state);
}

void TKestoUnicodeStrGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                                     int y) {
    TKestoUnicodeStrGridBasic::MouseDown(button, modifiers, x, y);
    // Runs after the base class has handled the press, because RowClicked reads the current row.
    RowClicked();
}

void TKestoUnicodeStrGrid::MouseMove(Qt::KeyboardModifiers modifiers, int x, int y) {
    TKestoUnicodeStrGridBasic::MouseMove(modifiers, x, y);
    const int row = MouseCoord(x, y).Y;
    // Moves within one row stop here, so the hint is rebuilt and OnRowHint called only when the
    // row changes.
    if (row == hintedRow_) return;
    hintedRow_ = row;
    if (row == -1) {
        SetHint({});
        return;
    }
    // Takes down the tip of the row just left before the new row's hint is set.
    QToolTip::hideText();
    std::u16string hint = CellText(2, row) + CellText(1, row);
    if (OnRowHint) OnRowHint(row, hint);
    SetHint(std::move(hint));
}

}  // namespace tev::uikit
