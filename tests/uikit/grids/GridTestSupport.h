#pragma once
// Shown grids of a known size, and presses, moves and wheel steps sent to their views.

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "platform/qt/QtTestApp.h"
#include "uikit/grids/StringGrid.h"

namespace tev::testing {

// Fills the grid with the rows given, one string per cell, and shows it.
inline void FillGrid(uikit::TStringGrid& grid, const std::vector<std::vector<std::u16string>>& rows,
                     int fixedRows) {
    grid.SetColCount(static_cast<int>(rows.at(0).size()));
    grid.SetRowCount(static_cast<int>(rows.size()));
    grid.SetFixedCols(0);
    grid.SetFixedRows(fixedRows);
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.SetCells(c, r, rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
}

inline void ShowGrid(uikit::TStringGrid& grid, int width = 400, int height = 300) {
    grid.resize(width, height);
    grid.show();
    QApplication::processEvents();
}

inline QPoint CellCentre(const uikit::TStringGrid& grid, int col, int row) {
    return grid.CellRect(col, row).center();
}

inline void PressAt(uikit::TStringGrid& grid, QPoint p) {
    const QPointF global = grid.viewport()->mapToGlobal(QPointF(p));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
}

inline void MoveTo(uikit::TStringGrid& grid, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), grid.viewport()->mapToGlobal(QPointF(p)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
}

// A wheel turn of `delta` 120ths of a notch; negative turns it towards the user (down).
inline bool WheelBy(uikit::TStringGrid& grid, int delta) {
    const QPointF p(10, 10);
    QWheelEvent wheel(p, grid.viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    return wheel.isAccepted();
}

// Whole wheel steps.
inline bool Wheel(uikit::TStringGrid& grid, int steps) {
    return WheelBy(grid, 120 * steps);
}

inline std::vector<std::u16string> Column(const uikit::TStringGrid& grid, int col) {
    std::vector<std::u16string> out;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) out.push_back(grid.Cells(col, r));
    return out;
}

}  // namespace tev::testing
