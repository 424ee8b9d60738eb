#include "engine/document/EditorScreenStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/RowListFakes.h"

using namespace tev::engine;
using namespace tev::engine::testing;

TEST(EditorScreenStrings, TypingIntoALineTakesInTheNextLineAndRecordsBothRows) {
    TFakeView view;
    Load(view, "abc\r\ndef\r\nghi");
    view.row = 0;
    view.col = 2;
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "abXc\r\n"));
    EXPECT_EQ(view.List().RowsToText(), "abXc\r\ndef\r\nghi");
    EXPECT_EQ(view.lastChange.first, 0);
    EXPECT_EQ(view.lastChange.oldCount, 2);
    EXPECT_EQ(view.lastChange.newCount, 2);
    EXPECT_TRUE(view.modified);
    EXPECT_EQ(view.changes, 1);
    EXPECT_FALSE(view.List().ChangeValid()) << "the record is cleared once reported";

    const TUndoData& r = view.List().UndoObj().UndoList().Last();
    EXPECT_EQ(r.RowIndex, 0);
    EXPECT_EQ(r.RowCount, 2);
    EXPECT_EQ(r.RowAttribute, raCrlf);
    EXPECT_EQ(r.Text, "abc\r\ndef\r\n");
    EXPECT_EQ(r.CaretRow, 0);
    EXPECT_EQ(r.CaretCol, 2);
}

TEST(EditorScreenStrings, OutOfRangeReplacementsReportFailureAndChangeNothing) {
    TFakeView view;
    Load(view, "abc\r\ndef");
    const struct {
        int index, count;
    } cases[] = {{-1, 1}, {0, 3},  {2, 1},
                 {3, 0},  {0, -1}, {2, 0}};  // the last: after a row without line break
    for (const auto& c : cases) {
        EXPECT_FALSE(view.List().ReplaceRows(c.index, c.count, "x\r\n"))
            << c.index << "," << c.count;
    }
    EXPECT_EQ(view.List().RowsToText(), "abc\r\ndef");
    EXPECT_FALSE(view.List().UndoObj().CanUndo());
    EXPECT_EQ(view.changes, 0);
}

TEST(EditorScreenStrings, LineBreaksOfTheTextAndTheLastRow) {
    const struct {
        const char* start;
        int index, count;
        const char* text;
        const char* rows;  // each row followed by its attribute: 1 crlf, 2 wrapped, 3 eof
    } cases[] = {
        {"abc", 0, 1, "abc\r", "abc1"},  // a trailing lone CR is a line break
        {"abc", 0, 1, "abc\n", "abc1"},
        {"abc", 0, 1, "a\rb\nc\r\nd", "a1b1c1d3"},
        {"abc\r\n", 0, 1, "abc", "abc3"},             // the replaced row's break goes with it
        {"a\r\nb", 1, 1, "", "a1"},                   // the last line goes, the break before stays
        {"a\r\nb\r\n", 2, 0, "xyz\r\n", "a1b1xyz1"},  // appended after the last break
        {"", 0, 0, "\r\n", "1"},
        {"a\r\nb\r\nc", 0, 3, "", ""},  // an empty document has no rows
    };
    for (const auto& c : cases) {
        TFakeView view;
        Load(view, c.start);
        ASSERT_TRUE(view.List().ReplaceRows(c.index, c.count, c.text)) << c.start;
        EXPECT_EQ(Rows(view.List()), c.rows) << c.start << " / " << c.text;
    }
}

