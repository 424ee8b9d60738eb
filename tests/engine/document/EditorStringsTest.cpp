/*
 * Checks that an editor's text can be worked on as a list of lines while it is stored as rows,
 * which word wrap may cut shorter than lines. In these tests a TFakeView owns the row list and
 * counts what it is told, and a TEditorStrings built on that view does the edits. The results are
 * then read back as rows, as joined text, or from the view's caret, refresh and change fields.
 * Whole-text loads leave nothing to undo, while single-line edits can be undone one by one.
 */
#include "engine/document/EditorStrings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/RowListFakes.h"
#include "common/TempFolder.h"
#include "platform/core/NativeText.h"
#include "platform/core/SafeFile.h"

using namespace tev::engine;
using namespace tev::engine::testing;

TEST(EditorStrings, SetTextSplitsLinesAndEndsWithTheTextsOwnLastBreak) {
    const struct {
        std::string text;
        // Each row is its text followed by a digit: 1 for a row ended by a line break, 3 for a
        // last row without one. So "c11" is the row c and then an empty row, both with breaks.
        const char* rows;
    } cases[] = {
        {"a\r\nb", "a1b3"},
        {"a\r\n", "a1"},
        {"a\r", "a1"},
        {"a\nb\rc\r\n\r\n", "a1b1c11"},
        {"", ""},
        {std::string("a\r\nb\0c\r\nd", 9), "a1b3"},  // a zero byte ends the text
    };
    for (const auto& c : cases) {
        TFakeView view;
        TEditorStrings lines(&view);
        lines.SetTextStr(c.text);
        EXPECT_EQ(Rows(view.List()), c.rows) << c.text;
        EXPECT_FALSE(view.List().UndoObj().CanUndo());
        EXPECT_FALSE(view.modified);
    }
}

// A text cut into rows away from the list (as a load's worker thread does) and the rows
// taken in give the rows SetTextStr gives with the settings in force when they are taken,
// also when the settings changed in between.
TEST(EditorStrings, RowsCutAwayFromTheListAreThoseSetWholeTextMakesWithTheSettingsInForce) {
    // With rows of twenty columns the 50 w's fill two rows and ten columns of a third, where the
    // tab follows. Where the later rows break therefore depends on the tab width.
    const std::string wrapped = std::string(50, 'w') + "\tx\x82\xa0y" + std::string(30, 'z');
    const std::string texts[] = {
        "a\r\nb",
        "a\nb\rc\r\n\r\n",
        "",
        std::string("a\r\nb\0c\r\nd", 9),
        "short",  // its bytes may lie inside the string object
        wrapped + "\r\n" + wrapped + "\r\nlast\r\n",
    };
    const struct {
        const char* name;
        bool wrapBefore;
        void (*change)(TFakeView&);
    } changes[] = {
        {"unchanged, no wrap", false, [](TFakeView&) {}},
        {"unchanged, wrap", true, [](TFakeView&) {}},
        {"wrap turned on", false, [](TFakeView& v) { WrapAtTwenty(v.List()); }},
        {"wrap turned off", true, [](TFakeView& v) { v.List().SetWordWrap(false); }},
        {"wrap width changed", true, [](TFakeView& v) { v.List().WrapOption().SetWrapByte(33); }},
        {"tab width changed", true, [](TFakeView& v) { v.tabWidth = 4; }},
    };
    for (const auto& c : changes) {
        for (const std::string& text : texts) {
            TFakeView expectedView;
            if (c.wrapBefore) WrapAtTwenty(expectedView.List());
            c.change(expectedView);
            TEditorStrings expected(&expectedView);
            expected.SetWholeText(text);

            TFakeView view;
            if (c.wrapBefore) WrapAtTwenty(view.List());
            TEditorStrings lines(&view);
            // Earlier text makes sure that TakeRows replaces the content instead of adding to it.
            lines.SetTextStr("old text\r\n");
            // Copied before the change below, so that TakeRows learns which settings the rows were
            // cut with and can give the result for those now in force.
            const TRowCutSettings used = view.List().CutSettings();
            TEditorStringList rows;
            // The temporary string is gone after this statement, but the rows are read later, so
            // they must not point into its own storage.
            TEditorStrings::CutText(std::string(text), used, rows);
            c.change(view);
            lines.TakeRows(rows, used);
            EXPECT_EQ(Rows(view.List()), Rows(expectedView.List())) << c.name << ": " << text;
            EXPECT_FALSE(view.List().UndoObj().CanUndo()) << c.name;
        }
    }
}

