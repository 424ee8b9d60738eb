/*
 * Checks the editor of a compare view, where empty filler rows stand in for lines that only the
 * other side has. The fixture sets the text first and then gives each row its mark bits; those
 * bits decide whether a row is a filler, what kind of difference it shows and whether it gets a
 * line number. The tests then read the same rows through text and streams, copies, saves,
 * numbering, painting, navigation and editing. Most expectations come down to telling row indices,
 * which include fillers, from line numbers, which do not.
 */
#include "editorctl/compare/KestoDiffEditorEx.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "editorctl/KestoEditorFixture.h"
#include "editorctl/compare/KestoEditorSpOLEDiff.h"
#include "engine/editor/EditorResources.h"
#include "platform/core/NativeText.h"
#include "platform/core/StringList.h"

namespace tev::editorctl::testing {
namespace {

// The kinds use bits 10 to 13, clear of the bookmark bits set below (1u << 2, 1u << 7), so one row
// can hold a kind, a bookmark and the filler bit together.
constexpr std::uint16_t S = 1u << 10;  // alike
constexpr std::uint16_t A = 1u << 11;  // the kinds of difference
constexpr std::uint16_t B = 1u << 12;
constexpr std::uint16_t C = 1u << 13;
// A bit number, as SetHideBit takes it; F is the mask made from it, which goes into the row marks.
constexpr int kHide = 15;
constexpr std::uint16_t F = 1u << kHide;  // filler

struct TRowSpec {
    const char* text;
    std::uint16_t marks;
};

class DiffEditorTest : public KestoEditorTestT<TKestoDiffEditorEx> {
protected:
    DiffEditorTest() { editor->SetHideBit(kHide); }

    // Rows as the compare window leaves them; the last has no line break unless Ending (an
    // empty last row needs one to be a row at all).
    void Rows(const std::vector<TRowSpec>& rows, bool ending = false) {
        std::string text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text += rows[i].text;
            // Two rows "a" and "b" give "a\r\nb", or "a\r\nb\r\n" with ending. Without it an empty
            // last spec would leave no row to mark.
            if (i + 1 < rows.size() || ending) text += "\r\n";
        }
        SetText(text);
        // Marks are set by row index once the text is in place, so each spec has to fill exactly
        // one row; a wrapped text would shift the marks after it.
        for (std::size_t i = 0; i < rows.size(); ++i)
            editor->SetRowMarks(static_cast<int>(i), rows[i].marks);
    }

    // Two blocks of kind A (the second with a filler for a line only the other side has),
    // one of B with a filler, one of C right after it.
    void Compared() {
        Rows({{"one", S},
              {"two", A},
              {"three", A},
              {"", A | F},
              {"four", S},
              {"five", B},
              {"", B | F},
              {"six", C},
              {"seven", C}});
    }

