/*
 * Checks the editor helpers in two groups: plain calculations that need numbers alone, and
 * commands run on a TKestoEditors2 attached to a TFakeSurface. gtest builds a new fixture for each
 * LineEditTest, so text, clipboard and focus do not leak between tests, though the cases of one
 * table share an editor and must reset what they change. An edit test typically lays a text with
 * Start, places the caret or a selection, runs one helper, and compares text, caret and selection.
 * ExpectOneUndoStepBackTo then closes the case, and it relies on Start having emptied the undo
 * history. Japanese text is held as Shift-JIS bytes, so columns count bytes, not characters.
 */
#include "shell/window/EditorHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "colouring/EditorFountain.h"
#include "colouring/languages/CppFountain.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "common/FakeSurface.h"
#include "editorctl/document/KestoEditors2.h"
#include "foundation/CharCode.h"
#include "prefs/model/SettingsVars.h"

namespace tev::shell {
namespace {

namespace fnd = tev::foundation;

TEST(EditorPlaces, RowsNearTheTopAndCentredTopRowsOfTheCompareView) {
    // The result is three less than the first argument, kept within 0 and the second argument less
    // one: 10 gives 7, 1 would fall below zero and gives 0, and 200 would give 197 but stops at
    // 99.
    EXPECT_EQ(NearTopRow(1, 100), 0);
    EXPECT_EQ(NearTopRow(10, 100), 7);
    EXPECT_EQ(NearTopRow(200, 100), 99);
    // Centring sets in at a threshold: with 20 as the first argument, 18 leaves the top row at 0,
    // while 19 gives 19 - 20 / 2 = 9.
    EXPECT_EQ(CenteredTopRow(20, 18), 0);
    EXPECT_EQ(CenteredTopRow(20, 19), 9);
}

TEST(EditorPlaces, AWheelStepScrollsTheRowsTheSettingsSay) {
    // The scroll setting picks the source of the row count: 1 takes the fixed rows, 2 takes a
    // share of the 21 visible rows, and 0 falls back to the last argument, here 3. Page values 1
    // to 4 mean one page, one and a half, two and a half of one, in whole rows: 21, 31, 42 and 10.
    struct Case {
        int scroll, rows, page, result;
    } cases[] = {
        {1, 5, 0, 5}, {2, 0, 1, 21}, {2, 0, 2, 31}, {2, 0, 3, 42}, {2, 0, 4, 10}, {0, 5, 1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WheelScrollRows(c.scroll, c.rows, c.page, 21, 3), c.result)
            << c.scroll << " " << c.page;
}

TEST(EditorPlaces, TheInputMethodsModeShowsItsMarkAndHint) {
    // A closed input method shows "A" without a hint whatever its bits are, which is why the first
    // case passes 9. The bit 0x10 makes no difference, so 11 | 0x10 reads like 11. A combination
    // without a mark of its own, such as 1 alone, falls back to "ON" with an empty hint.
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
    // Bits 3 and 7 are both set, and the lower one wins. Bit numbers are the bookmark numbers, so
    // the text is "3".
    EXPECT_EQ(BookmarkNumberText(1u << 3 | 1u << 7), u"3");
    EXPECT_EQ(BookmarkNumberText(1u << 12), u"") << "a compare mark is no bookmark";
}

class LineEditTest : public ::testing::Test {
protected:
    LineEditTest() {
        // Registration comes before the editor is created, and the surface is attached before a
        // test touches the caret, the clipboard or the focus.
        colouring::RegisterEditorFountain();
        editor = engine::TEditor::Create<editorctl::TKestoEditors2>();
        editor->SetSurface(&surface);
    }
    // Leaves the caret at (r2, c2) with the anchor at (r1, c1). StartSelection has to come between
    // the two moves, since it fixes the anchor where the caret stands at that moment. In box mode
    // the same two points are opposite corners.
    void Select(int r1, int c1, int r2, int c2) {
        editor->SetRowCol(r1, c1);
        editor->StartSelection();
        editor->SetRowCol(r2, c2);
        editor->ExtendSelection();
    }
    // Returns the raw Shift-JIS bytes with their line breaks, so expected texts with Japanese
    // characters have to go through WideToSJIS first.
    std::string Text() const { return editor->Lines().GetTextStr(); }
    platform::IClipboard& Clipboard() { return surface.Clipboard(); }
    // A fresh text with no undo step and no modified mark.
    void Start(const std::string& text) {
        editor->AssignText(text);
        // Assigning the text may itself leave an undo step or a modified mark. Both are cleared
        // afterwards, so that whatever a test finds later comes from the helper it ran.
        editor->GetUndoObj().Clear();
        editor->SetModified(false);
    }
    // The edit was one undo step: one undo gives the text back, and then nothing is left.
    void ExpectOneUndoStepBackTo(const std::string& before) {
        // A failed ASSERT returns from this function only, and the calling test goes on with its
        // next check or case.
        ASSERT_TRUE(editor->CanUndo());
        editor->Undo();
        EXPECT_EQ(Text(), before);
        EXPECT_FALSE(editor->CanUndo());
    }

    // Declared before the editor on purpose: members are destroyed in reverse order, so the editor
    // goes first, while the surface whose address it was given still exists.
    platform::TFakeSurface surface;
    std::unique_ptr<editorctl::TKestoEditors2> editor;
};

TEST_F(LineEditTest, CommentMarkersGoOnTheSelectedLinesAsOneUndoStep) {
    // The second line already carries a marker and must not get another one, so it reads "--done"
    // after both comment commands.
    editor->AssignText("select 1\r\n--done\r\nfrom t\r\nwhere x");
    // A selection that ends at column 0 does not take in that line, so "from t" stays unmarked
    // here.
    Select(0, 2, 2, 0);  // ends where the third line begins
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "--select 1\r\n--done\r\nfrom t\r\nwhere x");
    editor->Undo();
    EXPECT_EQ(Text(), "select 1\r\n--done\r\nfrom t\r\nwhere x");

    Select(1, 0, 3, 2);
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "select 1\r\n--done\r\n--from t\r\n--where x");
    // Uncommenting takes one marker off the lines that have one. The first line has none and
    // passes through unchanged, which lets a mixed selection be treated in one go.
    Select(0, 0, 3, 4);
    UncommentSqlLines(*editor);
    EXPECT_EQ(Text(), "select 1\r\ndone\r\nfrom t\r\nwhere x");
}

TEST_F(LineEditTest, WithoutASelectionTheCaretsLineIsChangedAndTheCaretStays) {
    editor->AssignText("one\r\ntwo\r\nthree");
    editor->SetRowCol(1, 2);
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "one\r\n--two\r\nthree");
    // The caret keeps its row and column as numbers, not its place between the letters: it stood
    // before the "o" of "two", and column 2 of "--two" is before the "t".
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 2);
}

