/*
 * Paints the grid in theme colours by sorting each cell into header, current or ordinary; ordinary
 * cells go to the inherited DrawListCell. The toolbar colour is read at construction and again
 * when the palette or style changes.
 */
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

#include <QEvent>
#include <QPainter>

#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtCanvas.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {

TKestoTBXUnicodeStrGrid::TKestoTBXUnicodeStrGrid(QWidget* parent)
    : TKestoUnicodeStrGrid(parent), toolbarColor_(ThemeToolbarColor()) {
    SetFixedColor(toolbarColor_);
}

bool TKestoTBXUnicodeStrGrid::IsRowEmpty(int row) const {
    for (int col = 0; col < ColCount(); ++col)
        if (!CellText(col, row).empty()) return false;
    return true;
}

void TKestoTBXUnicodeStrGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                       TGridDrawState state) {
    if (Destroying()) return;
    canvas.fillRect(rect, platform::ToQColor(Color()));
    canvas.setFont(platform::TahomaFont(font()));
    // Tested before the current-row case, so the only row of a one-row grid is drawn as a header
    // even when it is current.
    const bool header = row < FixedRows() || (RowCount() == 1 && row == 0) || col < FixedCols();
    if (header) {
        DrawThemedFixedCellW(canvas, rect, CellText(col, row), 0);
    } else if (row == Row() && ((Options() & goRowSelect) || col == Col())) {
        DrawThemedSelectedCellW(canvas, rect, CellText(col, row), false);
    } else {
        DrawListCell(canvas, col, row, rect, state);
        // DrawListCell has already called FinishCell; going on would finish the cell twice.
        return;
    }
    FinishCell(canvas, col, row, rect, state);
}

void TKestoTBXUnicodeStrGrid::changeEvent(QEvent* e) {
    TKestoUnicodeStrGrid::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        toolbarColor_ = ThemeToolbarColor();
        viewport()->update();
    }
}

}  // namespace tev::uikit
