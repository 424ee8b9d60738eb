#pragma once
// The list grid in the colours of the current theme: headers (and the only row of a
// one-row grid) as header cells, the current row highlighted, the rest as list cells. It
// follows changes of the theme.

#include "uikit/grids/KestoUnicodeStrGrid.h"

namespace tev::uikit {

class TKestoTBXUnicodeStrGrid : public TKestoUnicodeStrGrid {
public:
    explicit TKestoTBXUnicodeStrGrid(QWidget* parent = nullptr);

    // Every cell of the row is empty.
    virtual bool IsRowEmpty(int row) const;
    platform::TColor ToolbarColor() const { return toolbarColor_; }

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                  TGridDrawState state) override;
    void changeEvent(QEvent* e) override;

private:
    platform::TColor toolbarColor_;
};

}  // namespace tev::uikit