TEST(EditorScreenStrings, AppendingAtTheEndRecordsAPureInsertionThatUndoRemovesExactly) {
    TFakeView view;
    Load(view, "abc\r\n");
    ASSERT_TRUE(view.List().ReplaceRows(1, 0, "xyz\r\n"));
    const TUndoData& r = view.List().UndoObj().UndoList().Last();
    EXPECT_EQ(r.RowIndex, 1);
    EXPECT_EQ(r.RowCount, 1);
    EXPECT_EQ(r.RowAttribute, raInvalid);
    EXPECT_EQ(r.Text, "");

    // The inserted row's mark moves to the row standing at the insertion point.
    view.List().SetRowMarks(1, BookmarkBit(4));
    view.List().IncludeMarks(BookmarkBit(4));
    view.List().Undo();
    EXPECT_EQ(view.List().RowsToText(), "abc\r\n");
    EXPECT_EQ(view.List().GetRowMarks(0), BookmarkBit(4));

    // Undoing the insertion of the whole text puts its marks out of use.
    TFakeView empty;
    ASSERT_TRUE(empty.List().ReplaceRows(0, 0, "only\r\n"));
    empty.List().SetRowMarks(0, MarkBit(1));
    empty.List().IncludeMarks(MarkBit(1) | BookmarkBit(2));
    empty.List().Undo();
    EXPECT_EQ(empty.List().Count(), 0);
    EXPECT_EQ(empty.List().UsedMarks(), BookmarkBit(2));
}

TEST(EditorScreenStrings, MarksMoveWithTheTextWhateverTheCaretColumn) {
    // Inserting a line before a marked row moves the mark down with the row's text;
    // breaking the row after its start leaves the mark on the first part. Where the
    // caret stands plays no part, so undo, redo and edits from code keep marks in place.
    const struct {
        const char* text;  // replaces row 0 "abc" (and takes in row 1 "def")
        int count;
        int markRow;
    } cases[] = {
        {"x\r\n", 0, 1},         // a one-letter line inserted at row 0
        {"\r\nabc\r\n", 1, 1},   // a line break typed at the start of the row
        {"ab\r\nc\r\n", 1, 0},   // a line break typed after column 2
        {"abc\r\n\r\n", 1, 0},   // a line break typed at the end
        {"l\r\nabc\r\n", 1, 1},  // a line that shares the row's first letter, put before it
    };
    for (const auto& c : cases) {
        for (int caretCol : {0, 2}) {
            TFakeView view;
            Load(view, "abc\r\ndef\r\n");
            view.List().SetRowMarks(0, BookmarkBit(1));
            view.List().SetRowMarks(1, MarkBit(0));
            view.col = caretCol;
            ASSERT_TRUE(view.List().ReplaceRows(0, c.count, c.text));
            EXPECT_EQ(view.List().GetRowMarks(c.markRow), BookmarkBit(1))
                << c.text << " caret column " << caretCol;
            EXPECT_EQ(view.List().GetRowMarks(view.List().Count() - 1), MarkBit(0));

            // Undo and redo put the marks back where the edits had them.
            view.col = 0;
            view.List().Undo();
            EXPECT_EQ(view.List().GetRowMarks(0), BookmarkBit(1)) << c.text;
            view.List().Redo();
            EXPECT_EQ(view.List().GetRowMarks(c.markRow), BookmarkBit(1)) << c.text;
        }
    }
}

TEST(EditorScreenStrings, DeletingRowsClampsTheCaretOfEveryView) {
    TFakeView view;
    Load(view, "0\r\n1\r\n2\r\n3\r\n4\r\n5");
    TFakeView second(&view.List());
    view.row = 5;
    second.row = 4;
    second.topRow = 5;
    ASSERT_TRUE(view.List().ReplaceRows(3, 3, ""));
    EXPECT_EQ(view.List().RowsToText(), "0\r\n1\r\n2\r\n");
    EXPECT_EQ(view.row, 3) << "the empty position after the final line break";
    EXPECT_EQ(second.row, 3);
    EXPECT_EQ(second.topRow, 3);
}

