// Indentation: Return with its indentation, Shift+Return, Back Space back to an outer level,
// and indenting and unindenting the lines of a selection, each one undo step.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

// Feeds Return, Back Space, Tab and Space through Type and compares the resulting text, caret and
// selection with literal expectations. Each test sets the text first, then the options and the
// caret or selection, because the key acts on whatever state it finds. Columns are display columns
// counted from zero: a tab runs to the next tab stop and a full-width character takes two. Undo is
// checked by one Undo call that must bring the earlier text back.
class EditorIndentTest : public EditorTest {
protected:
    // Every expectation below is worked out for tab stops 4 columns apart; another width would
    // change most of the literals.
    void SetUp() override { editor->Caret().SetTabSpaceCount(4); }
    void ExpectCaret(int row, int col) {
        EXPECT_EQ(editor->Row(), row);
        EXPECT_EQ(editor->Col(), col);
    }
};

// One press of Return: text and caret before, the four indentation options, then text and caret
// after. The first position is a screen row and column, whereas caretRow and caretCol count whole
// text lines, which differs once a line is wrapped.
struct TReturnCase {
    const char* name;
    std::u16string text;
    int row, col;
    bool autoIndent, tabIndent, copyIndent, prevSpaceIndent;
    std::u16string result;
    int caretRow, caretCol;
};

TEST_F(EditorIndentTest, ReturnIndentsTheNewLine) {
    // The new line gets the smaller of the line's indentation and the caret's column: at column 2
    // of "    abc" two spaces are added before the two that move down, which makes four again. In
    // the wrapped case row 1, column 3 is offset 20 + 3 = 23 of the line, so the break falls after
    // "  012345678901234567890".
    const TReturnCase cases[] = {
        {"as the line", u"    abc", 0, 5, true, false, false, false, u"    a\r\n    bc", 1, 4},
        {"no deeper than the caret in the indentation", u"    abc", 0, 2, true, false, false, false,
         u"  \r\n    abc", 1, 2},
        {"without automatic indent", u"    abc", 0, 7, false, false, false, false, u"    abc\r\n",
         1, 0},
        {"written with tabs", u"      x", 0, 7, true, true, false, false, u"      x\r\n\t  ", 1, 6},
        {"copied tabs as they are", u"\t\tx", 0, 9, true, false, true, false, u"\t\tx\r\n\t\t", 1,
         8},
        // Four columns of "\t\t\t　" are one tab: the bytes of the indentation do not count,
        // and the full-width space is never cut in half.
        {"copied by width, not bytes", u"\t\t\t　x", 0, 4, true, false, true, false,
         u"\t\r\n\t\t\t　x", 1, 4},
        {"copied whole characters only", u"\t　x", 0, 6, true, false, true, false, u"\t　\r\n\t　x",
         1, 6},
        {"from the line above an empty one", u"  a\r\n\r\nb", 1, 0, true, false, false, true,
         u"  a\r\n\r\n  \r\nb", 2, 2},
        {"of the line when on a continuation row", u"  0123456789012345678901234", 1, 3, true,
         false, false, false, u"  012345678901234567890\r\n  1234", 1, 2},
    };
    // The cases share one editor, so every option is set again on each pass, to false as well as
    // to true; a value left out would leak in from the case before.
    for (const TReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Word wrap is chosen by the case's name. Renaming the continuation case without that word
        // would run it unwrapped, where its row 1 does not exist.
        if (std::string_view(c.name).find("continuation") != std::string_view::npos)
            WrapAt(20);
        else
            editor->SetWordWrap(false);
        SetText(Sjis(c.text));
        editor->Caret().SetAutoIndent(c.autoIndent);
        editor->Caret().SetTabIndent(c.tabIndent);
        editor->Caret().SetPrevSpaceIndent(c.prevSpaceIndent);
        editor->SetCopyIndent(c.copyIndent);
        editor->SetRowCol(c.row, c.col);
        // Guards against a caret that could not be put at the wanted column, for instance in the
        // middle of a wide character. A failure here ends the whole test, including the cases
        // still to come.
        ASSERT_EQ(editor->Col(), c.col);
        Type("\r");
        EXPECT_EQ(Text(), Sjis(c.result));
        EXPECT_EQ(editor->CaretLineCol() - 1, c.caretCol);
        EXPECT_EQ(editor->RowToLine(editor->Row()), c.caretRow);
        // The line break and the indentation must go together; an undo that took only one of them
        // would leave stray blanks or a stray line.
        editor->Undo();
        EXPECT_EQ(Text(), Sjis(c.text)) << "one undo step";
    }
}