TEST(EditorStrings, RowsGivenAwayLeaveTheDocumentEmptyWithoutUndo) {
    TFakeView view;
    WrapAtTwenty(view.List());
    TEditorStrings lines(&view);
    const std::string longLine(30, 'w');
    // The 30 w's wrap into 20 and 10, giving four rows; row 3, where the caret is put below, is
    // the last.
    Load(view, "one\r\n" + longLine + "\r\nlast");
    view.List().SetRowMarks(0, BookmarkBit(3));
    lines.Put(0, "ONE");  // an undo step
    view.row = 3;
    view.selected = true;
    const std::string before = Rows(view.List());

    TEditorStringList rows;
    // GiveRows must drop what the receiving list already held, or this row would show up in the
    // comparison.
    rows.Add("stale");
    lines.GiveRows(rows);
    std::string given;
    // Builds the same notation as Rows(): attribute 0 prints as 1 and attribute 2 as 3.
    for (int r = 0; r < rows.Count(); ++r)
        given += std::string(rows.Get(r)) + static_cast<char>('1' + rows.GetRowAttribute(r));
    EXPECT_EQ(given, before) << "the rows as they stood, wrapped rows and all";
    EXPECT_EQ(rows.GetRowMarks(0), BookmarkBit(3));
    EXPECT_EQ(view.List().Count(), 0);
    EXPECT_EQ(lines.Text(), "");
    EXPECT_FALSE(view.List().UndoObj().CanUndo());
    EXPECT_FALSE(view.selected);
    EXPECT_EQ(view.row, 0);
}

TEST(EditorStrings, AddInsertPutAndDeleteKeepTheLineBreaksAndPlaceTheCaret) {
    TFakeView view;
    TEditorStrings lines(&view);
    EXPECT_EQ(lines.Add("one"), 0);
    EXPECT_EQ(Rows(view.List()), "one1") << "Add on an empty editor";
    EXPECT_EQ(view.offsetStart, 0);
    EXPECT_EQ(view.offsetValue, 3);

    lines.SetTextStr("a\r\nb");
    view.selected = true;
    EXPECT_EQ(lines.Add("c"), 2);
    EXPECT_EQ(Rows(view.List()), "a1b1c3") << "still without a final line break";
    EXPECT_FALSE(view.selected);
    // The offset is counted from row 1: b, its two-byte break and c make 1 + 2 + 1 = 4, the end of
    // the added line.
    EXPECT_EQ(view.offsetStart, 1);
    EXPECT_EQ(view.offsetValue, 4);

    lines.Insert(1, "x");
    EXPECT_EQ(Rows(view.List()), "a1x1b1c3");
    EXPECT_EQ(view.offsetValue, 3) << "the start of the following line";
    // Index 4 equals the line count, so this appends: c gains a break and the new last line goes
    // without one.
    lines.Insert(4, "end");
    EXPECT_EQ(Rows(view.List()), "a1x1b1c1end3");

    lines.Put(0, "A");
    lines.Put(4, "END");
    EXPECT_EQ(lines.Text(), "A\r\nx\r\nb\r\nc\r\nEND");

    lines.Delete(4);
    EXPECT_EQ(lines.Text(), "A\r\nx\r\nb\r\nc\r\n") << "the line before keeps its break";
    lines.Delete(0);
    EXPECT_EQ(lines.Text(), "x\r\nb\r\nc\r\n");
    EXPECT_EQ(view.offsetStart, 0);
    EXPECT_EQ(view.offsetValue, 0);

    // Three lines are left, so index 3 is already out of range for Get. The refused calls must
    // change neither the text nor the undo steps counted below.
    EXPECT_THROW(lines.Get(3), tev::platform::EStringListError);
    EXPECT_THROW(lines.Put(-1, "z"), tev::platform::EStringListError);
    EXPECT_THROW(lines.Insert(5, "z"), tev::platform::EStringListError);
    EXPECT_EQ(lines.Text(), "x\r\nb\r\nc\r\n");

    // Seven edits followed SetTextStr: one Add, two Inserts, two Puts and two Deletes. The first
    // Add of "one" is not among them, as SetTextStr cleared the undo steps.
    for (int i = 0; i < 7; ++i) view.List().Undo();
    EXPECT_EQ(lines.Text(), "a\r\nb") << "each operation was one undo step";
}

