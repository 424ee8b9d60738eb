/*
 * Checks the editor helper functions in two ways. The plain tests pass numbers and flags straight
 * to functions that return a row, a row count or a short text, often through a table of cases. The
 * fixture tests build a real editor on a fake surface, assign text, place a caret or selection,
 * run one command and compare the whole text, caret or selection afterwards. Several tests run a
 * second command on the state left by the first, so the order of their steps matters.
 */
#include "shell/EditorHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "editorctl/KestoEditors2.h"
#include "foundation/CharCode.h"

namespace tev::shell {
namespace {

namespace fnd = tev::foundation;

// A target of 10 gives 7, three less; 1 and 200 would fall outside 100 rows and stop at 0 and 99.
TEST(EditorPlaces, RowsNearTheTopAndCentredTopRowsOfTheCompareView) {
    EXPECT_EQ(NearTopRow(1, 100), 0);
    EXPECT_EQ(NearTopRow(10, 100), 7);
    EXPECT_EQ(NearTopRow(200, 100), 99);
    EXPECT_EQ(CenteredTopRow(20, 18), 0);
    EXPECT_EQ(CenteredTopRow(20, 19), 9);
}

// With scroll 2 the page value picks a share of the 21 rows: 1 gives 21, 2 gives 31 (one and a
// half, rounded down), 3 gives 42 and 4 gives 10 (half, rounded down). Scroll 1 takes the rows
// setting, and scroll 0 ignores it and takes the final argument, 3.
TEST(EditorPlaces, AWheelStepScrollsTheRowsTheSettingsSay) {
    struct Case {
        int scroll, rows, page, result;
    } cases[] = {
        {1, 5, 0, 5}, {2, 0, 1, 21}, {2, 0, 2, 31}, {2, 0, 3, 42}, {2, 0, 4, 10}, {0, 5, 1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WheelScrollRows(c.scroll, c.rows, c.page, 21, 3), c.result)
            << c.scroll << " " << c.page;
}

// A closed input method gives "A" and no hint whatever its bits. The extra 0x10 bit must not
// disturb the match for 11, and a combination without its own mark, such as 1, falls back to "ON".
TEST(EditorPlaces, TheInputMethodsModeShowsItsMarkAndHint) {
    struct Case {
        bool open;
        unsigned bits;
        const char16_t* mark;
        const char16_t* hint;
    } cases[] = {
        {false, 9, u"A", u""},
        {true, 0, u"A", u"半角英数の入力"},
        {true, 3, u"ｱ", u"半角カタカナの入力"},
        {true, 8, u"Ａ", u"全角英数の入力"},
        {true, 9, u"あ", u"全角ひらがなの入力"},
        {true, 11, u"ア", u"全角カタカナの入力"},
        {true, 11 | 0x10, u"ア", u"全角カタカナの入力"},
        {true, 1, u"ON", u""},
    };
    for (const Case& c : cases) {
        const TImeModeText t = ImeModeText(c.open, c.bits);
        EXPECT_EQ(t.mark, c.mark) << c.bits;
        EXPECT_EQ(t.hint, c.hint) << c.bits;
    }
}

TEST(EditorPlaces, ARowShowsItsLowestNumberedBookmark) {
    EXPECT_EQ(BookmarkNumberText(0), u"");
    EXPECT_EQ(BookmarkNumberText(1u << 3 | 1u << 7), u"3");
    EXPECT_EQ(BookmarkNumberText(1u << 12), u"") << "a compare mark is no bookmark";
}

class LineEditTest : public ::testing::Test {
protected:
    LineEditTest() {
        colouring::RegisterEditorFountain();
        editor = engine::TEditor::Create<editorctl::TKestoEditors2>();
        editor->SetSurface(&surface);
    }
    void Select(int r1, int c1, int r2, int c2) {
        editor->SetRowCol(r1, c1);
        editor->StartSelection();
        editor->SetRowCol(r2, c2);
        editor->ExtendSelection();
    }
    std::string Text() const { return editor->Lines().GetTextStr(); }

    // Declared before the editor, which holds its address, so that it is destroyed after the
    // editor.
    platform::TFakeSurface surface;
    std::unique_ptr<editorctl::TKestoEditors2> editor;
};

TEST_F(LineEditTest, CommentMarkersGoOnTheSelectedLinesAsOneUndoStep) {
    editor->AssignText("select 1\r\n--done\r\nfrom t\r\nwhere x");
    // A selection ending at column 0 does not take in that line, so row 2 stays unmarked; row 1
    // already has a marker and gets no second one.
    Select(0, 2, 2, 0);  // ends where the third line begins
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "--select 1\r\n--done\r\nfrom t\r\nwhere x");
    editor->Undo();
    EXPECT_EQ(Text(), "select 1\r\n--done\r\nfrom t\r\nwhere x");

    Select(1, 0, 3, 2);
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "select 1\r\n--done\r\n--from t\r\n--where x");
    // Uncommenting also strips the marker "--done" had from the start, and leaves the unmarked
    // first row as it is.
    Select(0, 0, 3, 4);
    UncommentSqlLines(*editor);
    EXPECT_EQ(Text(), "select 1\r\ndone\r\nfrom t\r\nwhere x");
}

TEST_F(LineEditTest, WithoutASelectionTheCaretsLineIsChangedAndTheCaretStays) {
    editor->AssignText("one\r\ntwo\r\nthree");
    editor->SetRowCol(1, 2);
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "one\r\n--two\r\nthree");
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 2);
}

