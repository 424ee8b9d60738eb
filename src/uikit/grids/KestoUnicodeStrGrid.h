#pragma once
// The list grid: whole rows selected, numbers right-aligned, columns fitted to their texts
// or the last one stretched to the view, a hint per row (by default the full path of the
// lists that show folder and file name in columns 2 and 1), and the row editing of the
// lists that the user orders by hand.

#include <functional>
#include <string>

#include "uikit/grids/KestoUnicodeStrGridBasic.h"

namespace tev::uikit {

class TKestoUnicodeStrGrid : public TKestoUnicodeStrGridBasic {
public:
    explicit TKestoUnicodeStrGrid(QWidget* parent = nullptr);

    std::function<void()> OnColWidthsChange;
    // Asked for the hint of the row under the mouse, with the default text filled in.
    std::function<void(int index, std::u16string& hint)> OnRowHint;

    // Makes n the fixed-row count and the current row (Click runs); nothing unless
    // 0 <= n < RowCount.
    void SetFixedRows2(int n);
    // The row under the mouse at its last move; -1 outside the rows.
    int HintedRow() const { return hintedRow_; }

    // The width of a text in the grid's font in the "Tahoma" face.
    int TextWidth(std::u16string_view text) const;

    virtual void RowClicked();
    // Sizes every column (hidden ones only with `includeHidden`) to its widest text + 8 and
    // widens the last visible column to fill the view.
    virtual void FitColumns(bool includeHidden);
    virtual void AdjustRowHeight();
    // Gives the columns from FixedCols on the default width and `index` the rest of the view.
    virtual void StretchColumn(int index);
    virtual void SetRowCountCleared(int n);
    virtual void HintRowRect(QRect& rect);
    virtual void RowHintText(std::u16string& text);
    void Loaded() override;

    bool CanDeleteRow() const;
    void DeleteRowKeepPosition(int row);
    void DeleteRowAt(int row);
    void InsertEmptyRow(int row);
    void MoveRow(int row, bool up);
    bool CanMoveUp() const;
    void MoveRowUp();
    bool CanMoveDown() const;
    void MoveRowDown();

protected:
    void ColWidthsChanged() override;
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                  TGridDrawState state) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers modifiers, int x, int y) override;

    // The list's cell: the background, then a number right-aligned and vertically centred,
    // any other text 2 pixels in from the left at the top; OnDrawCell afterwards.
    void DrawListCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state);

private:
    int hintedRow_ = 0;
};

}  // namespace tev::uikit
