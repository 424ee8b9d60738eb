// The clipboard: copying and cutting a stream and a box, pasting stream text and boxes
// (padding short rows, adding rows past the end, over a selection), the column marker of
// other editors, and the count of characters the clipboard could not give as Shift-JIS.

#include "EditorFixture.h"
#include "engine/editor/EditorResources.h"

namespace tev::engine::testing {
namespace {

// Every test starts with the editor attached and reaches the clipboard through the fixture's
// surface, so a test can set the clipboard's formats directly and read back what the editor put
// there.
class EditorClipboardTest : public EditorTest {
protected:
    void SetUp() override { Attach(); }
    platform::TFakeClipboard& Clip() { return surface.FakeClipboard(); }
    // Offers the same text twice, as plain text and under the marker format, whose presence makes
    // a paste a box. The marker's data ends with a zero byte, as in the data a box copy writes.
    void PutBoxOnClipboard(std::string_view text, std::string_view marker = kBoxClipboardFormat) {
        Clip().SetData({{std::string(platform::CF_TEXT), std::string(text)},
                        {std::string(marker), std::string(text) + '\0'}});
    }
};

TEST_F(EditorClipboardTest, ABoxCopyGivesCrLfLinesAndTheMarkerFormat) {
    SetText("abcdef\r\nab\r\nabcdefgh\r\n");
    editor->SetSelectionMode(true);
    // Select takes the start row and column, then the end row and column, counted from 0 with the
    // end column left out: columns 1 to 3 here. The short row "ab" gives just "b", without
    // padding.
    Select(0, 1, 2, 4);
    editor->CopyToClipboard();
    EXPECT_EQ(Clip().Text(), "bcd\r\nb\r\nbcd\r\n");
    ASSERT_TRUE(Clip().HasFormat(kBoxClipboardFormat));
    // The length is given because a string built from the literal alone would stop at the zero
    // byte: 13 bytes of text and the zero make 14.
    EXPECT_EQ(*Clip().Data(kBoxClipboardFormat), std::string("bcd\r\nb\r\nbcd\r\n\0", 14));
    EXPECT_TRUE(ClipboardHasBoxFormat(Clip()));

    editor->SetSelectionMode(false);
    Select(0, 1, 1, 1);
    // The second copy must also clear the marker left by the first, or this stream would later be
    // pasted as a box.
    editor->CopyToClipboard();
    EXPECT_EQ(Clip().Text(), "bcdef\r\na");
    EXPECT_FALSE(ClipboardHasBoxFormat(Clip())) << "a stream carries no marker";
}

TEST_F(EditorClipboardTest, CutCopiesAndDeletesInOneStep) {
    SetText("one two three");
    Select(0, 4, 0, 8);
    editor->CutToClipboard();
    EXPECT_EQ(Text(), "one three");
    EXPECT_EQ(Clip().Text(), "two ");
    editor->Undo();
    EXPECT_EQ(Text(), "one two three");
}

TEST_F(EditorClipboardTest, PastedStreamTextReplacesTheSelectionAndCountsUnmappableCharacters) {
    SetText("hello world");
    Select(0, 6, 0, 11);
    Clip().SetText("there\r\nfriend");
    // The fake clipboard reports this count with its text; the editor has to keep it for
    // LastPasteUnmappable.
    Clip().TextUnmappable = 2;
    editor->PasteFromClipboard();
    EXPECT_EQ(Text(), "hello there\r\nfriend");
    EXPECT_EQ(editor->LastPasteUnmappable(), 2u);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 6);
}

TEST_F(EditorClipboardTest, ABoxPasteGoesDownOneColumnPaddingShortRows) {
    SetText("0123456789\r\nab\r\n0123456789\r\n");
    // Column 5 lies past the end of "ab", so that row gets three spaces before XY. The line break
    // that ends the box text doesn't count as a fourth line.
    editor->SetRowCol(0, 5);
    PutBoxOnClipboard("XY\r\nXY\r\nXY\r\n");
    editor->PasteFromClipboard();
    EXPECT_EQ(Text(), "01234XY56789\r\nab   XY\r\n01234XY56789\r\n");
    EXPECT_EQ(editor->Row(), 2);
    EXPECT_EQ(editor->Col(), 7) << "after the last pasted line";
    // The padding spaces must go along with the pasted text.
    editor->Undo();
    EXPECT_EQ(Text(), "0123456789\r\nab\r\n0123456789\r\n") << "one undo step";
}

TEST_F(EditorClipboardTest, ABoxPastePastTheEndAppendsRowsEndingWithLineBreaks) {
    SetText("abcdef\r\nxy");
    // The caret may stand past the end of its row: "xy" has two characters, so one space fills the
    // gap. Rows 2 and 3 don't exist yet and are made with three spaces each.
    editor->SetRowCol(1, 3);
    PutBoxOnClipboard("1\r\n2\r\n3");
    editor->PasteFromClipboard();
    EXPECT_EQ(Text(), "abcdef\r\nxy 1\r\n   2\r\n   3\r\n");
    EXPECT_EQ(editor->Row(), 3);
    EXPECT_EQ(editor->Col(), 4);
}

TEST_F(EditorClipboardTest, TheColumnMarkerOfOtherEditorsAlsoPastesABox) {
    SetText("aaa\r\nbbb");
    editor->SetRowCol(0, 1);
    PutBoxOnClipboard("1\r\n2", kColumnSelectClipboardFormat);
    editor->PasteFromClipboard();
    EXPECT_EQ(Text(), "a1aa\r\nb2bb\r\n");
}

TEST_F(EditorClipboardTest, ABoxPastedOverABoxFillsItsRowsAndContinuesBelow) {
    SetText("abcdef\r\nabcdef\r\nabcdef\r\nabcdef");
    editor->SetSelectionMode(true);
    Select(0, 1, 1, 3);
    // Rows 0 and 1 lose "bc" and get X and Y. Z goes to row 2 at the same column, where nothing
    // was selected, so that row keeps all its text.
    editor->PasteBoxText("X\r\nY\r\nZ\r\n");
    EXPECT_EQ(Text(), "aXdef\r\naYdef\r\naZbcdef\r\nabcdef");

    // Fewer lines than the box has rows: the rest keep their text without the box.
    Select(0, 1, 2, 2);
    // The box covers X, Y and Z in column 1: all three are deleted, and only row 0 gets a new
    // character.
    editor->PasteBoxText("Q");
    EXPECT_EQ(Text(), "aQdef\r\nadef\r\nabcdef\r\nabcdef");
}

// ReplaceSelText over a box differs from a box paste at the end of the text: it adds no final line
// break where there was none, even when its extra lines make new rows.
TEST_F(EditorClipboardTest, ARewrittenBoxStaysInItsColumnsAndTheTextEndsAsItDid) {
    struct Case {
        const char* name;
        std::string text;
        // The box covers this row and the one above it, columns 1 and 2.
        int lastRow;
        std::string rewrite;
        std::string expected;
    } cases[] = {
        {"over the last row, no final line break", "abcd\r\nefgh\r\nijkl", 2, "1\r\n2\r\n",
         "abcd\r\ne1h\r\ni2l"},
        {"lines past the last row, no final line break", "abcd\r\nefgh\r\nij", 2,
         "1\r\n2\r\n3\r\n4", "abcd\r\ne1h\r\ni2\r\n 3\r\n 4"},
        {"over the last row, a final line break", "abcd\r\nefgh\r\n", 1, "X\r\nY\r\n",
         "aXd\r\neYh\r\n"},
        {"above the last row", "abcd\r\nefgh\r\nijkl", 1, "1\r\n2", "a1d\r\ne2h\r\nijkl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        editor->SetSelectionMode(true);
        Select(c.lastRow - 1, 1, c.lastRow, 3);
        editor->ReplaceSelText(c.rewrite);
        EXPECT_EQ(Text(), c.expected);
        EXPECT_TRUE(editor->SelectionMode());
        editor->Undo();
        EXPECT_EQ(Text(), c.text) << "one undo step";
    }
    // A stream takes the text as it is.
    editor->SetSelectionMode(false);
    SetText("abcd\r\nefgh");
    Select(0, 1, 1, 3);
    editor->ReplaceSelText("1\r\n2");
    EXPECT_EQ(Text(), "a1\r\n2h");
}

// Without the marker format the clipboard text is a stream, whatever the selection mode. The box
// is deleted first, leaving "adef" in both rows, and the text then goes in at row 0, column 1,
// splitting that row.
TEST_F(EditorClipboardTest, PlainTextOverABoxGoesInAsAStreamAtItsTopLeftCorner) {
    SetText("abcdef\r\nabcdef\r\nabcdef");
    editor->SetSelectionMode(true);
    Select(0, 1, 1, 3);
    Clip().SetText("one\r\ntwo");
    editor->PasteFromClipboard();
    EXPECT_EQ(Text(), "aone\r\ntwodef\r\nadef\r\nabcdef");
}

TEST_F(EditorClipboardTest, ABoxPastedOverAStreamStartsWhereTheSelectionWas) {
    SetText("abcdef\r\nghijkl\r\nmnopqr");
    // Deleting the stream joins "ab" and "kl" into one row, so the second line of the box lands in
    // what was the third row.
    Select(0, 2, 1, 4);
    editor->PasteBoxText("1\r\n2");
    EXPECT_EQ(Text(), "ab1kl\r\nmn2opqr\r\n");
}

TEST_F(EditorClipboardTest, AReadOnlyEditorPastesAndCutsNothingAndTheMenuCommandsAreWired) {
    SetText("abc");
    Clip().SetText("x");
    editor->SetReadOnly(true);
    editor->PasteFromClipboard();
    editor->PasteBoxText("y");
    Select(0, 0, 0, 2);
    // A cut that is refused must not copy either; the clipboard still holds "x" below.
    editor->CutToClipboard();
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Clip().Text(), "x");

    editor->SetReadOnly(false);
    // The selection made while the editor was read-only is still there, so this cuts "ab".
    // BoxPasteClick then inserts it as a box although a stream cut sets no marker, and the last
    // row gains a line break.
    editor->PopupMenu()->CutClick(0);
    EXPECT_EQ(Text(), "c");
    editor->SetRowCol(0, 1);
    editor->PopupMenu()->BoxPasteClick(0);
    EXPECT_EQ(Text(), "cab\r\n");
}

}  // namespace
}  // namespace tev::engine::testing
