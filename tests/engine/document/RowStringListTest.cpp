/*
 * Checks the row list one call at a time: the state kept beside each row's text, index errors,
 * change events, capacity growth, the search for rows with state and the text revision. Most tests
 * build a small list, change one thing and compare the whole state of the row, so that a setter
 * disturbing a neighbouring field shows up. Three kinds of per-row value behave differently: the
 * text and the line end count as text changes, the colouring state can be cleared and computed
 * again, and the marks outlast both.
 */
#include "engine/document/RowStringList.h"

#include <gtest/gtest.h>

#include "platform/core/PairedCallGuard.h"
#include "platform/core/StringList.h"

using namespace tev::engine;

namespace {

// A state in which every field differs from its default and from the values set below.
TRowState Distinct() {
    TRowState s;
    s.RowAttribute = raWrapped;
    s.PrevRowAttribute = raEof;
    s.BracketIndex = 7;
    s.ElementIndex = 9;
    s.WrappedByte = 11;
    s.Remain = 13;
    s.StartToken = 17;
    s.PrevToken = 19;
    s.RowMarks = 0x0421;
    return s;
}

}  // namespace

TEST(RowStringList, EachFieldTakesItsExtremesWithoutTouchingTheOthers) {
    using L = TRowAttributeStringList;
    struct Case {
        const char* field;
        std::function<void(L&, int)> set;
        std::function<int(const L&)> get;
        int TRowState::*member;  // nullptr for the two attribute fields and the marks
        std::vector<int> values;
    };
    // The values lie on both sides of what fits in a byte, such as 255 and 256 for ElementIndex. A
    // larger one must come back whole, not cut to its low bits.
    const Case cases[] = {
        {"BracketIndex",
         [](L& l, int v) { l.SetBracketIndex(0, v); },
         [](const L& l) { return l.GetBracketIndex(0); },
         &TRowState::BracketIndex,
         {-2, -1, 0, 13, 14, 100000}},
        {"ElementIndex",
         [](L& l, int v) { l.SetElementIndex(0, v); },
         [](const L& l) { return l.GetElementIndex(0); },
         &TRowState::ElementIndex,
         {0, 255, 256, 70000}},
        {"WrappedByte",
         [](L& l, int v) { l.SetWrappedByte(0, v); },
         [](const L& l) { return l.GetWrappedByte(0); },
         &TRowState::WrappedByte,
         {0, 255, 300, 2000}},
        {"Remain",
         [](L& l, int v) { l.SetRemain(0, v); },
         [](const L& l) { return l.GetRemain(0); },
         &TRowState::Remain,
         {0, 255, 4096}},
        {"StartToken",
         [](L& l, int v) { l.SetStartToken(0, v); },
         [](const L& l) { return l.GetStartToken(0); },
         &TRowState::StartToken,
         {0, 60, 255}},
        {"PrevToken",
         [](L& l, int v) { l.SetPrevToken(0, v); },
         [](const L& l) { return l.GetPrevToken(0); },
         &TRowState::PrevToken,
         {0, 60, 255}},
    };
    for (const Case& c : cases) {
        for (int v : c.values) {
            // A new list for each value, so that nothing stored for an earlier large value can
            // affect the next.
            TEditorStringList list;
            list.Add("row");
            list.SetRowState(0, Distinct());
            c.set(list, v);
            EXPECT_EQ(c.get(list), v) << c.field;
            TRowState expected = Distinct();
            // The member pointer changes the same field in a plain copy. Comparing whole states
            // then proves both that the value was stored and that the other fields stayed.
            expected.*c.member = v;
            EXPECT_EQ(list.GetRowState(0), expected) << c.field << " " << v;
        }
    }
    for (TRowAttribute a : {raCrlf, raWrapped, raEof, raInvalid}) {
        TEditorStringList list;
        list.Add("row");
        list.SetRowState(0, Distinct());
        list.SetRowAttribute(0, a);
        TRowState expected = Distinct();
        expected.RowAttribute = a;
        EXPECT_EQ(list.GetRowState(0), expected);
        // Set on the same list without a reset, so the second comparison also shows that
        // RowAttribute survived the change of its neighbour.
        list.SetPrevRowAttribute(0, a);
        expected.PrevRowAttribute = a;
        EXPECT_EQ(list.GetRowState(0), expected);
    }
    for (std::uint16_t marks : {0x0000, 0xFFFF, 0x1008}) {
        TEditorStringList list;
        list.Add("row");
        list.SetRowState(0, Distinct());
        list.SetRowMarks(0, marks);
        TRowState expected = Distinct();
        expected.RowMarks = marks;
        EXPECT_EQ(list.GetRowState(0), expected);
    }
    EXPECT_EQ(BookmarkBit(3) | MarkBit(2), 0x1008);
}

