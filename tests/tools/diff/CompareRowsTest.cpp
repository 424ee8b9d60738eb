/*
 * Checks how two line counts and a list of difference blocks become the two panes of a comparison,
 * with their marks, filler rows and counters, and how a pane becomes text. Blocks written by hand
 * pin the exact rows, the empty texts and the input that must be refused. Random texts then go
 * through the comparer, whose blocks feed the row builder, and the panes are held against the
 * texts they came from. Small helpers reduce a pane to its line numbers or to a count of one mark,
 * so that it can be compared as a whole.
 */
#include "tools/diff/CompareRows.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "DiffReference.h"

using namespace tev::tools;
using namespace tev::tools::testing;

namespace {

// The lines a pane shows once the rows with `hiddenMark` are left out; a filler row
// among the rest shows as -1.
std::vector<int> VisibleLines(const std::vector<TPaneRow>& rows, int hiddenMark) {
    // Comparing this list with 0, 1, 2 and so on catches a lost, repeated or misplaced line, and
    // also a filler row under the wrong mark, whose -1 stays in.
    std::vector<int> lines;
    for (const TPaneRow& r : rows)
        if (r.Mark != hiddenMark) lines.push_back(r.Line);
    return lines;
}

// A count of 3 gives 0, 1, 2, and a count of 0 gives an empty list, which fits an empty text.
std::vector<int> Iota(std::size_t count) {
    std::vector<int> v(count);
    for (std::size_t i = 0; i < count; ++i) v[i] = static_cast<int>(i);
    return v;
}

int RowsWithMark(const std::vector<TPaneRow>& rows, int mark) {
    int count = 0;
    for (const TPaneRow& r : rows) count += r.Mark == mark;
    return count;
}

}  // namespace

TEST(CompareRows, LinesUpBothPanesWithFillerRows) {
    // a b c d   against   a X c e d
    const std::vector<TDiffBlock> blocks = {{dbModify, 1, 1, 1}, {dbAdd, 3, 3, 1}};
    const TCompareRows rows = BuildCompareRows(4, 5, blocks);
    const std::vector<TPaneRow> left = {{0, kDiffMarkEqual},
                                        {1, kDiffMarkChanged},
                                        {2, kDiffMarkEqual},
                                        {kFillerRow, kDiffMarkAdded},
                                        {3, kDiffMarkEqual}};
    const std::vector<TPaneRow> right = {{0, kDiffMarkEqual},
                                         {1, kDiffMarkChanged},
                                         {2, kDiffMarkEqual},
                                         {3, kDiffMarkAdded},
                                         {4, kDiffMarkEqual}};
    EXPECT_EQ(rows.Left, left);
    EXPECT_EQ(rows.Right, right);
    EXPECT_EQ(rows.AddedRows, 1);
    EXPECT_EQ(rows.ChangedRows, 1);
    EXPECT_EQ(rows.DeletedRows, 0);

    const std::vector<std::string_view> text1 = {"a", "b", "c", "d"};
    const std::vector<std::string_view> text2 = {"a", "X", "c", "e", "d"};
    // The filler row becomes an empty line with its own line end, so both panes have five lines
    // and stay level.
    EXPECT_EQ(PaneText(rows.Left, text1), "a\r\nb\r\nc\r\n\r\nd\r\n");
    EXPECT_EQ(PaneText(rows.Right, text2), "a\r\nX\r\nc\r\ne\r\nd\r\n");
}

TEST(CompareRows, AnEmptyTextShowsTheOtherWholeInItsOwnPane) {
    // The comparer gives no blocks when a text is empty, so the counts alone must decide the
    // marks. The empty side stays without rows and gets no fillers.
    const TCompareRows added = BuildCompareRows(0, 3, {});
    EXPECT_TRUE(added.Left.empty());
    EXPECT_EQ(added.Right, (std::vector<TPaneRow>{
                               {0, kDiffMarkAdded}, {1, kDiffMarkAdded}, {2, kDiffMarkAdded}}));
    EXPECT_EQ(added.AddedRows, 3);
    EXPECT_EQ(added.DeletedRows + added.ChangedRows, 0);

    const TCompareRows deleted = BuildCompareRows(2, 0, {});
    EXPECT_EQ(deleted.Left, (std::vector<TPaneRow>{{0, kDiffMarkDeleted}, {1, kDiffMarkDeleted}}));
    EXPECT_TRUE(deleted.Right.empty());
    EXPECT_EQ(deleted.DeletedRows, 2);
    EXPECT_EQ(deleted.AddedRows + deleted.ChangedRows, 0);

    const TCompareRows none = BuildCompareRows(0, 0, {});
    EXPECT_TRUE(none.Left.empty() && none.Right.empty());
}

