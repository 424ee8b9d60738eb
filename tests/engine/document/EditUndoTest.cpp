/*
 * Checks undo and redo of row replacements made through a row list attached to a fake view. Each
 * replacement leaves a record of the old rows and the caret; Undo puts them back and makes the
 * matching redo record, and Redo goes the other way. Records made inside a TUndoGroup are replayed
 * and dropped together. The tests also cover the limit on stored steps, the events that empty the
 * lists, records that no longer fit the text, and a failure in the middle of a redo.
 */
#include "engine/document/EditUndo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/RowListFakes.h"
#include "engine/document/EditorScreenStrings.h"

using namespace tev::engine;
using namespace tev::engine::testing;

namespace {

// The view whose caret query fails once armed.
class TThrowingView : public TFakeView {
public:
    int CaretRow() const override {
        if (armed) throw std::runtime_error("caret");
        return TFakeView::CaretRow();
    }
    // Off at first, since recording an ordinary replacement asks for the caret too and the setup
    // edits would throw.
    bool armed = false;
};

}  // namespace

TEST(EditUndo, UndoPutsTheTypedRowsAndTheCaretBackAndRedoReappliesThem) {
    TFakeView view;
    Load(view, "abc\r\ndef\r\nghi");
    view.row = 0;
    view.col = 2;
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "abXc\r\n"));
    view.col = 3;  // after the typed character

    view.List().Undo();
    EXPECT_EQ(view.List().RowsToText(), "abc\r\ndef\r\nghi");
    EXPECT_EQ(view.col, 2);
    EXPECT_EQ(view.caretHidden, 0) << "caret shown again";
    EXPECT_EQ(view.lastChange.first, 0);
    // Two rows although one line was edited: a replacement takes in the line after it, so the
    // record spans both.
    EXPECT_EQ(view.lastChange.oldCount, 2);
    EXPECT_EQ(view.lastChange.newCount, 2);
    EXPECT_TRUE(view.List().UndoObj().CanRedo());
    EXPECT_FALSE(view.List().UndoObj().CanUndo());

    // The caret is moved after the undo to show that redo ignores where it stands now. Undo noted
    // column 3 when it ran, and redo returns there.
    view.col = 1;
    view.List().Redo();
    EXPECT_EQ(view.List().RowsToText(), "abXc\r\ndef\r\nghi");
    EXPECT_EQ(view.col, 3) << "where the caret stood when the undo ran";
    EXPECT_TRUE(view.List().UndoObj().CanUndo());
    EXPECT_FALSE(view.List().UndoObj().CanRedo());
}

TEST(EditUndo, TheSixtyFifthEditDropsTheOldestAndTheLimitNeverFallsBelow64) {
    TFakeView view;
    Load(view, "0\r\n");
    view.List().UndoObj().SetUndoListMax(10);
    EXPECT_EQ(view.List().UndoObj().UndoListMax(), 64);
    // Edit 1 turns "0" into "1" and its record is pushed out by edit 65. The 64 undos left
    // therefore end at "1", not at the loaded "0".
    for (int i = 1; i <= 65; ++i)
        ASSERT_TRUE(view.List().ReplaceRows(0, 1, std::to_string(i) + "\r\n"));
    EXPECT_EQ(view.List().UndoObj().UndoList().Count(), 64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(view.List().UndoObj().CanUndo());
        view.List().Undo();
    }
    EXPECT_FALSE(view.List().UndoObj().CanUndo());
    EXPECT_EQ(view.List().RowsToText(), "1\r\n") << "the text after the first edit";
}

TEST(EditUndo, AnEditAfterUndoEmptiesRedoAndSwitchingWrapEmptiesBoth) {
    TFakeView view;
    Load(view, "a\r\n");
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "b\r\n"));
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "c\r\n"));
    view.List().Undo();
    ASSERT_TRUE(view.List().UndoObj().CanRedo());
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "d\r\n"));
    EXPECT_FALSE(view.List().UndoObj().CanRedo());

    // Taking back "d" leaves its record in redo and that of "b" in undo, so switching wrap has
    // something to empty in both lists.
    view.List().Undo();
    ASSERT_TRUE(view.List().UndoObj().CanRedo() && view.List().UndoObj().CanUndo());
    view.List().SetWordWrap(true);
    EXPECT_FALSE(view.List().UndoObj().CanUndo());
    EXPECT_FALSE(view.List().UndoObj().CanRedo());
}

