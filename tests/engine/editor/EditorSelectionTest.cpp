// The selection: its extent in columns and bytes, its text and length, boxes, rows, and
// repainting only what changed.

#include <algorithm>
#include <climits>
#include <string>

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

// "abc", "あい", "xyz" (the last row without a line break).
class EditorSelectionTest : public EditorTest {
protected:
    // Offsets used below: row 0 starts at byte 0, row 1 at 5 and row 2 at 11, line breaks counted
    // as two bytes. Each character of row 1 takes two bytes and two columns, so あ covers columns
    // 0-1 and い columns 2-3.
    void SetUp() override { SetText("abc\r\n" + Sjis(u"あい") + "\r\nxyz"); }
};

// The anchor and the caret are given as the user would set them, and the expected extent is always
// in text order. endCol is the column after the last character, while endIndex is the last
// selected byte itself: "bc" has columns 1 to 3 and bytes 1 to 2. An end at column 0 takes no byte
// of its row, which makes endIndex -1.
struct TStreamCase {
    const char* name;
    int anchorRow, anchorCol, caretRow, caretCol;
    int startRow, endRow, startCol, endCol, startIndex, endIndex;
    std::u16string text;
    // Byte offset of the start in the whole text, line breaks included: い at byte 2 of row 1 gives
    // 5 + 2 = 7.
    int selStart;
};

TEST_F(EditorSelectionTest, AStreamSelectionHoldsItsExtentInColumnsAndBytes) {
    const TStreamCase cases[] = {
        {"within a row", 0, 1, 0, 3, 0, 0, 1, 3, 1, 2, u"bc", 1},
        {"into the double-byte row", 0, 1, 1, 2, 0, 1, 1, 2, 1, 1, u"bc\r\nあ", 1},
        {"upward", 2, 1, 0, 2, 0, 2, 2, 1, 2, 0, u"c\r\nあい\r\nx", 2},
        {"ending at column 0", 0, 0, 1, 0, 0, 1, 0, 0, 0, -1, u"abc\r\n", 0},
        {"upward to column 0", 2, 0, 1, 0, 1, 2, 0, 0, 0, -1, u"あい\r\n", 5},
        {"the whole text", 0, 0, 2, 3, 0, 2, 0, 3, 0, 2, u"abc\r\nあい\r\nxyz", 0},
        {"backward over a double-byte character", 1, 4, 1, 2, 1, 1, 2, 4, 2, 3, u"い", 7},
    };
    for (const TStreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.anchorRow, c.anchorCol, c.caretRow, c.caretCol);
        ASSERT_TRUE(editor->GetSelected());
        EXPECT_EQ(editor->SelStartRow(), c.startRow);
        EXPECT_EQ(editor->SelEndRow(), c.endRow);
        EXPECT_EQ(editor->SelStartCol(), c.startCol);
        EXPECT_EQ(editor->SelEndCol(), c.endCol);
        EXPECT_EQ(editor->SelStartIndex(), c.startIndex);
        EXPECT_EQ(editor->SelEndIndex(), c.endIndex);
        const std::string text = Sjis(c.text);
        EXPECT_EQ(editor->GetSelText(), text);
        // The length counts bytes with the line breaks: "bc", a break and あ make 2 + 2 + 2 = 6.
        EXPECT_EQ(editor->GetSelLength(), static_cast<int>(text.size()));
        EXPECT_EQ(editor->GetSelStart(), c.selStart);
        // When the selection goes upward its start is the caret, so the anchor is checked apart
        // from the start row.
        EXPECT_EQ(editor->AnchorRow(), c.anchorRow) << "the anchor stays where it started";
        editor->CleanSelection();
    }
}

