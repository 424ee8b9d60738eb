// The keyboard: navigation keys with and without Shift, paging, Home and End, the
// characters that type and those that do not, and keys kept from the text while the mouse
// button is held.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

using platform::ssCtrl;
using platform::ssShift;

// Sends keys by Press and characters by Type or Char, then reads back caret, selection, top row
// and text. The paging tests fill the editor with Numbered rows and fix the window height with
// ShowRows, because the distance a page key moves depends on the rows in view. Numbered ends its
// last row with a line break, so Numbered(30) has rows 0 to 29 with text and an empty row 30,
// which is the last one the caret can reach.
std::string Numbered(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "row" + std::to_string(i) + "\r\n";
    return text;
}

class EditorKeyboardTest : public EditorTest {
protected:
    // A window of `rows` whole rows of the 16-pixel fake font, focused.
    void ShowRows(int rows) {
        // The 7 pixels beyond the whole rows are less than the 16 of one more row, so the count
        // stays exact: 21 rows make 343 pixels. A failed ASSERT in this helper returns from the
        // helper only; the calling test runs on.
        surface.SetSize(400, 2 + rows * 16 + 5);
        Focus();
        ASSERT_EQ(editor->VisibleRows(), rows);
    }
    void ExpectCaret(int row, int col) {
        EXPECT_EQ(editor->Row(), row);
        EXPECT_EQ(editor->Col(), col);
    }
};

// The indentation ends at column 4. From column 9 Home stops there first, the next press goes to
// 0, and from 0 it returns to 4. The last press starts at 4 with the option off and goes straight
// to 0.
TEST_F(EditorKeyboardTest, SmartHomeGoesToTheIndentationThenColumnZeroAndBack) {
    SetText("    indented");
    editor->SetSmartHome(true);
    editor->SetRowCol(0, 9);
    Press(platform::VK_HOME);
    ExpectCaret(0, 4);
    Press(platform::VK_HOME);
    ExpectCaret(0, 0);
    Press(platform::VK_HOME);
    ExpectCaret(0, 4);
    editor->SetSmartHome(false);
    Press(platform::VK_HOME);
    ExpectCaret(0, 0);
}

// Fifty letters wrapped at 20 make rows of 20, 20 and 10, and "b" is row 3. Home and End are
// deliberately not symmetrical: Home leaves row 1 for the start of the whole line in row 0, while
// End keeps to the row the caret is on.
TEST_F(EditorKeyboardTest, HomeGoesToTheLineStartButEndStaysOnTheScreenRow) {
    WrapAt(20);
    SetText(std::string(50, 'a') + "\r\nb");
    ASSERT_EQ(editor->RowCount(), 4);
    editor->SetRowCol(0, 5);
    Press(platform::VK_DOWN);
    ASSERT_EQ(editor->Row(), 1);
    Press(platform::VK_END);
    EXPECT_EQ(editor->Row(), 1) << "End on a continuation row stays there";
    EXPECT_EQ(editor->Col(), 19) << "before the wrap, which is the start of the next row";
    Press(platform::VK_HOME);
    ExpectCaret(0, 0);
    Press(platform::VK_END, ssCtrl);
    ExpectCaret(3, 1);
    Press(platform::VK_HOME, ssCtrl);
    ExpectCaret(0, 0);
}

// The anchor must stay at row 2 while the caret and the view move by the same number of rows. The
// caret began 2 rows below the top, which is why the distance is 2 again afterwards.
TEST_F(EditorKeyboardTest, ShiftPageDownSelectsAndPageDownAloneRemovesTheSelection) {
    SetText(Numbered(100));
    ShowRows(21);
    editor->SetRowCol(2, 1);
    Press(platform::VK_NEXT, ssShift);
    EXPECT_TRUE(editor->GetSelected());
    EXPECT_EQ(editor->AnchorRow(), 2);
    EXPECT_GT(editor->Row(), 2);
    EXPECT_EQ(editor->SelStartRow(), 2);
    EXPECT_EQ(editor->SelEndRow(), editor->Row());
    const int topAfterFirst = editor->TopRow();
    EXPECT_GT(topAfterFirst, 0);
    EXPECT_EQ(editor->Row() - editor->TopRow(), 2) << "the caret keeps its place in the window";
    // Without Shift the key does both things at once: it drops the selection and still pages on.
    Press(platform::VK_NEXT);
    EXPECT_FALSE(editor->GetSelected());
    EXPECT_GT(editor->TopRow(), topAfterFirst);
}

