// The result grid: its rows and header, export against golden files, detail lines, and the
// drawing of error rows.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <sstream>

#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "grep/window/GrepExport.h"
#include "grep/window/GrepResultGrid.h"
#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtTestApp.h"

namespace tev::grep {
namespace {

// Compares the grid's exports and detail lines with fixture files byte for byte, and its cells,
// widths and colours with computed values. Row builds one file's result, either a hit or a
// message, and Fill passes such results to the grid and then has the header shown. The grid keeps
// its rows between Fill calls until ClearResults, which the width test relies on. Drawing is
// checked on a grabbed image of the shown widget.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Fixture(const std::string& name) {
    return std::string(TEV_FIXTURES_DIR) + "/grep/" + name;
}

// A file's row: a hit on `line` with that line's text, or a message on line -1.
TGrepFileRows Row(std::u16string file, std::u16string folder, std::u16string relative,
                  std::int64_t line, std::u16string text, std::int64_t column, bool error = false) {
    TGrepFileRows rows;
    rows.File = {std::move(file), std::move(folder), std::move(relative)};
    if (line >= 1) {
        // AddHit takes the text as Shift-JIS bytes, and the column before the text, the reverse of
        // Row's own order.
        rows.AddHit(line, column, foundation::WideToSJIS(text));
    } else {
        // A message row bypasses AddHit: the text stays UTF-16 in Message, and the line and column
        // arguments are not stored.
        TGrepRow& r = rows.Rows.emplace_back();
        r.Error = error;
        r.Message = std::move(text);
    }
    return rows;
}

class GrepResultGrid : public ::testing::Test {
protected:
    void Fill(const std::vector<TGrepFileRows>& rows) {
        for (const TGrepFileRows& r : rows) grid_.AddResultRows(r);
        grid_.ShowGridHeader();
    }
    // The application comes before the grid.
    bool app_ = (testing::QtTestApp(), true);
    // Members are built in the order of declaration, so app_ has already run QtTestApp; a QWidget
    // made without a QApplication aborts the program. Keep this member below app_.
    TKestoUnicodeStrGridGrep grid_;
    test::TempFolder tmp_;
};

TEST_F(GrepResultGrid, StartsAsAHeaderOnlyAndFixesItWithTheFirstRow) {
    EXPECT_EQ(grid_.RowCount(), 1);
    // The header counts as a row but is not fixed while it stands alone. Cells takes the column
    // first, then the row.
    EXPECT_EQ(grid_.FixedRows(), 0);
    EXPECT_EQ(grid_.Cells(1, 0), u"ファイル名");
    EXPECT_EQ(grid_.Cells(4, 0), u"行");
    EXPECT_FALSE(grid_.HasResults());
    Fill({Row(u"a.txt", u"/d/", u"", 2, u"hit", 1)});
    EXPECT_EQ(grid_.FixedRows(), 1);
    EXPECT_EQ(grid_.FixedCols(), 1);
    EXPECT_TRUE(grid_.HasResults());
    EXPECT_EQ(grid_.ColWidths(0), TKestoUnicodeStrGridGrep::kMarkerWidth);
    grid_.ClearResults();
    EXPECT_EQ(grid_.RowCount(), 1);
    EXPECT_EQ(grid_.Cells(5, 0), u"文字列");
}

TEST_F(GrepResultGrid, FitsItsColumnsToTheWidestTextAsRowsComeAndAfterAFontChange) {
    grid_.resize(900, 200);
    // The expected widths are measured in the Tahoma form of the grid's font, not in the font
    // itself.
    const QFontMetrics metrics(platform::TahomaFont(grid_.font()));
    Fill({Row(u"a.txt", u"/d/", u"", 2, u"hit", 1)});
    // "a.txt" is narrower than the heading, so the heading sets the width, plus 8 pixels.
    EXPECT_EQ(grid_.ColWidths(1), metrics.horizontalAdvance("ファイル名") + 8);
    Fill({Row(u"a-much-longer-file-name.txt", u"/d/", u"", 3, u"hit", 1)});
    EXPECT_EQ(grid_.ColWidths(1), metrics.horizontalAdvance("a-much-longer-file-name.txt") + 8);
    EXPECT_EQ(grid_.ColWidths(0), TKestoUnicodeStrGridGrep::kMarkerWidth);
    QFont bigger = grid_.font();
    bigger.setPointSize(bigger.pointSize() + 6);
    grid_.setFont(bigger);
    // Refits the rows already present, so the long name from the second Fill still decides the
    // width, now in the larger font.
    grid_.FitColumns(false);
    EXPECT_EQ(grid_.ColWidths(1), QFontMetrics(platform::TahomaFont(bigger))
                                          .horizontalAdvance("a-much-longer-file-name.txt") +
                                      8);
    grid_.ClearResults();
    Fill({Row(u"b.txt", u"/d/", u"", 2, u"hit", 1)});
    EXPECT_EQ(grid_.ColWidths(1),
              QFontMetrics(platform::TahomaFont(bigger)).horizontalAdvance("ファイル名") + 8)
        << "the rows of the last run are forgotten";
}

TEST_F(GrepResultGrid, ExportsCsvAndTsvWithQuotedCellsAsTheGoldenFiles) {
    // The cells cover a comma, a tab, inner quotes, a lone quote and an error row. The comma
    // matters to CSV and the tab to TSV, so both exports run over the same rows.
    Fill({Row(u"a,b.txt", u"/d/", u"", 3, u"say \"hi\"", 5),
          Row(u"t\tb.txt", u"/d/sub/", u"sub", 12, u"\"", 1),
          Row(u"e.txt", u"/d/", u"", -1, u"保存に失敗しました。", 0, true)});
    ASSERT_TRUE(grid_.SaveToCSV(tmp_ / "out.csv"));
    ASSERT_TRUE(grid_.SaveToTSV(tmp_ / "out.tsv"));
    EXPECT_EQ(ReadBytes(tmp_ / "out.csv"), ReadBytes(Fixture("results.csv")));
    EXPECT_EQ(ReadBytes(tmp_ / "out.tsv"), ReadBytes(Fixture("results.tsv")));
}

TEST_F(GrepResultGrid, DetailLinesKeepABlankBetweenFieldsThatFillTheirWidth) {
    // Folder and name together are 20, 39 and 40 characters long, and the line numbers have 3, 8
    // and 1 digits, so short and overlong fields meet in one golden file.
    Fill({Row(u"abcdefghijklm.txt", u"/d/", u"", 123, u"first hit", 1),
          Row(std::u16string(32, u'x') + u".txt", u"/d/", u"", 12345678, u"second", 1),
          Row(std::u16string(33, u'y') + u".txt", u"/d/", u"", 7, u"三番目", 1)});
    std::vector<std::u16string> lines;
    grid_.GetDetailLines(lines);
    std::ostringstream joined;
    for (const std::u16string& l : lines)
        joined << QString::fromStdU16String(l).toStdString() << '\n';
    EXPECT_EQ(joined.str(), ReadBytes(Fixture("detail-lines.txt")));
}

TEST(GrepExportLine, QuotesSeparatorsQuotesAndLineBreaksAndMayEndWithTheSeparator) {
    // Blanks around a cell are trimmed, so " a " becomes a. A lone quote is doubled and then
    // enclosed, which makes four quotes.
    EXPECT_EQ(ExportLine({u" a ", u"b,c", u"\"", u"x\r\ny"}, u',', false),
              u"a,\"b,c\",\"\"\"\",\"x\r\ny\"");
    EXPECT_EQ(ExportLine({u"a", u"b"}, u',', true), u"a,b,");
    // Only the separator in use forces quoting, so a comma stays bare in a tab line.
    EXPECT_EQ(ExportLine({u"a,b", u"c"}, u'\t', false), u"a,b\tc");
}

TEST_F(GrepResultGrid, AFailedExportIsReportedAndLeavesNoFile) {
    Fill({Row(u"a.txt", u"/d/", u"", 1, u"x", 1)});
    const std::string path = tmp_ / "missing-folder/out.csv";
    const platform::TFileResult r = grid_.SaveToCSV(path);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("out.csv"), std::string::npos) << r.message;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GrepResultGrid, DrawsTheMessageOfAnErrorRowInRed) {
    Fill({Row(u"a.txt", u"/d/", u"", 4, u"plain text here", 1),
          Row(u"e.txt", u"/d/", u"", -1, u"保存に失敗しました。", 0, true)});
    grid_.resize(700, 200);
    grid_.show();
    // Row 0 is the header, 1 the hit and 2 the error. Making the hit current keeps the current
    // row's drawing off the error row.
    grid_.SetRow(1);
    QApplication::processEvents();
    const QImage shot = grid_.grab().toImage();
    auto redIn = [&](int row) {
        // CellRect counts from the viewport, while the grabbed image covers the whole grid, so the
        // rectangle is moved by the viewport's position.
        const QRect r = grid_.CellRect(5, row).translated(grid_.viewport()->pos());
        int red = 0;
        // QRect's bottom() and right() are the last pixels inside the rectangle, hence <=.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Counts strong red only: pure red (255, 0, 0) passes, while an edge pixel blended
                // half with white (255, 128, 128) does not.
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
            }
        return red;
    };
    EXPECT_GT(redIn(2), 20) << "the error message is red";
    EXPECT_EQ(redIn(1), 0) << "a hit's text is not";
}

}  // namespace
}  // namespace tev::grep