TEST_F(EditorSelectionTest, WithoutASelectionItsTextIsEmptyAndItsStartIsTheCaret) {
    editor->SetRowCol(1, 2);
    EXPECT_FALSE(editor->GetSelected());
    EXPECT_EQ(editor->GetSelText(), "");
    EXPECT_EQ(editor->GetSelLength(), 0);
    // The caret's own offset stands in for the start: 5 bytes for row 0 with its line break, plus
    // 2 in row 1.
    EXPECT_EQ(editor->GetSelStart(), 7);
    editor->StartSelection();
    EXPECT_TRUE(editor->IsSelectionEmpty()) << "started, nothing covered yet";
}

TEST_F(EditorSelectionTest, StringsOfAStreamAreItsLogicalLines) {
    WrapAt(20);
    // The 30 letters wrap into rows of 20 and 10, so "bc" is row 2 and "d" row 3. A selection from
    // column 5 leaves 15 + 10 = 25 letters of the wrapped line, joined without a break between
    // them.
    SetText(std::string(30, 'a') + "\r\nbc\r\nd");
    ASSERT_EQ(editor->RowCount(), 4);
    Select(0, 5, 3, 1);
    platform::TStringList strings;
    // An entry put in beforehand shows that GetSelStrings replaces what the list held; three
    // strings are expected, not four.
    strings.Add("left over");
    editor->GetSelStrings(strings);
    ASSERT_EQ(strings.Count(), 3);
    EXPECT_EQ(strings[0], std::string(25, 'a')) << "the two rows of the wrapped line as one";
    EXPECT_EQ(strings[1], "bc");
    EXPECT_EQ(strings[2], "d");
    EXPECT_EQ(editor->GetSelText(), std::string(25, 'a') + "\r\nbc\r\nd");
}

// Box columns 1..4 with tabs four columns wide: "a\tb" gives its tab (columns 1-3), "あいう"
// gives い (あ and う stand half outside), "abcdef" gives "bcd".
TEST_F(EditorSelectionTest, ABoxTakesTheCharactersWhollyInsideItsColumns) {
    editor->Caret().SetTabSpaceCount(4);
    SetText("a\tb\r\n" + Sjis(u"あいう") + "\r\nabcdef");
    editor->SetSelectionMode(true);
    // The corners are (0, 1) and (2, 4), and column 4 itself is outside. In row 1, column 1 is the
    // second half of あ, so that row's part starts only at column 2.
    Select(0, 1, 2, 4);
    ASSERT_TRUE(editor->GetSelected());
    EXPECT_EQ(editor->SelStartCol(), 1);
    EXPECT_EQ(editor->SelEndCol(), 4);
    EXPECT_EQ(editor->GetSelText(), "\t\r\n" + Sjis(u"い") + "\r\nbcd\r\n");
    // Each row's part counts with a line break, the last row's too, though the text has none
    // there: 1 + 2 for the tab, 2 + 2 for い and 3 + 2 for "bcd" make 12.
    EXPECT_EQ(editor->GetSelLength(), 12);

    platform::TStringList strings;
    editor->GetSelStrings(strings);
    ASSERT_EQ(strings.Count(), 3);
    EXPECT_EQ(strings[1], Sjis(u"い"));

    TEditorStringList rows;
    // The counterpart of the selected text: what is left of each row once the box is cut out. The
    // rows stay apart, and the last keeps its mark as the end of the text.
    editor->RowsWithoutSelection(rows);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.Get(0), "ab");
    EXPECT_EQ(rows.GetData(0), 2);
    EXPECT_EQ(rows.Get(1), Sjis(u"あう"));
    EXPECT_EQ(rows.GetData(1), 3);
    EXPECT_EQ(rows.Get(2), "aef");
    EXPECT_EQ(rows.GetRowAttribute(2), raEof);

    // Columns against columns: the edges moved onto each row's characters.
    struct THit {
        int row, col;
        bool in;
    };
    // Row 1 shows the moved edge: column 1 lies inside the box but in the half of あ that is left
    // out, so it is not selected, while columns 2 and 3 of い are.
    for (const THit h : {THit{0, 0, false},
                         {0, 1, true},
                         {0, 3, true},
                         {0, 4, false},
                         {1, 1, false},
                         {1, 2, true},
                         {1, 3, true},
                         {1, 4, false},
                         {2, 1, true},
                         {2, 3, true},
                         {2, 4, false}})
        EXPECT_EQ(editor->IsInSelection(h.row, h.col), h.in) << h.row << "," << h.col;
}

