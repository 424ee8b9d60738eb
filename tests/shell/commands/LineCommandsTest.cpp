// The "整形" line commands as a document window runs them on its real editor's selection:
// position edits on Shift-JIS lines, trims, line breaks, sorting, unindent, the indent
// conversions and the deletions to the line's end and start.

#include "shell/commands/LineCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "editorctl/document/KestoEditors2.h"
#include "foundation/MessageTexts.h"
#include "shell/commands/SelectionWindowFixture.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;

namespace {

using test::Sjis;

class LineCommandsTest : public test::SelectionWindowFixture {
protected:
    LineCommandsTest() {
        // Messages go into `shown` and are answered with the result of their default button, so a
        // command runs on without a box. The handler keeps `this`, which is why the destructor has
        // to take it out again.
        fnd::SetShowOwnedMessage([this](fnd::TMessageOwner, std::u16string_view text,
                                        fnd::TMsgDlgType, fnd::TMsgDlgButtons buttons) {
            shown.emplace_back(text);
            return fnd::DefaultButtonResult(buttons);
        });
    }
    ~LineCommandsTest() override { fnd::SetShowOwnedMessage({}); }

    std::vector<std::u16string> shown;
};

TEST_F(LineCommandsTest, DeletingAtAPositionRewritesEverySelectedLine) {
    const std::string aiu = Sjis(u"あいう");
    struct Case {
        const char* name;
        std::string before;
        // The fields are the kind of position, the number n, the text to look for and the side: 0
        // deletes from the line's start, 1 to its end. Kind 2 counts bytes, 3 characters, 4 goes
        // by the text, and -1 leaves the lines alone.
        TDeleteAtChoice choice;
        // From the start n units go: abcdef with 2 gives cdef. To the end the unit at index n is
        // still kept, so the same 2 gives abc. A position inside a double-byte character moves
        // back to where it begins: 3 bytes into あいう deletes only あ. A found text stays in the line
        // in both directions, and a line without it is unchanged.
        std::string after;
    } cases[] = {
        {"bytes from the start", "abcdef\r\nxyz", {2, 2, "", 0}, "cdef\r\nz"},
        {"bytes to the end", "abcdef\r\nxyz", {2, 2, "", 1}, "abc\r\nxyz"},
        {"a byte inside a character, from the start", aiu, {2, 3, "", 0}, Sjis(u"いう")},
        {"a byte inside a character, to the end", aiu, {2, 2, "", 1}, Sjis(u"あ")},
        {"a line shorter than n", "ab\r\nabcdef", {2, 4, "", 0}, "\r\nef"},
        {"characters from the start", aiu + "\r\nabc", {3, 1, "", 0}, Sjis(u"いう") + "\r\nbc"},
        {"characters to the end", aiu + "\r\nabc", {3, 1, "", 1}, Sjis(u"あい") + "\r\nab"},
        {"text from the start", "key: value\r\nnone", {4, 0, ":", 0}, ": value\r\nnone"},
        {"text to the end", "key: value\r\nnone", {4, 0, ":", 1}, "key:\r\nnone"},
        {"over the final line break", "key: value\r\nnone\r\n", {4, 0, ":", 1}, "key:\r\nnone\r\n"},
        {"double-byte text to the end", aiu, {4, 0, Sjis(u"い"), 1}, Sjis(u"あい")},
        {"cancelled", "abcdef", {-1, 2, "", 0}, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.before);
        SelectAll();
        DeleteAtPositionCommand(*w, c.choice);
        EXPECT_EQ(Text(), c.after);
    }
}

TEST_F(LineCommandsTest, InsertingAtAPositionRewritesEverySelectedLine) {
    const std::string aiu = Sjis(u"あいう");
    struct Case {
        const char* name;
        std::string before;
        // Kind 0 inserts at the line's start, 1 at its end, 2 after n bytes, 3 after n characters;
        // -1 does nothing. A line shorter than n gets the text at its end, as ab with 3 bytes
        // gives ab--, and byte 3 of あいう falls back to the boundary after あ.
        TInsertAtChoice choice;
        std::string after;
    } cases[] = {
        {"line start", "ab\r\ncd", {0, "--", 0}, "--ab\r\n--cd"},
        {"line end", "ab\r\ncd", {1, "--", 0}, "ab--\r\ncd--"},
        {"after n bytes", "abcdef\r\nab", {2, "--", 3}, "abc--def\r\nab--"},
        {"a byte inside a character", aiu, {2, "--", 3}, Sjis(u"あ--いう")},
        {"after n characters", aiu + "\r\nab", {3, "--", 1}, Sjis(u"あ--いう") + "\r\na--b"},
        {"a line shorter than n characters", "ab", {3, "--", 5}, "ab--"},
        {"cancelled", "ab", {-1, "--", 0}, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.before);
        SelectAll();
        InsertAtPositionCommand(*w, c.choice);
        EXPECT_EQ(Text(), c.after);
    }
}

TEST_F(LineCommandsTest, ALineTheSelectionOnlyReachesAtItsStartStaysAsItIs) {
    SetText("ab\r\ncd\r\nef");
    // The selection covers rows 0 and 1 and ends at column 0 of row 2, so it holds nothing of ef.
    Select(0, 0, 2, 0);
    InsertAtPositionCommand(*w, {0, "> ", 0});
    EXPECT_EQ(Text(), "> ab\r\n> cd\r\nef");
    w->Action("ActionUndo")->trigger();
    EXPECT_EQ(Text(), "ab\r\ncd\r\nef") << "one undo step";
}

TEST_F(LineCommandsTest, TheSelectionCommandsRewriteTheSelectedText) {
    const std::string fw = Sjis(u"　");
    struct Case {
        const char* action;
        std::string before;
        // ActionDoubleTrim takes blanks off line ends only, so the one before b stays;
        // ActionFrontTrim works on the other side. Joining lines spares the final line break, and
        // dropping empty lines adds one where the text had none: a, two empty lines and b become a
        // and b, both ended.
        std::string after;
    } cases[] = {
        {"ActionDoubleTrim", "a \t" + fw + "\r\n b ", "a\r\n b"},
        {"ActionFrontTrim", fw + "\t a \r\nb", "a \r\nb"},
        {"ActionDeleteCRLF", "a\r\nb\r\nc", "abc"},
        {"ActionDeleteCRLFCRLF", "a\r\n\r\n\r\nb", "a\r\nb\r\n"},
        // With the text's final line break, which stays.
        {"ActionDoubleTrim", "a \r\nb \r\n", "a\r\nb\r\n"},
        {"ActionFrontTrim", " a\r\n b\r\n", "a\r\nb\r\n"},
        {"ActionDeleteCRLF", "a\r\nb\r\nc\r\n", "abc\r\n"},
        {"ActionDeleteCRLFCRLF", "a\r\n\r\nb\r\n", "a\r\nb\r\n"},
        {"ActionSort2", "a\r\nc\r\nb\r\n", "c\r\nb\r\na\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + c.before);
        SetText(c.before);
        SelectAll();
        Trigger(c.action);
        EXPECT_EQ(Text(), c.after);
    }
}

// The line a selection ends in stays whole, wherever in it the selection ends.
TEST_F(LineCommandsTest, DeletingEmptyLinesKeepsTheLineTheSelectionEndsIn) {
    // Row 1 is the empty line, row 2 is bcd and row 3 is e. The three ends leave the same text, as
    // row 1 is the one line to go.
    const struct {
        const char* where;
        int row, col;
    } ends[] = {{"mid-line", 2, 1}, {"before the line break", 2, 3}, {"at a line start", 3, 0}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.where);
        SetText("a\r\n\r\nbcd\r\ne");
        Select(0, 0, end.row, end.col);
        Trigger("ActionDeleteCRLFCRLF");
        EXPECT_EQ(Text(), "a\r\nbcd\r\ne");
    }
}

TEST_F(LineCommandsTest, SortingKeepsTheLineAfterTheSelectionInPlace) {
    struct Case {
        const char* action;
        // Case is ignored, since B sorts between a and c though its byte value is lower than both.
        // The descending run is the one that shows z left out: were it sorted too, it would come
        // first.
        std::string after;
    } cases[] = {{"ActionSort", "a\r\nB\r\nc\r\nz"}, {"ActionSort2", "c\r\nB\r\na\r\nz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        SetText("B\r\nc\r\na\r\nz");
        Select(0, 0, 3, 0);
        Trigger(c.action);
        EXPECT_EQ(Text(), c.after);
    }
}

TEST_F(LineCommandsTest, RemovingLineBreaksRefusesASelectionOf32768Bytes) {
    // 32766 letters and the two bytes of the line break make exactly 32768, the size that is
    // refused.
    const std::string longText = std::string(32766, 'x') + "\r\n";
    SetText(longText + "y");
    Select(0, 0, 1, 0);
    ASSERT_EQ(E().GetSelText().size(), 32768u);
    Trigger("ActionDeleteCRLF");
    EXPECT_EQ(shown, std::vector<std::u16string>{u"選択文字列が長すぎます。"});
    EXPECT_FALSE(E().Modified());

    shown.clear();
    // Starting one column later leaves 32767 bytes, which is accepted; the first x lies outside
    // the selection and stands apart in the expected text.
    Select(0, 1, 1, 0);
    Trigger("ActionDeleteCRLF");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Text(), "x" + std::string(32765, 'x') + "y");
}

TEST_F(LineCommandsTest, TheCaretCommandsEditTheCaretsLine) {
    struct Case {
        const char* action;
        std::string before;
        int col;
        // The two deletions and the unindent touch the caret's row alone, while the indent
        // conversions go through the whole text when nothing is selected.
        std::string after;
    } cases[] = {
        {"ActionGyoLastDelete", "abcdef\r\nx", 2, "ab\r\nx"},
        {"ActionGyoLastBS", "abcdef\r\nx", 2, "cdef\r\nx"},
        {"ActionMenuUnIndent", "\tab\r\n\tx", 2, "ab\r\n\tx"},
        {"ActionTabIndentToSP", "\tab\r\n\tx", 0, "    ab\r\n    x"},
        {"ActionSPIndentToTab", "    ab\r\n        x", 0, "\tab\r\n\t\tx"},
    };
    // With a tab width of 4, one leading tab equals four spaces and eight spaces make two tabs.
    E().Caret().SetTabSpaceCount(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        SetText(c.before, 0, c.col);
        Trigger(c.action);
        EXPECT_EQ(Text(), c.after);
    }
}

TEST_F(LineCommandsTest, AReadOnlyWindowKeepsItsText) {
    // The blank after b and the order of the lines give trimming and sorting something they would
    // change.
    const std::string before = "b \r\n a\r\n";
    SetText(before);
    SelectAll();
    w->SetReadOnly(true);
    // The commands are called as functions, so the refusal seen here is their own and not that of
    // a disabled action.
    for (auto command : {TrimLineEndsCommand, DeleteLineBreaksCommand, SortAscendingCommand,
                         UnindentCommand, DeleteToLineEndCommand, TabIndentToSpacesCommand}) {
        command(*w);
        EXPECT_EQ(Text(), before);
    }
    InsertAtPositionCommand(*w, {0, "x", 0});
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(E().Modified());
}

TEST_F(LineCommandsTest, WrappedRowsBecomeLinesOfTheirOwn) {
    const std::string row = std::string(20, 'a');
    const std::string rest = std::string(5, 'b');
    {
        SCOPED_TRACE("at a width given by the number dialog");
        SetText(row + rest + "\r\nz");
        Select(0, 0, 1, 0);
        BreakAtBytesCommand(*w, 20);
        EXPECT_EQ(Text(), row + "\r\n" + rest + "\r\nz");
    }
    {
        SCOPED_TRACE("where the editor wraps");
        E().WrapOption().SetWrapByte(20);
        E().SetWordWrap(true);
        SetText(row + rest + "\r\nz");
        SelectAll();
        Trigger("ActionWraptoCRLF");
        EXPECT_EQ(Text(), row + "\r\n" + rest + "\r\nz");
        // One line of 25 bytes that the editor shows as two rows, so row 1 below is its wrapped
        // rest.
        SetText(row + rest);
        E().SetSelectionMode(true);
        Select(0, 0, 1, 3);
        WrapsToLineBreaksCommand(*w);
        E().SetSelectionMode(false);
        EXPECT_EQ(Text(), row + rest) << "a box stays as it is";
    }
}

TEST_F(LineCommandsTest, DuplicateLinesGoByTheChosenKeyKeepingTheFirst) {
    SetText("a,1\r\nb,2\r\nA,3\r\na,4\r\n");
    SelectAll();
    // The keys are a, b, A and a. With case regarded only a,4 repeats an earlier key; the second
    // run ignores case on what is left and drops A,3 as well.
    DeleteDuplicatesCommand(*w, editorctl::dkBeforeFirstComma, true);
    EXPECT_EQ(Text(), "a,1\r\nb,2\r\nA,3\r\n");
    SelectAll();
    DeleteDuplicatesCommand(*w, editorctl::dkBeforeFirstComma, false);
    EXPECT_EQ(Text(), "a,1\r\nb,2\r\n");
}

}  // namespace