TEST(EditorStrings, WithWordWrapLinesAreLogicalLines) {
    TFakeView view;
    WrapAtTwenty(view.List());
    TEditorStrings lines(&view);
    const std::string longLine(50, 'w');  // three rows of twenty columns at most
    lines.SetTextStr(longLine + "\r\nnext\r\nlast");
    ASSERT_EQ(view.List().Count(), 5);
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Get(0), longLine);
    EXPECT_EQ(lines.Get(1), "next");
    EXPECT_EQ(lines.LineToRow(2), 4);
    const std::string loaded = Rows(view.List());
    view.List().UnwrapAll();
    view.List().WrapAll();
    EXPECT_EQ(Rows(view.List()), loaded) << "loading wraps as WrapAll does";

    // Replaces all three rows of the wrapped line, not just the first.
    lines.Put(0, "short");
    EXPECT_EQ(lines.Text(), "short\r\nnext\r\nlast");
    lines.Delete(2);
    EXPECT_EQ(lines.Text(), "short\r\nnext\r\n");

    const std::vector<std::string> stored = {longLine, "x"};
    lines.ReadStrings(stored);
    EXPECT_EQ(lines.Text(), longLine + "\r\nx\r\n");
    // Wrapped again so that WriteStrings has to join the rows of the long line back into one
    // string.
    view.List().WrapAll();
    EXPECT_EQ(lines.WriteStrings(), stored);
}

TEST(EditorStrings, ABatchRepaintsOnceAtTheEnd) {
    TFakeView view;
    TEditorStrings lines(&view);
    {
        // The guard ends the batch when this scope closes, so the checks inside see the pending
        // state and those after it the single report.
        tev::platform::TUpdateGuard<TEditorStrings> batch(lines);
        for (int i = 0; i < 5; ++i) lines.Add("line " + std::to_string(i));
        EXPECT_EQ(view.changes, 0);
        EXPECT_EQ(view.refreshes, 0);
        EXPECT_EQ(view.caretHidden, 1);
        EXPECT_TRUE(view.bulk);
    }
    EXPECT_EQ(view.changes, 1);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.caretHidden, 0);
    EXPECT_EQ(view.underlineHidden, 0);
    EXPECT_FALSE(view.bulk);
    // Drawing went off once and on once for the whole batch, not once per Add.
    EXPECT_EQ(view.redraw, (std::vector<bool>{false, true}));
    EXPECT_EQ(lines.Count(), 5);
}

// A view whose change handler raises when the batch is reported: the editor still comes
// out of the batch, its caret shown and drawing on.
TEST(EditorStrings, ABatchEndsForTheEditorEvenWhenAChangeHandlerRaises) {
    struct TRaisingView : TFakeView {
        void DoChange() override {
            // The base call keeps the count of changes before the exception leaves the handler.
            TFakeView::DoChange();
            throw std::runtime_error("change");
        }
    } view;
    TEditorStrings lines(&view);
    // Begin and end are called by hand so that the exception can be caught from EndUpdate itself;
    // destructors are noexcept by default, and one leaving a guard's destructor could end the
    // program.
    lines.BeginUpdate();
    lines.Add("a");
    EXPECT_THROW(lines.EndUpdate(), std::runtime_error);
    EXPECT_EQ(view.caretHidden, 0);
    EXPECT_EQ(view.underlineHidden, 0);
    EXPECT_FALSE(view.bulk);
    EXPECT_EQ(view.redraw, (std::vector<bool>{false, true}));
}