TEST(RowStringList, NewRowsAreUncomputedAndRowsKeepTheirStateWhenTheyMove) {
    TEditorStringList list;
    EXPECT_EQ(list.Add("a"), 0);
    // Inserting at 0 pushes "a" down to row 1, and the next insert appends, which gives b, a, c.
    list.Insert(0, "b");
    list.Insert(list.Count(), "c");  // Count is a valid place to insert
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "b");
    EXPECT_EQ(list[2], "c");
    EXPECT_EQ(list.GetBracketIndex(0), -2);
    EXPECT_EQ(list.GetRowAttribute(0), raCrlf);
    EXPECT_EQ(list.GetRowMarks(0), 0);

    list.SetRowState(1, Distinct());
    list.SetData(1, 42);
    list.SetDataStr(1, "state");
    // Put replaces only the text; the state set just before must stay with the row.
    list.Put(1, "A");
    EXPECT_EQ(list.GetRowState(1), Distinct());
    // The whole row moves: "A" takes its state and data to row 2, and "c" brings its default state
    // to row 1.
    list.Exchange(1, 2);
    EXPECT_EQ(list[2], "A");
    EXPECT_EQ(list.GetRowState(2), Distinct());
    EXPECT_EQ(list.GetData(2), 42);
    EXPECT_EQ(list.GetDataStr(2), "state");
    EXPECT_EQ(list.GetRowState(1), TRowState{});
    // Row 2 moves up to row 1 and must bring its state along.
    list.Delete(0);
    EXPECT_EQ(list.GetRowState(1), Distinct());
}

TEST(RowStringList, OutOfRangeIndexesRaiseTheListError) {
    TEditorStringList list;
    list.Add("a");
    // The list has one row, so 1 is the first bad index for reading, but Insert accepts 1 and
    // needs 2 to fail. Exchange is tried both ways round because each of its indexes has to be
    // checked.
    const std::function<void()> calls[] = {
        [&] { list.Get(1); },
        [&] { list.Get(-1); },
        [&] { list.Put(1, "x"); },
        [&] { list.Delete(1); },
        [&] { list.Insert(2, "x"); },
        [&] { list.Exchange(0, 1); },
        [&] { list.Exchange(1, 0); },
        [&] { list.GetRowMarks(1); },
        [&] { list.SetBracketIndex(1, 0); },
        [&] { list.SetData(-1, 0); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const tev::platform::EStringListError& e) {
            EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えています");
        }
    }
    // The failed Insert and Delete calls must not have changed the number of rows.
    EXPECT_EQ(list.Count(), 1);
}

TEST(RowStringList, ABatchAnnouncesOneChange) {
    TEditorStringList list;
    int changing = 0, changed = 0;
    list.OnChanging = [&] { ++changing; };
    list.OnChange = [&] {
        // Runs inside OnChange: the matching OnChanging must have come first, and no second one in
        // between.
        EXPECT_EQ(changing, changed + 1);
        ++changed;
    };
    list.Add("x");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    {
        // The guards are nested, and the inner one is released first. Only the release of the
        // outer one may announce the change, so nine calls on the list count as one.
        tev::platform::TUpdateGuard<TheStringList> outer(list);
        tev::platform::TUpdateGuard<TheStringList> inner(list);
        for (int i = 0; i < 5; ++i) list.Add("y");
        list.Delete(0);
        list.Exchange(0, 1);
        list.Put(0, "z");
        list.Clear();
        EXPECT_EQ(changed, 1);
    }
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    // Per-row values are quiet.
    list.Add("r");
    // The batch ended with Clear, so the row just added is row 0. Its Add was the third change,
    // and these two setters must not make a fourth.
    list.SetRowMarks(0, 1);
    list.SetDataStr(0, "d");
    EXPECT_EQ(changed, 3);
}

