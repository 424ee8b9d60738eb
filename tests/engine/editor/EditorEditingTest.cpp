// Editing: typing, overwriting, replacing and deleting the selection, Back Space and
// Delete, moving a dragged selection; each edit one undo step that puts text and caret back.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

// The tests below put text and caret in place, make an edit, and compare the whole text, so a
// stray change elsewhere in the document fails too. Line breaks read back as CR LF whichever key
// or text made them.
class EditorEditingTest : public EditorTest {
protected:
    // Rows and columns count from zero. A column is one Shift-JIS byte wide, so a double-byte
    // character moves the caret by two: after "a日本" it stands at 1 + 2 + 2 = 5.
    void ExpectCaret(int row, int col) {
        EXPECT_EQ(editor->Row(), row);
        EXPECT_EQ(editor->Col(), col);
    }
};

TEST_F(EditorEditingTest, TypingOverASelectionIsOneUndoStepThatPutsTextAndCaretBack) {
    SetText("abc\r\ndef\r\nghi");
    // The selection runs from after "a" to after "g", over two line breaks. What stays is "a" and
    // "hi", which the typed X then joins into one row.
    Select(0, 1, 2, 1);
    Type("X");
    EXPECT_EQ(Text(), "aXhi");
    ExpectCaret(0, 2);
    EXPECT_FALSE(editor->GetSelected());
    editor->Undo();
    EXPECT_EQ(Text(), "abc\r\ndef\r\nghi");
    // Undo puts the caret back at the moving end of the selection, not at its anchor (0, 1).
    ExpectCaret(2, 1);
    // Nothing is left to undo, so removing the selection and inserting X were a single step, and
    // SetText itself leaves no step behind.
    EXPECT_FALSE(editor->CanUndo());
    editor->Redo();
    EXPECT_EQ(Text(), "aXhi");
}

TEST_F(EditorEditingTest, TypedDoubleByteCharactersAndLineBreaksGoInWhereTheCaretIs) {
    SetText("ab");
    editor->SetRowCol(0, 1);
    Type(Sjis(u"日本"));
    EXPECT_EQ(Text(), Sjis(u"a日本b"));
    ExpectCaret(0, 5);
    Type("\r");
    EXPECT_EQ(Text(), Sjis(u"a日本\r\nb"));
    ExpectCaret(1, 0);
    // The first Back Space takes the line break and joins the rows; the second takes both bytes of
    // 本, which moves the caret from column 5 to 3.
    Type("\b\b");
    EXPECT_EQ(Text(), Sjis(u"a日b"));
    ExpectCaret(0, 3);
}

// Overwriting the first half of a double-byte character leaves a space for its second half.
TEST_F(EditorEditingTest, OverwriteReplacesColumnsAndSplitsADoubleByteCharacterIntoASpace) {
    SetText(Sjis(u"あいう"));
    editor->SetOverWrite(true);
    // あ fills columns 0 and 1. The x takes column 0 and a space fills column 1, so the characters
    // behind keep their columns.
    Type("x");
    EXPECT_EQ(Text(), Sjis(u"x いう"));
    ExpectCaret(0, 1);
    Type("yz");
    EXPECT_EQ(Text(), Sjis(u"xyz う")) << "the second column is the first half of い";
    editor->SetRowCol(0, 3);
    // Before this, う fills columns 4 and 5. The 1 replaces the space at column 3, the 2 splits う
    // and leaves a space at 5, the 3 replaces that space, and the 4 is appended.
    Type("1234");
    EXPECT_EQ(Text(), "xyz1234") << "past the end the text goes on";
}

TEST_F(EditorEditingTest, OverwriteGoesOnIntoTheRowsTheLineWrapsInto) {
    WrapAt(20);
    SetText(std::string(20, 'a') + std::string(10, 'b'));
    ASSERT_EQ(editor->RowCount(), 2);
    editor->SetOverWrite(true);
    // Two columns remain on this row, so two X replace the last a's and the other two replace the
    // first b's on the next row. The wrap is no line end, so nothing is inserted.
    editor->SetRowCol(0, 18);
    Type("XXXX");
    EXPECT_EQ(Text(), std::string(18, 'a') + "XXXX" + std::string(8, 'b'));
}