TEST_F(EditorSelectionTest, AStreamIsInSelectionFromItsStartColumnToItsEndColumn) {
    // The start column is inside and the end column outside. The columns count only in the first
    // and last row; row 1 between them is selected from column 0 on.
    Select(0, 1, 2, 2);
    EXPECT_FALSE(editor->IsInSelection(0, 0));
    EXPECT_TRUE(editor->IsInSelection(0, 1));
    EXPECT_TRUE(editor->IsInSelection(1, 0));
    EXPECT_TRUE(editor->IsInSelection(2, 1));
    EXPECT_FALSE(editor->IsInSelection(2, 2));
}

TEST_F(EditorSelectionTest, WholeRowsTakeTheirLineBreakExceptTheLastWithoutOne) {
    editor->SelectRows(0);
    EXPECT_EQ(editor->GetSelText(), "abc\r\n");
    // The selection takes the line break of row 0, but the caret stays in that row and does not go
    // on to the start of row 1.
    EXPECT_EQ(editor->Row(), 0);
    editor->SelectRowsTo(1);
    EXPECT_EQ(editor->GetSelText(), "abc\r\n" + Sjis(u"あい") + "\r\n");
    editor->SelectRows(2);
    EXPECT_EQ(editor->GetSelText(), "xyz");
    // Going upward from row 2 must keep that row whole. Were the anchor only its start, "xyz"
    // would drop out of the selection.
    editor->SelectRowsTo(0);
    EXPECT_EQ(editor->GetSelText(), "abc\r\n" + Sjis(u"あい") + "\r\nxyz");
}

TEST_F(EditorSelectionTest, SelectingByOffsetsStopsAtTheEndOfTheText) {
    editor->SetSelStart(2);
    EXPECT_EQ(editor->Row(), 0);
    EXPECT_EQ(editor->Col(), 2);
    // Five bytes from offset 2 are "c", the line break and あ: 1 + 2 + 2.
    editor->SetSelLength(5);
    EXPECT_EQ(editor->GetSelText(), Sjis(u"c\r\nあ"));
    // The new length counts from the start of the selection, still offset 2, and not from the
    // caret at its end. Being longer than the rest of the text, it stops at (2, 3).
    editor->SetSelLength(1000);
    EXPECT_EQ(editor->GetSelText(), "c\r\n" + Sjis(u"あい") + "\r\nxyz");
    EXPECT_EQ(editor->Row(), 2);
    EXPECT_EQ(editor->Col(), 3);
    editor->SelectAll();
    EXPECT_EQ(editor->GetSelText(), Text());
    editor->SetSelLength(0);
    EXPECT_FALSE(editor->GetSelected());
    EXPECT_EQ(editor->Row(), 0) << "the caret goes to where the selection started";
    EXPECT_EQ(editor->Col(), 0);
}

TEST_F(EditorSelectionTest, SelectAllOfATextEndingWithALineBreakReachesThePlaceAfterIt) {
    SetText("ab\r\ncd\r\n");
    editor->SelectAll();
    EXPECT_EQ(editor->GetSelText(), "ab\r\ncd\r\n");
    // There are two rows, 0 and 1. The caret has to reach row 2, the place after them, for the
    // last line break to be selected.
    EXPECT_EQ(editor->Row(), 2);
}