TEST(EditorScreenStrings, TwoViewsShareOneListAndEitherMayGoFirst) {
    for (bool freeFirst : {true, false}) {
        auto a = std::make_unique<TFakeView>();
        Load(*a, "one\r\ntwo\r\n");
        auto b = std::make_unique<TFakeView>(&a->List());
        ASSERT_TRUE(b->List().ReplaceRows(0, 1, "ONE\r\n"));
        EXPECT_EQ(a->changes, 1);
        EXPECT_EQ(b->changes, 1);
        EXPECT_TRUE(a->modified && b->modified);

        std::unique_ptr<TFakeView>& gone = freeFirst ? a : b;
        std::unique_ptr<TFakeView>& kept = freeFirst ? b : a;
        gone.reset();
        EXPECT_EQ(kept->List().EditorCount(), 1);
        EXPECT_EQ(kept->List().Editor(), kept.get());
        ASSERT_TRUE(kept->List().ReplaceRows(1, 1, "TWO\r\n"));
        EXPECT_EQ(kept->List().RowsToText(), "ONE\r\nTWO\r\n");
        kept->List().Undo();
        kept->List().Undo();
        EXPECT_EQ(kept->List().RowsToText(), "one\r\ntwo\r\n");
        kept.reset();  // the list goes with its last view (the sanitizer build checks)
    }
}

TEST(EditorScreenStrings, TheActiveEditorIsTheFocusedOneAndSuppliesTheUndoCaret) {
    TFakeView a;
    Load(a, "abc\r\n");
    TFakeView b(&a.List());
    a.row = 0;
    a.col = 1;
    b.row = 0;
    b.col = 3;
    EXPECT_EQ(a.List().ActiveEditor(), &a);
    b.focused = true;
    EXPECT_EQ(a.List().ActiveEditor(), &b);
    ASSERT_TRUE(a.List().ReplaceRows(0, 1, "abcd\r\n"));
    EXPECT_EQ(a.List().UndoObj().UndoList().Last().CaretCol, 3);
    b.col = 4;
    a.List().Undo();
    EXPECT_EQ(b.col, 3);
    EXPECT_EQ(a.col, 1);
}

TEST(EditorScreenStrings, StatesConvergeAfterAnEditAndAreLeftForPaintingBeyondTwoScreens) {
    TCommentFountain fountain;
    TFakeView view;
    view.fountain = &fountain;
    view.rowHeight = 10;
    view.screenHeight = 50;  // five rows a screen: states run ten rows past an edit
    view.initBracketsFull = true;
    std::string text;
    for (int i = 0; i < 60; ++i) text += "row " + std::to_string(i) + "\r\n";
    Load(view, text);
    view.List().InitRowStates();
    for (int r = 0; r < 60; ++r) ASSERT_EQ(view.List().GetBracketIndex(r), -1);

    // A change that leaves the state as it was repaints only its own rows.
    TCommentParser::calls = 0;
    ASSERT_TRUE(view.List().ReplaceRows(30, 1, "ROW 30\r\n"));
    EXPECT_EQ(view.lastChange.parsed, 2);
    EXPECT_EQ(view.invalidated, (std::vector<int>{30, 31}));
    EXPECT_LE(TCommentParser::calls, 3);

    // Opening a comment colours two screens ahead; rows beyond wait for painting.
    view.invalidated.clear();
    ASSERT_TRUE(view.List().ReplaceRows(2, 1, "/* row 2\r\n"));
    EXPECT_EQ(view.List().GetBracketIndex(2), -1);
    for (int r = 3; r <= 12; ++r) EXPECT_EQ(view.List().GetBracketIndex(r), 0) << r;
    for (int r = 13; r < 60; ++r) EXPECT_EQ(view.List().GetBracketIndex(r), -2) << r;
    EXPECT_EQ(view.lastChange.parsed, 11);

    // Painting row 40 computes the rows up to it (and two screens on) from the last state.
    view.invalidated.clear();
    EXPECT_EQ(view.List().UpdateRowStates(40, false), 0);
    EXPECT_TRUE(view.invalidated.empty());
    const std::vector<TRowAttributeData> expected = ExpectedStates(view.List());
    for (int r = 0; r < 60; ++r) {
        if (r <= 50) {
            EXPECT_EQ(view.List().GetRowAttributeData(r), expected[r]) << r;
        } else {
            EXPECT_EQ(view.List().GetBracketIndex(r), -2) << r;
        }
    }
}

