#pragma once
// List grids with a check column: column 0 of every data row holds "1" (checked) or "0"
// and shows a check box centred in the cell. A left click in that cell, or Space on the
// current row, toggles it; other clicks work as in the plain grid.
// TKestoUnicodeCheckStrGrid is the plain list grid so equipped, TKestoTBXCheckStrGridDiffW
// the themed one the compare-file choice lists its windows in.

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "uikit/grids/KestoTBXUnicodeStrGrid.h"
#include "uikit/grids/KestoUnicodeStrGrid.h"

namespace tev::tools {

inline constexpr int kCheckColumnWidth = 15;

template <class TGrid>
class TCheckStrGrid : public TGrid {
public:
    explicit TCheckStrGrid(QWidget* parent = nullptr) : TGrid(parent) {
        this->SetColWidths(0, kCheckColumnWidth);
    }

    bool Checked(int row) const { return this->Cells(0, row) == u"1"; }
    void SetChecked(int row, bool on) {
        if (row < this->FixedRows() || row >= this->RowCount()) return;
        this->SetCells(0, row, on ? u"1" : u"0");
        this->viewport()->update();
    }
    void ToggleCheck(int row) { SetChecked(row, !Checked(row)); }
    // Sizes the columns after the check column to their texts (all of them, hidden ones
    // included, with `includeHidden`), the check column keeping its width.
    void FitColumns(bool includeHidden) override {
        TGrid::FitColumns(includeHidden);
        this->SetColWidths(0, kCheckColumnWidth);
    }

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                  uikit::TGridDrawState state) override {
        if (col != 0 || row < this->FixedRows())
            return TGrid::DrawCell(canvas, col, row, rect, state);
        canvas.fillRect(rect, this->CellBackground(state & ~uikit::gdSelected));
        QStyleOptionButton box;
        box.rect = QRect(rect.left() + (rect.width() - 13) / 2,
                         rect.top() + (rect.height() - 13) / 2, 13, 13);
        box.state = (this->isEnabled() ? QStyle::State_Enabled : QStyle::State_None) |
                    (Checked(row) ? QStyle::State_On : QStyle::State_Off);
        this->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &canvas, this);
        this->FinishCell(canvas, col, row, rect, state);
    }
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) override {
        const uikit::TGridCoord at = this->MouseCoord(x, y);
        if (button == Qt::LeftButton && at.X == 0 && at.Y >= this->FixedRows()) {
            ToggleCheck(at.Y);
            return;
        }
        TGrid::MouseDown(button, modifiers, x, y);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space && this->RowCount() > this->FixedRows()) {
            ToggleCheck(this->Row());
            return;
        }
        TGrid::keyPressEvent(e);
    }
};

using TKestoUnicodeCheckStrGrid = TCheckStrGrid<uikit::TKestoUnicodeStrGrid>;
using TKestoTBXCheckStrGridDiffW = TCheckStrGrid<uikit::TKestoTBXUnicodeStrGrid>;

}  // namespace tev::tools