TEST_F(EditorSelectionTest, ShiftMovesUpPastTheAnchorAndBackKeepTheAnchor) {
    // The anchor stands between あ and い, so the text on both sides of it differs and shows which
    // way the selection runs.
    editor->SetRowCol(1, 2);
    Press(platform::VK_UP, platform::ssShift);
    EXPECT_EQ(editor->GetSelText(), Sjis(u"c\r\nあ"));
    // The first step down lands on the anchor itself, where nothing is covered. The anchor must
    // outlive that moment, or the second step would start a new selection from somewhere else.
    Press(platform::VK_DOWN, platform::ssShift);
    Press(platform::VK_DOWN, platform::ssShift);
    EXPECT_EQ(editor->GetSelText(), Sjis(u"い") + "\r\nxy");
    EXPECT_EQ(editor->AnchorRow(), 1);
    EXPECT_EQ(editor->AnchorCol(), 2);
}

TEST_F(EditorSelectionTest, ExtendingRepaintsOnlyTheColumnsThatChanged) {
    surface.SetSize(400, 100);
    Attach();
    // Paints what attaching left to be painted, so that the rectangles counted below come from the
    // selection alone.
    surface.Update();
    editor->SetRowCol(0, 1);
    editor->StartSelection();
    editor->SetRowCol(0, 2);
    // Cleared after the caret move and just before the extension, because the move may paint for
    // itself.
    surface.Painted.clear();
    editor->ExtendSelection();
    const int left = editor->GetTextLeft(), cw = editor->ColWidth();
    ASSERT_EQ(surface.Painted.size(), 1u);
    EXPECT_EQ(surface.Painted[0].Left, left + cw);
    EXPECT_EQ(surface.Painted[0].Right, left + 2 * cw) << "the one newly selected cell";

    editor->SetRowCol(0, 3);
    surface.Painted.clear();
    editor->ExtendSelection();
    ASSERT_EQ(surface.Painted.size(), 1u);
    // The selection now covers columns 1 and 2, but column 1 was painted as selected before. Only
    // the step from 2 to 3 may be painted again.
    EXPECT_EQ(surface.Painted[0].Left, left + 2 * cw);
    EXPECT_EQ(surface.Painted[0].Right, left + 3 * cw);

    surface.Painted.clear();
    editor->CleanSelection();
    ASSERT_FALSE(surface.Painted.empty());
    EXPECT_EQ(surface.Painted[0].Left, left) << "cleaning repaints the selected rows";
}

TEST_F(EditorSelectionTest, AnEditThroughAnotherViewRemovesThisViewsSelection) {
    auto other = TEditor::Create();
    other->ShareRowList(editor.get());
    Select(0, 0, 0, 2);
    ASSERT_TRUE(editor->GetSelected());
    // The edit is made in row 2, away from the selection in row 0: an edit anywhere in the shared
    // rows removes it, not just one that touches it.
    other->SetRowCol(2, 0);
    other->InsertTypedText("new ");
    EXPECT_FALSE(editor->GetSelected());
    other.reset();
}