    static constexpr const char* kReal = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven";
};

TEST_F(DiffEditorTest, FillerRowsLeaveNeitherTheTextNorItsStreamNorTheWholeRows) {
    Compared();
    EXPECT_EQ(editor->GetText(0), kReal);
    // The stream closes its last line even though the last row has no break, while GetText(0)
    // leaves it open.
    EXPECT_EQ(editor->GetTextStream(), std::string(kReal) + "\r\n");
    EXPECT_EQ(editor->GetTextStream(false), std::string(kReal) + "\r\n");
    EXPECT_EQ(editor->GetText(kDiffTextWhole),
              "one\r\ntwo\r\nthree\r\n\r\nfour\r\nfive\r\n\r\nsix\r\nseven");
    EXPECT_EQ(editor->GetTextAsStringList().Count(), 7);
}

TEST_F(DiffEditorTest, BookmarksOfTheStreamCountRealLines) {
    Compared();
    editor->SetRowMarks(4, S | (1u << 2));
    editor->SetRowMarks(8, C | (1u << 7));
    editor->GetTextStream(false);
    const std::array<int, 10> lines = editor->ShownBookmarkLines();
    // Row 4 has one filler above it and row 8 has two, so the lines counted from 0 are 4 - 1 = 3
    // and 8 - 2 = 6. A bookmark that is not set reads -1.
    EXPECT_EQ(lines[2], 3);
    EXPECT_EQ(lines[7], 6);
    EXPECT_EQ(lines[0], -1);
    EXPECT_EQ(GetEditorText(*editor), kReal);
}

TEST_F(DiffEditorTest, IndentingABlockLeavesItsFillersEmpty) {
    Compared();
    // With this option on, empty rows would be passed over anyway; switched off, only being a
    // filler keeps row 3 empty.
    editor->SetSkipEmptyRowIndent(false);
    // The selection ends at column 0 of row 5, so "five" lies outside the block and gets no tab.
    Select(1, 0, 5, 0);
    editor->IndentBlockTab();
    EXPECT_EQ(editor->GetText(kDiffTextWhole),
              "one\r\n\ttwo\r\n\tthree\r\n\r\n\tfour\r\nfive\r\n\r\nsix\r\nseven");
    EXPECT_EQ(editor->GetText(0), "one\r\n\ttwo\r\n\tthree\r\n\tfour\r\nfive\r\nsix\r\nseven");
}

TEST_F(DiffEditorTest, TextEndingsFollowTheRealLinesNotTheFillersAfterThem) {
    struct TCase {
        const char* what;
        std::vector<TRowSpec> rows;
        bool ending;
        // Affects GetText only: the second and third cases differ in nothing else, and their
        // streams both end in a line break.
        bool keepFinal;
        std::string text;
        std::string stream;
    } cases[] = {
        {"a filler after the last line adds no line break",
         {{"a", S}, {"b", S}, {"", F}},
         true,
         true,
         "a\r\nb",
         "a\r\nb\r\n"},
        {"a final line break stays", {{"a", S}, {"b", S}}, true, true, "a\r\nb\r\n", "a\r\nb\r\n"},
        {"a final line break goes when not kept",
         {{"a", S}, {"b", S}},
         true,
         false,
         "a\r\nb",
         "a\r\nb\r\n"},
        {"a real empty line before a filler stays a line",
         {{"a", S}, {"", S}, {"", F}},
         true,
         true,
         "a\r\n",
         "a\r\n\r\n"},
        {"a filler that was typed into is the user's text",
         {{"a", S}, {"typed", F}, {"b", S}},
         false,
         true,
         "a\r\ntyped\r\nb",
         "a\r\ntyped\r\nb\r\n"},
        {"only fillers leave nothing", {{"", F}, {"", F}}, true, true, "", ""},
    };
    // A row is left out only if it has the filler bit and no text, which is why "typed" survives.
    // Where fillers follow the last real line, the break before them is not taken for a final one:
    // "a", "b", filler gives "a\r\nb".
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rows(c.rows, c.ending);
        editor->SetKeepFinalLineBreak(c.keepFinal);
        EXPECT_EQ(editor->GetText(0), c.text);
        EXPECT_EQ(editor->GetTextStream(), c.stream);
    }
}

