#include "platform/ui/Bitmap.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"

using namespace tev::platform;

namespace {

std::vector<TPoint> LinePixels(int x1, int y1, int x2, int y2) {
    std::vector<TPoint> out;
    ForEachLinePixel(x1, y1, x2, y2, [&](int x, int y) { out.push_back({x, y}); });
    return out;
}

}  // namespace

// Mark shapes are drawn to the rule that a line leaves out its end point.
TEST(Bitmap, LinesLeaveOutTheirEndPoint) {
    EXPECT_EQ(LinePixels(0, 0, 3, 0), (std::vector<TPoint>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(LinePixels(5, 5, 5, 3), (std::vector<TPoint>{{5, 5}, {5, 4}}));
    EXPECT_EQ(LinePixels(4, 0, 1, 3), (std::vector<TPoint>{{4, 0}, {3, 1}, {2, 2}}));
    EXPECT_TRUE(LinePixels(2, 2, 2, 2).empty());
    TBitmap b(4, 4, clWhite);
    b.Line(0, 3, 4, 3, clRed);
    EXPECT_EQ(b.Pixel(3, 3), clRed);
    EXPECT_EQ(b.Pixel(2, 2), clWhite);
}

TEST(Bitmap, CopyClipsBothSidesAndOverlapsSafely) {
    TBitmap src(4, 1);
    for (int x = 0; x < 4; ++x) src.SetPixel(x, 0, x + 1);
    TBitmap dst(4, 1, 0);
    dst.CopyRect(-1, 0, src, {0, 0, 10, 5});  // source and target both cut
    EXPECT_EQ(dst.Pixels(), (std::vector<TColor>{2, 3, 4, 0}));
    src.CopyRect(1, 0, src, {0, 0, 4, 1});  // shift right within one bitmap
    EXPECT_EQ(src.Pixels(), (std::vector<TColor>{1, 1, 2, 3}));
    src.SetSize(2, 2, clBlack);
    EXPECT_EQ(src.Pixels(), (std::vector<TColor>{1, 1, clBlack, clBlack}));
    EXPECT_EQ(src.Pixel(5, 0), clNone);
}

// A double-byte character takes two cells; a lead byte cut off at the end, or before a
// byte that cannot follow it, takes one and leaves that byte its own cell.
TEST(Canvas, TextCellsOfShiftJis) {
    std::vector<std::tuple<int, int, int>> cells;
    ForEachTextCell(
        "a\x82\xA0"
        "b\x82",
        [&](std::uint16_t code, int cell, int n) { cells.emplace_back(code, cell, n); });
    EXPECT_EQ(cells, (std::vector<std::tuple<int, int, int>>{
                         {'a', 0, 1}, {0x82A0, 1, 2}, {'b', 3, 1}, {0x82, 4, 1}}));
    cells.clear();
    ForEachTextCell(
        "\x82"
        "1\x88\x7F\x88\xFD",
        [&](std::uint16_t code, int cell, int n) { cells.emplace_back(code, cell, n); });
    EXPECT_EQ(
        cells,
        (std::vector<std::tuple<int, int, int>>{
            {0x82, 0, 1}, {'1', 1, 1}, {0x88, 2, 1}, {0x7F, 3, 1}, {0x88, 4, 1}, {0xFD, 5, 1}}));
}
