// The caret and position model: columns, byte indexes and offsets, the legal-position rule
// and the caret steps.

#include <set>

#include "foundation/StringUtils.h"

#include "EditorFixture.h"
#include "platform/core/Cp932.h"

namespace tev::engine::testing {
namespace {

using platform::ssCtrl;

// "a\tあb" with tab width 8: a | tab + six fillers | あ (lead, trail) | b
//   attributes "1" "2333333" "45" "1"
TEST_F(EditorTest, ColumnsBytesAndOffsetsOfARowWithATabAndADoubleByteCharacter) {
    const std::string row = "a\t" + Sjis(u"あ") + "b";
    SetText(row + "\r\nxyz");
    ASSERT_EQ(Attributes(0), "12333333451");
    struct Case {
        int col;
        int charIndex;      // ColToCharIndex, 1-based
        int charIndexDown;  // ColToCharIndexDown, 1-based
        int byteIndex;      // of the caret standing there, -1: not a caret column
        int lineChar;       // ColToChar, 1-based
    };
    // The bytes, counted from 1, are a = 1, tab = 2, あ = 3 and 4, b = 5. Inside the tab, at column
    // 2, the plain index goes up to 3 and the Down index back to 2. On the trail column 9 they
    // give 5 and 3. Column 11 is the row end: both give 6, one past the last byte, while ColToChar
    // stays on the last character, 5.
    const Case cases[] = {
        {0, 1, 1, 0, 1}, {1, 2, 2, 1, 2},  {2, 3, 2, 1, 2},  {7, 3, 2, 1, 2},
        {8, 3, 3, 2, 3}, {9, 5, 3, -1, 3}, {10, 5, 5, 4, 5}, {11, 6, 6, 5, 5},
    };
    const std::string attrs = Attributes(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        // The two static functions work on the attribute string alone and take a column counted
        // from 1, hence the + 1; the editor's methods below take it from 0.
        EXPECT_EQ(TEditor::ColToCharIndex(attrs, c.col + 1), c.charIndex);
        EXPECT_EQ(TEditor::ColToCharIndexDown(attrs, c.col + 1), c.charIndexDown);
        // Column 9 is inside あ, where no caret stands, so it has no byte index to compare.
        if (c.byteIndex >= 0) {
            EXPECT_EQ(editor->ColToByteIndex(0, c.col), c.byteIndex);
            EXPECT_EQ(editor->LineOffsetOf(0, 0, c.col), c.byteIndex);
            // The next row starts after the row's bytes and CR LF.
            EXPECT_EQ(editor->LineOffsetOf(0, 1, 2), static_cast<int>(row.size()) + 2 + 2);
        }
        EXPECT_EQ(editor->ColToChar(0, c.col), c.lineChar);
    }
    // There are only two rows, so row 5 does not exist; that and a negative column both give -1.
    EXPECT_EQ(editor->ColToChar(5, 0), -1);
    EXPECT_EQ(editor->ColToChar(0, -1), -1);
    EXPECT_EQ(editor->ExpandTab(row), "a       " + Sjis(u"あ") + "b");
    EXPECT_EQ(editor->ExpandTabLength(0), 11);
    // Bytes, not columns: 5 for the row, 2 for CR LF and 3 for "xyz", with the tab counted as one
    // byte though it fills seven columns.
    EXPECT_EQ(editor->GetTextLen(), static_cast<int>(row.size()) + 2 + 3);
}

// Every column of rows with tabs and double-byte characters, approached from the left and
// from the right, with and without the caret allowed inside tabs and past the row end.
TEST_F(EditorTest, SetColLandsOnlyOnLegalColumns) {
    SetText("a\t" + Sjis(u"あ") + "b\r\n" + Sjis(u"あい") + "\t" + Sjis(u"う") + "\r\n\t\tx");
    for (const bool inTab : {false, true}) {
        for (const bool freeCaret : {false, true}) {
            editor->Caret().SetInTab(inTab);
            editor->Caret().SetFreeCaret(freeCaret);
            for (int row = 0; row < 3; ++row) {
                const std::string attrs = Attributes(row);
                const int width = static_cast<int>(attrs.size());
                // Goes three columns past the row end, to cover both the free caret and the one
                // held at the end.
                for (int target = 0; target <= width + 3; ++target) {
                    // The first start makes the moves go right, the second makes them go left.
                    for (const int start : {0, width + 3}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "inTab " << inTab << " free " << freeCaret << " row " << row
                                     << " from " << start << " to " << target);
                        // Puts the caret in the row first, so that the two SetCol calls differ
                        // from each other in the column only.
                        editor->SetRowCol(row, 0);
                        editor->SetCol(start);
                        editor->SetCol(target);
                        const int col = editor->Col();
                        // '0' stands for a column past the row end and equals none of the
                        // attributes tested below.
                        const char a = col < width ? attrs[static_cast<size_t>(col)] : '0';
                        EXPECT_NE(a, '5') << "inside a double-byte character";
                        if (!inTab) {
                            EXPECT_NE(a, '3') << "inside a tab";
                        }
                        if (!freeCaret) {
                            EXPECT_LE(col, width);
                        }
                        // The caret gives way in the direction it moved.
                        if (target > start && target <= width) {
                            // In the first row with the caret kept out of tabs, a move from 0 to
                            // column 3 can pass only from column 8 on, the first place after the
                            // tab. Targets past the row end are left out, since without the free
                            // caret they end up left of the target.
                            EXPECT_GE(col, target);
                        }
                        if (target < start) {
                            // The same target 3 approached from the right must give way to column
                            // 1, where the tab begins, or farther left.
                            EXPECT_LE(col, target);
                        }
                    }
                }
            }
        }
    }
}

// Offsets count bytes with CR LF as 2; the end of a wrapped row and the start of the next
// are the same offset.
TEST_F(EditorTest, OffsetsRoundTripOverWrappedRowsWithDoubleByteCharacters) {
    Attach();
    WrapAt(20);
    const std::string text = "abc" + Sjis(u"あいうえおかきくけこさしすせそ") + "\tdef\r\n" + "\t" +
                             Sjis(u"たちつてと") + "xx" + Sjis(u"なにぬねのはひふへほ") +
                             "\r\n\r\n" + "z" + Sjis(u"まみむめも") + "0123456789abcdef";
    SetText(text);
    // The text has four lines, so more than five rows show that some of them wrapped; otherwise
    // the loops below would not meet a wrapped row.
    ASSERT_GT(editor->RowCount(), 5) << "the fixture wraps";
    ASSERT_EQ(editor->GetTextLen(), static_cast<int>(text.size()));

    // Offsets where a caret can stand: character starts (CR LF as one) and the text end.
    std::set<int> legal;
    for (size_t i = 0; i < text.size();) {
        legal.insert(static_cast<int>(i));
        // Steps over CR LF and over a double-byte character as a whole, so the offset of an LF or
        // of a trail byte never enters the set.
        i += text.compare(i, 2, "\r\n") == 0 ? 2 : platform::Cp932CharLength(text, i);
    }
    legal.insert(static_cast<int>(text.size()));
    for (int offset = 0; offset <= static_cast<int>(text.size()); ++offset) {
        SCOPED_TRACE(offset);
        editor->SetRowColFromOffset(0, offset);
        // An offset inside a character falls back to that character's start. The first あ has bytes
        // 3 and 4, so offset 4 is expected to give 3. The set holds 0, so there is an element
        // before the upper bound even for offset 0.
        EXPECT_EQ(editor->GetSelStart(), *std::prev(legal.upper_bound(offset)));
        // At the row end the column equals the string's length, where indexing a std::string gives
        // a null character, so this is defined there too.
        EXPECT_NE(Attributes(editor->Row())[static_cast<size_t>(editor->Col())], '5');
    }

    // And from every legal caret position to its offset and back.
    for (int row = 0; row < editor->RowCount(); ++row) {
        const std::string attrs = Attributes(row);
        const int width = static_cast<int>(attrs.size());
        // The end of a wrapped row is left out: its offset is also that of column 0 in the next
        // row, so the way back would arrive one row lower.
        const int last = editor->GetRowAttribute(row) == raWrapped ? width - 1 : width;
        for (int col = 0; col <= last; ++col) {
            // Trail columns and the inner columns of a tab are no caret positions of their own;
            // their offset belongs to the character they are part of.
            if (col < width &&
                (attrs[static_cast<size_t>(col)] == '5' || attrs[static_cast<size_t>(col)] == '3'))
                continue;
            SCOPED_TRACE(::testing::Message() << row << ":" << col);
            const int offset = editor->LineOffsetOf(0, row, col);
            editor->SetRowColFromOffset(0, offset);
            EXPECT_EQ(editor->Row(), row);
            EXPECT_EQ(editor->Col(), col);
        }
    }
}

TEST_F(EditorTest, VerticalMovesNeverSplitADoubleByteCharacter) {
    Focus();
    editor->Caret().SetFreeCaret(false);
    // The leading "a" shifts the first row's double-byte characters by one column against the
    // second row's. Straight down from column 1, the start of あ, is the trail column of か.
    SetText("a" + Sjis(u"あいうえお") + "\r\n" + Sjis(u"かきくけこさ") + "\r\nxx" + Sjis(u"たち") +
            "\t" + Sjis(u"つ") + "\r\n" + Sjis(u"なにぬねのはひ"));
    // 14 is the width of the longest row; a start past the 11 columns of the first row is held at
    // its end.
    for (int col = 0; col <= 14; ++col) {
        SCOPED_TRACE(col);
        editor->SetRowCol(0, col);
        for (int step = 0; step < 6; ++step) {
            // Three steps down reach the last of the four rows, three steps up come back to the
            // first.
            if (step < 3)
                editor->CaretDown(0);
            else
                editor->CaretUp(0);
            const std::string attrs = Attributes(editor->Row());
            const size_t c = static_cast<size_t>(editor->Col());
            // A column at or past the row end cannot split a character, and testing for it first
            // keeps the index within the string.
            ASSERT_TRUE(c >= attrs.size() || (attrs[c] != '5' && attrs[c] != '3'))
                << "row " << editor->Row() << " col " << c;
        }
    }
}

TEST_F(EditorTest, DownAndUpAtTheEndOfAWrappedRow) {
    Focus();
    WrapAt(20);
    // Line 1 wraps before the character that would cross column 20: its first row is 19
    // columns wide and raWrapped.
    SetText(std::string(19, 'b') + "\r\na" + Sjis(u"あいうえおかきくけこさしすせそ") + "\r\nend");
    ASSERT_EQ(editor->GetRowAttribute(1), raWrapped);
    ASSERT_EQ(editor->ExpandTabLength(1), 19);

    // Column 19 is the end of row 0 and also of the wrapped row 1 below it. That end belongs to
    // the next row, so a single step down arrives in row 2.
    editor->SetRowCol(0, 19);
    editor->CaretDown(0);
    EXPECT_EQ(editor->Row(), 2) << "the end of a wrapped row is the start of the next";
    EXPECT_EQ(editor->Col(), 0);

    editor->SetRowCol(2, 19);  // past the end: the caret may stand there
    ASSERT_EQ(editor->Col(), 19);
    // Going up, the same column 19 in row 1 must not turn into row 2 again, or the caret could
    // never leave it upwards. The row holds "a" and nine double-byte characters, the last of which
    // starts at column 17.
    editor->CaretUp(0);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 17) << "on the last character of the wrapped row";