TEST(EditorStrings, AssignTakesTheTextAndPutsTheCaretAfterIt) {
    TFakeView view;
    TEditorStrings lines(&view);
    tev::platform::TStringList source;
    source.Add("a");
    source.Add("b");
    lines.Assign(source);
    // Unlike text set as a whole, the last string gets a break too, so the caret lands on row 2,
    // past the two rows 0 and 1.
    EXPECT_EQ(Rows(view.List()), "a1b1");
    EXPECT_EQ(view.row, 2);
    EXPECT_EQ(view.col, 0);
}

TEST(EditorStrings, LoadFromFileReadsBytesWithItsLineAndEndRules) {
    tev::test::TempFolder folder;
    // The Ctrl-Z case is split into two literals because a hex escape takes in all hex digits that
    // follow, and the c would become part of it. Text() returns CR LF for lone CR or LF breaks as
    // well.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        // A CR LF pair across the 8192-byte read boundary is one line break.
        {std::string(8191, 'x') + "\r\ny", std::string(8191, 'x') + "\r\ny"},
        {"a\r\nb\x1a"
         "c\r\n",
         "a\r\nb"},  // Ctrl-Z ends the text
        {std::string("a\nb\0c\r\n", 7), "a\r\nb"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string path = folder / "file.txt";
        tev::test::TempFolder::Write(path, c.bytes);
        TFakeView view;
        TEditorStrings lines(&view);
        lines.LoadFromFile(tev::platform::NativeToWide(path));
        EXPECT_EQ(lines.Text(), c.text);
        // The view is new for each case, so one refresh means the whole load was reported once.
        EXPECT_EQ(view.refreshes, 1);
    }
}

TEST(EditorStrings, AMissingFileLeavesTextAndUndoAsTheyWere) {
    tev::test::TempFolder folder;
    TFakeView view;
    TEditorStrings lines(&view);
    lines.SetTextStr("keep\r\n");
    // Gives the undo list its only step, since SetTextStr leaves none; a load that cleared undo
    // before failing would be noticed.
    lines.Add("this");
    EXPECT_THROW(lines.LoadFromFile(tev::platform::NativeToWide(folder / "missing.txt")),
                 tev::platform::EFileError);
    EXPECT_EQ(lines.Text(), "keep\r\nthis\r\n");
    EXPECT_TRUE(view.List().UndoObj().CanUndo());
    EXPECT_EQ(view.caretHidden, 0);
}

TEST(EditorStrings, LoadedBytesEndAtTheFirstZeroOrCtrlZWhereverItLies) {
    // Each position in its own place of a 64-byte block, in the first block and later, and
    // a Ctrl-Z before a zero byte and after one.
    const std::string body(300, 'x');
    for (std::size_t at : {0u, 1u, 15u, 16u, 47u, 63u, 64u, 65u, 127u, 128u, 250u, 299u}) {
        // Zero bytes need an explicit length or count, as a plain literal would end at them. With
        // two-byte ends at 63, the second byte falls into the next block and the first must still
        // win.
        for (const std::string& end : {std::string(1, '\0'), std::string("\x1a"),
                                       std::string("\x1a\0", 2), std::string("\0\x1a", 2)}) {
            std::string bytes = body;
            // Text always follows the end mark, so a missed mark would show as extra lines. At 0
            // the expected text is empty.
            bytes.insert(at, end + "\r\nyy");
            TFakeView view;
            TEditorStrings lines(&view);
            lines.LoadFromBytes(bytes);
            EXPECT_EQ(lines.Text(), body.substr(0, at))
                << "at " << at << " end " << static_cast<int>(end[0]);
        }
    }
    TFakeView view;
    TEditorStrings lines(&view);
    lines.LoadFromBytes(body + "\r\n");
    EXPECT_EQ(lines.Text(), body + "\r\n");  // neither byte: the whole text
}