TEST_F(DiffEditorTest, CopiesAndSelectedLinesLeaveFillersOut) {
    Attach();
    Compared();
    struct TCase {
        const char* what;
        int r1, c1, r2, c2;
        bool box;
        // A dropped filler takes its line break along, so "ree" and "fo" are joined by one break,
        // not two. A box ends each of its rows with a break, the last included.
        std::string copy;
        // A stream that ends at column 0, or on a filler, adds an empty last piece to the list; a
        // box does not.
        std::vector<std::string> lines;
    } cases[] = {
        {"a stream over a filler", 2, 2, 4, 2, false, "ree\r\nfo", {"ree", "fo"}},
        {"a stream from a filler", 3, 0, 5, 0, false, "four\r\n", {"four", ""}},
        {"a stream ending on a filler",
         1,
         0,
         3,
         0,
         false,
         "two\r\nthree\r\n",
         {"two", "three", ""}},
        {"a box over fillers", 2, 0, 6, 3, true, "thr\r\nfou\r\nfiv\r\n", {"thr", "fou", "fiv"}},
        {"all of it",
         0,
         0,
         8,
         5,
         false,
         kReal,
         {"one", "two", "three", "four", "five", "six", "seven"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode has to be set before the selection is made, and it is reset at the end of the
        // round so that the next case starts from a plain stream.
        editor->SetSelectionMode(c.box);
        Select(c.r1, c.c1, c.r2, c.c2);
        editor->CopyToClipboard();
        EXPECT_EQ(surface.FakeClipboard().Text(), c.copy);
        EXPECT_EQ(editor->GetSelText(), c.copy);
        platform::TStringList lines;
        editor->GetSelectedLines(lines);
        std::vector<std::string> got;
        for (int i = 0; i < lines.Count(); ++i) got.push_back(lines[i]);
        EXPECT_EQ(got, c.lines);
        editor->CleanSelection();
        editor->SetSelectionMode(false);
    }
}

TEST_F(DiffEditorTest, SavingWritesTheRealLinesAndLeavesTheEditorsFileAlone) {
    test::TempFolder dir;
    Compared();
    const std::string path = dir / "right.txt";
    ASSERT_TRUE(editor->SaveAs(platform::NativeToWide(path), foundation::ccSJIS, foundation::lbLF,
                               true, true));
    // No break after "seven", since the last row has none; the save follows the text and not the
    // stream, which would add one.
    EXPECT_EQ(test::TempFolder::Read(path), "one\ntwo\nthree\nfour\nfive\nsix\nseven");
    EXPECT_TRUE(editor->FileName().empty());
    // Nothing was rewritten for the save: the rows stay lined up with the other side.
    EXPECT_EQ(editor->RowCount(), 9);
}

TEST_F(DiffEditorTest, OnlyRealMarkedLinesAreNumbered) {
    Compared();
    editor->SetRowMarks(8, 0);  // a row the window has not marked
    // The running count of numbered lines up to and including each row: a filler repeats the
    // number above it, and so does the unmarked row 8, leaving six numbered lines.
    const int expected[] = {1, 2, 3, 3, 4, 5, 5, 6, 6};
    const bool counted[] = {true, true, true, false, true, true, false, true, false};
    const TDiffRows rows = editor->Rows();
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(rows.IsCounted(r), counted[r]) << r;
        EXPECT_EQ(editor->CountedRowsThrough(r), expected[r]) << r;
    }
    struct TCase {
        // Numbers count from 0, so number 3 is "four" on row 4 and number 5 is "six" on row 7.
        // With six numbered lines, 6 is already out of range, and like -1 and 100 it falls back to
        // row 0.
        int number, row;
    } lines[] = {{0, 0}, {2, 2}, {3, 4}, {5, 7}, {6, 0}, {-1, 0}, {100, 0}};
    for (const TCase& c : lines) EXPECT_EQ(editor->RowOfLineNumber(c.number), c.row) << c.number;
    editor->SetRowCol(4, 0);
    EXPECT_EQ(editor->GetCaretLineNumber(), 3);
    EXPECT_EQ(editor->CaretLineNumber(), 4);
}

TEST_F(DiffEditorTest, RowsWrappedFromOneLongLineCarryOneNumber) {
    // Long enough to run over one row and short enough to fit in two, which with "b" makes three
    // rows.
    const std::string longLine(2100, 'x');
    editor->SetWordWrap(true);
    SetText(longLine + "\r\nb");
    ASSERT_EQ(editor->RowCount(), 3) << "a line past the widest wrap goes on in a second row";
    for (int r = 0; r < 3; ++r) editor->SetRowMarks(r, S);
    // All three rows carry a mark, yet the two rows of the long line count once, so "b" on row 2
    // is the second line.
    EXPECT_EQ(editor->CountedRowsThrough(2), 2);
    EXPECT_EQ(editor->RowOfLineNumber(1), 2);
    EXPECT_EQ(editor->GetText(0), longLine + "\r\nb");
}

TEST_F(DiffEditorTest, PaintedNumbersSkipFillersAndUnmarkedRows) {
    Attach();
    surface.SetSize(400, 400);
    Compared();
    editor->UpdateLeftbarColumn();
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    // The last number drawn left of the text on each row's line is the one that shows.
    std::map<int, std::string> shown;
    // Painting can draw more than once at the same height, and the map keeps the last text for
    // each. Its order by Y also puts the numbers in row order.
    for (const platform::TCanvasOp& op : surface.FakeCanvas().TextOps())
        if (op.From.X < editor->GetTextLeft()) shown[op.From.Y] = op.Text;
    std::vector<std::string> numbers;
    for (const auto& [y, text] : shown) {
        std::string t = text;
        // For a text of blanks alone find_first_not_of gives npos, and the erase then removes
        // everything, so a blanked number compares as "".
        t.erase(0, t.find_first_not_of(' '));
        numbers.push_back(t);
    }
    // Needed before the resize, which would pad a short list with empty strings that look like
    // unnumbered rows. Entries below the ninth row are cut off.
    ASSERT_GE(numbers.size(), 9u);
    numbers.resize(9);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "", "4", "5", "", "6", "7"}));
}