TEST(RowStringList, CapacityGrowsInSteps) {
    TEditorStringList list;
    std::vector<int> seen;
    for (int n = 1; n <= 13; ++n) {
        list.Add("r");
        if (n == 1 || n == 5 || n == 9 || n == 13) seen.push_back(list.Capacity());
    }
    // The capacity grows only when an Add finds the list full: by 4 up to 8 and from 8 to 12, then
    // by 16, so 12 becomes 28.
    EXPECT_EQ(seen, (std::vector<int>{4, 8, 12, 28}));
    for (int n = 14; n <= 65; ++n) list.Add("r");
    EXPECT_EQ(list.Capacity(), 76);  // 60 grows by 16; 76 is enough for 65
    for (int n = 66; n <= 77; ++n) list.Add("r");
    // The 77th row no longer fits in 76, and 76 + 76 / 4 = 95.
    EXPECT_EQ(list.Capacity(), 95);  // above 64: by a quarter
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(RowStringList, CarriedStateLoadsStoresAndClears) {
    TEditorStringList list;
    list.Add("row");
    list.SetRowMarks(0, 0x8001);
    TRowAttributeData d;
    d.RowAttribute = raWrapped;
    d.PrevRowAttribute = raWrapped;
    d.BracketIndex = 3;
    d.ElementIndex = 4;
    d.WrappedByte = 300;
    d.Remain = 6;
    d.StartToken = 24;
    d.PrevToken = 11;
    d.DataStr = "<<EOT";
    // Stores the fields and the data string in one call, and leaves the marks alone.
    list.SetRowAttributeData(0, d);
    EXPECT_EQ(list.GetRowAttributeData(0), d);
    EXPECT_EQ(list.GetRowMarks(0), 0x8001);

    // Clearing resets the colouring state and the data string but keeps the row attribute and the
    // marks, which parsing the row again would not bring back.
    list.ClearRowState(0);
    TRowAttributeData cleared;
    cleared.RowAttribute = raWrapped;
    cleared.PrevRowAttribute = raCrlf;
    cleared.BracketIndex = -2;
    EXPECT_EQ(list.GetRowAttributeData(0), cleared);
    EXPECT_EQ(list.GetRowMarks(0), 0x8001);

    // The state above the first row has bracket index -1, which counts as computed, unlike the -2
    // of a cleared row.
    const TRowAttributeData top = InitialRowAttributeData();
    EXPECT_EQ(top.BracketIndex, -1);
    EXPECT_EQ(top.RowAttribute, raCrlf);
}

TEST(RowStringList, TheNextStateRowSkipsOnlyRowsWhoseStateIsNotComputed) {
    TEditorStringList list;
    constexpr int kRows = 2 * TRowStore::kBlockRows + 100;
    // The line ends set here are not colouring state, so the search below must pass over these
    // rows.
    for (int r = 0; r < kRows; ++r) list.AddRow("row", r % 3 ? raCrlf : raWrapped);
    // Computed states in the record and in the side table, and a side-table entry that
    // holds only a data string (its state not computed), across block edges.
    const struct {
        int row;
        int bracket;
        const char* dataStr;
    } rows[] = {{0, -1, ""},
                {TRowStore::kBlockRows - 1, 5, ""},
                {TRowStore::kBlockRows, 40, ""},
                {TRowStore::kBlockRows + 7, -2, "data"},
                {kRows - 1, 13, ""}};
    for (const auto& c : rows) {
        if (c.bracket != -2) list.SetBracketIndex(c.row, c.bracket);
        list.SetDataStr(c.row, c.dataStr);
    }
    int from = 0;
    for (const auto& c : rows) {
        // Each search starts just after the last hit and must land on the next listed row. The row
        // with bracket index -2 is found too, because it holds a data string.
        EXPECT_EQ(list.NextStateRow(from), c.row) << "from " << from;
        EXPECT_EQ(list.NextStateRow(c.row), c.row);
        from = c.row + 1;
    }
    // With no such row left the result is the row count, and a negative start searches from row 0.
    EXPECT_EQ(list.NextStateRow(from), kRows);
    EXPECT_EQ(list.NextStateRow(-5), 0);
}

TEST(RowStringList, TheRevisionMovesWithTheTextsAndWithWhereLinesEndButNotWithOtherState) {
    TRowAttributeStringList list;
    list.Add("one");
    list.Add("two");
    std::uint64_t revision = list.TextRevision();
    // Takes the current revision as the new base on each call, so each check covers only the
    // changes since the one before.
    const auto moved = [&] {
        const bool changed = list.TextRevision() != revision;
        revision = list.TextRevision();
        return changed;
    };
    list.SetRowAttribute(0, raWrapped);
    EXPECT_TRUE(moved()) << "a line end moved";
    list.SetRowAttribute(0, raWrapped);
    EXPECT_FALSE(moved()) << "the same line end";
    // Two colouring setters share one check, as neither may move the revision.
    list.SetBracketIndex(0, 3);
    list.SetPrevRowAttribute(1, raWrapped);
    EXPECT_FALSE(moved()) << "colouring state";
    list.Put(1, "zwei");
    EXPECT_TRUE(moved()) << "a text";
}