TEST(EditorScreenStrings, ChangesWhileTheStatesAreHeldAreColouredOnceFromTheFirstOfThem) {
    TCommentFountain fountain;
    TFakeView view;
    view.fountain = &fountain;
    view.rowHeight = 10;
    view.screenHeight = 50;
    view.initBracketsFull = true;
    std::string text;
    for (int i = 0; i < 60; ++i) text += "row " + std::to_string(i) + "\r\n";
    Load(view, text);
    view.List().InitRowStates();
    {
        const TRowStatesHold hold(view.List());
        TCommentParser::calls = 0;
        // A comment opened, and one closed further on, parse nothing meanwhile.
        ASSERT_TRUE(view.List().ReplaceRows(20, 1, "/* row 20\r\n"));
        ASSERT_TRUE(view.List().ReplaceRows(40, 1, "*/ row 40\r\n"));
        ASSERT_TRUE(view.List().ReplaceRows(5, 1, "ROW 5\r\n"));
        EXPECT_EQ(TCommentParser::calls, 0);
        EXPECT_EQ(view.List().GetBracketIndex(30), -1);  // as before the comment
    }
    // From the first change on the rows wait for painting, which finds them as a list
    // coloured from scratch would.
    for (int r = 6; r < 60; ++r) EXPECT_LE(view.List().GetBracketIndex(r), -1) << r;
    EXPECT_EQ(view.List().UpdateRowStates(59, false), 0);
    const std::vector<TRowAttributeData> expected = ExpectedStates(view.List());
    for (int r = 0; r < 60; ++r) EXPECT_EQ(view.List().GetRowAttributeData(r), expected[r]) << r;
    EXPECT_EQ(view.List().GetBracketIndex(30), 0);
}

TEST(EditorScreenStrings, StatesAreRecomputedForANewReferenceFountainAndRangeChecked) {
    TCommentFountain comments;
    TCommentFountain plain;
    plain.brackets = 0;
    auto first = std::make_unique<TFakeView>();
    first->fountain = &comments;
    first->initBracketsFull = true;
    Load(*first, "/*\r\na\r\nb\r\n");
    first->List().InitRowStates();
    EXPECT_EQ(first->List().StatesFountain(), &comments);
    EXPECT_EQ(first->List().GetBracketIndex(1), 0);

    // A view with a fountain without brackets never reads bracket 0 from these rows.
    TFakeView second(&first->List());
    second.fountain = &plain;
    second.initBracketsFull = true;
    EXPECT_EQ(second.List().RowStateFor(1, &plain).BracketIndex, -1);
    EXPECT_EQ(second.List().RowStateFor(1, &comments).BracketIndex, 0);

    // When it becomes the reference editor the states are its fountain's.
    first.reset();
    EXPECT_EQ(second.List().StatesFountain(), &plain);
    EXPECT_EQ(second.List().GetBracketIndex(1), -1);
    EXPECT_GT(second.refreshes, 0);

    // An edit under a changed fountain starts from states of that fountain.
    second.fountain = &comments;
    ASSERT_TRUE(second.List().ReplaceRows(2, 1, "c\r\n"));
    EXPECT_EQ(second.List().StatesFountain(), &comments);
    EXPECT_EQ(second.List().GetBracketIndex(1), 0);
    EXPECT_EQ(second.List().GetBracketIndex(2), 0);
}

TEST(EditorScreenStrings, ClearEmptiesTextUndoAndMarksAndReportsTheChange) {
    TFakeView view;
    Load(view, "abc\r\ndef\r\n");
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "x\r\n"));
    view.List().IncludeMarks(BookmarkBit(0));
    view.selected = true;
    view.row = 1;
    view.col = 2;
    view.modified = false;
    view.List().Clear();
    EXPECT_EQ(view.List().Count(), 0);
    EXPECT_FALSE(view.List().UndoObj().CanUndo());
    EXPECT_EQ(view.List().UsedMarks(), 0);
    EXPECT_FALSE(view.selected);
    EXPECT_EQ(view.row, 0);
    EXPECT_EQ(view.col, 0);
    EXPECT_TRUE(view.modified);
    EXPECT_EQ(view.lastChange.oldCount, 2);
    EXPECT_FALSE(view.List().ChangeValid());
}

