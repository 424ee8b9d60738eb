// The dialogs' list grids: header sorting, bulk updates, wheel scrolling, fitted columns,
// row hints and the row editing of hand-ordered lists.

#include "uikit/grids/KestoUnicodeStrGrid.h"

#include <gtest/gtest.h>

#include <memory>

#include "uikit/grids/GridTestSupport.h"

using namespace tev;
using namespace tev::uikit;
using tev::testing::CellCentre;
using tev::testing::Column;
using tev::testing::FillGrid;
using tev::testing::PressAt;
using tev::testing::ShowGrid;

namespace {

class GridTest : public ::testing::Test {
protected:
    // A widget needs the application first, so the grid is made here and not as a plain member.
    // Each test gets a fresh one with no sort state left over.
    void SetUp() override {
        tev::testing::QtTestApp();
        grid = std::make_unique<TKestoUnicodeStrGrid>();
    }

    void PressHeader(int col) { PressAt(*grid, CellCentre(*grid, col, 0)); }

    std::unique_ptr<TKestoUnicodeStrGrid> grid;
};

}  // namespace

TEST_F(GridTest, HeaderPressesSortUpThenDownKeepingEqualRowsInTheirOrder) {
    FillGrid(
        *grid,
        {{u"name", u"kind"}, {u"b", u"1"}, {u"a", u"2"}, {u"b", u"3"}, {u"a", u"4"}, {u"c", u"5"}},
        1);
    // The kind digit of each row equals its starting row number, so the object is 100 plus that
    // digit. The check after the sorts uses this to see that text and object still belong
    // together.
    for (int r = 1; r < grid->RowCount(); ++r) grid->SetObjects(1, r, 100 + r);
    grid->SetHeaderSort(true);
    ShowGrid(*grid);

    struct TStep {
        int col;
        std::vector<std::u16string> names, kinds;
    } steps[] = {
        {0, {u"a", u"a", u"b", u"b", u"c"}, {u"2", u"4", u"1", u"3", u"5"}},
        // The same header again sorts down; equal names keep the order they had.
        {0, {u"c", u"b", u"b", u"a", u"a"}, {u"5", u"1", u"3", u"2", u"4"}},
        // Another column sorts up again.
        {1, {u"b", u"a", u"b", u"a", u"c"}, {u"1", u"2", u"3", u"4", u"5"}},
    };
    // The steps share one grid, and each starts from the order the one before left. After the
    // first step the kinds read 2 4 1 3 5; sorting down gives 5 1 3 2 4, while merely reversing
    // the rows would give 5 3 1 4 2.
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.col);
        PressHeader(s.col);
        EXPECT_EQ(Column(*grid, 0), s.names);
        EXPECT_EQ(Column(*grid, 1), s.kinds);
        EXPECT_EQ(grid->LastSortedColumn(), s.col);
    }
    // The attached objects travelled with their rows.
    for (int r = 1; r < grid->RowCount(); ++r)
        EXPECT_EQ(grid->Objects(1, r), 100 + (grid->Cells(1, r)[0] - u'0'));
    EXPECT_EQ(grid->Cells(0, 0), u"name") << "the header row stays";
}

TEST_F(GridTest, ByteOrderSortingFollowsTheShiftJisBytesNotTheCodeUnits) {
    // "Ａ" is U+FF21 but 82 60 in Shift-JIS; "あ" is U+3042 but 82 A0.
    struct TCase {
        TGridSortOrder order;
        std::vector<std::u16string> expected;
    } cases[] = {
        {TGridSortOrder::CodeUnits, {u"A", u"あ", u"Ａ"}},
        {TGridSortOrder::ShiftJisBytes, {u"A", u"Ａ", u"あ"}},
    };
    // Each case takes a new grid, because a second sort of the same column would run downwards.
    for (const TCase& c : cases) {
        TKestoUnicodeStrGrid g;
        FillGrid(g, {{u"h"}, {u"Ａ"}, {u"あ"}, {u"A"}}, 1);
        g.SetSortOrder(c.order);
        g.SortByColumn(0);
        EXPECT_EQ(Column(g, 0), c.expected);
    }
}

TEST_F(GridTest, WithoutAHeaderRowAPressOnRowZeroSortsNothing) {
    FillGrid(*grid, {{u"b"}, {u"a"}}, 0);
    grid->SetHeaderSort(true);
    ShowGrid(*grid);
    // Row 0 is data here. Sorting would bring "a" to the top, and -1 says that no column has been
    // sorted yet.
    PressAt(*grid, CellCentre(*grid, 0, 0));
    EXPECT_EQ(grid->Cells(0, 0), u"b");
    EXPECT_EQ(grid->LastSortedColumn(), -1);
}