TEST(CompareRows, RefusesBlocksThatDoNotFitTheTexts) {
    const struct {
        const char* what;
        std::size_t count1, count2;
        std::vector<TDiffBlock> blocks;
    } cases[] = {
        {"a modify past the first text", 2, 3, {{dbModify, 1, 1, 2}}},
        {"an add at the wrong second-text line", 2, 3, {{dbAdd, 1, 2, 1}}},
        {"blocks out of order", 4, 4, {{dbModify, 2, 2, 1}, {dbModify, 1, 1, 1}}},
        {"ends out of step", 3, 4, {{dbModify, 1, 1, 1}}},
        {"an empty block", 2, 2, {{dbDelete, 1, 0, 0}}},
        {"an unknown kind", 2, 2, {{7, 1, 1, 1}}},
        {"a negative position", 2, 2, {{dbModify, -1, 0, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(BuildCompareRows(c.count1, c.count2, c.blocks), std::invalid_argument)
            << c.what;
    EXPECT_THROW(
        PaneText(std::vector<TPaneRow>{{3, kDiffMarkEqual}}, std::vector<std::string_view>{"a"}),
        std::out_of_range);
}

// Seeded random pairs through the comparer: each pane without its hidden rows gives back
// its own text, filler rows stand exactly where the other text has a line of its own,
// and each counter counts its rows.
TEST(CompareRows, EachPaneGivesBackItsTextForRandomPairs) {
    std::mt19937 rng(113);
    for (int round = 0; round < 3000; ++round) {
        // The number of distinct values runs from 2 to 5 with the round, so equal lines are
        // frequent. Lengths start at 0, so empty texts come up too.
        const TLines a = RandomLines(rng, 40, 2 + round % 4);
        const TLines b = RandomLines(rng, 40, 2 + round % 4);
        TKestoDiff diff;
        const bool compared = diff.Execute(a, b);
        // The comparer refuses a pair with an empty text, but the rows are built all the same, as
        // the panes must show the other text whole.
        ASSERT_EQ(compared, !a.empty() && !b.empty()) << round;
        const TCompareRows rows = BuildCompareRows(a.size(), b.size(), diff.Blocks());

        EXPECT_EQ(VisibleLines(rows.Left, kDiffMarkAdded), Iota(a.size())) << round;
        EXPECT_EQ(VisibleLines(rows.Right, kDiffMarkDeleted), Iota(b.size())) << round;
        // Only a compared pair has panes of equal length; with one text empty, its pane has no
        // rows to set beside the other's.
        if (compared) {
            ASSERT_EQ(rows.Left.size(), rows.Right.size()) << round;
            for (std::size_t r = 0; r < rows.Left.size(); ++r) {
                ASSERT_EQ(rows.Left[r].Mark, rows.Right[r].Mark) << round;
                ASSERT_EQ(rows.Left[r].Line == kFillerRow, rows.Left[r].Mark == kDiffMarkAdded);
                ASSERT_EQ(rows.Right[r].Line == kFillerRow, rows.Right[r].Mark == kDiffMarkDeleted);
                if (rows.Left[r].Mark == kDiffMarkEqual) {
                    // The checks above ensure that a row marked equal is no filler on either side,
                    // so both line numbers can be used as indexes here.
                    ASSERT_EQ(a[rows.Left[r].Line], b[rows.Right[r].Line]) << round;
                }
            }
        }
        // Each counter against the pane that shows those lines.
        EXPECT_EQ(rows.AddedRows, RowsWithMark(rows.Right, kDiffMarkAdded)) << round;
        // Deleted and changed lines are counted in the left pane, since they have a line of the
        // first text there.
        EXPECT_EQ(rows.DeletedRows, RowsWithMark(rows.Left, kDiffMarkDeleted)) << round;
        EXPECT_EQ(rows.ChangedRows, RowsWithMark(rows.Left, kDiffMarkChanged)) << round;
    }
}