TEST(EditorScreenStrings, AnUpdateBracketNotifiesOnceEvenWhenAnOperationRaises) {
    TFakeView view;
    Load(view, "a\r\nb\r\n");
    view.List().BeginUpdate();
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "A\r\n"));
    ASSERT_TRUE(view.List().ReplaceRows(1, 1, "B\r\n"));
    EXPECT_EQ(view.changes, 0);
    view.List().EndUpdate();
    EXPECT_EQ(view.changes, 1);

    view.changes = 0;
    view.throwOnInvalidate = true;
    EXPECT_THROW(view.List().ReplaceRows(0, 1, "x\r\n"), std::runtime_error);
    EXPECT_EQ(view.changes, 1) << "the views heard of the change all the same";
    view.throwOnInvalidate = false;
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "a\r\n"));
    EXPECT_EQ(view.changes, 2) << "no update bracket was left open";
}

TEST(EditorScreenStrings, TheEmptyRowAfterALineThatFillsItsRowsNeverOutlivesTheLine) {
    // Twenty columns fill a row, so a last line of twenty ends in an empty row without
    // line break.
    const std::string full(20, 'A');
    const struct {
        std::string start;
        int index, count;
        const char* text;
        const char* rows;
    } cases[] = {
        {full, 0, 1, "B\r\n", "B1"},           // the line now ends with a break
        {"x\r\n\r\n" + full, 1, 2, "", "x1"},  // the empty row goes with its line
        {"x\r\n" + full, 1, 1, "y", "x1y3"},
    };
    for (const auto& c : cases) {
        TFakeView view;
        WrapAtTwenty(view.List());
        Load(view, c.start);
        ASSERT_EQ(view.List().GetRowAttribute(view.List().Count() - 1), raEof);
        ASSERT_TRUE(view.List().Get(view.List().Count() - 1).empty());
        ASSERT_TRUE(view.List().ReplaceRows(c.index, c.count, c.text));
        EXPECT_EQ(Rows(view.List()), c.rows) << c.text;
        view.List().Undo();
        EXPECT_EQ(view.List().RowsToText(), c.start);
    }
}

TEST(EditorScreenStrings, AnEditWrapsAgainEveryEarlierRowWhoseBreakItCanMove) {
    // With words kept whole a long word is cut at a third of the width, so a row's break
    // depends on text two rows further on; undo must find the rows it recorded.
    TFakeView view;
    view.List().WrapOption().SetWordBreak(true);
    WrapAtTwenty(view.List());
    Load(view, "/*" + std::string(40, 'b') + "\r\n");
    ASSERT_EQ(view.List().Get(0), "/*bbbb");
    const std::string before = Rows(view.List());
    ASSERT_TRUE(view.List().ReplaceRows(2, 0, "*/"));
    EXPECT_EQ(view.List().Get(0), "/*bbbbbbbbbb*/") << "a delimiter now ends the first row";
    TEditorStringList fresh;
    view.List().WrapText(view.List().RowsToText(), fresh);
    EXPECT_EQ(fresh.Count(), view.List().Count());
    view.List().Undo();
    EXPECT_EQ(Rows(view.List()), before);
}

namespace {

// Rewrites the rows to the texts given, kept in one buffer the list takes.
bool Rewrite(TEditorScreenStrings& list, const std::vector<std::pair<int, std::string>>& rows) {
    std::string texts;
    for (const auto& [row, text] : rows) texts += text;
    std::vector<TEditorScreenStrings::TRowRewrite> rewrites;
    std::size_t at = 0;
    for (const auto& [row, text] : rows) {
        rewrites.push_back({row, std::string_view(texts).substr(at, text.size())});
        at += text.size();
    }
    return list.RewriteRows(std::move(texts), rewrites);
}

}  // namespace