TEST_F(EditorEditingTest, TypingPastTheRowEndPadsWithSpacesOnlyWithAFreeCaret) {
    SetText("abc");
    editor->Caret().SetFreeCaret(true);
    editor->SetRowCol(0, 10);
    ASSERT_EQ(editor->Col(), 10);
    // The row ends at column 3 and the caret stands at 10, so seven spaces go in before the x.
    Type("x");
    EXPECT_EQ(Text(), "abc       x");
    ExpectCaret(0, 11);

    // Up and down keep a column past the end with FreeRow alone; typing there appends.
    SetText("abcdefghijkl\r\nabc");
    editor->Caret().SetFreeCaret(false);
    editor->Caret().SetFreeRow(true);
    editor->SetRowCol(0, 10);
    // The caret keeps column 10 on a row of three characters. Without the free caret no padding is
    // added: the x lands at column 3 and the caret after it at 4.
    editor->CaretDown(0);
    ASSERT_EQ(editor->Col(), 10);
    Type("x");
    EXPECT_EQ(Text(), "abcdefghijkl\r\nabcx");
    ExpectCaret(1, 4);
}

TEST_F(EditorEditingTest, BackSpaceAtTheStartOfAContinuationRowDeletesTheCharacterBeforeIt) {
    WrapAt(20);
    // The 19 a's leave one column free in a row of 20. あ needs two and is not split, so it opens
    // the second row.
    SetText(std::string(19, 'a') + Sjis(u"あ") + "bcd");
    ASSERT_EQ(editor->RowCount(), 2);
    ASSERT_EQ(editor->List().Get(1), Sjis(u"あbcd"));
    editor->SetRowCol(1, 0);
    // With one a gone, 18 + 2 columns fill the first row exactly and あ moves up to it. The row
    // stays wrapped because "bcd" still follows.
    editor->BackSpaceKey();
    EXPECT_EQ(Text(), std::string(18, 'a') + Sjis(u"あbcd"));
    EXPECT_EQ(editor->GetRowAttribute(0), raWrapped);
    // 18 a's stand before the caret, so the 19 shows that CaretLineCol counts from one, unlike
    // Col.
    EXPECT_EQ(editor->CaretLineCol(), 19) << "the caret stays before あ";
}

// With the caret inside a tab's fillers the tab stands before it: Back Space deletes the
// tab, not the line break of the row above.
TEST_F(EditorEditingTest, BackSpaceInsideATabsFillersDeletesTheTab) {
    editor->Caret().SetInTab(true);
    editor->Caret().SetTabSpaceCount(8);
    SetText("x\r\n\tb");
    // The tab covers columns 0 to 7 of its row, so column 3 is inside it. SetInTab lets the caret
    // stay there.
    editor->SetRowCol(1, 3);
    ASSERT_EQ(editor->Col(), 3);
    editor->BackSpaceKey();
    EXPECT_EQ(Text(), "x\r\nb");
    ExpectCaret(1, 0);
}

TEST_F(EditorEditingTest, BackSpaceAndDeleteJoinLines) {
    SetText("ab\r\ncd\r\n");
    editor->SetRowCol(1, 0);
    editor->BackSpaceKey();
    EXPECT_EQ(Text(), "abcd\r\n");
    ExpectCaret(0, 2);
    editor->SetRowCol(1, 0);  // the place after the last line break
    editor->BackSpaceKey();
    EXPECT_EQ(Text(), "abcd");
    ExpectCaret(0, 4);
    editor->DeleteKey();
    EXPECT_EQ(Text(), "abcd") << "nothing after the end of a text without a line break";

    SetText("ab\r\ncd");
    editor->Caret().SetFreeCaret(true);
    editor->SetRowCol(0, 4);
    // Two spaces first fill "ab" up to column 4, then the line break goes. The caret stays at 4,
    // so the next Delete takes the c.
    editor->DeleteKey();
    EXPECT_EQ(Text(), "ab  cd") << "padded up to the caret, then joined";
    ExpectCaret(0, 4);
    editor->DeleteKey();
    EXPECT_EQ(Text(), "ab  d");
}