TEST_F(DiffEditorTest, RowsTakeTheColourOfTheirKind) {
    Compared();
    // Colour i belongs to mark bit 10 + i: 0x100 to alike rows, 0x101 to 0x103 to the three kinds.
    // A filler takes the colour of the kind it is marked with, and row 0, unmarked below, takes
    // the editor's own.
    for (int i = 0; i < 4; ++i) editor->SetDiffColor(i, 0x100 + i);
    editor->SetRowMarks(0, 0);
    const TColor expected[] = {editor->Color(), 0x101, 0x101, 0x101, 0x100,
                               0x102,           0x102, 0x103, 0x103};
    for (int r = 0; r < 9; ++r) EXPECT_EQ(editor->GetRowBkColor(r), expected[r]) << r;
}

TEST_F(DiffEditorTest, TheMarkBarShowsBookmarksButNotTheKindOfEachRow) {
    Attach();
    surface.SetSize(400, 400);
    editor->Imagebar().SetMarkWidth(10);
    Compared();
    editor->PutRowMark(4, 2);                                     // an alike row
    // Bit 14 shows as mark image 14 - 10 = 4. Row 7 also has its kind, bit 13, which must not add
    // an image of its own.
    editor->SetRowMarks(7, editor->GetRowMarks(7) | (1u << 14));  // and a further mark
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    std::vector<std::pair<int, const platform::TBitmap*>> images;
    for (const platform::TCanvasOp& op : surface.FakeCanvas().Ops)
        if (op.Kind == platform::TCanvasOp::opBitmap && op.From.X < editor->ImagebarWidth() &&
            op.From.Y >= editor->GetTopMargin())
            images.emplace_back((op.From.Y - editor->GetTopMargin()) / editor->RowHeight(),
                                op.Image);
    EXPECT_EQ(images, (std::vector<std::pair<int, const platform::TBitmap*>>{
                          {4, &engine::DefaultDigitImages().Image(2)},
                          {7, &engine::DefaultMarkImages().Image(4)}}))
        << "the kinds show as the rows' colours alone";
}

TEST_F(DiffEditorTest, NextDifferenceSkipsTheRestOfItsBlockAndPreviousGoesToABlockStart) {
    Compared();
    struct TCase {
        // The blocks are rows 1 to 3, 5 to 6 and 7 to 8; the last two touch but differ in kind, so
        // each has its own start. From inside a block, previous goes to that block's start (2 to
        // 1); from the start, to the block before (5 to 1), or to row 0 if there is none. Next
        // stays put when no block follows.
        int from, next, prev;
    } cases[] = {
        {0, 1, 0}, {1, 5, 0}, {2, 5, 1}, {3, 5, 1}, {4, 5, 1},
        {5, 7, 1}, {6, 7, 5}, {7, 7, 5}, {8, 8, 7},
    };
    for (const TCase& c : cases) {
        editor->SetRowCol(c.from, 2);
        editor->GotoNextDifference();
        EXPECT_EQ(editor->Row(), c.next) << "next from " << c.from;
        editor->SetRowCol(c.from, 2);
        editor->GotoPrevDifference();
        EXPECT_EQ(Caret(), std::make_pair(c.prev, 0)) << "previous from " << c.from;
    }
}

TEST_F(DiffEditorTest, GoingToALineShowsItThreeRowsBelowTheTop) {
    Attach();
    std::vector<TRowSpec> rows;
    std::vector<std::string> texts;
    // Filled completely before any pointer is taken: the row specs keep c_str() pointers, which a
    // growing vector would leave dangling.
    for (int i = 0; i < 80; ++i) texts.push_back("line" + std::to_string(i));
    // Rows 5, 15, 25 and so on have the filler bit alone. They hold text, but numbering goes by
    // the bit, so they get no number.
    for (int i = 0; i < 80; ++i)
        rows.push_back({texts[static_cast<std::size_t>(i)].c_str(), i % 10 == 5 ? F : S});
    Rows(rows);
    editor->SetTopRow(20);
    editor->GotoLineNumber(0);
    EXPECT_EQ(editor->TopRow(), 0);
    EXPECT_EQ(Caret(), std::make_pair(0, 0));
    editor->GotoLineNumber(50);  // six fillers lie above it
    EXPECT_EQ(editor->Row(), 56);
    EXPECT_EQ(editor->TopRow(), 53);
    // A negative number leaves the caret where it is, though RowOfLineNumber would turn it into
    // row 0.
    editor->GotoLineNumber(-1);
    EXPECT_EQ(editor->Row(), 56);
}