// Rows rewritten at once end as ReplaceRows of each line leaves them: text, line ends,
// marks with their lines, no data, colouring as from scratch once painted; one undo record
// puts back text and marks, and its redo the new text; what it cannot take changes nothing.
TEST(EditorScreenStrings, RowsRewrittenAtOnceEndAsEachLinesReplacementLeavesThem) {
    for (const bool finalBreak : {true, false}) {
        SCOPED_TRACE(finalBreak ? "a final line break" : "no final line break");
        std::string text;
        for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + "\r\n";
        if (!finalBreak) text += "last";
        TCommentFountain fountain;
        TFakeView rewritten, replaced;
        for (TFakeView* view : {&rewritten, &replaced}) {
            view->fountain = &fountain;
            view->rowHeight = 10;
            view->screenHeight = 50;
            view->initBracketsFull = true;
            Load(*view, text);
            view->List().InitRowStates();
            for (const int row : {3, 7, 20}) view->List().SetRowMarks(row, BookmarkBit(row % 10));
            view->List().SetData(7, 5);
        }
        const int last = rewritten.List().Count() - 1;
        // A comment opened and closed further on, rows emptied, the last row too.
        const std::vector<std::pair<int, std::string>> rows = {
            {3, "/* row 3"}, {7, ""}, {12, "row twelve"}, {20, "*/ row 20"}, {last, "end"}};
        {
            const TRowStatesHold hold(rewritten.List());
            ASSERT_TRUE(Rewrite(rewritten.List(), rows));
        }
        {
            const TUndoGroup group(replaced.List().UndoObj());
            const TRowStatesHold hold(replaced.List());
            for (const auto& [row, line] : rows) {
                const bool eof = replaced.List().GetRowAttribute(row) == raEof;
                ASSERT_TRUE(replaced.List().ReplaceRows(row, 1, line + (eof ? "" : "\r\n")));
            }
        }
        const auto expectAlike = [&] {
            ASSERT_EQ(Rows(rewritten.List()), Rows(replaced.List()));
            for (int r = 0; r < rewritten.List().Count(); ++r) {
                EXPECT_EQ(rewritten.List().GetRowMarks(r), replaced.List().GetRowMarks(r)) << r;
                EXPECT_EQ(rewritten.List().GetData(r), replaced.List().GetData(r)) << r;
            }
        };
        expectAlike();
        EXPECT_EQ(rewritten.List().UndoObj().UndoList().Count(), 1);
        for (TFakeView* view : {&rewritten, &replaced}) {
            EXPECT_TRUE(view->modified);
            EXPECT_EQ(view->List().UpdateRowStates(last, false), 0);
            const std::vector<TRowAttributeData> expected = ExpectedStates(view->List());
            for (int r = 0; r <= last; ++r)
                EXPECT_EQ(view->List().GetRowAttributeData(r), expected[r]) << r;
        }
        for (TFakeView* view : {&rewritten, &replaced}) view->List().Undo();
        expectAlike();
        EXPECT_EQ(rewritten.List().RowsToText(), text);
        EXPECT_EQ(rewritten.List().GetRowMarks(3), BookmarkBit(3));
        for (TFakeView* view : {&rewritten, &replaced}) view->List().Redo();
        expectAlike();
        for (TFakeView* view : {&rewritten, &replaced}) view->List().Undo();
        expectAlike();
        EXPECT_EQ(rewritten.List().RowsToText(), text);
    }
}

TEST(EditorScreenStrings, RowsThatCannotBeRewrittenAtOnceAreLeftAsTheyWere) {
    TFakeView view;
    Load(view, "a\r\nb\r\nc\r\n");
    using TRows = std::vector<std::pair<int, std::string>>;
    const TRows refused[] = {
        {{1, "x\r\ny"}},       // a line break
        {{2, "x"}, {1, "y"}},  // out of order
        {{1, "x"}, {3, "y"}},  // past the last row
    };
    for (const TRows& rows : refused) EXPECT_FALSE(Rewrite(view.List(), rows));
    // A text that is no piece of the buffer given.
    const std::string elsewhere = "elsewhere";
    const TEditorScreenStrings::TRowRewrite outside[] = {{1, elsewhere}};
    EXPECT_FALSE(view.List().RewriteRows(std::string("x"), outside));
    WrapAtTwenty(view.List());
    EXPECT_FALSE(Rewrite(view.List(), {{1, "x"}})) << "word wrap on";
    EXPECT_EQ(view.List().RowsToText(), "a\r\nb\r\nc\r\n");
    EXPECT_TRUE(view.List().UndoObj().UndoList().Empty());
    EXPECT_FALSE(view.modified);
}