TEST_F(EditorEditingTest, DeleteInsideATabsFillersDeletesTheTab) {
    editor->Caret().SetInTab(true);
    SetText("a\tb");
    // The tab starts at column 1. No tab width is set here, so the test relies on the default one
    // reaching past column 4.
    editor->SetRowCol(0, 4);
    editor->DeleteKey();
    EXPECT_EQ(Text(), "ab");
    ExpectCaret(0, 1);
}

TEST_F(EditorEditingTest, DeletingTheSelectionLeavesTheCaretAtItsStart) {
    SetText("abc\r\ndef\r\n");
    // Row 2 is the empty place after the last line break, so the selection takes in both breaks
    // and only "a" is left.
    Select(0, 1, 2, 0);
    editor->DeleteKey();
    EXPECT_EQ(Text(), "a");
    ExpectCaret(0, 1);
    editor->Undo();
    EXPECT_EQ(Text(), "abc\r\ndef\r\n");

    editor->SetSelectionMode(true);
    SetText("abcd\r\nefgh\r\nij");
    // In this mode the same two corners span a box over columns 1 and 2 of three rows: "bc", "fg"
    // and, on the short last row, just "j".
    Select(0, 1, 2, 3);
    editor->BackSpaceKey();
    EXPECT_EQ(Text(), "ad\r\neh\r\ni") << "a box takes its columns out of every row";
    ExpectCaret(0, 1);
}

TEST_F(EditorEditingTest, SetSelTextPutsTheCaretAfterTheTextWhateverItsLineBreaks) {
    SetText("abc");
    editor->SetRowCol(0, 1);
    editor->SetSelText("1\n2\r3\r\n4");
    EXPECT_EQ(Text(), "a1\r\n2\r\n3\r\n4bc");
    ExpectCaret(3, 1);
    // This selects "a1", the line break and "2". Setting an empty text deletes them and leaves the
    // caret at the start of the text, where the next call inserts.
    Select(0, 0, 1, 1);
    editor->SetSelText("");
    EXPECT_EQ(Text(), "\r\n3\r\n4bc");
    // The length is given because a string_view made from the bare literal would already end at
    // the zero byte, and the editor's own stop would go untested.
    editor->SetSelTextBuf(std::string_view("xy\0zz", 5));
    EXPECT_EQ(Text(), "xy\r\n3\r\n4bc") << "a zero byte ends the text";
}

// Each line break counts as CR LF wherever it stands, a CR before a CR LF or after an LF too.
TEST_F(EditorEditingTest, SetSelTextPutsTheCaretAfterLineBreaksInAnyArrangement) {
    // The row is the number of breaks and the column the length of what follows the last one.
    // "\n\n\r\n\r" holds LF, LF, CR LF and CR, so the caret ends at row 4, column 0.
    struct TCase {
        std::string_view text, result;
        int row, col;
    } const cases[] = {
        // clang-format off
        {"\r", "a\r\nbc", 1, 0},
        {"\r\r\n", "a\r\n\r\nbc", 2, 0},
        {"\n\r", "a\r\n\r\nbc", 2, 0},
        {"\n\n\r\n\r", "a\r\n\r\n\r\n\r\nbc", 4, 0},
        {"x\r\n\r", "ax\r\n\r\nbc", 2, 0},
        {"\r\nyz", "a\r\nyzbc", 1, 2},
        {"\ryz\n", "a\r\nyz\r\nbc", 2, 0},
        // clang-format on
    };
    for (const TCase& c : cases) {
        // PrintToString writes CR and LF as escapes, which keeps the cases apart in a failure
        // message.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        SetText("abc");
        editor->SetRowCol(0, 1);
        editor->SetSelText(c.text);
        EXPECT_EQ(Text(), c.result);
        ExpectCaret(c.row, c.col);
    }
}

