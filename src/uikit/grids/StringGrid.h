#pragma once
// A grid of UTF-16 cell texts with an integer attached to each cell: the list view that the
// dialogs are built from. Rows and columns are counted from the top left, the first
// FixedRows rows and FixedCols columns stay in place as headers while the rest scrolls by
// whole rows vertically and by pixels horizontally. It paints only the cells in view, and
// rows that were never written take no memory, so a grid of many thousand rows stays cheap
// (a derived grid may show texts of its own there, CellText). Derived grids draw cells, take mouse
// presses and wheel steps through the virtual operations below.

#include <QAbstractScrollArea>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"

class QPainter;

namespace tev::uikit {

using TGridOptions = unsigned;
inline constexpr TGridOptions goFixedVertLine = 1u << 0;
inline constexpr TGridOptions goFixedHorzLine = 1u << 1;
inline constexpr TGridOptions goVertLine = 1u << 2;
inline constexpr TGridOptions goHorzLine = 1u << 3;
inline constexpr TGridOptions goRangeSelect = 1u << 4;
inline constexpr TGridOptions goDrawFocusSelected = 1u << 5;
inline constexpr TGridOptions goColSizing = 1u << 7;
inline constexpr TGridOptions goRowSelect = 1u << 12;

using TGridDrawState = unsigned;
inline constexpr TGridDrawState gdSelected = 1u << 0;
inline constexpr TGridDrawState gdFocused = 1u << 1;
inline constexpr TGridDrawState gdFixed = 1u << 2;

struct TGridCoord {
    int X = -1;  // column
    int Y = -1;  // row
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

class TStringGrid : public QAbstractScrollArea {
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // At least one row and one column; fixed rows and columns stay fewer than the counts.
    int ColCount() const { return colCount_; }
    void SetColCount(int n);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);

    // Cells outside the grid read as empty and ignore writes.
    const std::u16string& Cells(int col, int row) const;
    // The text a cell shows: Cells, unless a derived grid keeps its rows elsewhere.
    virtual std::u16string CellText(int col, int row) const { return Cells(col, row); }
    void SetCells(int col, int row, std::u16string text);
    std::intptr_t Objects(int col, int row) const;
    void SetObjects(int col, int row, std::intptr_t object);

    int DefaultColWidth() const { return defaultColWidth_; }
    // Gives every column this width.
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    // 0 hides the column.
    void SetColWidths(int col, int width);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on) { defaultDrawing_ = on; }
    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor color);
    platform::TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(platform::TColor color);
    platform::TColor FontColor() const { return fontColor_; }
    void SetFontColor(platform::TColor color);

    // The current cell; moving it asks SelectCell first and runs Click afterwards.
    int Row() const { return row_; }
    void SetRow(int row) { FocusCell(col_, row); }
    int Col() const { return col_; }
    void SetCol(int col) { FocusCell(col, row_); }
    // The first scrolled row in view, from FixedRows to the last row that still fills the view.
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    // The scrolled rows that are wholly in view.
    int VisibleRowCount() const;
    int ClientWidth() const;
    int ClientHeight() const;

    // The cell under a point of the view; -1 for a column or row outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;
    // The cell's rectangle in the view; empty when it is scrolled out of view.
    QRect CellRect(int col, int row) const;
    // From the left of the first column to the right of the last one in the row; empty when
    // the row is scrolled out of view.
    QRect RowRect(int row) const;

    // The text shown as the grid's tooltip.
    const std::u16string& Hint() const { return hint_; }
    void SetHint(std::u16string hint) { hint_ = std::move(hint); }

    // The redraw switch that bulk changes turn off.
    bool Redrawing() const;
    void SetRedrawing(bool on);

    // Removes one row or column (the counts never drop below one).
    virtual void DeleteRow(int row);
    virtual void DeleteColumn(int col);
    // Runs once the grid's columns and contents are set up, as a form does after loading.
    virtual void Loaded() {}
    // Fires OnClick.
    virtual void Click();

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    // Runs after a cell's own drawing.
    std::function<void(int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState state)>
        OnDrawCell;

protected:
    // Draws one cell into `rect` with the painter clipped to it; the default fills it and
    // writes the text 2 pixels in from the left and top (when DefaultDrawing is on), then runs
    // OnDrawCell.
    virtual void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                          TGridDrawState state);
    // Runs OnDrawCell: the last step of every cell's drawing.
    void FinishCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state);
    // Asked before the current cell moves; the default fires OnSelectCell.
    virtual bool SelectCell(int col, int row);
    // A press on the view: the default starts sizing a column at a header border (with
    // goColSizing) or makes the pressed data cell current.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    virtual void MouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // One wheel step; true when handled. The default moves the current row.
    virtual bool DoMouseWheelDown(Qt::KeyboardModifiers modifiers);
    virtual bool DoMouseWheelUp(Qt::KeyboardModifiers modifiers);
    // After the user or a setter changed column widths.
    virtual void ColWidthsChanged() {}
    virtual void TopLeftChanged() {}

    // Moves the current cell (SelectCell may refuse), keeps it in view, then Click.
    void FocusCell(int col, int row);
    // Puts the rows listed in `order` (old row indexes) at rows first, first + 1 ...
    // taking their texts and objects along.
    void ReorderRows(int first, const std::vector<int>& order);
    // Moves the contents of row `from` to row `to`, shifting the rows between.
    void MoveRowData(int from, int to);
    // The texts of one row (ColCount entries).
    const std::vector<std::u16string>& RowTexts(int row) const;

    // The painter's colours for a cell in the grid's own colours.
    QColor CellBackground(TGridDrawState state) const;
    QColor CellTextColor() const;
    bool Destroying() const { return destroying_; }

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TRowData {
        std::vector<std::u16string> texts;
        std::vector<std::intptr_t> objects;
    };

    bool ValidCell(int col, int row) const;
    // The stored row, made when it was never written.
    TRowData& StoredRow(int row);
    // Every row stored, for the operations that move rows around.
    void StoreAllRows();
    int RowPitch() const { return defaultRowHeight_ + gridLineWidth_; }
    int FixedRowsHeight() const;
    int FixedColsWidth() const;
    int ScrolledColsWidth() const;
    int MaxTopRow() const;
    // The x of a column's left edge in the view (scrolled columns move with the scroll bar).
    int ColumnLeft(int col) const;
    int ColumnSizingBorder(int x, int y) const;
    void ClampCurrent();
    void UpdateScrollBars();
    void ScrollIntoView(int col, int row);
    void DrawGridLines(QPainter& canvas, int col, int row, const QRect& rect);

    // The rows up to the last one written; the rest of the RowCount rows are empty.
    std::vector<TRowData> rows_;
    int rowCount_ = 5;
    std::vector<std::u16string> emptyTexts_;
    int colCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    std::vector<int> colWidths_;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TGridOptions options_ =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool defaultDrawing_ = true;
    platform::TColor color_ = platform::clWindow;
    platform::TColor fixedColor_ = platform::clBtnFace;
    platform::TColor fontColor_ = platform::clWindowText;
    int row_ = 1;
    int col_ = 1;
    int topRow_ = 1;
    int leftOffset_ = 0;  // pixels the scrolled columns are moved to the left
    std::u16string hint_;
    int sizingCol_ = -1;  // the column whose right border is being dragged
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
    // What a high-resolution wheel turned short of a notch.
    int wheelRemainder_ = 0;
    bool destroying_ = false;
};

}  // namespace tev::uikit
