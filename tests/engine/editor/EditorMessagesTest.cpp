// The editor answering an edit control's messages: offsets with line breaks counting two
// bytes, rows found from offsets, the selection by message, lines copied into buffers, the
// whole text, points and characters, and the read-only editor.

#include <cstring>

#include "EditorFixture.h"
#include "engine/editor/EditMessages.h"

namespace tev::engine::testing {
namespace {

// Speaks to the editor only through Perform, as a program would to an edit control, and compares
// the answers with the editor's own state. Offsets are bytes from the start of the text, with two
// for each line break and two for a double-byte character. Several answers pack two 16-bit values
// into one number, so the expectations are written with shifts. The window is sized before the
// editor is attached to it, and Send and Ptr turn values and addresses into message parameters.
class EditorMessagesTest : public EditorTest {
protected:
    void SetUp() override {
        surface.SetSize(400, 200);
        Attach();
    }
    std::intptr_t Send(unsigned msg, std::uintptr_t w = 0, std::intptr_t l = 0) {
        return editor->Perform(msg, w, l);
    }
    // A message parameter is a plain integer, so a buffer travels as its address and must stay
    // alive until Send returns.
    template <class T>
    static std::intptr_t Ptr(T* p) {
        return reinterpret_cast<std::intptr_t>(p);
    }
};

// In "ab\r\ncd" the break takes bytes 2 and 3, so offset 3, between its two bytes, still belongs
// to row 0, and "c" starts row 1 at 4. Offsets past the end give the last row. A row that does not
// exist has no start and answers -1.
TEST_F(EditorMessagesTest, OffsetsCountLineBreaksAsTwoBytes) {
    SetText("ab\r\ncd");
    struct Case {
        int offset, row;
    };
    for (const Case c : {Case{0, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 1}, {100, 1}})
        EXPECT_EQ(Send(EM_LINEFROMCHAR, static_cast<std::uintptr_t>(c.offset)), c.row)
            << "offset " << c.offset;
    EXPECT_EQ(Send(EM_LINEINDEX, 1), 4);
    EXPECT_EQ(Send(EM_LINEINDEX, 2), -1);
    EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
    EXPECT_EQ(Send(WM_GETTEXTLENGTH), 6);

    // The text is 4 bytes long, so offset 4 is the empty row behind the final break, with a length
    // of zero.
    SetText("ab\r\n");
    EXPECT_EQ(Send(EM_LINEFROMCHAR, 4), 1) << "past the text: the row count";
    EXPECT_EQ(Send(EM_LINELENGTH, 4), 0);
}

// An end of -1 means the end of the text, and a start of -1 removes the selection. Bounds given
// backwards, 5 and 2, come back in order, with the end in the high half of the result.
TEST_F(EditorMessagesTest, TheSelectionIsSetAndReadByMessage) {
    SetText("0123456789");
    Send(EM_SETSEL, 0, -1);
    EXPECT_EQ(editor->GetSelText(), "0123456789");
    Send(EM_SETSEL, static_cast<std::uintptr_t>(-1), 0);
    EXPECT_FALSE(editor->GetSelected());
    Send(EM_SETSEL, 5, 2);
    EXPECT_EQ(editor->GetSelText(), "234");
    std::int32_t start = 0, end = 0;
    EXPECT_EQ(Send(EM_GETSEL, reinterpret_cast<std::uintptr_t>(&start), Ptr(&end)), 5 << 16 | 2);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5);
    // Row 0 has 10 bytes, of which 3 are selected: 2 before and 5 after make 7.
    EXPECT_EQ(Send(EM_LINELENGTH, static_cast<std::uintptr_t>(-1)), 7)
        << "the unselected bytes of the selection's row";

