/*
 * Checks the row list used for comparing texts, and the helper functions that read its rows. The
 * list can stop recording undo while still reporting each change to its views, can hold off the
 * clearing of undo, and keeps its wrap width at 2000 whatever is asked. The helpers judge rows by
 * their mark bits and gather the first lines of a view's text.
 */
#include "engine/document/DiffEditorScreenStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "common/RowListFakes.h"

using namespace tev::engine;
using namespace tev::engine::testing;

TEST(DiffEditorScreenStrings, SuspendedRecordingStillReportsTheRowsAReplacementRemoved) {
    TFakeView view(TEditorScreenStrings::Create<TDiffEditorScreenStrings>());
    Load(view, "a\r\nb\r\nc\r\nd\r\n");
    TEditorUndoObj& undo = view.List().UndoObj();
    undo.SuspendRecording();
    ASSERT_TRUE(view.List().ReplaceRows(1, 2, ""));
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(view.lastChange.first, 1);
    EXPECT_EQ(view.lastChange.oldCount, 2);
    EXPECT_EQ(view.lastChange.newCount, 0);
    // Inserting three empty rows before "d" is reported as 1 row becoming 4, because the row at
    // the insertion point is taken in and counted on both sides.
    ASSERT_TRUE(view.List().ReplaceRows(1, 0, "\r\n\r\n\r\n"));  // filler rows
    EXPECT_EQ(view.lastChange.oldCount, 1);
    EXPECT_EQ(view.lastChange.newCount, 4);
    EXPECT_FALSE(undo.CanUndo());

    undo.ResumeRecording();
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "A\r\n"));
    EXPECT_TRUE(undo.CanUndo());
}

TEST(DiffEditorScreenStrings, ALockedUndoIsNotClearedUntilUnlocked) {
    TFakeView view(TEditorScreenStrings::Create<TDiffEditorScreenStrings>());
    Load(view, "a\r\n");
    TEditorUndoObj& undo = view.List().UndoObj();
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "b\r\n"));
    undo.LockClear();
    // Switching word wrap empties undo on an ordinary list. While the lock is held, neither this
    // nor the explicit Clear below may do so.
    view.List().SetWordWrap(true);
    undo.Clear();
    EXPECT_TRUE(undo.CanUndo());
    undo.UnlockClear();
    // Clear is called afresh after unlocking; the test does not rely on a clear asked for under
    // the lock being carried out later.
    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
}

TEST(DiffEditorScreenStrings, MarkBitsDecideVisibleAndDifferenceRows) {
    TFakeView view;
    Load(view, "text\r\n\r\n\r\n");
    TEditorScreenStrings& rows = view.List();
    rows.SetRowMarks(0, 1u << 14);
    rows.SetRowMarks(1, 1u << 14);
    rows.SetRowMarks(2, 1u << 12);
    // A row is hidden only when it is empty and also carries the very bit asked for; either
    // condition alone leaves it visible.
    const struct {
        int row, bit;
        bool visible;
    } cases[] = {
        {0, 14, true},   // marked but has text
        {1, 14, false},  // a marked empty row: a filler
        {1, 13, true},   // not marked with that bit
        {1, 16, true},   // no such bit
        {2, 12, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiffRowVisible(rows, c.row, c.bit), c.visible) << c.row << " " << c.bit;
    EXPECT_FALSE(IsDiffMarkedRow(rows, 0));
    EXPECT_TRUE(IsDiffMarkedRow(rows, 2));
    // Bit 12 alone makes a difference row, and so does the pair 11 and 13, while bits 10 and 14 do
    // not.
    rows.SetRowMarks(0, (1u << 11) | (1u << 13));
    EXPECT_TRUE(IsDiffMarkedRow(rows, 0));
    rows.SetRowMarks(0, (1u << 10) | (1u << 14));
    EXPECT_FALSE(IsDiffMarkedRow(rows, 0));
}

TEST(DiffEditorScreenStrings, FirstLinesTextTakesTenLogicalLines) {
    TFakeView view;
    WrapAtTwenty(view.List());
    // Thirty columns wrap into rows of 20 and 10. Ten logical lines reach up to "9"; counting rows
    // instead would stop at "8".
    std::string text = std::string(30, 'w') + "\r\n";  // two rows
    for (int i = 1; i < 12; ++i) text += std::to_string(i) + "\r\n";
    Load(view, text);
    std::string expected = std::string(30, 'w') + "\r\n";
    for (int i = 1; i < 10; ++i) expected += std::to_string(i) + "\r\n";
    EXPECT_EQ(FirstLinesText(&view), expected);

    Load(view, "only");
    EXPECT_EQ(FirstLinesText(&view), "only\r\n");
    EXPECT_EQ(FirstLinesText(nullptr), "");
}

TEST(DiffEditorScreenStrings, RowsUpTo2000ColumnsStayWholeWhateverWidthIsAsked) {
    TFakeView view(TEditorScreenStrings::Create<TDiffEditorScreenStrings>());
    EXPECT_EQ(view.List().WrapOption().WrapByte(), 2000);
    // The width is asked for in two ways, directly and by assigning a whole option object, as
    // either could otherwise bring in 80.
    view.List().WrapOption().SetWrapByte(80);
    EXPECT_EQ(view.List().WrapOption().WrapByte(), 2000);
    TEditorWrapOption asked;
    asked.SetWrapByte(80);
    view.List().WrapOption().Assign(asked);
    EXPECT_EQ(view.List().WrapOption().WrapByte(), 2000);

    view.List().SetWordWrap(true);
    // The line of 1999 takes one row and the line of 2000 takes two, which gives the 3 rows
    // expected.
    Load(view, std::string(1999, 'x') + "\r\n" + std::string(2000, 'y') + "\r\n");
    EXPECT_EQ(view.List().Count(), 3) << "1999 columns whole; 2000 fill a row";
    EXPECT_EQ(view.List().Get(0).size(), 1999u);
}
