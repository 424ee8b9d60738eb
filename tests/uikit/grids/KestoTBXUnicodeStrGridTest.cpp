// How the themed list grid paints: headers in the toolbar colour, the current row
// highlighted, numbers on the right and other texts on the left.

#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/qt/QtCanvas.h"
#include "uikit/grids/GridTestSupport.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// The viewport is grabbed without the frame around it, so pixel positions match what CellRect
// returns, and RGB32 drops alpha so that colours compare exactly.
QImage Painted(TStringGrid& grid) {
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The columns of the cell that hold text-coloured (dark) pixels.
std::pair<int, int> InkSpan(const QImage& image, const QRect& cell) {
    // Both ends stay -1 when the cell has no pixel darker than mid-grey, which is how a test
    // recognises a cell without text.
    int first = -1, last = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

class ThemedGridTest : public ::testing::Test {
protected:
    // The application has to exist before any widget. Members are built in declaration order, so
    // app_ stands before grid and must stay there.
    ThemedGridTest() : app_(tev::testing::QtTestApp()) {
        grid.SetColor(platform::clWhite);
        grid.SetFontColor(platform::clBlack);
    }
    QApplication& app_;
    TKestoTBXUnicodeStrGrid grid;
};

}  // namespace

TEST_F(ThemedGridTest, NumbersStandRightAndOtherTextsLeft) {
    // The last argument makes row 0 the header. "12a" begins with digits but is no number, so it
    // tells a check of the whole text from a check of its start.
    tev::testing::FillGrid(grid, {{u"h", u"h", u"h"}, {u"12.5", u"12a", u""}, {u"", u"", u""}}, 1);
    grid.SetColWidths(0, 120);
    grid.SetColWidths(1, 120);
    grid.SetColWidths(2, 120);
    tev::testing::ShowGrid(grid);
    grid.SetRow(2);  // the row under test is not the highlighted one
    const QImage image = Painted(grid);

    const QRect number = grid.CellRect(0, 1), text = grid.CellRect(1, 1),
                empty = grid.CellRect(2, 1);
    const auto [nFirst, nLast] = InkSpan(image, number);
    const auto [tFirst, tLast] = InkSpan(image, text);
    ASSERT_GE(nFirst, 0);
    ASSERT_GE(tFirst, 0);
    // In a cell 120 wide the first dark pixel must lie more than 60 from the left edge; for "12a"
    // the last one must lie within the first 60.
    EXPECT_GT(nFirst - number.left(), number.width() / 2) << "12.5 stands right";
    EXPECT_LT(tLast - text.left(), text.width() / 2) << "12a stands left";
    EXPECT_EQ(InkSpan(image, empty).first, -1) << "an empty cell shows no text";
}

TEST_F(ThemedGridTest, HeadersAndTheCurrentRowHaveTheirOwnColours) {
    // The texts are empty so that the centre pixel of a cell is pure background.
    tev::testing::FillGrid(grid, {{u"", u""}, {u"", u""}, {u"", u""}}, 1);
    tev::testing::ShowGrid(grid);
    grid.SetRow(1);
    const QImage image = Painted(grid);
    const QColor header = platform::ToQColor(grid.ToolbarColor());
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_EQ(QColor(image.pixel(grid.CellRect(0, 0).center())), header);
    EXPECT_EQ(QColor(image.pixel(grid.CellRect(1, 1).center())), highlight)
        << "the whole current row";
    EXPECT_EQ(QColor(image.pixel(grid.CellRect(1, 2).center())), QColor(Qt::white));
}

TEST_F(ThemedGridTest, TheOnlyRowOfAOneRowGridIsDrawnAsAHeader) {
    // Row 0 is not fixed here, yet it takes the header colour and not the highlight.
    tev::testing::FillGrid(grid, {{u"", u""}}, 0);
    tev::testing::ShowGrid(grid);
    const QImage image = Painted(grid);
    EXPECT_EQ(QColor(image.pixel(grid.CellRect(1, 0).center())),
              platform::ToQColor(grid.ToolbarColor()));
    EXPECT_TRUE(grid.IsRowEmpty(0));
    grid.SetCells(1, 0, u"x");
    EXPECT_FALSE(grid.IsRowEmpty(0));
}