TEST_F(GridTest, OneEndUpdateEndsEveryOpenUpdate) {
    ShowGrid(*grid);
    grid->BeginUpdate();
    // Two updates are open, but the level is not counted down one by one: a single EndUpdate takes
    // it from 2 to 0 and drawing resumes.
    grid->BeginUpdate();
    EXPECT_FALSE(grid->Redrawing());
    grid->EndUpdate();
    EXPECT_TRUE(grid->Redrawing());
    EXPECT_EQ(grid->UpdateLevel(), 0);
}

TEST_F(GridTest, RowsComeFromCommaTextAndClearingKeepsTheRowCount) {
    FillGrid(*grid, {{u"", u"", u""}}, 0);
    // Both the comma and the space outside quotes separate, while quotes keep them inside a text.
    // The line yields four texts, "a,b" being the fourth, and the grid has three columns, so that
    // one is dropped.
    grid->AddRow(u"one,\"two three\" four,\"a,b\"");
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), u"one");
    EXPECT_EQ(grid->Cells(1, 1), u"two three");
    EXPECT_EQ(grid->Cells(2, 1), u"four");
    grid->AddRow(u"x,y,z,beyond the last column");
    EXPECT_EQ(grid->Cells(2, 2), u"z");

    // The three rows are the one from FillGrid and the two added; clearing empties their texts but
    // removes none of them.
    grid->ClearCells();
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 1), u"");
    grid->SetRowCountCleared(5);
    EXPECT_EQ(grid->RowCount(), 5);
}

TEST_F(GridTest, TheWheelScrollsByRowsWithinTheScrolledRows) {
    std::vector<std::vector<std::u16string>> rows(50, {u"x"});
    FillGrid(*grid, rows, 1);
    // At 19 pixels a row, a view 200 high shows about ten of the 50 rows, which leaves plenty to
    // scroll.
    grid->SetDefaultRowHeight(19);
    ShowGrid(*grid, 200, 200);
    ASSERT_EQ(grid->TopRow(), 1);
    // A positive turn goes up. The top row may not go below the number of fixed rows, here 1.
    tev::testing::Wheel(*grid, 1);
    EXPECT_EQ(grid->TopRow(), 1) << "row 0 is the header";
    tev::testing::Wheel(*grid, -1);
    EXPECT_EQ(grid->TopRow(), 2);
    // A touchpad's small turns make a step once they add up to a notch.
    for (int i = 0; i < 7; ++i) tev::testing::WheelBy(*grid, -15);
    // Seven turns of 15 add up to 105, short of the 120 that make a notch. The eighth reaches 120
    // and moves one row.
    EXPECT_EQ(grid->TopRow(), 2);
    tev::testing::WheelBy(*grid, -15);
    EXPECT_EQ(grid->TopRow(), 3);
    // The top row is limited so that the last row ends the view. One more turn down therefore
    // changes nothing.
    grid->SetTopRow(1000);
    const int last = grid->TopRow();
    EXPECT_EQ(last + grid->VisibleRowCount(), grid->RowCount()) << "the view stays filled";
    tev::testing::Wheel(*grid, -1);
    EXPECT_EQ(grid->TopRow(), last);

    // Without a header the wheel reaches row 0 again.
    TKestoUnicodeStrGrid plain;
    FillGrid(plain, rows, 0);
    ShowGrid(plain, 200, 200);
    plain.SetTopRow(1);
    tev::testing::Wheel(plain, 1);
    EXPECT_EQ(plain.TopRow(), 0);
}

TEST_F(GridTest, FittingSizesColumnsToTheirTextsAndFillsTheView) {
    FillGrid(*grid, {{u"a", u"hidden", u"b"}, {u"a much longer text", u"hidden text", u"c"}}, 1);
    ShowGrid(*grid, 600, 200);
    // Width 0 is what hides a column. Fitting with false passes over such columns, and fitting
    // with true, further down, gives them a width again.
    grid->SetColWidths(1, 0);
    grid->FitColumns(false);
    EXPECT_EQ(grid->ColWidths(1), 0) << "a hidden column stays hidden";
    // The longest text of the column counts, header included, with 8 pixels added for the space
    // around it.
    EXPECT_EQ(grid->ColWidths(0), grid->TextWidth(u"a much longer text") + 8);
    int sum = 0;
    // The grid line is counted for every column, the hidden one too, so the sum here holds three
    // lines.
    for (int c = 0; c < grid->ColCount(); ++c) sum += grid->ColWidths(c) + grid->GridLineWidth();
    EXPECT_EQ(sum, grid->ClientWidth()) << "the last visible column fills the view";

    grid->FitColumns(true);
    EXPECT_GT(grid->ColWidths(1), 0);

    // The row height holds the text.
    EXPECT_GE(grid->DefaultRowHeight(), QFontMetrics(grid->font()).height());
}