// Space, tab and full-width space all count as blanks. In the second row the double-byte letter
// ends the search, so the "b" after it is not changed instead.
TEST_F(LineEditTest, ALinesFirstLetterChangesCaseAfterItsBlanksButNoDoubleByteCharacter) {
    editor->AssignText(fnd::WideToSJIS(u" \t　select\r\nＡbc\r\nfrom"));
    Select(0, 0, 2, 4);
    ChangeLineInitialCase(*editor, true);
    EXPECT_EQ(Text(), fnd::WideToSJIS(u" \t　Select\r\nＡbc\r\nFrom"));
    ChangeLineInitialCase(*editor, false);
    EXPECT_EQ(Text(), fnd::WideToSJIS(u" \t　select\r\nＡbc\r\nfrom"));
}

TEST_F(LineEditTest, AReadOnlyEditorIsLeftAlone) {
    editor->AssignText("x");
    editor->SetReadOnly(true);
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "x");
}

TEST_F(LineEditTest, AJumpBringsTheLineIntoTheTextAndTheMiddleOfTheView) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line\r\n";
    editor->AssignText(text);
    // Line and column count from 1 here but from 0 in the editor, hence 59 and 2.
    JumpToLineCol(*editor, 60, 3);
    EXPECT_EQ(editor->Row(), 59);
    EXPECT_EQ(editor->Col(), 2);
    EXPECT_EQ(editor->TopRow(), std::max(59 - editor->VisibleRows() / 2, 0));
    // A line past the end lands on the last one.
    JumpToLineCol(*editor, 5000, 1);
    EXPECT_EQ(editor->Row(), editor->LineToRow(editor->Lines().Count() - 1));
}

TEST_F(LineEditTest, TheChosenKindsOfCharactersChangeWidthInTheSelectionAndStaySelected) {
    editor->AssignText(fnd::WideToSJIS(u"ab12ｱｲ!\r\nrest"));
    Select(0, 0, 1, 1);
    // Only the digits and the katakana are chosen, so "ab" and "!" keep their width.
    ConvertSelectedCharacters(*editor, true, TWidthChoice{false, true, false, true});
    EXPECT_EQ(Text(), fnd::WideToSJIS(u"ab１２アイ!\r\nrest"));
    // The converted text takes more bytes, yet the selection must still end after the "r", because
    // the next call works on it again.
    EXPECT_EQ(editor->GetSelText(), fnd::WideToSJIS(u"ab１２アイ!\r\nr"));
    ConvertSelectedCharacters(*editor, false, TWidthChoice{true, true, true, true});
    EXPECT_EQ(Text(), fnd::WideToSJIS(u"ab12ｱｲ!\r\nrest"));
}

TEST_F(LineEditTest, TheCursorCommandsStepTheCaretUnlessTheEditorIsReadOnly) {
    editor->AssignText("one two\r\nthree");
    editor->SetRowCol(0, 0);
    CursorMove(*editor, TCaretStep::Down, false);
    CursorMove(*editor, TCaretStep::Right, false);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 1);
    editor->SetRowCol(0, 0);
    CursorMove(*editor, TCaretStep::Right, true);
    EXPECT_GT(editor->Col(), 1) << "the Ctrl step goes by words";
    editor->SetReadOnly(true);
    // Row 0 has a row below it, so a caret that stays put shows the command was refused.
    CursorMove(*editor, TCaretStep::Down, false);
    EXPECT_EQ(editor->Row(), 0);
}

}  // namespace
}  // namespace tev::shell