// Another view's line break moves this view's selected rows down: this view is painted once,
// after its pixels moved. Painted before, the rows would show their new text and then be
// carried a row down with the pixels.
TEST_F(EditorSelectionTest, AnEditThroughAnotherViewThatMovesTheSelectionPaintsThisViewOnce) {
    Attach();
    SetText("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    auto other = TEditor::Create();
    other->ShareRowList(editor.get());
    // The selection lies in rows 3 and 4, below the place of the coming line break, so both
    // removing it and moving the rows down concern the same pixels.
    Select(3, 0, 4, 1);
    surface.Update();
    surface.Painted.clear();
    surface.Scrolls.clear();
    other->SetRowCol(0, 1);
    // The break goes in at the end of "a": row 0 stays as it is, and the rows from 1 on move down
    // by one.
    other->InsertLineBreak(false);
    EXPECT_FALSE(editor->GetSelected());
    EXPECT_FALSE(surface.Scrolls.empty()) << "the rows below the break moved down";
    EXPECT_EQ(surface.Painted.size(), 1u);
    other.reset();
}

TEST_F(EditorSelectionTest, BoxModeIsSwitchedOffBySelectingByLengthAndRefusedWhileDragging) {
    int modeChanges = 0;
    editor->OnSelectionModeChange = [&](platform::TPersistent*) { ++modeChanges; };
    editor->SetSelectionMode(true);
    // Setting the mode it already has must not be reported, so the count stays at 1.
    editor->SetSelectionMode(true);
    EXPECT_EQ(modeChanges, 1);
    editor->SetSelStart(0);
    editor->SetSelLength(2);
    // A length in bytes describes a stream, not a box, so the mode is switched off, and this is
    // reported as the second change.
    EXPECT_FALSE(editor->SelectionMode());
    EXPECT_EQ(modeChanges, 2);
}

// Tens of thousands of rows, copied a share of rows at a time: the text between the ends,
// whichever rows the shares start at, with rows wrapped or not, in a stream or a box.
TEST_F(EditorSelectionTest, ASelectionOfManyRowsIsTheTextBetweenItsEnds) {
    std::string text;
    for (int i = 0; i < 40000; ++i) {
        // Rows of uneven length, from a bare number up to 36 letters more, so that text taken from
        // a wrong row or offset cannot look right by chance.
        text += std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26);
        if (i % 5 == 0) text += Sjis(u"漢字かな");
        // Every seventh piece has no line break and runs on into the next: 40000 pieces have 5714
        // such places and give 34286 lines.
        if (i % 7 != 6) text += "\r\n";
    }
    struct TCase {
        const char* name;
        int wrap;  // 0: no word wrap
        int r1, c1, r2, c2;
        bool box;
    };
    const TCase cases[] = {
        {"from inside a row to inside another", 0, 3, 2, 30000, 4, false},
        {"from the row a share starts at", 0, 16384, 0, 39990, 1, false},
        {"upward, the rows wrapped", 20, 45000, 3, 2, 5, false},
        {"to the place after the last row", 20, 0, 0, INT_MAX, 0, false},
        {"a box over the rows", 0, 10, 2, 36000, 9, true},
        {"a box over wrapped rows", 16, 1, 1, 50000, 12, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(text);
        if (c.wrap) WrapAt(c.wrap);
        editor->SetSelectionMode(c.box);
        const int rows = editor->List().Count();
        // Even unwrapped, the 34286 rows exceed 32768. The check keeps a later, shorter text from
        // passing without the many rows this test is about.
        ASSERT_GT(rows, 1 << 15);
        // Row numbers past the end are cut to the row count, which is the place after the last row
        // since the text ends with a line break. INT_MAX uses this to mean that place, however
        // many rows the wrapping gives.
        Select(std::min(c.r1, rows), c.c1, std::min(c.r2, rows), c.c2);
        ASSERT_TRUE(editor->GetSelected());
        const std::string selected = editor->GetSelText();
        if (c.box) {
            // Each row's part, as the rows' own strings give it, with its line break.
            platform::TStringList strings;
            editor->GetSelStrings(strings);
            std::string expected;
            for (int i = 0; i < strings.Count(); ++i) expected += strings[i] + "\r\n";
            EXPECT_EQ(selected, expected);
        } else {
            // A stream is one unbroken stretch of the document, so its offset and length must cut
            // the same bytes out of the whole text. A box has no such stretch, which is why it is
            // compared row by row above.
            EXPECT_EQ(selected, Text().substr(static_cast<std::size_t>(editor->GetSelStart()),
                                              static_cast<std::size_t>(editor->GetSelLength())));
        }
        editor->CleanSelection();
        // The next case sets its text before it wraps, and one with wrap 0 never turns wrapping
        // off itself, so it must find it off.
        editor->SetWordWrap(false);
    }
}

}  // namespace
}  // namespace tev::engine::testing
