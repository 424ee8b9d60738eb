#pragma once
// The string grid of the dialogs' lists: sorting by a header press, bulk updates without
// redrawing, clearing, rows added from comma text and wheel scrolling by whole rows.

#include <string_view>

#include "platform/core/PairedCallGuard.h"
#include "uikit/grids/StringGrid.h"

namespace tev::uikit {

// How a header sort orders the texts of a column: by UTF-16 code unit, or by the bytes of
// their Shift-JIS form (the order of the lists that show document text).
enum class TGridSortOrder { CodeUnits, ShiftJisBytes };

class TKestoUnicodeStrGridBasic : public TStringGrid {
public:
    explicit TKestoUnicodeStrGridBasic(QWidget* parent = nullptr);

    // Hides the plain setter: fixed rows change through ApplyFixedRows.
    void SetFixedRows(int n) { ApplyFixedRows(n); }
    // A press on a header row sorts the data rows by the pressed column.
    bool HeaderSort() const { return headerSort_; }
    void SetHeaderSort(bool on) { headerSort_ = on; }
    TGridSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TGridSortOrder order) { sortOrder_ = order; }
    int LastSortedColumn() const { return lastSortedColumn_; }
    int UpdateLevel() const { return updateLevel_; }

    virtual void ApplyFixedRows(int n);
    // Redrawing stays off from the first BeginUpdate to the next EndUpdate, however many
    // BeginUpdate calls came between: one EndUpdate closes them all.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    // Empties every cell; the row count stays.
    virtual void ClearCells();
    // Appends a row holding the items of the comma text (commas and blanks outside double
    // quotes separate items; double quotes group).
    virtual void AddRow(std::u16string_view commaText);
    // Runs after a change of fixed rows, row height or column widths.
    virtual void LayoutChanged() {}

    void DeleteRow(int row) override;
    void DeleteColumn(int col) override;

    // Sorts the data rows by a column as a header press does.
    void SortByColumn(int col);

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                  TGridDrawState state) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) override;
    bool DoMouseWheelDown(Qt::KeyboardModifiers modifiers) override;
    bool DoMouseWheelUp(Qt::KeyboardModifiers modifiers) override;

private:
    bool ScrollTo(int top);

    bool headerSort_ = false;
    TGridSortOrder sortOrder_ = TGridSortOrder::CodeUnits;
    int updateLevel_ = 0;
    int lastSortedColumn_ = -1;
};

using TGridUpdateGuard = platform::TUpdateGuard<TKestoUnicodeStrGridBasic>;

}  // namespace tev::uikit