TEST_F(GridTest, LoadingStretchesTheLastColumnOverTheRestOfTheView) {
    FillGrid(*grid, {{u"a", u"b", u"c"}, {u"1", u"2", u"3"}}, 1);
    ShowGrid(*grid, 500, 200);
    grid->Loaded();
    // The columns before the last keep their default width; only the last one takes up what is
    // left. The sum below counts just the two lines between the three columns.
    EXPECT_EQ(grid->ColWidths(0), grid->DefaultColWidth());
    EXPECT_EQ(
        grid->ColWidths(0) + grid->ColWidths(1) + grid->ColWidths(2) + 2 * grid->GridLineWidth(),
        grid->ClientWidth());
}

TEST_F(GridTest, FixedRows2TakesOnlyARowThatExists) {
    FillGrid(*grid, {{u"h"}, {u"1"}, {u"2"}}, 0);
    int clicks = 0;
    grid->OnClick = [&] { ++clicks; };
    // With three rows the valid indexes are 0 to 2. The value 3 is refused: nothing becomes fixed
    // and OnClick is not called.
    grid->SetFixedRows2(grid->RowCount());
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(clicks, 0);
    // Fixing row 0 leaves row 1 as the current row, the first below the header, and OnClick
    // reports it at least once.
    grid->SetFixedRows2(1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_GE(clicks, 1);
}

TEST_F(GridTest, APressOnARowSelectsItsFirstCellAfterwards) {
    FillGrid(*grid, {{u"h", u"h"}, {u"1", u"a"}, {u"2", u"b"}}, 1);
    ShowGrid(*grid);
    std::vector<std::pair<int, int>> asked;
    // The handler may be called more than once for one press. Only the last call is checked: the
    // press lands in column 1, yet the selection ends in column 0 of the same row.
    grid->OnSelectCell = [&](int col, int row, bool&) { asked.emplace_back(col, row); };
    PressAt(*grid, CellCentre(*grid, 1, 2));
    EXPECT_EQ(grid->Row(), 2);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), std::make_pair(0, 2));
}

TEST_F(GridTest, RowsMoveAndDeleteWithTheirObjects) {
    FillGrid(*grid, {{u"h"}, {u"a"}, {u"b"}, {u"c"}}, 1);
    // Each object is the number of the row it starts in, so it shows later where that row has
    // gone.
    for (int r = 1; r < 4; ++r) grid->SetObjects(0, r, r);
    ShowGrid(*grid);

    grid->SetRow(1);
    grid->MoveRowUp();
    EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"a", u"b", u"c"}))
        << "the first data row does not move up";
    grid->SetRow(3);
    grid->MoveRowDown();
    EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"a", u"b", u"c"}))
        << "the last row does not move down";

    grid->SetRow(1);
    grid->MoveRowDown();
    EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"b", u"a", u"c"}));
    EXPECT_EQ(grid->Row(), 2);
    // Object 1 started with "a" in row 1 and has moved to row 2 along with it.
    EXPECT_EQ(grid->Objects(0, 2), 1);
    grid->MoveRowUp();
    EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(grid->Row(), 1);

    // Deleting row 3 leaves rows 0 to 2, so the current row has to step back from 3 to 2.
    grid->SetRow(3);
    grid->DeleteRowAt(3);
    EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(grid->Row(), 2) << "the current row stays inside the grid";
    // Drawing must be on again after the deletion.
    EXPECT_TRUE(grid->Redrawing());

    // The new row takes index 1 and pushes "a" from row 1 to row 2, its object with it.
    grid->InsertEmptyRow(1);
    EXPECT_EQ(Column(*grid, 0), (std::vector<std::u16string>{u"", u"a", u"b"}));
    EXPECT_EQ(grid->Objects(0, 2), 1);
}