    // Beyond 65535 bytes the addresses get the whole values, the result only their low
    // 16 bits.
    std::string rows;
    // Each row takes 101 bytes, so the text has 101000. Offset 65540 is column 92 of row 648 and
    // 65550 is column 1 of row 649, both clear of a line break. Cut to 16 bits they become 4 and
    // 14.
    for (int i = 0; i < 1000; ++i) rows += std::string(99, 'x') + "\r\n";
    SetText(rows);
    Send(EM_SETSEL, 65540, 65550);
    EXPECT_EQ(Send(EM_GETSEL, reinterpret_cast<std::uintptr_t>(&start), Ptr(&end)),
              (65550 & 0xFFFF) << 16 | (65540 & 0xFFFF));
    EXPECT_EQ(start, 65540);
    EXPECT_EQ(end, 65550);
}

TEST_F(EditorMessagesTest, LinesAndTheTextAreCopiedIntoBuffersWithinTheirSize) {
    SetText("0123456789\r\nx");
    char line[16] = {};
    // The caller puts the buffer's size into its first two bytes. The copied text overwrites it,
    // so it must be stored again before another call that is to copy something. The result is
    // compared by length because no terminator is promised.
    const std::uint16_t size = 3;
    std::memcpy(line, &size, sizeof size);
    EXPECT_EQ(Send(EM_GETLINE, 0, Ptr(line)), 3);
    EXPECT_EQ(std::string(line, 3), "012");
    EXPECT_EQ(Send(EM_GETLINE, 5, Ptr(line)), 0);

    // The size given with WM_GETTEXT includes the terminator: 5 leaves room for four characters,
    // which is also the answer. The filler shows that a size of 0 writes nothing, not even a
    // terminator.
    char text[8];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(Send(WM_GETTEXT, 0, Ptr(text)), 0) << "no room for anything";
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(Send(WM_GETTEXT, 5, Ptr(text)), 4);
    EXPECT_EQ(std::string(text), "0123");
    EXPECT_EQ(Send(WM_GETTEXT, 5, 0), 0);

    EXPECT_EQ(Send(WM_SETTEXT, 0, Ptr("new\r\ntext")), 1);
    EXPECT_EQ(Text(), "new\r\ntext");
    Send(EM_SETSEL, 0, 3);
    Send(EM_REPLACESEL, 0, Ptr("old"));
    EXPECT_EQ(Text(), "old\r\ntext");
    EXPECT_EQ(Send(EM_CANUNDO), 1);
    EXPECT_EQ(Send(EM_UNDO), 1);
    EXPECT_EQ(Text(), "new\r\ntext");
}

// The replacement comes before the switch to read-only, so there is something to undo. That tells
// a refusal from an empty undo list: the message answers 0 while CanUndo is still true. The
// modified flag and the undo list survive the messages meant to clear them.
TEST_F(EditorMessagesTest, AReadOnlyEditorAnswersButChangesNothing) {
    SetText("abc");
    Send(EM_SETSEL, 0, 1);
    Send(EM_REPLACESEL, 0, Ptr("z"));
    ASSERT_TRUE(editor->CanUndo());
    Send(EM_SETREADONLY, 1);
    EXPECT_TRUE(editor->ReadOnly());
    EXPECT_EQ(Send(EM_CANUNDO), 0);
    EXPECT_EQ(Send(EM_UNDO), 0);
    EXPECT_EQ(Text(), "zbc");
    Send(EM_SETMODIFY, 0);
    EXPECT_EQ(Send(EM_GETMODIFY), 1);
    Send(EM_EMPTYUNDOBUFFER);
    EXPECT_TRUE(editor->CanUndo());
    EXPECT_EQ(Send(WM_SETTEXT, 0, Ptr("x")), 0);
    Send(EM_SETSEL, 0, 2);
    Send(WM_CUT);
    Send(WM_CLEAR);
    Send(WM_PASTE);
    EXPECT_EQ(Text(), "zbc");
    EXPECT_EQ(Send(WM_GETTEXTLENGTH), 3);
}

// The wide character takes columns 2 and 3 and also bytes 2 and 3, so "c" is at 4 in both counts.
// The second row starts at byte 7, which makes "y" byte 8 in column 1.
TEST_F(EditorMessagesTest, PointsAndCharactersMapOntoEachOther) {
    SetText("ab" + Sjis(u"あ") + "c\r\nxyz");
    const int left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int cw = editor->ColWidth(), rh = editor->RowHeight();
    EXPECT_EQ(Send(EM_POSFROMCHAR, 4), (top << 16) | (left + 4 * cw));
    EXPECT_EQ(Send(EM_POSFROMCHAR, 8), ((top + rh) << 16) | (left + cw));

    // The point goes in with y in the high half and x in the low one. The answer has the row in
    // the high half and the offset from the start of the text in the low one.
    auto charFromPos = [&](int x, int y) { return Send(EM_CHARFROMPOS, 0, (y << 16) | x); };
    // The right half of the first column of あ rounds to its second column, which is
    // the character's first byte still.
    EXPECT_EQ(charFromPos(left + 2 * cw + cw / 2 + 1, top + 1), 2);
    EXPECT_EQ(charFromPos(left + cw + 1, top + rh + 1), (1 << 16) | 8);
    EXPECT_EQ(charFromPos(-1, top), -1) << "outside the window";
}

// Each step needs the result of the one before: the cut fills the clipboard for the paste, and the
// paste puts "one " behind "two", where clearing the first three bytes leaves it alone.
TEST_F(EditorMessagesTest, TheClipboardCommandsAreMessagesToo) {
    SetText("one two");
    Send(EM_SETSEL, 0, 4);
    Send(WM_COPY);
    EXPECT_EQ(surface.FakeClipboard().Text(), "one ");
    Send(WM_CUT);
    EXPECT_EQ(Text(), "two");
    Send(EM_SETSEL, 3, 3);
    Send(WM_PASTE);
    EXPECT_EQ(Text(), "twoone ");
    Send(EM_SETSEL, 0, 3);
    Send(WM_CLEAR);
    EXPECT_EQ(Text(), "one ");
}

// Row 60 of 100 is far below the first page and far from the end, so the top row is not limited by
// either. With 12 rows in view, for example, it would become 56.
TEST_F(EditorMessagesTest, ScrollingTheCaretIntoViewPutsItAThirdIntoTheWindow) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "row\r\n";
    SetText(text);
    editor->SetRowCol(60, 0);
    Send(EM_SCROLLCARET);
    EXPECT_EQ(editor->TopRow(), 60 - editor->VisibleRows() / 3);
    EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), editor->TopRow());
}

}  // namespace
}  // namespace tev::engine::testing
