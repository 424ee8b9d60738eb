// The result rows as the grid keeps them.

#include "grep/core/GrepResults.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/TextForms.h"

namespace tev::grep {
namespace {

using tev::test::Sjis;

TGrepFileRows Hits(std::u16string file, const std::string& line, int count) {
    TGrepFileRows rows;
    rows.File = {std::move(file), u"/d/", u""};
    for (int i = 0; i < count; ++i) rows.AddHit(7, i * 2 + 1, line);
    return rows;
}

TEST(GrepResults, TheHitsOfOneLineKeepItOnceHoweverLongItIs) {
    // A minified file: one line of 4 MiB with a hit every few bytes.
    const std::string line(std::size_t{4} << 20, 'x');
    TGrepResults one, results;
    one.Append(Hits(u"a.js", line, 1));
    results.Append(Hits(u"a.js", line, 10001));
    EXPECT_EQ(results.Count(), 10001u);
    // Both results hold the line once. The 10000 further hits must add less than 64 bytes each,
    // 640000 in all, while a single second copy of the line would already add 4194304.
    EXPECT_LT(results.MemoryBytes(), one.MemoryBytes() + 10000 * 64)
        << "the line is not copied per hit";
    EXPECT_EQ(results.LineBytes(10000).size(), line.size());
    EXPECT_EQ(results.Column(10000), 2 * 10000 + 1);
    EXPECT_EQ(&results.FileName(0), &results.FileName(10000)) << "the file's name is kept once";
}

TEST(GrepResults, RowsShowTheirLineWithTabsAsFourBlanksOrTheirMessage) {
    TGrepResults results;
    results.Append(Hits(u"a.txt", Sjis(u"\t漢字 x"), 1));
    TGrepFileRows report;
    report.File = {u"b.txt", u"/d/", u"sub"};
    TGrepRow& error = report.Rows.emplace_back();
    error.Error = true;
    error.Message = u"保存に失敗しました。";
    results.Append(std::move(report));
    EXPECT_EQ(results.Text(0), u"    漢字 x");
    // The tab counts 4 cells, the two kanji 2 each, the blank and the x 1 each, which makes 10.
    EXPECT_EQ(results.TextCells(0), 10u);
    EXPECT_EQ(results.Line(0), 7);
    EXPECT_FALSE(results.IsError(0));
    EXPECT_EQ(results.Text(1), u"保存に失敗しました。");
    // The row was added without a line number, and -1 is how a row that points to no line shows
    // it.
    EXPECT_EQ(results.Line(1), -1);
    EXPECT_TRUE(results.IsError(1));
    EXPECT_EQ(results.RelativeFolder(1), u"sub");
    // The head of a long line for drawing stops at a character, never inside one.
    results.Append(Hits(u"c.txt", "a" + Sjis(u"漢漢漢"), 1));
    EXPECT_EQ(results.TextHead(2, 2), u"a漢");
    EXPECT_EQ(results.TextHead(2, 100), u"a漢漢漢");
    results.Clear();
    EXPECT_EQ(results.Count(), 0u);
    // Clear must let go of the kept lines and names too, not only of the rows.
    EXPECT_EQ(results.MemoryBytes(), 0u);
}

}  // namespace
}  // namespace tev::grep
