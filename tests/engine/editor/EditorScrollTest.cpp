// View metrics, scroll bars and keeping the caret in view.

#include "EditorFixture.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::engine::testing {
namespace {

using platform::sbHorizontal;
using platform::sbVertical;
using platform::TFakeScrollBar;

// Scrolls the editor by bar commands, wheel, caret moves and direct calls, and checks the top row,
// the bars' ranges and what the fake surface was asked to move, invalidate and paint. Each test
// begins with ShowRows, which sizes the window from a number of rows, so the expected values are
// sums of 16-pixel rows, 8-pixel columns and the 2-pixel margin. Tests of bringing the caret into
// view need the window to have the focus. The text built here ends in a line break, so a count of
// 50 gives 50 lines and an empty place after them.
std::string Lines(int count, const std::string& line = "line") {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + std::to_string(i) + "\r\n";
    return text;
}

class EditorScrollTest : public EditorTest {
protected:
    // The fake font is 16 pixels high and 8 wide; the text starts below a 2-pixel margin.
    // 30 whole rows: 2 + 30 * 16 + 5 pixels.
    void ShowRows(int rows, TScrollStyle bars = ssVertical) {
        editor->SetScrollBars(bars);
        const bool hBar = bars == ssHorizontal || bars == ssBoth;
        // The 5 extra pixels show a part of one more row, which VisibleRows does not count. A
        // horizontal bar takes its height from the window, so that is added to keep the number of
        // whole rows.
        surface.SetSize(400, 2 + rows * 16 + 5 +
                                 (hBar ? platform::GetSystemMetrics(platform::SM_CYHSCROLL) : 0));
        Attach();
        // The pixel numbers in the tests rest on these two sizes. A failing assertion here leaves
        // only this helper, not the test that called it.
        ASSERT_EQ(editor->RowHeight(), 16);
        ASSERT_EQ(editor->ColWidth(), 8);
    }
    TFakeScrollBar& VBar() { return surface.FakeScrollBar(sbVertical); }
    TFakeScrollBar& HBar() { return surface.FakeScrollBar(sbHorizontal); }
};

TEST_F(EditorScrollTest, HundredRowsWithThirtyVisibleScrollToATopRowOfHundred) {
    ShowRows(30);
    SetText(Lines(99) + "last");  // 100 rows
    ASSERT_EQ(editor->RowCount(), 100);
    EXPECT_EQ(editor->VisibleRows(), 30);
    // Max is rows + page - 1 = 100 + 30 - 1. The highest position is Max - Page + 1 = 100, which
    // lets the last row leave the top.
    EXPECT_EQ(editor->VScrollMax(), 129);
    EXPECT_TRUE(VBar().Visible());
    EXPECT_EQ(VBar().ScrollInfo().Max, 129);
    EXPECT_EQ(VBar().ScrollInfo().Page, 30);
    EXPECT_EQ(platform::ScrollPosLimit(VBar().ScrollInfo()), 100);

    editor->VScroll(platform::SB_BOTTOM, 0);
    EXPECT_EQ(editor->TopRow(), 100) << "the last row may leave the top";
    EXPECT_EQ(VBar().ScrollInfo().Pos, 100);
    editor->VScroll(platform::SB_PAGEUP, 0);
    EXPECT_EQ(editor->TopRow(), 70);
    editor->VScroll(platform::SB_LINEDOWN, 0);
    EXPECT_EQ(editor->TopRow(), 71);
    // The bar and the argument carry the same 12, so the result does not depend on which one is
    // read.
    VBar().SetTrackPos(12);
    editor->VScroll(platform::SB_THUMBTRACK, 12);
    EXPECT_EQ(editor->TopRow(), 12);
    editor->VScroll(platform::SB_TOP, 0);
    EXPECT_EQ(editor->TopRow(), 0);

    editor->SetScrollbarSumOption(ksFixSize);
    EXPECT_EQ(VBar().ScrollInfo().Page, 0) << "a thumb of fixed size";
}

TEST_F(EditorScrollTest, ScrollingMovesPixelsAndRepaintsOnlyTheUncoveredRows) {
    ShowRows(10);
    SetText(Lines(50));
    // Finishes pending painting before the records are cleared, so they hold only what the scroll
    // step causes.
    surface.Update();
    surface.Scrolls.clear();
    surface.Painted.clear();
    editor->VScroll(platform::SB_LINEDOWN, 0);
    ASSERT_EQ(surface.Scrolls.size(), 1u);
    EXPECT_EQ(surface.Scrolls[0].Dy, -16);
    ASSERT_FALSE(surface.Painted.empty());
    EXPECT_LE(surface.Painted.back().Height(), 2 * 16) << "only the strip that came into view";

    // A jump of more than a window scrolls by one window plus one row at most.
    surface.Scrolls.clear();
    editor->SetTopRow(40);
    ASSERT_EQ(surface.Scrolls.size(), 1u);
    // From row 1 to row 40 is 39 rows, but the move is held to 11 rows, 176 pixels.
    EXPECT_EQ(surface.Scrolls[0].Dy, -(10 + 1) * 16);
}

// However the window's bottom edge cuts a row, the pixels of it that show are repainted when
// its text changes, and when the view jumps farther than the window.
TEST_F(EditorScrollTest, TheRowTheBottomEdgeCutsIsRepaintedWhenItChangesAndWhenTheViewJumps) {
    ShowRows(10);
    SetText(Lines(100));
    for (int cut = 0; cut < 16; ++cut) {
        SCOPED_TRACE(cut);
        surface.SetSize(400, 2 + 10 * 16 + cut);
        const int height = surface.ClientSize().Height;
        // The pass before left the view at row 50, so it goes back to the top before the next
        // height is tried.
        editor->SetTopRow(0);
        surface.Update();
        // The row that holds the window's last pixel. With cut 0 the height is 162 and 159 / 16
        // gives 9, the last whole row; with cut 1 it is 160 / 16 = 10, the row that is cut.
        const int row = (height - 1 - 2) / 16;
        editor->SetRowCol(row, 0);
        // Joins all rectangles since the last call and then empties the list, so the second call
        // sees the jump alone and not the typing.
        auto repainted = [&] {
            platform::TRect all;
            for (const platform::TRect& r : surface.Invalidated) all = platform::UnionRect(all, r);
            surface.Invalidated.clear();
            return all;
        };
        surface.Invalidated.clear();
        editor->InsertTypedText("x");
        const platform::TRect typed = repainted();
        EXPECT_LE(typed.Top, 2 + row * 16);
        EXPECT_EQ(typed.Bottom, height);
        editor->SetTopRow(50);
        const platform::TRect jumped = repainted();
        // The repainted area starts below the 2-pixel top margin and must reach the last pixel,
        // cut row included.
        EXPECT_EQ(jumped.Top, 2);
        EXPECT_EQ(jumped.Bottom, height);
    }
}

TEST_F(EditorScrollTest, TheCaretComesBackIntoViewAfterTheViewWasScrolledAway) {
    ShowRows(10);
    surface.SetFocus();
    SetText(Lines(100));
    editor->SetRowCol(5, 2);
    // The wheel moves the view and leaves the caret in row 5.
    editor->ScrollByWheel(40);
    ASSERT_EQ(editor->TopRow(), 40);
    EXPECT_TRUE(editor->CaretOutOfView());
    EXPECT_FALSE(surface.FakeCaret().Visible) << "a caret outside the window is not shown";

    // The caret's row is above the view, so the view goes up just far enough to make it the top
    // row.
    editor->CaretRight(0);  // typing or any step brings it back
    EXPECT_FALSE(editor->CaretOutOfView());
    EXPECT_EQ(editor->TopRow(), 5);
    EXPECT_TRUE(surface.FakeCaret().Visible);

    // Within the row margin, though the caret did not move up: the view did.
    editor->SetRowMargin(2);
    // From top row 5 the wheel goes to 9, which puts the caret's row above the view again.
    editor->ScrollByWheel(4);
    ASSERT_EQ(editor->TopRow(), 9);
    // A move along the row corrects the vertical position too: caret row 5 less the margin of 2.
    editor->SetCol(0);
    EXPECT_EQ(editor->TopRow(), 5 - 2);
}

TEST_F(EditorScrollTest, TheCaretPastTheLongestRowIsScrolledIntoView) {
    ShowRows(10, ssBoth);
    surface.SetFocus();
    SetText("short\r\nrows");
    const int visible = editor->VisibleCols();
    // Just outside the view, far outside it, and at the column limit; the rows themselves have at
    // most five characters.
    for (const int col : {visible + 5, 300, 32768}) {
        SCOPED_TRACE(col);
        editor->SetRowCol(0, col);
        ASSERT_EQ(editor->Col(), col) << "the caret may stand past the row end";
        EXPECT_FALSE(editor->CaretOutOfView());
        EXPECT_GE(HBar().ScrollInfo().Max, col) << "the range holds the caret's column";
    }
    editor->SetRowCol(1, 0);
    EXPECT_EQ(editor->TopCol(), 0);
}

TEST_F(EditorScrollTest, WithoutTheFocusNothingScrollsToTheCaret) {
    ShowRows(10);
    SetText(Lines(100));
    editor->SetRow(60);
    EXPECT_EQ(editor->TopRow(), 0);
    EXPECT_FALSE(surface.FakeCaret().Created);
    surface.SetHasFocus(true);  // the window gains the focus without telling
    editor->SetRow(61);
    // With ten visible rows this is 52, the lowest top row that still shows row 61 whole.
    EXPECT_GE(editor->TopRow(), 61 - editor->VisibleRows() + 1);
    EXPECT_TRUE(surface.FakeCaret().Created);
}

TEST_F(EditorScrollTest, TheHorizontalRangeFollowsTheRowsInView) {
    ShowRows(5, ssBoth);
    SetText(Lines(20, "x") + std::string(500, 'w'));
    EXPECT_EQ(editor->HScrollCols(), editor->VisibleCols()) << "the rows in view are short";
    editor->SetTopRow(18);
    // From row 18 the five visible rows include the long one in row 20; its 500 columns and the
    // place after them make 501.
    EXPECT_EQ(editor->HScrollCols(), 501);
    editor->SetHScrollMaxAuto(false);
    EXPECT_EQ(editor->HScrollCols(), 32768);
    EXPECT_EQ(HBar().ScrollInfo().Max, 32768);
    editor->SetHScrollMaxAuto(true);

    WrapAt(40);
    // Wrapped rows end by column 40, so the range is that width, or the visible width if it is
    // larger.
    EXPECT_EQ(HBar().ScrollInfo().Max, std::max(editor->VisibleCols(), 40));
}

TEST_F(EditorScrollTest, MetricsFollowFontMarginsAndGutters) {
    ShowRows(10);
    EXPECT_EQ(editor->GetTextLeft(), 19 + 12) << "left margin and image bar";
    EXPECT_EQ(editor->GetTopMargin(), 2);
    editor->Ruler().SetVisible(true);
    EXPECT_EQ(editor->GetTopMargin(), 2 + 11);
    editor->Leftbar().SetVisible(true);
    EXPECT_EQ(editor->LeftbarColumn(), 4);
    // The number column adds four digits of 8 pixels, among fixed widths, to the text's left edge.
    EXPECT_EQ(editor->GetTextLeft(), 19 + 12 + 8 + 4 * 8 + 4 + 2);
    SetText(Lines(9999) + "end");  // 10000 rows need five digits
    EXPECT_EQ(editor->LeftbarColumn(), 5);
    editor->Margin().SetLine(3);
    // The line margin is added to the 16 pixels of the font.
    EXPECT_EQ(editor->RowHeight(), 19);
    editor->Marks().Underline().SetVisible(true);
    EXPECT_EQ(editor->RowHeight(), 20) << "the caret-row underline takes a pixel";

    platform::TFont font;
    font.Assign(editor->Font());
    font.SetSize(24);
    editor->SetFont(font);
    EXPECT_EQ(editor->ColWidth(), 16);
}

TEST_F(EditorScrollTest, ChangingTheFontWhileScrolledRightPutsTheCaretAtColumnZero) {
    ShowRows(5, ssBoth);
    SetText(std::string(300, 'a'));
    editor->SetRowCol(0, 200);
    editor->SetTopCol(150);
    // Makes sure the view really is scrolled right, the condition under which the font change
    // resets the caret.
    ASSERT_GT(editor->TopCol(), 0);
    platform::TFont font;
    font.Assign(editor->Font());
    font.SetSize(10);
    editor->SetFont(font);
    EXPECT_EQ(editor->Col(), 0);
}

}  // namespace
}  // namespace tev::engine::testing