TEST_F(GridTest, TheRowHintIsTheFolderAndFileNameUnlessTheHandlerChangesIt) {
    FillGrid(
        *grid,
        {{u"#", u"file", u"folder"}, {u"1", u"a.txt", u"/home/u/"}, {u"2", u"b.txt", u"/tmp/"}}, 1);
    ShowGrid(*grid);
    tev::testing::MoveTo(*grid, CellCentre(*grid, 0, 1));
    EXPECT_EQ(grid->HintedRow(), 1);
    // The folder comes from column 2 and the name from column 1. They are joined as they are,
    // since the folder text already ends in a slash.
    EXPECT_EQ(grid->Hint(), u"/home/u/a.txt");

    // The handler gets the row index and may overwrite the prepared hint. Building the digit from
    // u'0' works for indexes 0 to 9.
    grid->OnRowHint = [](int index, std::u16string& hint) {
        hint = u"row " + std::u16string(1, char16_t(u'0' + index));
    };
    tev::testing::MoveTo(*grid, CellCentre(*grid, 0, 2));
    EXPECT_EQ(grid->Hint(), u"row 2");

    // This point lies near the bottom of the view, below the three rows. Leaving the rows resets
    // the hinted row to -1 and empties the hint.
    tev::testing::MoveTo(*grid, QPoint(5, grid->ClientHeight() - 2));
    EXPECT_EQ(grid->HintedRow(), -1);
    EXPECT_EQ(grid->Hint(), u"");
}

TEST_F(GridTest, ManyEqualTextsKeepTheirRowOrderInBothDirections) {
    std::vector<std::vector<std::u16string>> rows{{u"key", u"index"}};
    // The keys run a, b, c, a and so on, since 7 leaves 1 when divided by 3. The indexes go from
    // 1000 to 1199, all four digits long, so comparing them as texts gives their number order.
    for (int i = 0; i < 200; ++i) {
        const std::string index = std::to_string(1000 + i);
        rows.push_back({std::u16string(1, char16_t(u'a' + (i * 7) % 3)),
                        std::u16string(index.begin(), index.end())});
    }
    FillGrid(*grid, rows, 1);
    // The flag only names what is expected. The direction comes from the grid itself: the first
    // sort of a column goes up, the second goes down.
    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        grid->SortByColumn(0);
        const std::vector<std::u16string> keys = Column(*grid, 0), indexes = Column(*grid, 1);
        for (size_t i = 1; i < keys.size(); ++i) {
            // Equal keys must keep rising indexes in both directions, so sorting down may not be
            // done by turning the upward result round.
            if (keys[i - 1] == keys[i])
                EXPECT_LT(indexes[i - 1], indexes[i]) << "row " << i;
            else
                EXPECT_EQ(keys[i - 1] > keys[i], descending) << "row " << i;
        }
    }
}

TEST_F(GridTest, RowsNeverWrittenAreEmptyAndStillMoveSortAndDelete) {
    // A grid of a million rows holds only those written.
    grid->SetColCount(2);
    grid->SetRowCount(1000000);
    // Reading a row that was never written gives an empty text and object 0.
    EXPECT_EQ(grid->Cells(1, 999999), u"");
    EXPECT_EQ(grid->Objects(1, 999999), 0);
    grid->SetCells(0, 5, u"five");
    grid->SetObjects(1, 7, 7);
    EXPECT_EQ(grid->Cells(0, 5), u"five");
    EXPECT_EQ(grid->Objects(1, 7), 7);
    EXPECT_EQ(grid->RowCount(), 1000000);
    // Writing an empty text or no object to an unwritten row changes nothing.
    grid->SetCells(0, 900000, u"");
    grid->SetObjects(0, 900000, 0);
    EXPECT_EQ(grid->Cells(0, 900000), u"");

    grid->SetRowCount(10);
    grid->SetFixedRows(1);
    grid->SetCells(0, 9, u"last");
    grid->SetRow(5);
    // Row 5 changes places with row 6, which was never written, so row 5 must become empty and not
    // keep a copy. The object in row 7 stays where it is.
    grid->MoveRowDown();
    EXPECT_EQ(grid->Cells(0, 6), u"five");
    EXPECT_EQ(grid->Cells(0, 5), u"");
    EXPECT_EQ(grid->Objects(1, 7), 7);
    // Row 2 was never written either, but deleting it still moves the later rows up: "five" from 6
    // to 5 and "last" from 9 to 8.
    grid->DeleteRowAt(2);
    EXPECT_EQ(grid->RowCount(), 9);
    EXPECT_EQ(grid->Cells(0, 5), u"five");
    EXPECT_EQ(grid->Cells(0, 8), u"last");
    // Shrinking must discard the contents of the rows cut off, or "last" would reappear in row 8
    // when the grid grows again.
    grid->SetRowCount(3);
    grid->SetRowCount(9);
    EXPECT_EQ(grid->Cells(0, 8), u"") << "rows cut off come back empty";
}