// The caret stands after "ab", yet the line is not split there. The new line takes the four blanks
// of the line below it, and the caret ends behind them.
TEST_F(EditorIndentTest, ShiftReturnInsertsAnIndentedEmptyLineAboveAndLeavesTheLineAlone) {
    SetText("x\r\n    abc");
    editor->SetRowCol(1, 6);
    Type("\r", platform::ssShift);
    EXPECT_EQ(Text(), "x\r\n    \r\n    abc");
    ExpectCaret(1, 4);
}

// The row after a final line break is empty but real, and so is the single row of an empty text.
// Return must add a break in both places and move the caret down one row.
TEST_F(EditorIndentTest, ReturnAfterTheLastLineBreakAddsALineBreak) {
    SetText("a\r\n");
    editor->SetRowCol(1, 0);
    Type("\r");
    EXPECT_EQ(Text(), "a\r\n\r\n");
    ExpectCaret(2, 0);
    SetText("");
    Type("\r");
    EXPECT_EQ(Text(), "\r\n");
    ExpectCaret(1, 0);
}

// "cd" is removed and the break inserted as one change. The selection is made anew before
// Shift+Return, so that the second half does not depend on what Undo leaves selected.
TEST_F(EditorIndentTest, ReturnOverASelectionReplacesItInOneUndoStep) {
    SetText("abcdef");
    Select(0, 2, 0, 4);
    Type("\r");
    EXPECT_EQ(Text(), "ab\r\nef");
    editor->Undo();
    EXPECT_EQ(Text(), "abcdef");
    Select(0, 2, 0, 4);
    Type("\r", platform::ssShift);
    EXPECT_EQ(Text(), "abcdef") << "Shift+Return leaves a selection alone";
}

// The outer level comes from a less indented line above: from 8 columns Back Space goes to the 4
// of "    foo". At 4 nothing above is shallower, so the next press goes to column zero.
TEST_F(EditorIndentTest, BackSpaceInTheIndentationGoesBackToTheOuterLevel) {
    SetText("    foo\r\n        ");
    editor->SetRowCol(1, 8);
    Type("\b");
    EXPECT_EQ(Text(), "    foo\r\n    ");
    ExpectCaret(1, 4);
    Type("\b");
    EXPECT_EQ(Text(), "    foo\r\n");
    ExpectCaret(1, 0);

    // Two tabs reach column 8 and the level above is 2. No whole number of tabs gives 2 columns,
    // so the tabs are replaced by two spaces.
    SetText("  x\r\n\t\tbar");
    editor->SetRowCol(1, 8);
    Type("\b");
    EXPECT_EQ(Text(), "  x\r\n  bar") << "a tab cut by the level leaves spaces";
    ExpectCaret(1, 2);

    // With the option off one press takes a single character, which leaves seven of the eight
    // spaces.
    editor->Caret().SetBackSpaceUnIndent(false);
    SetText("    foo\r\n        ");
    editor->SetRowCol(1, 8);
    Type("\b");
    EXPECT_EQ(Text(), "    foo\r\n       ");
}

// The selection ends at row 3, column 0, so "c" has no selected character and must keep its place.
// The first half relies on empty rows being skipped by the settings the test starts with.
TEST_F(EditorIndentTest, TabIndentsTheLinesOfASelectionButNotALineReachedOnlyAtColumnZero) {
    SetText("a\r\n\r\n  b\r\nc\r\nd");
    Select(0, 0, 3, 0);
    Type("\t");
    EXPECT_EQ(Text(), "\ta\r\n\r\n\t  b\r\nc\r\nd") << "empty lines stay empty";
    EXPECT_TRUE(editor->GetSelected());
    // The selection begins before the new tab, not after it, so that a second Tab would act on the
    // same lines.
    EXPECT_EQ(editor->GetSelText(), "\ta\r\n\r\n\t  b\r\n") << "the selection keeps its lines";
    editor->Undo();
    EXPECT_EQ(Text(), "a\r\n\r\n  b\r\nc\r\nd");

    editor->Caret().SetSoftTab(true);
    // Now the empty row counts as well and gets four spaces of its own.
    editor->SetSkipEmptyRowIndent(false);
    Select(0, 0, 3, 0);
    Type("\t");
    EXPECT_EQ(Text(), "    a\r\n    \r\n      b\r\nc\r\nd") << "tab steps in spaces";
}

