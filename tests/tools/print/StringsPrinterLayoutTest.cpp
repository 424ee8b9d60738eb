/*
 * Checks how a strings printer cuts CP932 text into rows and lays the rows out in columns and
 * pages, by comparing what fake canvases and devices recorded with values worked out by hand. The
 * wrapping tests go through Wrap, which calls WrapLines alone; the rendering tests call
 * RenderPages on a fake device and read back the pieces drawn on its pages. The expected numbers
 * rest on the fakes' metrics: 10 pixels for each byte, so 20 for a double-byte character, and 20
 * pixels for each row. Body text is recorded as Text pieces, while headers, footers and line
 * numbers are Aligned pieces. The print clock is shared by the whole process, so a test that
 * replaces it must also reset it.
 */
#include <gtest/gtest.h>

#include "colouring/FountainLoader.h"
#include "common/TextForms.h"
#include "platform/core/Cp932.h"
#include "tools/print/PrintFakes.h"
#include "tools/print/StringsPrinter.h"

namespace tev::tools {
namespace {

using test::TDrawn;
using test::TFakeCanvas;
using test::TFakeDevice;

using tev::test::Sjis;

TPrintLines Lines(std::initializer_list<std::string> lines) {
    TPrintLines l;
    for (const std::string& s : lines) l.Add(s);
    return l;
}

// One output row in comparable form. The flag is true when the line goes on in the next row and
// false on its last row, so a line that fits gives a single row with false.
struct TRowOut {
    std::string text;
    bool wrapped;
    bool operator==(const TRowOut&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TRowOut;
// without it a failed comparison would not show the text and flag in this readable form.
void PrintTo(const TRowOut& r, std::ostream* os) {
    *os << "\"" << r.text << "\"" << (r.wrapped ? " wrapped" : "");
}

// Wraps a single line on a fresh printer, so no setting leaks from one case to the next. The width
// is in pixels: 100 holds ten single-byte characters. The default overflowAt is the largest
// possible size, which leaves the canvas limit out of play unless a test asks for it.
std::vector<TRowOut> Wrap(const std::string& line, int width, bool wordBreak,
                          std::size_t overflowAt = SIZE_MAX) {
    auto printer = engine::CreateComponent<TStringsPrinter>();
    printer->SetWordBreak(wordBreak);
    engine::TEditorStringList rows;
    TFakeCanvas canvas;
    canvas.overflowAt = overflowAt;
    printer->WrapLines(Lines({line}), rows, canvas, width);
    std::vector<TRowOut> out;
    // Text and attribute are stored side by side in the list, so both are read at the same index
    // to keep each flag with its row.
    for (int i = 0; i < rows.Count(); ++i)
        out.push_back({std::string(rows.Get(i)), rows.GetRowAttribute(i) == engine::raWrapped});
    return out;
}

struct TWrapCase {
    const char* name;
    std::string line;
    int width;
    bool wordBreak;
    std::vector<TRowOut> rows;
};

// Word break works back from the pixel limit. At 80 pixels "abc defg" would fit, but the cut moves
// back to just after the blank, giving "abc " and "defghij"; the blank stays on the first row.
// Without word break the same line is cut after eight bytes.
TEST(StringsPrinterWrap, BreaksLinesAtTheColumnWidth) {
    // A double-byte character is a break point of its own: at 60 pixels the two characters and
    // "ab" would fit, yet the row ends after the second character so that "abcdef" stays whole.
    const std::string a = Sjis(u"あ"), i = Sjis(u"い");
    // Tabs become blanks before the cut. With stops every 4 columns, the tab after "abcdefgh"
    // fills columns 8 to 11; two of those blanks fit in a 10-column row, and the other two are
    // dropped rather than moved to the start of the next row.
    const std::vector<TWrapCase> cases = {
        {"exact fit stays whole", "abcdefghij", 100, true, {{"abcdefghij", false}}},
        {"one character more wraps after the last that fits",
         "abcdefghijk",
         100,
         false,
         {{"abcdefghij", true}, {"k", false}}},
        {"word break at the last blank",
         "abc defghij",
         80,
         true,
         {{"abc ", true}, {"defghij", false}}},
        {"no word break cuts at the width",
         "abc defghij",
         80,
         false,
         {{"abc defg", true}, {"hij", false}}},
        {"word break after a double-byte character",
         a + i + "abcdef",
         60,
         true,
         {{a + i, true}, {"abcdef", false}}},
        {"a long single-byte word is cut at the width even with word break",
         "abcdefghijklmnop",
         50,
         true,
         {{"abcde", true}, {"fghij", true}, {"klmno", true}, {"p", false}}},
        {"a double-byte character is never split",
         "abcdefghi" + a,
         100,
         false,
         {{"abcdefghi", true}, {a, false}}},
        {"a tab at the row end keeps the padding that fits",
         "abcdefgh\tXY",
         100,
         true,
         {{"abcdefgh  ", true}, {"XY", false}}},
        {"an empty line is one row", "", 100, true, {{"", false}}},
        {"a tab expands to the next stop", "a\tb", 100, true, {{"a   b", false}}},
    };
    for (const TWrapCase& c : cases)
        EXPECT_EQ(Wrap(c.line, c.width, c.wordBreak), c.rows) << c.name;
}

TEST(StringsPrinterWrap, AHugeLineWrapsIntoRowsOfTheColumnWidth) {
    std::string line;
    // Every piece is two bytes, so the line is 80000 bytes long with a double-byte character in
    // each run of seven pieces. There are no blanks, so those characters are the only break
    // points.
    for (int i = 0; i < 40000; ++i) line += i % 7 == 0 ? Sjis(u"漢") : "ab";
    const std::vector<TRowOut> rows = Wrap(line, 300, true);
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The check is "at most 30 bytes", not "exactly 30", because word break may end a row
        // early after a double-byte character.
        EXPECT_LE(rows[i].text.size(), 30u);
        EXPECT_EQ(rows[i].wrapped, i + 1 < rows.size());
        joined += rows[i].text;
    }
    // Joining the rows must give back the line byte for byte, which shows that no cut loses or
    // repeats text. This holds because the line has no tab whose padding could be dropped.
    EXPECT_EQ(joined, line);
}

TEST(StringsPrinterWrap, ALineTooWideToMeasureIsCutLikeAnyOther) {
    const std::string line(5000, 'x');
    // The line is five times longer than the canvas limit of 1000, but the result must be the same
    // as without a limit: 5000 bytes at 10 a row make 500 rows.
    const std::vector<TRowOut> rows = Wrap(line, 100, true, 1000);
    // This has to be an ASSERT, since front and back on an empty vector are undefined.
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.front(), (TRowOut{std::string(10, 'x'), true}));
    EXPECT_EQ(rows.back(), (TRowOut{std::string(10, 'x'), false}));
}

// The map holds one class digit for each byte of the expanded text. Here 1 is a single-byte
// character, 2 a blank, 3 further tab padding, and 4 and 5 the lead and trail byte of a
// double-byte character. The tab after "a" fills three columns up to the stop at 4, so it gives 2,
// 3, 3: its first blank counts as an ordinary one.
TEST(StringsPrinterWrap, ClassMapMarksBlanksPaddingAndDoubleBytes) {
    const TPrintExpansion x = ExpandPrintTabs("a\t" + Sjis(u"あ") + " !", 4);
    EXPECT_EQ(x.Text, "a   " + Sjis(u"あ") + " !");
    EXPECT_EQ(x.Classes,
              "123345"
              "21");
}

// Odd counts go down to the next even number, as 5 becomes 4, but never below 2, so 1 goes up
// instead.
TEST(StringsPrinterSettings, TabSpaceCountIsClampedToAnEvenWidth) {
    auto printer = engine::CreateComponent<TStringsPrinter>();
    for (auto [given, stored] :
         std::vector<std::pair<int, int>>{{1, 2}, {3, 2}, {5, 4}, {7, 6}, {9, 8}}) {
        printer->SetTabSpaceCount(given);
        EXPECT_EQ(printer->TabSpaceCount(), stored) << given;
    }
}

// Values out of range are moved to the nearest limit, not refused: columns stay within 1 to 3, and
// a margin of -5 becomes 0 while 500 becomes 100.
TEST(StringsPrinterSettings, SettersClampToTheirLimits) {
    auto p = engine::CreateComponent<TStringsPrinter>();
    p->SetColumnCount(0);
    EXPECT_EQ(p->ColumnCount(), 1);
    p->SetColumnCount(9);
    EXPECT_EQ(p->ColumnCount(), 3);
    p->SetMarginLeft(-5);
    EXPECT_EQ(p->MarginLeft(), 0);
    p->SetMarginTop(500);
    EXPECT_EQ(p->MarginTop(), 100);
    p->SetStartPage(0);
    EXPECT_EQ(p->StartPage(), 1);
    p->SetLastPage(40000);
    EXPECT_EQ(p->LastPage(), 32767);
    EXPECT_EQ(p->LastLine(), 0);  // the constructor's value lies below the setter's range
    p->SetLastLine(0);
    EXPECT_EQ(p->LastLine(), 1);
}

TEST(StringsPrinterHeader, KeywordsExpand) {
    // A fixed time makes the date and time keywords predictable. The single-digit month and day
    // are needed to tell %m and %d from the padded %M and %D.
    SetPrintClock([] { return TPrintClock{2026, 3, 7, "9:05:01"}; });
    auto p = engine::CreateComponent<TStringsPrinter>();
    p->SetFileName(Sjis(u"/home/user/表示.sql"));  // "表" ends in a byte that looks like "\"
    // A percent sign at the end of the text stays, and one before an unknown character is dropped
    // while that character is kept. The character may be double-byte, so both of its bytes must be
    // copied together.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%p", "0"},
        {"%P", "0"},  // no page rendered yet         {"%f", Sjis(u"/home/user/表示.sql")},
        {"%F", Sjis(u"表示.sql")},
        {"%y", "2026"},
        {"%m", "3"},
        {"%d", "7"},
        {"%M", "03"},
        {"%D", "07"},
        {"%t", "9:05:01"},
        {"%%", "%"},
        {"100%", "100%"},
        {"%x", "x"},
        {"%" + Sjis(u"あ"), Sjis(u"あ")},
        {Sjis(u"頁 %p/%P"), Sjis(u"頁 0/0")},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(p->ExpandHeaderText(text), expanded) << text;
    EXPECT_EQ(CurrentPrintClock().Year, 2026);
    // The clock outlives this printer, so the reset keeps the fixed date away from later tests.
    // The checks above are EXPECTs, which do not leave the test early, so this line is still
    // reached when one fails.
    SetPrintClock(nullptr);
}

// The folder ends at the last real separator. The trail byte of "表" equals a backslash, so a plain
// byte search would cut inside the character and leave only ".txt".
TEST(StringsPrinterHeader, BackslashPathsLoseTheirFolderToo) {
    auto p = engine::CreateComponent<TStringsPrinter>();
    p->SetFileName("C:\\doc\\" + Sjis(u"表.txt"));
    EXPECT_EQ(p->ExpandHeaderText("%F"), Sjis(u"表.txt"));
}

// ---- rendering

// A page 400 pixels wide whose body holds `rows` rows of 20 pixels.
std::unique_ptr<TStringsPrinter> Printer() {
    auto p = engine::CreateComponent<TStringsPrinter>();
    // In this mode a row is drawn as one text piece, so the tests can count pieces as rows.
    p->SetPrintMode(pmBW);
    return p;
}

// Picks the body rows only, in drawing order; line numbers, headers and footers are recorded as
// Aligned and do not appear here.
std::vector<std::string> RowTexts(const test::TFakeCanvas& page) {
    return page.Texts(TDrawn::Text);
}

// A height of 60 holds three rows, so seven lines fill pages of 3, 3 and 1. With two columns a
// page takes six rows, which leaves one line for a second page.
TEST(StringsPrinterRender, FillsPagesAndColumnsInOrder) {
    auto p = Printer();
    TPrintLines lines = Lines({"1", "2", "3", "4", "5", "6", "7"});
    {
        TFakeDevice device(400, 60);
        ASSERT_TRUE(p->RenderPages(lines, device, u"", true));
        ASSERT_EQ(device.pages.size(), 3u);
        EXPECT_EQ(RowTexts(device.pages[0]), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(RowTexts(device.pages[2]), (std::vector<std::string>{"7"}));
        EXPECT_EQ(device.open, 0);
    }
    p->SetColumnCount(2);
    // Without a gap each column is exactly half of 400 pixels, which puts the right column at x =
    // 200.
    p->SetColumnSpace(0);
    TFakeDevice device(400, 60);
    ASSERT_TRUE(p->RenderPages(lines, device, u"", true));
    ASSERT_EQ(device.pages.size(), 2u);
    const std::vector<TDrawn>& drawn = device.pages[0].drawn;
    std::vector<std::pair<int, int>> at;
    for (const TDrawn& d : drawn)
        if (d.kind == TDrawn::Text) at.push_back({d.x, d.y});
    // The fourth row opens the right column at the top, not a new page.
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{
                      {0, 0}, {0, 20}, {0, 40}, {200, 0}, {200, 20}, {200, 40}}));
}

// The 170 pixels left for text hold 17 characters, so the line of 20 wraps into 17 and 3. That
// makes four rows but three numbers, and the current number stays at that of the last line, 12.
TEST(StringsPrinterRender, NumbersOnlyTheFirstRowOfEachLine) {
    auto p = Printer();
    p->SetLineNumber(true);
    p->SetFirstLineNumber(10);
    TFakeDevice device(200, 200);  // number area 10 x (1 + 2) = 30, text column 170
    ASSERT_TRUE(p->RenderPages(Lines({"short", std::string(20, 'x'), "end"}), device, u"", true));
    const TFakeCanvas& page = device.pages[0];
    EXPECT_EQ(page.Texts(TDrawn::Aligned), (std::vector<std::string>{"10:", "11:", "12:"}));
    EXPECT_EQ(RowTexts(page).size(), 4u);
    EXPECT_EQ(p->CurrentLineNumber(), 12);
}

TEST(StringsPrinterRender, LimitedLineRangeNumbersFromTheFirstLineNumber) {
    auto p = Printer();
    p->SetLineNumber(true);
    p->SetLineRangeOption(roLimited);
    p->SetStartLine(2);
    p->SetLastLine(3);
    TFakeDevice device(200, 200);
    ASSERT_TRUE(p->RenderPages(Lines({"a", "b", "c", "d"}), device, u"", true));
    EXPECT_EQ(RowTexts(device.pages[0]), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(device.pages[0].Texts(TDrawn::Aligned), (std::vector<std::string>{"1:", "2:"}));
}

// The body lies between 30 and 80, and those 50 pixels hold two whole rows of 20, so the third
// line moves to page two. %p is expanded for each page, hence "H 2" there.
TEST(StringsPrinterRender, HeaderAndFooterFrameTheBody) {
    auto p = Printer();
    p->SetHeader("H %p");
    p->SetHeaderAlign(haLeft);
    p->SetFooter("F");
    p->SetFooterAlign(haRight);
    TFakeDevice device(200, 110);  // header 30, two rows, footer from 80
    ASSERT_TRUE(p->RenderPages(Lines({"a", "b", "c"}), device, u"", true));
    ASSERT_EQ(device.pages.size(), 2u);
    EXPECT_EQ(device.pages[1].Texts(TDrawn::Aligned), (std::vector<std::string>{"H 2", "F"}));
    const std::vector<TDrawn>& d = device.pages[0].drawn;
    auto first =
        std::find_if(d.begin(), d.end(), [](const TDrawn& x) { return x.kind == TDrawn::Text; });
    EXPECT_EQ(first->y, 30);
}

TEST(StringsPrinterRender, AnEmptyTextRendersOnePageWithItsHeader) {
    auto p = Printer();
    p->SetHeader("H");
    p->SetHeaderAlign(haCenter);
    TFakeDevice device(200, 200);
    ASSERT_TRUE(p->RenderPages(TPrintLines(), device, u"", true));
    ASSERT_EQ(device.pages.size(), 1u);
    EXPECT_EQ(device.pages[0].Texts(TDrawn::Aligned), std::vector<std::string>{"H"});
    EXPECT_TRUE(RowTexts(device.pages[0]).empty());
}

// The layout is checked before anything is drawn, and a page that is too low reports the same
// error as one that is too narrow. No page may be left open after a refusal.
TEST(StringsPrinterRender, ALayoutThatHoldsNoCharacterOrRowIsRefused) {
    struct TCase {
        const char* name;
        int width, height, columns, marginLeft;
    };
    for (const TCase& c : std::vector<TCase>{{"three columns on a narrow page", 100, 200, 3, 0},
                                             {"margins wider than the page", 300, 200, 1, 30},
                                             {"a page lower than a row", 200, 10, 1, 0}}) {
        auto p = Printer();
        p->SetColumnCount(c.columns);
        p->SetMarginLeft(c.marginLeft);
        TFakeDevice device(c.width, c.height);
        EXPECT_FALSE(p->RenderPages(Lines({"text"}), device, u"", true)) << c.name;
        EXPECT_EQ(p->LastError(), kPrintLayoutTooNarrow) << c.name;
        EXPECT_EQ(device.open, 0) << c.name;
    }
}

// Cancelling also returns false, but with an empty LastError; that is how a caller tells it from a
// failure. The page in progress must still be closed.
TEST(StringsPrinterRender, CancelStopsAtTheNextRow) {
    auto p = Printer();
    TFakeDevice device(200, 200);
    test::TFakeProgress progress;
    progress.cancelAt = 1;
    EXPECT_FALSE(p->RenderPages(Lines({"a", "b", "c"}), device, u"", true, &progress));
    EXPECT_TRUE(p->LastError().empty());
    EXPECT_EQ(device.open, 0);
}

// Without %P in the header or footer, CountPages succeeds at once and the total stays 0. With it,
// five lines at two rows a page give three pages.
TEST(StringsPrinterRender, PageCountRunsOnlyForTheTotalKeyword) {
    auto p = Printer();
    const TPrintLines lines = Lines({"1", "2", "3", "4", "5"});
    {
        TFakeDevice scratch(200, 40);
        ASSERT_TRUE(p->CountPages(lines, scratch));
        EXPECT_TRUE(scratch.pages.empty());
        EXPECT_EQ(p->TotalPages(), 0);
    }
    p->SetFooter("%p / %P");  // counts even while the footer is not shown
    TFakeDevice scratch(200, 40);
    ASSERT_TRUE(p->CountPages(lines, scratch));
    EXPECT_EQ(p->TotalPages(), 3);
    EXPECT_EQ(p->ExpandHeaderText("%P"), "3");
}

// The text pieces the first page of "SELECT a FROM t" draws in a print mode.
std::vector<TDrawn> SqlPieces(TStringsPrinterPrintMode mode, int width = 400) {
    // Built once and shared by all calls. The printer is given a plain pointer, so the fountain
    // must outlive each printer made here, which static storage ensures.
    static auto fountain = colouring::CreateBuiltInFountain(colouring::ftSQL);
    auto p = Printer();
    p->SetFountain(fountain.get());
    p->SetPrintMode(mode);
    p->SetWordBreak(false);
    // Navy is neither the black of the plain modes nor the keyword's colour, so a piece's colour
    // shows where it came from.
    p->Font().SetColor(platform::clNavy);
    // A height of 100 holds five rows. Even at a width of 30 the 15 characters need exactly five
    // rows of three, so reading the first page alone misses nothing.
    TFakeDevice device(width, 100);
    EXPECT_TRUE(p->RenderPages(Lines({"SELECT a FROM t"}), device, u"", true));
    std::vector<TDrawn> pieces;
    for (const TDrawn& d : device.pages[0].drawn)
        if (d.kind == TDrawn::Text) pieces.push_back(d);
    return pieces;
}

TEST(StringsPrinterRender, PrintModesColourOrEmboldenTheFountainsTokens) {
    const std::vector<TDrawn> colour = SqlPieces(pmColorToken);
    ASSERT_EQ(colour.size(), 4u);  // the blanks are no tokens
    EXPECT_EQ(colour[0].text, "SELECT");
    EXPECT_NE(colour[0].color, platform::clNavy);  // the keyword has a colour of its own
    std::vector<int> at;
    for (const TDrawn& d : colour) at.push_back(d.x);
    EXPECT_EQ(at, (std::vector<int>{0, 70, 90, 140}));  // each token where its bytes begin

    // The list has the same four tokens in the same order as the colour run, so the two can be
    // compared index by index.
    const std::vector<TDrawn> bwStyle = SqlPieces(pmBWFontStyle);
    ASSERT_EQ(bwStyle.size(), 4u);
    for (std::size_t i = 0; i < bwStyle.size(); ++i) {
        EXPECT_EQ(bwStyle[i].color, platform::clBlack);
        EXPECT_EQ(bwStyle[i].bkColor, platform::clWhite);
        EXPECT_EQ(bwStyle[i].style, colour[i].style);  // emphasis stays, colour goes
    }
    // These modes ignore the tokens and draw the row in one piece: pmBW forces black, while
    // pmThreeColor keeps the font's own colour.
    for (auto [mode, color] : std::vector<std::pair<TStringsPrinterPrintMode, platform::TColor>>{
             {pmBW, platform::clBlack}, {pmThreeColor, platform::clNavy}}) {
        const std::vector<TDrawn> whole = SqlPieces(mode);
        ASSERT_EQ(whole.size(), 1u) << mode;
        EXPECT_EQ(whole[0].text, "SELECT a FROM t");
        EXPECT_EQ(whole[0].color, color) << mode;
    }
}

// Colour belongs to the token, not to the row: "ECT" alone is no keyword, but it must keep the
// colour found for "SELECT" before the cut.
TEST(StringsPrinterRender, ATokenCutByTheColumnKeepsItsColour) {
    const platform::TColor keyword = SqlPieces(pmColorToken)[0].color;
    const std::vector<TDrawn> rows = SqlPieces(pmColorToken, 30);  // three characters a row
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "SEL");
    EXPECT_EQ(rows[0].color, keyword);
    EXPECT_EQ(rows[1].text, "ECT");
    EXPECT_EQ(rows[1].color, keyword);
}

// Odd and even go by the page number shown, not by the index. With a first number of 2, index 0 is
// page 2 and counts as even. For the range 2 to 5, indexes 1 to 4 qualify, and the odd numbers 3
// and 5 leave indexes 2 and 4.
TEST(StringsPrinterPages, OneNumberRuleForRangeOddEvenAndHeader) {
    struct TCase {
        const char* name;
        TStringsPrinterRangeOption range;
        int start, last, first;
        TStringsPrinterPageOption option;
        std::vector<int> printedIndexes;  // of 6 rendered pages
    };
    const std::vector<TCase> cases = {
        {"all pages", roWhole, 1, 32767, 1, poBoth, {0, 1, 2, 3, 4, 5}},
        {"range 3 to 4", roLimited, 3, 4, 1, poBoth, {2, 3}},
        {"odd numbers", roWhole, 1, 32767, 1, poOdd, {0, 2, 4}},
        {"even numbers", roWhole, 1, 32767, 1, poEven, {1, 3, 5}},
        {"even numbers from 2", roWhole, 1, 32767, 2, poEven, {0, 2, 4}},
        {"odd pages of a range", roLimited, 2, 5, 1, poOdd, {2, 4}},
    };
    for (const TCase& c : cases) {
        auto p = Printer();
        p->SetRangeOption(c.range);
        p->SetStartPage(c.start);
        p->SetLastPage(c.last);
        p->SetFirstPageNumber(c.first);
        p->SetPageOption(c.option);
        std::vector<int> printed;
        // PagePrinted needs only the settings, so it can be asked without rendering a page first.
        for (int i = 0; i < 6; ++i)
            if (p->PagePrinted(i)) printed.push_back(i);
        EXPECT_EQ(printed, c.printedIndexes) << c.name;
    }
}

// Rendering ignores the page range: all four pages are produced, and PagePrinted decides
// separately which of them go out. Numbers therefore count from the first rendered page, and index
// 2 shows 3 instead of starting again at 1.
TEST(StringsPrinterPages, ARangeFromPageThreeShowsThreeOnItsFirstPage) {
    auto p = Printer();
    p->SetRangeOption(roLimited);
    p->SetStartPage(3);
    p->SetHeader("%p");
    p->SetHeaderAlign(haLeft);
    TFakeDevice device(200, 60);  // one row a page below the header
    ASSERT_TRUE(p->RenderPages(Lines({"1", "2", "3", "4"}), device, u"", true));
    ASSERT_EQ(device.pages.size(), 4u);
    EXPECT_EQ(device.pages[2].Texts(TDrawn::Aligned), std::vector<std::string>{"3"});
    EXPECT_EQ(p->PageNumberOf(2), 3);
}

}  // namespace
}  // namespace tev::tools