// A text the list may keep leaves it as the same text copied does: rows, line ends, marks
// and marks in use, states, the change reported, and what undo and redo put back; also when
// it replaces every row, or a large text is cut on several threads with word wrap on.
TEST(EditorScreenStrings, AKeptTextEndsAsTheSameTextCopied) {
    std::string many;
    for (int i = 0; i < 60000; ++i) many += "行 " + std::to_string(i) + " の長い文字列 abc def\r\n";
    const struct {
        const char* start;
        int index, count;
        std::string text;
        bool wrap;
    } cases[] = {
        {"", 0, 0, "a\r\nb", false},                            // an empty document
        {"abc", 0, 1, "x\r\ny\r\n", false},                     // every row, more of them
        {"abc\r\ndef\r\nghi", 0, 3, "p\r\nq", false},           // every row, fewer
        {"abc\r\ndef\r\nghi", 0, 3, "", false},                 // every row deleted
        {"abc\r\ndef\r\n", 0, 2, "\r\nabc\r\ndef\r\n", false},  // a line put before the marks
        {"abc\r\ndef\r\n", 2, 0, "x\r\ny", false},              // appended after the last break
        {"abc\r\ndef\r\nghi", 1, 1, "mid\r\n", false},          // joins the next line
        {"abc\r\ndef", 0, 1, "no break", false},                // joins the next line too
        {"abc", 0, 1, many, true},                              // large, cut on threads, wrapped
        {"abc\r\ndef\r\n", 2, 0, many + "end", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.text.substr(0, 20));
        TFakeView taking, copying;
        for (TFakeView* view : {&taking, &copying}) {
            if (c.wrap) WrapAtTwenty(view->List());
            Load(*view, c.start);
            const int n = view->List().Count();
            if (n > 0) view->List().SetRowMarks(0, BookmarkBit(1));
            if (n > 1) view->List().SetRowMarks(n - 1, MarkBit(0));
            view->List().IncludeMarks(BookmarkBit(1) | MarkBit(0));
        }
        const bool everyRow = c.index == 0 && c.count == taking.List().Count();
        ASSERT_TRUE(taking.List().ReplaceRowsTaking(c.index, c.count, std::string(c.text)));
        ASSERT_TRUE(copying.List().ReplaceRows(c.index, c.count, c.text));
        if (everyRow) {
            EXPECT_EQ(taking.lastChange.newCount, taking.List().Count());
        }
        const auto expectAlike = [&](const char* when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(Rows(taking.List()), Rows(copying.List()));
            EXPECT_EQ(taking.List().UsedMarks(), copying.List().UsedMarks());
            for (int r = 0; r < taking.List().Count(); ++r) {
                ASSERT_EQ(taking.List().GetRowMarks(r), copying.List().GetRowMarks(r)) << r;
                ASSERT_EQ(taking.List().GetRowState(r), copying.List().GetRowState(r)) << r;
            }
            EXPECT_EQ(taking.lastChange.first, copying.lastChange.first);
            EXPECT_EQ(taking.lastChange.oldCount, copying.lastChange.oldCount);
            EXPECT_EQ(taking.lastChange.newCount, copying.lastChange.newCount);
        };
        expectAlike("replaced");
        for (TFakeView* view : {&taking, &copying}) view->List().Undo();
        expectAlike("undone");
        EXPECT_EQ(taking.List().RowsToText(), c.start);
        for (TFakeView* view : {&taking, &copying}) view->List().Redo();
        expectAlike("redone");
    }
}