TEST_F(DiffEditorTest, ABlockReachedStandsInTheViewBelowRowsOfContext) {
    Attach();
    surface.SetSize(400, 400);
    std::vector<std::string> texts;
    std::vector<TRowSpec> rows;
    for (int i = 0; i < 200; ++i) texts.push_back("line" + std::to_string(i));
    // Blocks at rows 60, 64 (close below the first) and 150.
    for (int i = 0; i < 200; ++i)
        rows.push_back(
            {texts[static_cast<std::size_t>(i)].c_str(), i == 60 || i == 64 || i == 150 ? A : S});
    Rows(rows);
    const int visible = editor->VisibleRows();
    // Row 64 must fit into a view that starts at row 56, or the step that expects the view to stay
    // could not hold.
    ASSERT_GT(visible, 12);
    editor->SetRowCol(0, 0);
    editor->GotoNextDifference();
    EXPECT_EQ(editor->Row(), 60);
    EXPECT_EQ(editor->TopRow(), 56) << "not on the last visible row";
    editor->GotoNextDifference();
    EXPECT_EQ(editor->Row(), 64);
    EXPECT_EQ(editor->TopRow(), 56) << "a block already in view keeps the view";
    // Goes on to row 150 and so moves the view away; coming back to 64 then has to scroll, and the
    // top becomes 64 - 4 = 60.
    editor->GotoNextDifference();
    editor->GotoPrevDifference();
    EXPECT_EQ(editor->Row(), 64);
    EXPECT_EQ(editor->TopRow(), 60);
}

TEST_F(DiffEditorTest, PastingOverASelectionClearsTheMarksOfTheReplacedRows) {
    Attach();
    Compared();
    surface.FakeClipboard().SetText("X");
    Select(1, 0, 2, 5);
    editor->PasteFromClipboard();
    EXPECT_EQ(editor->ListString(1), "X");
    // The pasted row is neither alike nor different until it is marked again, while row 0, outside
    // the selection, keeps its mark.
    EXPECT_EQ(editor->GetRowMarks(1), 0);
    EXPECT_EQ(editor->GetRowMarks(0), S);
}

TEST_F(DiffEditorTest, SelectedRowCountCountsRealLinesOnly) {
    Compared();
    // Covers "three", a filler and "four"; row 5 is touched only at column 0 and does not count.
    // One column further, as below, brings "five" in.
    Select(2, 0, 5, 0);
    EXPECT_EQ(editor->GetSelRowCount(), 2);
    Select(2, 0, 5, 1);
    EXPECT_EQ(editor->GetSelRowCount(), 3);
}

TEST_F(DiffEditorTest, WrapSettingsGivenToTheViewStayApartFromItsRows) {
    engine::TEditorWrapOption option;
    option.SetWrapByte(40);
    editor->SetWrapOption(option);
    EXPECT_EQ(editor->GetWrapOption().WrapByte(), 40);
    // The rows keep the widest wrap, since wrapping them at 40 would break their pairing with the
    // other side's rows.
    EXPECT_EQ(editor->WrapOption().WrapByte(), engine::TEditorWrapOption::kMaxWrapByte);
}

using OleDiffEditorTest = KestoEditorTestT<TKestoEditorSpOLEDiff>;

TEST_F(OleDiffEditorTest, ADraggedSelectionCarriesNoFiller) {
    // This fixture is the plain template and not DiffEditorTest, so the filler bit has to be named
    // here before row 1 can count as a filler.
    editor->SetHideBit(kHide);
    SetText("a\r\n\r\nb");
    editor->SetRowMarks(0, S);
    editor->SetRowMarks(1, F);
    editor->SetRowMarks(2, S);
    Select(0, 0, 2, 1);
    EXPECT_EQ(editor->GetSelText(), "a\r\nb");
}

}  // namespace
}  // namespace tev::editorctl::testing