// Mode 0 adds a tab's width in spaces, mode 1 a single space and mode 2 a tab character. The
// selection ends at column 1 of the second row, so that row is included, while "c" lies outside.
TEST_F(EditorIndentTest, SpaceIndentsBySpaceIndentMode) {
    const std::pair<int, const char*> modes[] = {
        {0, "    a\r\n     b\r\nc"}, {1, " a\r\n  b\r\nc"}, {2, "\ta\r\n\t b\r\nc"}};
    for (const auto& [mode, expected] : modes) {
        SCOPED_TRACE(mode);
        editor->SetSpaceIndentMode(mode);
        SetText("a\r\n b\r\nc");
        Select(0, 0, 1, 1);
        Type(" ");
        EXPECT_EQ(Text(), expected);
    }
}

// The first row loses one of its two tabs. Six spaces narrow to the stop at 4, and four spaces,
// already on a stop, go down to 0. The row with "w" is reached only at column zero and is left
// out.
TEST_F(EditorIndentTest, ShiftTabTakesOneTabOrNarrowsSpacesToThePreviousTabStop) {
    SetText("\t\tx\r\n      y\r\n    z\r\nw");
    Select(0, 1, 3, 0);
    Type("\t", platform::ssShift);
    EXPECT_EQ(Text(), "\tx\r\n    y\r\nz\r\nw");
    ExpectCaret(3, 0);
    EXPECT_EQ(editor->SelStartCol(), 0) << "the start inside the removed tab stays at the line";
}

// Thirty letters wrapped at 20 fill rows 0 and 1, and "b" is row 2. All three rows are selected,
// but only two tabs may appear, one for each text line; a tab at the wrap would land in the middle
// of the letters.
TEST_F(EditorIndentTest, ContinuationRowsAreNeverIndentedByThemselves) {
    WrapAt(20);
    SetText(std::string(30, 'a') + "\r\nb");
    ASSERT_EQ(editor->RowCount(), 3);
    Select(0, 0, 2, 1);
    Type("\t");
    EXPECT_EQ(Text(), "\t" + std::string(30, 'a') + "\r\n\tb");
}

// The box spans columns 2 to 4 of two rows. The space goes in at column 2 of each and replaces
// nothing, and "ij" below the box is not touched.
TEST_F(EditorIndentTest, ABoxIndentsAtItsLeftEdge) {
    SetText("ab cd\r\nef gh\r\nij");
    editor->SetSelectionMode(true);
    Select(0, 2, 1, 4);
    Type(" ");
    EXPECT_EQ(Text(), "ab  cd\r\nef  gh\r\nij") << "the blank at the edge one column wider";
    EXPECT_TRUE(editor->GetSelected());
}

// The space ends at column 1, the tab runs on to column 4 and the full-width space adds two, which
// makes 6. Empty text gives -1 and not 0, so code that compares depths must expect it.
TEST_F(EditorIndentTest, LeadingBlanksAreMeasuredInColumns) {
    EXPECT_EQ(editor->LeadingBlankColumns(""), -1);
    EXPECT_EQ(editor->LeadingBlankColumns(" \t" + Sjis(u"　") + "x"), 6);
    EXPECT_EQ(editor->LeadingBlankColumns("   "), 3);
    EXPECT_EQ(editor->GetLeadingBlanks(Sjis(u"　 あ")), Sjis(u"　 "));
    // Six columns written with tabs are one tab for the first four and two spaces for the rest.
    editor->Caret().SetTabIndent(true);
    EXPECT_EQ(editor->IndentString(6), "\t  ");
}

}  // namespace
}  // namespace tev::engine::testing