TEST_F(EditorKeyboardTest, HoldingPageDownScrollsByTheFasterRange) {
    SetText(Numbered(200));
    ShowRows(21);
    // The first range is for a single press and the second for a key that repeats while held,
    // which the third argument of Press stands for.
    editor->Speed().SetPageVerticalRange(1);
    editor->Speed().SetPageVerticalRangeAc(3);
    // Half the window less a row is 10 rows; the view keeps 3 rows of the last page.
    Press(platform::VK_NEXT);
    EXPECT_EQ(editor->TopRow(), 10 - 3);
    Press(platform::VK_NEXT, 0, true);
    // The repeated press moves 3 * 10 rows less the 3 kept in view, 27 in all, so the top row goes
    // from 7 to 34.
    EXPECT_EQ(editor->TopRow(), 7 + 3 * 10 - 3);
}

// With one or two rows in view half a window less a row is nothing: the keys still move.
TEST_F(EditorKeyboardTest, PageKeysMoveWhateverTheNumberOfVisibleRows) {
    // Three rows are the smallest window where half of it less a row is still one row; one and two
    // give zero and need the smallest step instead.
    for (const int rows : {1, 2, 3}) {
        SCOPED_TRACE(rows);
        SetText(Numbered(20));
        ShowRows(rows);
        editor->SetRowCol(10, 0);
        editor->SetTopRow(10);
        // The start is read back instead of assumed, because the checks are about direction and
        // not distance. The top row may stay where it is on the way down, but the caret may not.
        const int row = editor->Row(), top = editor->TopRow();
        Press(platform::VK_NEXT);
        EXPECT_GT(editor->Row(), row);
        EXPECT_GE(editor->TopRow(), top);
        const int down = editor->Row();
        Press(platform::VK_PRIOR);
        EXPECT_LT(editor->Row(), down);
    }
    // Without a window to scroll the caret still pages.
    surface.SetHasWindow(false);
    // The distance cannot come from a window here, so the test asks only that the caret leaves row
    // 0.
    SetText(Numbered(50));
    editor->SetRowCol(0, 0);
    Press(platform::VK_NEXT);
    EXPECT_GT(editor->Row(), 0);
}

// Ten presses are more than needed in each direction. The surplus ones must be harmless: the caret
// stops at the empty row 30 and later at row 0, with the view back at the top.
TEST_F(EditorKeyboardTest, PageDownAtTheEndStillReachesTheLastRow) {
    SetText(Numbered(30));
    ShowRows(10);
    for (int i = 0; i < 10; ++i) Press(platform::VK_NEXT);
    EXPECT_EQ(editor->Row(), 30);
    Press(platform::VK_PRIOR);
    EXPECT_LT(editor->Row(), 30);
    for (int i = 0; i < 10; ++i) Press(platform::VK_PRIOR);
    EXPECT_EQ(editor->Row(), 0);
    EXPECT_EQ(editor->TopRow(), 0);
}

// The same two characters are typed again without Ctrl, which shows that it was the modifier that
// kept them out.
TEST_F(EditorKeyboardTest, CtrlSpaceAndCtrlTabInsertNothing) {
    SetText("ab");
    editor->SetRowCol(0, 1);
    Type(" ", ssCtrl);
    Type("\t", ssCtrl);
    EXPECT_EQ(Text(), "ab");
    Type(" \t");
    EXPECT_EQ(Text(), "a \tb");
}

// The steps build on each other's text. At column 1 a soft tab needs three spaces to reach column
// 4. In overwrite mode the same key passes over those columns and changes nothing.
TEST_F(EditorKeyboardTest, TabTypesATabSpacesOrMovesInOverwriteMode) {
    editor->Caret().SetTabSpaceCount(4);
    SetText("ab");
    editor->SetRowCol(0, 1);
    editor->Caret().SetSoftTab(true);
    Type("\t");
    EXPECT_EQ(Text(), "a   b") << "spaces to the next tab stop";
    editor->SetOverWrite(true);
    editor->SetRowCol(0, 0);
    Type("\t");
    EXPECT_EQ(Text(), "a   b");
    ExpectCaret(0, 4);
    editor->SetOverWrite(false);
    editor->Caret().SetSoftTab(false);
    // Overwriting and soft tabs are switched off first, so that a real tab character takes the
    // place of "a". A selection within one row is replaced, not indented as one over several rows
    // is.
    Select(0, 0, 0, 1);
    Type("\t");
    EXPECT_EQ(Text(), "\t   b") << "a one-line selection is replaced by the tab";
    editor->SetWantTabs(false);
    Type("\t");
    EXPECT_EQ(Text(), "\t   b");
}