    editor->CaretRight(0);
    EXPECT_EQ(editor->Row(), 2) << "right from the last character goes on in the next row";
    EXPECT_EQ(editor->Col(), 0);
    editor->CaretLeft(0);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 17);
}

TEST_F(EditorTest, AColumnFarPastTheLimitIsPulledBackTo32768Or32769) {
    struct Case {
        std::string row;
        int expected;
    };
    const std::string dbcs = Sjis(u"あ");
    // Columns count from 0. In the second case the character's trail sits on 32768, where no caret
    // can stand, so it goes on to 32769. In the third the character ends just before 32768, which
    // is then legal. "tail" makes the rows run past the limit.
    const Case cases[] = {
        {std::string(40000, 'a'), 32768},
        // A double-byte character on columns 32767 and 32768 keeps 32769 reachable.
        {std::string(32767, 'a') + dbcs + "tail", 32769},
        {std::string(32766, 'a') + dbcs + "tail", 32768},
    };
    for (const Case& c : cases) {
        SetText(c.row);
        // Each case starts from column 0, so the limit is approached from the left.
        editor->SetRowCol(0, 0);
        editor->SetCol(100000);
        EXPECT_EQ(editor->Col(), c.expected);
    }
}

TEST_F(EditorTest, KeepCaretRestoresTheWantedColumnOverAShortRow) {
    Focus();
    editor->Caret().SetFreeCaret(false);
    SetText("0123456789\r\nab\r\n0123456789");
    for (const bool keep : {false, true}) {
        editor->Caret().SetKeepCaret(keep);
        // Sets the wanted column to 8. The two-column row holds the caret at 2, and the next step
        // down returns to 8 only when the wanted column is kept; otherwise it goes on from 2.
        editor->SetRowCol(0, 8);
        editor->CaretDown(0);
        EXPECT_EQ(editor->Col(), 2);
        editor->CaretDown(0);
        EXPECT_EQ(editor->Col(), keep ? 8 : 2);
    }
}