TEST_F(EditorEditingTest, DeleteRowPutsTheCaretOnTheRowThatTookItsPlace) {
    SetText("a\r\nb\r\nc");
    editor->DeleteRow(1);
    EXPECT_EQ(Text(), "a\r\nc");
    ExpectCaret(1, 0);
    // The last row has no line break of its own. The break of the row before stays, so row 1 still
    // exists as the empty place after it and can hold the caret.
    editor->DeleteRow(1);
    EXPECT_EQ(Text(), "a\r\n") << "the line before keeps its line break";
    ExpectCaret(1, 0);
}

// The drop position is given in the text as it is before the move, the caret position in the text
// after it. Dropping at (4, 4) shows the difference: taking the selection out removes one line
// break and moves "mn" up to row 3, and the break in the moved text brings the caret back to row
// 4.
struct TMoveCase {
    const char* name;
    int row, col;
    const char* text;
    int caretRow, caretCol;
};

// The selection "cd" + line break + "ef" of "ab", "abcd", "efgh", "ijkl", "mn" moves in one
// edit.
TEST_F(EditorEditingTest, AMovedSelectionGoesWhereItWasDroppedInOneEdit) {
    const TMoveCase cases[] = {
        {"to a row before it", 0, 0, "cd\r\nefab\r\nabgh\r\nijkl\r\nmn", 1, 2},
        {"before it on its first row", 1, 1, "ab\r\nacd\r\nefbgh\r\nijkl\r\nmn", 2, 2},
        {"after it on its last row", 2, 3, "ab\r\nabgcd\r\nefh\r\nijkl\r\nmn", 2, 2},
        {"to a row after it", 3, 1, "ab\r\nabgh\r\nicd\r\nefjkl\r\nmn", 3, 2},
        {"past the end of a row", 4, 4, "ab\r\nabgh\r\nijkl\r\nmn  cd\r\nef", 4, 2},
    };
    for (const TMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("ab\r\nabcd\r\nefgh\r\nijkl\r\nmn");
        // The last case needs this: it drops at column 4 of the two-column row "mn", which is then
        // padded with two spaces.
        editor->Caret().SetFreeCaret(true);
        Select(1, 2, 2, 2);
        ASSERT_EQ(editor->GetSelText(), "cd\r\nef");
        editor->MoveSelectionTo(c.row, c.col);
        EXPECT_EQ(Text(), c.text);
        ExpectCaret(c.caretRow, c.caretCol);
        editor->Undo();
        EXPECT_EQ(Text(), "ab\r\nabcd\r\nefgh\r\nijkl\r\nmn") << "one undo step";
    }
}

TEST_F(EditorEditingTest, ADropIntoTheSelectionOnlyRemovesIt) {
    SetText("abcdef");
    Select(0, 1, 0, 4);
    // Column 2 lies inside the selected columns 1 to 3, so there is nowhere to move to. The text
    // stays and the selection is dropped.
    editor->MoveSelectionTo(0, 2);
    EXPECT_EQ(Text(), "abcdef");
    EXPECT_FALSE(editor->GetSelected());

    Select(0, 1, 0, 3);
    editor->CopySelectionTo(0, 5);
    EXPECT_EQ(Text(), "abcdebcf");
    ExpectCaret(0, 7);
}

// Background loading fills a read-only editor's rows and relies on undo leaving them alone.
TEST_F(EditorEditingTest, AReadOnlyEditorIgnoresEveryEditUndoIncluded) {
    SetText("abc");
    editor->SetRowCol(0, 3);
    // This edit gives Undo something to take back. Without it the ignored Undo further down would
    // prove nothing.
    Type("d");
    ASSERT_TRUE(editor->CanUndo());
    editor->SetReadOnly(true);
    Type("e\b\r");
    editor->DeleteRow(0);
    editor->SetSelText("x");
    editor->Undo();
    EXPECT_EQ(Text(), "abcd");
    editor->SetReadOnly(false);
    // The step made before the editor became read-only is still there and takes back the d.
    editor->Undo();
    EXPECT_EQ(Text(), "abc");
}

TEST_F(EditorEditingTest, EditsMarkTheEditorModifiedAndReportTheChange) {
    SetText("abc");
    int changes = 0;
    editor->OnChange = [&](platform::TPersistent*) { ++changes; };
    Type("x");
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(changes, 1);
    editor->SetModified(false);
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace tev::engine::testing