TEST_F(LineEditTest, ALinesFirstLetterChangesCaseAfterItsBlanksButNoDoubleByteCharacter) {
    // The first line starts with a space, a tab and a full-width space, which are all skipped. The
    // second starts with a double-byte letter: the search ends there, so the line stays as it is
    // and the "b" after it is not taken instead.
    editor->AssignText(fnd::WideToSJIS(u" \t　select\r\nＡbc\r\nfrom"));
    Select(0, 0, 2, 4);
    ChangeLineInitialCase(*editor, true);
    EXPECT_EQ(Text(), fnd::WideToSJIS(u" \t　Select\r\nＡbc\r\nFrom"));
    ChangeLineInitialCase(*editor, false);
    EXPECT_EQ(Text(), fnd::WideToSJIS(u" \t　select\r\nＡbc\r\nfrom"));
}

TEST_F(LineEditTest, ALinesFirstLetterIsThatOfTheSelectedPartOfTheLine) {
    // The selection's own lines: a stream's first line from where it starts, a box's rows
    // inside its columns (the box given back as the box paste lays it, its empty row
    // padded). Without a selection nothing changes.
    const std::string text = "keep on\r\n  xy zw\r\n\r\nab cd\r\nend";
    // In the first case the selection starts at column 5 of "keep on", so the "o" counts as that
    // line's first letter, while the later lines count from their own start. The box covers
    // columns 4 to 7: in "  xy zw" it begins on the blank before "zw" and changes the "z", and in
    // "ab cd" it reaches only the "d". The empty row gets four blanks, up to the box's left
    // column.
    const struct {
        const char* name;
        bool box;
        int r1, c1, r2, c2;
        std::string expected;
    } cases[] = {
        {"a stream from mid-line", false, 0, 5, 3, 4, "keep On\r\n  Xy zw\r\n\r\nAb cd\r\nend"},
        {"a stream from a word's middle", false, 1, 3, 1, 7,
         "keep on\r\n  xY zw\r\n\r\nab cd\r\nend"},
        {"a box", true, 1, 4, 3, 7, "keep on\r\n  xy Zw\r\n    \r\nab cD\r\nend"},
        {"no selection", false, 1, 2, 1, 2, text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(text);
        editor->SetBoxSelectMode(c.box, false);
        Select(c.r1, c.c1, c.r2, c.c2);
        ChangeLineInitialCase(*editor, true);
        EXPECT_EQ(Text(), c.expected);
        if (c.box) {
            EXPECT_EQ(std::tuple(editor->SelStartRow(), editor->SelStartCol(), editor->SelEndRow(),
                                 editor->SelEndCol()),
                      std::tuple(c.r1, c.c1, c.r2, c.c2))
                << "the box stays selected";
        }
        // The case without a selection makes no edit and so leaves no undo step to take back.
        if (c.expected != text) ExpectOneUndoStepBackTo(text);
        // The editor is shared by the cases, so box mode must be switched off before the next text
        // is laid.
        editor->SetBoxSelectMode(false, false);
    }
}

TEST_F(LineEditTest, TheLineHelpersTakeTheWholeLinesABoxSpansAndLeaveTheBoxAsItWas) {
    // A box over rows 1 to 3, columns 2 to 5, started at its top left; the caret below right.
    const std::string text = "keep\r\n  xy zw\r\n\r\nab\r\nend";
    using TEdit = std::function<void(editorctl::TKestoEditorBase&)>;
    // The edits differ in which lines they take. Comment markers go on rows 1 to 3 at column 0,
    // outside the box's columns and on the empty row too. The paste starts from the caret's row 3,
    // so "P" lands on "ab" and "Q" on "end" below the box, and the box is given up.
    const struct {
        const char* name;
        TEdit edit;
        std::string expected;
        bool boxKept;
    } cases[] = {
        {"comment markers", [](auto& e) { CommentOutSqlLines(e); },
         "keep\r\n--  xy zw\r\n--\r\n--ab\r\nend", true},
        {"paste at line ends", [](auto& e) { PasteAtLineEnds(e, "+"); },
         "keep\r\n  xy zw\r\n\r\nab+P\r\nend+Q", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(text);
        Clipboard().SetText("P\r\nQ");
        editor->SetBoxSelectMode(true, false);
        Select(1, 2, 3, 5);
        c.edit(*editor);
        EXPECT_EQ(Text(), c.expected);
        EXPECT_TRUE(editor->SelectionMode()) << "box mode stays on";
        EXPECT_EQ(editor->GetSelected(), c.boxKept);
        if (c.boxKept) {
            EXPECT_EQ(std::tuple(editor->SelStartRow(), editor->SelStartCol(), editor->SelEndRow(),
                                 editor->SelEndCol()),
                      std::tuple(1, 2, 3, 5));
        }
        // Column 5 lies beyond the end of "ab", even after the paste has made it "ab+P". The caret
        // must come back there and not be pulled to the line's end.
        EXPECT_EQ(std::pair(editor->Row(), editor->Col()), std::pair(3, 5));
        ExpectOneUndoStepBackTo(text);
        editor->SetBoxSelectMode(false, false);
    }
}

TEST_F(LineEditTest, AReadOnlyEditorIsLeftAlone) {
    // With no selection the caret's line would be the target, so without the read-only check this
    // would become "--x".
    editor->AssignText("x");
    editor->SetReadOnly(true);
    CommentOutSqlLines(*editor);
    EXPECT_EQ(Text(), "x");
}

TEST_F(LineEditTest, AJumpBringsTheLineIntoTheTextAndTheMiddleOfTheView) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line\r\n";
    editor->AssignText(text);
    // The helper takes a line and a column counted from 1, while the editor counts rows and
    // columns from 0, so 60 and 3 arrive as 59 and 2.
    JumpToLineCol(*editor, 60, 3);
    EXPECT_EQ(editor->Row(), 59);
    EXPECT_EQ(editor->Col(), 2);
    EXPECT_EQ(editor->TopRow(), std::max(59 - editor->VisibleRows() / 2, 0));
    // A line number past the end goes to the last line. The expected row comes from LineToRow
    // because display rows and text lines are numbered separately.
    JumpToLineCol(*editor, 5000, 1);
    EXPECT_EQ(editor->Row(), editor->LineToRow(editor->Lines().Count() - 1));
}

TEST_F(LineEditTest, TheChosenKindsOfCharactersChangeWidthInTheSelectionAndStaySelected) {
    editor->AssignText(fnd::WideToSJIS(u"ab12ｱｲ!\r\nrest"));
    Select(0, 0, 1, 1);
    // The second and fourth choices stand for the digits and the kana, so "ab" and "!" keep their
    // width. The first line grows from 7 bytes to 11, and the selection has to be laid again to
    // cover the same characters. The next call depends on that, as it converts whatever is still
    // selected.
    ConvertSelectedCharacters(*editor, true, TWidthChoice{false, true, false, true});
    EXPECT_EQ(Text(), fnd::WideToSJIS(u"ab１２アイ!\r\nrest"));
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
    // A plain step would stop at column 1, so anything beyond it shows that the flag was honoured.
    EXPECT_GT(editor->Col(), 1) << "the Ctrl step goes by words";
    editor->SetReadOnly(true);
    CursorMove(*editor, TCaretStep::Down, false);
    EXPECT_EQ(editor->Row(), 0);
}

TEST_F(LineEditTest, TheClipboardsLinesGoOntoTheLineEndsFromTheCaretsLineOn) {
    // Each clipboard line goes after one text line, with the joint put before it even on lines
    // that had to be added, as in "\t2". A final line break in the text stays last: "a" with "1"
    // and "2" gives "a1", "2" and then the break. A final break in the clipboard adds no empty
    // piece. The double-byte case separates its pieces with a lone line feed, yet the text keeps
    // its carriage return and line feed pairs.
    struct Case {
        const char* name;
        std::string before;
        int row, col;
        std::string clip;
        std::string joint;
        std::string after;
    } cases[] = {
        {"one piece per line", "a\r\nb\r\nc", 0, 1, "1\r\n2", "", "a1\r\nb2\r\nc"},
        {"from the caret's line, with a space", "a\r\nb\r\nc", 1, 0, "x\r\ny", " ",
         "a\r\nb x\r\nc y"},
        {"lines beyond the last become new ones", "a\r\nb", 1, 0, "1\r\n2\r\n3", "\t",
         "a\r\nb\t1\r\n\t2\r\n\t3"},
        {"a final line break stays last", "a\r\n", 0, 0, "1\r\n2", "", "a1\r\n2\r\n"},
        {"after the final line break every piece is new", "a\r\n", 1, 0, "1\r\n2", "-",
         "a\r\n-1\r\n-2\r\n"},
        {"an empty text", "", 0, 0, "1\r\n2", " ", " 1\r\n 2"},
        {"the clipboard's final line break adds no line", "a\r\nb", 0, 0, "1\r\n", "", "a1\r\nb"},
        {"double-byte text", fnd::WideToSJIS(u"あ\r\nい"), 0, 0, fnd::WideToSJIS(u"一\n二"),
         fnd::WideToSJIS(u"　"), fnd::WideToSJIS(u"あ　一\r\nい　二")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.before);
        editor->SetRowCol(c.row, c.col);
        Clipboard().SetText(c.clip);
        PasteAtLineEnds(*editor, c.joint);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(editor->Row(), c.row) << "the caret stays";
        EXPECT_EQ(editor->Col(), c.col);
        EXPECT_TRUE(editor->IsSelectionEmpty());
        ExpectOneUndoStepBackTo(c.before);
    }
}

TEST_F(LineEditTest, TheSelectionAndTheClipboardTradePlaces) {
    Start("abc def");
    Select(0, 0, 0, 3);
    Clipboard().SetText(fnd::WideToSJIS(u"漢字\r\nx"));
    ExchangeSelectionWithClipboard(*editor);
    EXPECT_EQ(Text(), fnd::WideToSJIS(u"漢字\r\nx def"));
    // The clipboard receives the text as it was selected, so the old selection must be read before
    // the replacement goes in.
    EXPECT_EQ(Clipboard().Text(), "abc");
    ExpectOneUndoStepBackTo("abc def");
}

TEST_F(LineEditTest, AnExchangeNeedsASelectionAndClipboardText) {
    Start("abc def");
    Clipboard().SetText("xy");
    editor->SetRowCol(0, 1);
    // With only a caret there is nothing to trade, and neither side may change: the clipboard text
    // is not inserted and the clipboard is not emptied.
    ExchangeSelectionWithClipboard(*editor);
    EXPECT_EQ(Text(), "abc def");
    EXPECT_EQ(Clipboard().Text(), "xy");

    // A file list is clipboard content without text. The selection must survive, and HasText
    // staying false shows that "abc" was not put on the clipboard either.
    Clipboard().SetData({{"CF_HDROP", "/tmp/a"}});
    Select(0, 0, 0, 3);
    ExchangeSelectionWithClipboard(*editor);
    EXPECT_EQ(Text(), "abc def");
    EXPECT_FALSE(Clipboard().HasText());
    EXPECT_FALSE(editor->Modified());
}

TEST_F(LineEditTest, AnIndentStepGoesBeforeTheSelectedLinesOrTheCaretsLine) {
    // The indent goes in at column 0, so a soft step is a full tab width of spaces. It is built
    // from the editor's own setting and not from a fixed number.
    const std::string softStep(static_cast<std::size_t>(editor->TabWidth()), ' ');
    struct Case {
        const char* name;
        std::string before;
        bool softTab;
        int r1, c1, r2, c2;  // a selection; r2 < 0: the caret at (r1, c1)
        std::string after;
        // In "ab\r\ncd" the second line starts at offset 4, so a caret at its column 1 is at 5 and
        // moves to 6 behind an inserted tab. A caret at the line's very start stays at 4, in front
        // of the indent. The value -1 marks the cases where the user's selection is expected to
        // remain.
        int caretOffset;  // where the caret stands afterwards, as a text offset
    } cases[] = {
        {"the caret's line, a tab", "ab\r\ncd", false, 1, 1, -1, 0, "ab\r\n\tcd", 6},
        {"the caret's line, soft tabs", "ab\r\ncd", true, 1, 1, -1, 0, "ab\r\n" + softStep + "cd",
         4 + static_cast<int>(softStep.size()) + 1},
        {"the caret at the line's end", "ab\r\ncd", false, 0, 2, -1, 0, "\tab\r\ncd", 3},
        {"the caret at the line's start stays there", "ab\r\ncd", false, 1, 0, -1, 0, "ab\r\n\tcd",
         4},
        {"an empty line, when empty lines are indented", "\r\nx", false, 0, 0, -1, 0, "\t\r\nx", 0},
        {"selected lines, not the one the selection ends before", "a\r\nb\r\nc", false, 0, 0, 2, 0,
         "\ta\r\n\tb\r\nc", -1},
        {"a selection inside one line", "abc\r\nd", false, 0, 1, 0, 2, "\tabc\r\nd", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.before);
        editor->Caret().SetSoftTab(c.softTab);
        // Needed for the case with an empty line, which expects a tab there; with skipping
        // switched on that line would be passed over.
        editor->SetSkipEmptyRowIndent(false);
        if (c.r2 < 0)
            editor->SetRowCol(c.r1, c.c1);
        else
            Select(c.r1, c.c1, c.r2, c.c2);
        IndentSelectionBySoftTab(*editor);
        EXPECT_EQ(Text(), c.after);
        if (c.caretOffset >= 0) {
            EXPECT_TRUE(editor->IsSelectionEmpty()) << "the selection made for it goes";
            EXPECT_EQ(editor->GetSelStart(), c.caretOffset);
        } else {
            EXPECT_FALSE(editor->IsSelectionEmpty()) << "the user's selection stays";
        }
        ExpectOneUndoStepBackTo(c.before);
    }
}

TEST_F(LineEditTest, TheBlanksBesideTheCaretGoUpToTheNextCharacter) {
    // Only the run of blanks touching the caret goes, as "a  b  c" shows. The full-width case puts
    // the caret at column 5 because "ab", a space and a two-byte blank take five bytes; deleting
    // three of them leaves it at 2. In "ab  " with the caret at the end, the blanks are behind it
    // and stay.
    struct Case {
        const char* name;
        std::string before;
        int col;
        bool after;
        std::string result;
        int caretCol;
    } cases[] = {
        {"after the caret", "ab \t cd", 2, true, "abcd", 2},
        {"after the caret, only the first run", "a  b  c", 1, true, "ab  c", 1},
        {"before the caret, full-width too", fnd::WideToSJIS(u"ab 　cd"), 5, false, "abcd", 2},
        {"before the caret at a line start", "  ab", 0, false, "  ab", 0},
        {"after the caret at the line's end", "ab  ", 4, true, "ab  ", 4},
        {"no blanks after", "abcd", 2, true, "abcd", 2},
        {"no blanks before", "abcd", 2, false, "abcd", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second line would be joined to the first if a deletion ran across the line break, so
        // it guards the case at the line's end.
        Start(c.before + "\r\nnext");
        editor->SetRowCol(0, c.col);
        if (c.after)
            DeleteBlanksAfterCaretCommand(*editor);
        else
            DeleteBlanksBeforeCaretCommand(*editor);
        EXPECT_EQ(Text(), c.result + "\r\nnext");
        EXPECT_EQ(editor->Row(), 0);
        EXPECT_EQ(editor->Col(), c.caretCol);
        if (c.result == c.before) {
            // An edit that finds no blanks must not record an empty undo step, which would cost
            // the user an undo without effect.
            EXPECT_FALSE(editor->Modified()) << "nothing to delete changes nothing";
            EXPECT_FALSE(editor->CanUndo());
        } else {
            ExpectOneUndoStepBackTo(c.before + "\r\nnext");
        }
    }
}

TEST_F(LineEditTest, TheCaretsRowIsCopiedWithoutItsLineBreakAndNothingStaysSelected) {
    Start("one\r\ntwo\r\n");
    editor->SetRowCol(1, 1);
    CopyCaretLine(*editor);
    // The second line is followed by a line break in the text, so "two" alone shows that the break
    // was left out of the copy.
    EXPECT_EQ(Clipboard().Text(), "two");
    EXPECT_TRUE(editor->IsSelectionEmpty());
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 1);
    EXPECT_FALSE(editor->Modified());
}

TEST_F(LineEditTest, ATripleClickSelectsTheRowAsTheSettingSays) {
    // Setting 0 selects the row with its line break and 2 selects it without. Other values, here 1
    // and 7, select nothing.
    struct Case {
        int setting;
        std::string selected;
    } cases[] = {{0, "two\r\n"}, {2, "two"}, {1, ""}, {7, ""}};
    for (const Case& c : cases) {
        Start("one\r\ntwo\r\nthree");
        editor->SetRowCol(1, 1);
        ApplyTripleClick(*editor, c.setting);
        EXPECT_EQ(editor->GetSelText(), c.selected) << c.setting;
    }
}

TEST_F(LineEditTest, TheEditorTakesTheFocusOnlyWhenShownUnfocusedAndNotLoading) {
    struct Case {
        const char* name;
        bool window, showing, focused, loading;
        bool can;
    } cases[] = {
        {"shown", true, true, false, false, true},
        {"no window", false, true, false, false, false},
        {"hidden", true, false, false, false, false},
        {"focused already", true, true, true, false, false},
        {"loading", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface.SetHasWindow(c.window);
        surface.SetShowing(c.showing);
        surface.SetHasFocus(c.focused);
        editor->SetLoading(c.loading);
        // Asked before the focus call, because that call may give the editor the focus and so turn
        // the answer to false.
        EXPECT_EQ(CanFocusEditor(editor.get()), c.can);
        FocusEditorIfPossible(editor.get());
        // The focus is never taken away: an editor that had it keeps it, although CanFocusEditor
        // says false for it.
        EXPECT_EQ(surface.HasFocus(), c.focused || c.can);
    }
    editor->SetLoading(false);
    EXPECT_FALSE(CanFocusEditor(nullptr));
}

TEST_F(LineEditTest, OnlyTheHtmlHighlighterCountsAsHtml) {
    EXPECT_FALSE(IsHtmlFountain(*editor));
    const auto cpp = engine::CreateComponent<colouring::TCppFountain>();
    editor->SetFountain(cpp.get());
    EXPECT_FALSE(IsHtmlFountain(*editor));
    const auto html = engine::CreateComponent<colouring::TKestoHTMLFountain>();
    editor->SetFountain(html.get());
    EXPECT_TRUE(IsHtmlFountain(*editor));
    // The highlighters are locals and are destroyed at the end of this body, before the fixture's
    // editor, so the editor must let go of them first.
    editor->SetFountain(nullptr);
}

TEST_F(LineEditTest, AWheelStepScrollsTheEditorByTheSettingsRows) {
    std::string text;
    // Enough lines that neither the start nor the end of the text limits the scrolling: down by 5
    // from row 20 gives 25, and two steps up give 15.
    for (int i = 0; i < 200; ++i) text += "line\r\n";
    Start(text);
    prefs::TSettingsVars s;
    s.FMouseWheelScroll = 1;
    s.FMouseWheelGyo = 5;
    editor->SetTopRow(20);
    ScrollByWheelAmount(*editor, false, s);
    EXPECT_EQ(editor->TopRow(), 25);
    ScrollByWheelAmount(*editor, true, s);
    ScrollByWheelAmount(*editor, true, s);
    EXPECT_EQ(editor->TopRow(), 15);
    s.FMouseWheelScroll = 2;
    s.FMouseWheelPage = 1;
    // This overload takes the visible rows from the editor itself, so one page equals whatever
    // height the surface gives it.
    EXPECT_EQ(WheelScrollRows(*editor, s), editor->VisibleRows());
}

TEST_F(LineEditTest, AMouseUpEndsABoxSelectionUnlessShiftOrADoubleClickOrADragHoldsIt) {
    struct Case {
        const char* name;
        platform::TShiftState shift;
        bool box;
        bool boxAfter;
    } cases[] = {
        {"a plain mouse-up", 0, true, false},
        {"with Shift", platform::ssShift, true, true},
        {"of a double click", platform::ssDouble, true, true},
        {"no box", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("abc\r\ndef");
        editor->SetBoxSelectMode(c.box, false);
        EndBoxSelection(*editor, c.shift, false);
        EXPECT_EQ(editor->SelectionMode(), c.boxAfter);
    }
    // The last argument is the user's own free-caret setting, which has to be put back when box
    // mode ends.
    editor->SetBoxSelectMode(true, false);
    EndBoxSelection(*editor, 0, true);
    EXPECT_TRUE(editor->Caret().FreeCaret()) << "the user's free caret returns";
}

TEST_F(LineEditTest, TheFirstVerticalLineIsSetOrCopiedOnlyWhereThereIsOne) {
    // A new editor comes with a vertical line, as the check on the second editor below confirms,
    // so the list is emptied to reach the case without one.
    editor->VerticalLines().Clear();
    ApplyVerticalLine(*editor, true, 40, 0x0000FF);
    EXPECT_EQ(editor->VerticalLines().Count(), 0) << "no line is made";

    editor->VerticalLines().Add();
    ApplyVerticalLine(*editor, true, 40, 0x0000FF);
    const editorctl::TVerticalLine& line = editor->VerticalLines().Items(0);
    EXPECT_TRUE(line.Visible());
    EXPECT_EQ(line.Position(), 40);
    EXPECT_EQ(line.Color(), 0x0000FF);

    auto other = engine::TEditor::Create<editorctl::TKestoEditors2>();
    ASSERT_GT(other->VerticalLines().Count(), 0);
    // The source comes first here, whereas CopyFindSettings takes the target first. Both
    // parameters are editors, so a swapped call may well compile and copy the wrong way.
    CopyVerticalLine(*editor, *other);
    EXPECT_EQ(other->VerticalLines().Items(0).Position(), 40);
    EXPECT_EQ(other->VerticalLines().Items(0).Color(), 0x0000FF);
    EXPECT_TRUE(other->VerticalLines().Items(0).Visible());
}

TEST_F(LineEditTest, FindSettingsAreSetAndCopiedTogether) {
    // The enumerator is a bit position and the options are a bit mask, hence the shift.
    const auto regexp = static_cast<editorctl::TKestoExSearchOptions>(1u << editorctl::keRegexp);
    SetFindSettings(*editor, "needle", regexp);
    EXPECT_EQ(editor->FindString(), "needle");
    EXPECT_TRUE(editor->ExSearchOptions() & regexp);
    auto other = engine::TEditor::Create<editorctl::TKestoEditors2>();
    CopyFindSettings(*other, *editor);
    EXPECT_EQ(other->FindString(), "needle");
    EXPECT_EQ(other->ExSearchOptions(), editor->ExSearchOptions());
}

TEST_F(LineEditTest, AFindStartsWithTheSelectionTheWordOrTheHistoryAsTheSettingSays) {
    // Mode 0 ignores the selection and uses the history. Mode 1 takes the selection as far as its
    // line break; one that starts at the break, column 7, gives an empty text and does not fall
    // back to the history. Modes 2 and 3 take the word at the caret. In the case where a selection
    // precedes the word, the caret is in "baz", so "bar" can only come from the selection.
    struct Case {
        const char* name;
        int mode;
        int selectFrom;  // the column of row 0 where a selection up to (1, 1) starts, else -1
                         // for the caret inside "bar"
        const char* history;
        std::string text;
    } cases[] = {
        {"nothing", 0, 4, "", ""},
        {"nothing, then the history", 0, 4, "old", "old"},
        {"the selection up to its line break", 1, 4, "old", "bar"},
        {"a selection from its line break: no text", 1, 7, "old", ""},
        {"no selection: the history", 1, -1, "old", "old"},
        {"no selection, no history", 1, -1, "", ""},
        {"the engine's word", 2, -1, "old", "bar"},
        {"the selection before the word", 2, 4, "", "bar"},
        {"the control's word", 3, -1, "", "bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("foo bar\r\nbaz");
        if (c.selectFrom >= 0)
            Select(0, c.selectFrom, 1, 1);
        else
            editor->SetRowCol(0, 5);
        EXPECT_EQ(InitialFindText(*editor, c.mode, c.history), c.text);
    }
}

// Every edit of the helpers, ready to run on a text with a selection and clipboard text.
TEST_F(LineEditTest, AReadOnlyOrLoadingEditorIsLeftAloneByEveryEdit) {
    using TEdit = std::function<void(editorctl::TKestoEditorBase&)>;
    const std::pair<const char*, TEdit> edits[] = {
        {"paste at line ends", [](auto& e) { PasteAtLineEnds(e, " "); }},
        {"exchange", [](auto& e) { ExchangeSelectionWithClipboard(e); }},
        {"indent", [](auto& e) { IndentSelectionBySoftTab(e); }},
        {"blanks after", [](auto& e) { DeleteBlanksAfterCaretCommand(e); }},
        {"blanks before", [](auto& e) { DeleteBlanksBeforeCaretCommand(e); }},
        {"comment", [](auto& e) { CommentOutSqlLines(e); }},
        {"initial case", [](auto& e) { ChangeLineInitialCase(e, true); }},
        {"width",
         [](auto& e) {
             ConvertSelectedCharacters(e, true, TWidthChoice{true, true});
         }},
    };
    const std::string before = "a  b\r\n  c d";
    for (const bool loading : {false, true}) {
        for (const auto& [name, edit] : edits) {
            SCOPED_TRACE(std::string(name) + (loading ? " while loading" : " read-only"));
            // The round before left one of the two states on. Both are cleared so that text and
            // selection are laid in an editor that accepts changes.
            editor->SetReadOnly(false);
            editor->SetLoading(false);
            Start(before);
            Select(0, 1, 1, 3);
            Clipboard().SetText("x\r\ny");
            // Exactly one state is on in each round, so each has to block the edit by itself.
            editor->SetReadOnly(!loading);
            editor->SetLoading(loading);
            edit(*editor);
            EXPECT_EQ(Text(), before);
            // Matters most for the exchange, which writes to the clipboard as well as to the text
            // and must refuse before doing either.
            EXPECT_EQ(Clipboard().Text(), "x\r\ny");
            EXPECT_FALSE(editor->Modified());
        }
    }
    editor->SetLoading(false);
}

}  // namespace
}  // namespace tev::shell