// A double-byte character arrives as one code with the lead byte in the high half. Five of the
// eight codes must vanish without a trace; had the lone lead byte been kept waiting, it would have
// joined the next code and spoiled the first character. 0x20 lies below the lowest Shift_JIS trail
// byte, 0x40.
TEST_F(EditorKeyboardTest, OnlyWholeDoubleByteCharactersAndPrintableBytesType) {
    SetText("");
    editor->Char({0x82, 1});  // a lead byte alone
    editor->Char({0x82A0, 1});
    editor->Char({0x8141, 1});
    editor->Char({0x7F, 1});
    editor->Char({0x80, 1});
    editor->Char({0x01, 1});
    editor->Char({0xB1, 1});           // half-width katakana
    editor->Char({0x8200 | 0x20, 1});  // not a trail byte
    EXPECT_EQ(Text(), Sjis(u"あ、ｱ"));
}

// The button is held only in the faked key state; no mouse event is sent. Typing, moving and
// deleting must all be refused, which the unchanged text and caret show together.
TEST_F(EditorKeyboardTest, KeysDoNotReachTheTextWhileTheLeftButtonIsHeld) {
    SetText("ab");
    platform::SetKeyDown(platform::VK_LBUTTON, true);
    Type("x");
    Press(platform::VK_RIGHT);
    Press(platform::VK_DELETE);
    // The key state belongs to the platform and not to the editor, so it has to be put back by
    // hand.
    platform::SetKeyDown(platform::VK_LBUTTON, false);
    EXPECT_EQ(Text(), "ab");
    ExpectCaret(0, 0);
}

// The handlers receive the key by reference, and setting it to 0 cancels it. Right tests the first
// handler through the caret, "x" the second through the text.
TEST_F(EditorKeyboardTest, AKeyCancelledByOnKeyDownOrOnKeyPressDoesNothing) {
    SetText("ab");
    editor->OnKeyDown = [](platform::TPersistent*, std::uint16_t& key, TShiftState) { key = 0; };
    editor->OnKeyPress = [](platform::TPersistent*, std::uint16_t& key) { key = 0; };
    Press(platform::VK_RIGHT);
    Type("x");
    EXPECT_EQ(Text(), "ab");
    ExpectCaret(0, 0);
}

// Right and Down with Shift lead from the start to row 1, column 1. Escape drops the selection but
// leaves the caret there, so Shift+Ctrl+Left has text to its left to select again.
TEST_F(EditorKeyboardTest, EscapeRemovesASelectionAndArrowsWithoutShiftToo) {
    SetText("abc\r\ndef");
    Press(platform::VK_RIGHT, ssShift);
    Press(platform::VK_DOWN, ssShift);
    EXPECT_EQ(editor->GetSelText(), "abc\r\nd");
    Press(platform::VK_ESCAPE);
    EXPECT_FALSE(editor->GetSelected());
    Press(platform::VK_LEFT, ssShift | ssCtrl);
    EXPECT_TRUE(editor->GetSelected());
    Press(platform::VK_LEFT);
    EXPECT_FALSE(editor->GetSelected());
}

// Plain Delete takes "a" and leaves the caret at 0. The same key with Alt is handed to KeyDown
// directly and must leave the text alone. In the read-only part Delete does nothing, but Right
// still goes to column 1.
TEST_F(EditorKeyboardTest, DeleteKeyDeletesAndAltKeysAreTheWindows) {
    SetText("abc");
    Press(platform::VK_DELETE);
    EXPECT_EQ(Text(), "bc");
    editor->KeyDown({platform::VK_DELETE, 1, platform::ssAlt, true});
    EXPECT_EQ(Text(), "bc");
    editor->SetReadOnly(true);
    Press(platform::VK_DELETE);
    Press(platform::VK_RIGHT);
    EXPECT_EQ(Text(), "bc");
    ExpectCaret(0, 1);  // a read-only editor still moves
}

}  // namespace
}  // namespace tev::engine::testing