TEST_F(EditorTest, TheCaretStopsOnTheLastRowWithoutLineBreakAndAfterOneWithIt) {
    SetText("a\r\nb\r\n");
    // A row far past the end is held at the last place a caret can stand. The two texts differ
    // only in the final CR LF, which adds one more such place.
    editor->SetRow(100);
    EXPECT_EQ(editor->Row(), 2) << "the empty place after the final line break";
    SetText("a\r\nb");
    editor->SetRow(100);
    EXPECT_EQ(editor->Row(), 1);
}

TEST_F(EditorTest, TheRowChangeHookHearsTheRowTheCaretWentTo) {
    SetText("a\r\nb\r\nc");
    std::vector<std::pair<int, int>> changes;
    editor->OnRowChange = [&](platform::TPersistent*, int oldRow, int newRow) {
        changes.emplace_back(oldRow, newRow);
    };
    editor->SetRow(1);
    editor->SetRow(50);
    editor->SetRow(-7);
    // The hook gets the row reached, not the one asked for: 50 is held at the last row, 2, and -7
    // at 0.
    const std::vector<std::pair<int, int>> expected{{0, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(changes, expected);
}

TEST_F(EditorTest, CtrlStepsGoFromTokenToToken) {
    TTestFountain fountain;
    editor->SetFountain(&fountain);
    SetText("foo = bar_1(x)\r\n  next");
    editor->SetRowCol(0, 0);
    // Columns of the first row: foo 0, = 4, bar_1 6, ( 11, x 12, ) 13, end 14. From x the step
    // passes over the closing parenthesis to the row end. In the second row "next" runs from 2 to
    // 6.
    std::vector<std::pair<int, int>> stops;
    for (int i = 0; i < 5; ++i) {
        editor->CaretRight(ssCtrl);
        stops.emplace_back(editor->Row(), editor->Col());
    }
    // Symbols are passed over unless TokenEndStop; the row end, then the next row's word.
    const std::vector<std::pair<int, int>> forward{{0, 6}, {0, 12}, {0, 14}, {1, 2}, {1, 6}};
    EXPECT_EQ(stops, forward);
    editor->CaretLeft(ssCtrl);
    EXPECT_EQ(editor->Col(), 2);
    editor->CaretLeft(ssCtrl);
    EXPECT_EQ(editor->Row(), 0) << "back over the row start to the end of the row before";
    EXPECT_EQ(editor->Col(), 14);
    // Going left does stop at the closing parenthesis in column 13, which the step to the right
    // passed over.
    editor->CaretLeft(ssCtrl);
    EXPECT_EQ(editor->Col(), 13);
}

TEST_F(EditorTest, ClientPointsMapToCells) {
    Attach();
    SetText("abc\r\n" + Sjis(u"あい"));
    const int left = editor->GetTextLeft(), top = editor->GetTopMargin();
    const int cw = editor->ColWidth(), rh = editor->RowHeight();
    int col, row;
    // With cells 8 pixels wide this is 13 pixels into the text: in column 1, right of its middle.
    // With the flag true it rounds to 2, as for placing a caret between characters; with false,
    // below, it names the cell itself, 1.
    editor->ClientToRowCol(left + cw + cw / 2 + 1, top + rh + 1, true, col, row);
    EXPECT_EQ(col, 2) << "the right half of a cell rounds to the cell after it";
    EXPECT_EQ(row, 1);
    editor->ClientToRowCol(left + cw + cw / 2 + 1, top + 1, false, col, row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 0);

    int index;
    // Column 3 is the second cell of い, which begins in column 2.
    ASSERT_TRUE(editor->PosToRowCol({left + cw * 3 + 1, top + rh + 1}, row, index));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(index, 2) << "the trail column of い gives い";
    // The same column in "abc" is past its three cells. Here the result is false, where
    // ClientToRowCol would still give a cell.
    EXPECT_FALSE(editor->PosToRowCol({left + cw * 3 + 1, top + 1}, row, index))
        << "past the row end";
    EXPECT_FALSE(editor->PosToRowCol({left - 1, top + 1}, row, index));
}

}  // namespace
}  // namespace tev::engine::testing