TEST(EditUndo, ARecordThatNoLongerFitsTheRowsIsNeverReplayed) {
    TFakeView view;
    Load(view, "a\r\nb\r\nc\r\n");
    ASSERT_TRUE(view.List().ReplaceRows(2, 1, "C\r\nD\r\n"));  // record: rows 2..3
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "A\r\n"));
    // Takes back the newest edit, the one on row 0, so that the record for rows 2..3 is the next
    // to be undone.
    view.List().Undo();
    // Rows taken away behind the undo object's back (a plain list operation).
    view.List().Delete(3);
    // The higher row was deleted first, so this index still means the same row. Two rows remain,
    // and the record's range lies past the end.
    view.List().Delete(2);
    const std::string before = view.List().RowsToText();
    view.List().Undo();
    EXPECT_EQ(view.List().RowsToText(), before);
    EXPECT_FALSE(view.List().UndoObj().CanUndo());
    // Redo still held the edit of row 0; it is dropped along with the record that did not fit, as
    // its row numbers can no longer be relied on either.
    EXPECT_FALSE(view.List().UndoObj().CanRedo());
}

TEST(EditUndo, AGroupOfReplacementsUndoesAndRedoesAsOneStep) {
    TFakeView view;
    Load(view, "a\r\nb\r\nc\r\n");
    view.row = 1;
    view.col = 1;
    {
        // The group lasts as long as this object, so the inner block ends it before the single
        // replacement below, which then counts as a second step.
        TUndoGroup group(view.List().UndoObj());
        for (int r = 0; r < 3; ++r) {
            std::string s = view.List().Get(r);
            ASSERT_TRUE(view.List().ReplaceRows(r, 1, s + s + "\r\n"));
            // The caret moves between the replacements, so each record holds a different one.
            // Undoing the group must end with that of the first record, row 1 and column 1.
            view.row = r;
            view.col = 2;
        }
    }
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "x\r\n"));
    EXPECT_EQ(view.List().UndoObj().UndoList().GroupCount(), 2);

    view.List().Undo();
    EXPECT_EQ(view.List().RowsToText(), "aa\r\nbb\r\ncc\r\n");
    view.List().Undo();
    EXPECT_EQ(view.List().RowsToText(), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(view.row, 1);
    EXPECT_EQ(view.col, 1) << "the caret from before the command";
    EXPECT_FALSE(view.List().UndoObj().CanUndo());

    view.List().Redo();
    EXPECT_EQ(view.List().RowsToText(), "aa\r\nbb\r\ncc\r\n");
    // Redo restores the three records as one group, which is why a single undo takes them all back
    // again.
    EXPECT_EQ(view.List().UndoObj().UndoList().GroupCount(), 1);
    view.List().Undo();
    EXPECT_EQ(view.List().RowsToText(), "a\r\nb\r\nc\r\n");
}

TEST(EditUndo, TheLimitCountsGroupsAndDropsTheOldestGroupWhole) {
    TFakeView view;
    Load(view, "0\r\n");
    for (int g = 1; g <= 65; ++g) {
        TUndoGroup group(view.List().UndoObj());
        ASSERT_TRUE(view.List().ReplaceRows(0, 1, std::to_string(g) + "a\r\n"));
        ASSERT_TRUE(view.List().ReplaceRows(0, 1, std::to_string(g) + "b\r\n"));
    }
    EXPECT_EQ(view.List().UndoObj().UndoList().GroupCount(), 64);
    // 64 groups of two records each. If the limit counted records, only 32 groups would fit; if it
    // cut a group in half, the last undo would end at "1a" instead of "1b".
    EXPECT_EQ(view.List().UndoObj().UndoList().Count(), 128);
    for (int i = 0; i < 64; ++i) view.List().Undo();
    EXPECT_EQ(view.List().RowsToText(), "1b\r\n");
}

TEST(EditUndo, AFailingRedoLeavesNeitherTheKeepRedoFlagNorAnUpdateOpen) {
    TThrowingView view;
    Load(view, "a\r\n");
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "b\r\n"));
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "c\r\n"));
    view.List().Undo();
    view.List().Undo();
    view.armed = true;
    // Redo replays rows while KeepRedo is set, since its own replacement would otherwise empty the
    // redo list. The exception must not leave that flag set, the caret hidden or an update open.
    EXPECT_THROW(view.List().Redo(), std::runtime_error);
    view.armed = false;
    EXPECT_FALSE(view.List().UndoObj().KeepRedo());
    EXPECT_EQ(view.caretHidden, 0);
    // The failed redo has not used up what could be redone.
    ASSERT_TRUE(view.List().UndoObj().CanRedo());
    const int changes = view.changes;
    // A real edit shows both leftovers at once: a flag still set would let redo survive it, and an
    // open update would hold back the change notice counted below.
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "z\r\n"));
    EXPECT_FALSE(view.List().UndoObj().CanRedo()) << "an edit empties redo again";
    EXPECT_EQ(view.changes, changes + 1);
}
