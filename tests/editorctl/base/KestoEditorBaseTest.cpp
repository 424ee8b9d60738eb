// The control base: view positions, select-all that clearing undoes, the added marks, the
// vertical and guide lines with ruler clicks, preview, wrapping at the window edge, scroll
// limits, the selection message it posts to itself, the triple click and the Shift+wheel.

#include <gtest/gtest.h>

#include "editorctl/KestoEditorFixture.h"
#include "platform/core/MainThread.h"

namespace tev::editorctl::testing {
namespace {

using ControlBase = KestoEditorTestT<TKestoEditorBase>;

// Each line ends with a line break, the last one included, so the text can be compared directly
// with what a select-all returns.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// A part given as -1 stays as it is. From (1, 2), the parts {-1, 5} change the column to 5, and
// {0, -1} then change the row and keep that 5.
TEST_F(ControlBase, RestoringAViewPositionMovesOnlyThePartsGiven) {
    SetText("0123456789\r\n0123456789\r\n");
    editor->SetRowCol(1, 2);
    editor->RestoreViewPosition({-1, 5, -1, -1}, false);
    EXPECT_EQ(Caret(), (std::pair<int, int>{1, 5}));
    editor->RestoreViewPosition({0, -1, -1, -1}, true);
    EXPECT_EQ(Caret(), (std::pair<int, int>{0, 5}));
    editor->RestoreViewPosition({1, 3, -1, -1}, true);
    EXPECT_EQ(Caret(), (std::pair<int, int>{1, 3}));
}

TEST_F(ControlBase, ClearingASelectAllPutsCaretAndViewBack) {
    Attach();
    SetText(Lines(100));
    // The view and the caret get places away from the start of the text, so that a select-all
    // which scrolled, or a clearing that went to the top, would be noticed.
    editor->SetTopRow(40);
    editor->SetRowCol(45, 3);
    editor->SelectAll();
    EXPECT_TRUE(editor->SelectAllActive());
    EXPECT_EQ(editor->GetSelText(), Lines(100));
    EXPECT_EQ(editor->TopRow(), 40);
    // Clearing brings back the caret of before the select-all, not one of the ends of the
    // selection.
    editor->CleanSelection();
    EXPECT_FALSE(editor->SelectAllActive());
    EXPECT_EQ(Caret(), (std::pair<int, int>{45, 3}));
    EXPECT_EQ(editor->TopRow(), 40);
}

TEST_F(ControlBase, SelectAllSelectsTheWholeTextWhateverItsEnd) {
    struct Case {
        const char* name;
        std::string text;
        bool wrap;  // at 20 columns
    } cases[] = {
        {"empty", "", false},
        {"no final line break", "abc\r\ndef", false},
        {"a final line break", "abc\r\ndef\r\n", false},
        {"an empty line last", "abc\r\n\r\n", false},
        {"a tab and wide characters in the last row", "abc\r\n\t\x82\xa0x", false},
        {"a wrapped last line", "abc\r\n" + std::string(50, 'w'), true},
        {"a wrapped line with its line break", std::string(50, 'w') + "\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left wrapping on, so it is switched off until the case asks for
        // it.
        editor->SetWordWrap(false);
        SetText(c.text);
        if (c.wrap) {
            editor->WrapOption().SetWrapByte(20);
            editor->SetWordWrap(true);
            // Makes sure that wrapping took place: 50 letters at 20 columns fill rows of 20, 20
            // and 10.
            ASSERT_GE(editor->RowCount(), 3);
        }
        editor->SelectAll();
        EXPECT_EQ(editor->GetSelText(), c.text);
        // Typing over the selection must leave nothing but the "x"; a missed final line break or
        // wrapped row would remain in the text.
        editor->SetSelTextBuf("x");
        EXPECT_EQ(Text(), "x");
    }
}

// The edit ends the select-all state as well as the selection. The old caret place belongs to text
// that is gone, so no later clearing may return to it.
TEST_F(ControlBase, AnEditOverASelectAllLeavesNoViewToGoBackTo) {
    SetText("abc\r\ndef");
    editor->SelectAll();
    editor->SetSelTextBuf("x");
    EXPECT_EQ(Text(), "x");
    EXPECT_FALSE(editor->SelectAllActive());
    EXPECT_TRUE(editor->IsSelectionEmpty());
}

TEST_F(ControlBase, AssignedMarksTakeAllSeventeenAndUnsetColoursGetTheirDefaults) {
    TKestoEditorExMarks source;
    int n = 0;
    // Walks the published properties instead of naming each mark. The marks come in two types,
    // told apart by the casts, and each gets a colour of its own: the first 0x010101, the third
    // 0x030303.
    for (const platform::TPropertyInfo& p : source.Properties().Items()) {
        auto& mark = const_cast<platform::TPersistent&>(p.ObjectOf(source));
        if (auto* m = dynamic_cast<engine::TEditorMark*>(&mark)) {
            m->SetColor(0x010101 * ++n);
            m->SetVisible(true);
        } else if (auto* c = dynamic_cast<TFountainColor*>(&mark)) {
            c->SetColor(0x010101 * ++n);
            // n was already raised in the line above, so the background is twice the text colour
            // of the same mark. The order of the two lines matters.
            c->SetBkColor(0x020202 * n);
        }
    }
    // A mark added to or taken from the properties shows up here first.
    ASSERT_EQ(n, 17);
    int changes = 0;
    editor->ExMarks().OnChange = [&](platform::TPersistent*) { ++changes; };
    editor->SetExMarks(source);
    // Taking over all the marks is reported as one change, not one for each mark.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->ExMarks().TabMark().Color(), source.TabMark().Color());
    EXPECT_TRUE(editor->ExMarks().EvenLine().Visible());
    EXPECT_EQ(editor->ExMarks().Hit().BkColor(), source.Hit().BkColor());

    // clNone in the source means "not set": the target takes its default rather than clNone.
    source.CurrentLine().SetColor(platform::clNone);
    source.SyntaxWordMark().SetBkColor(platform::clNone);
    editor->SetExMarks(source);
    EXPECT_EQ(editor->ExMarks().CurrentLine().Color(), TKestoEditorExMarks::kCurrentLineColor);
    EXPECT_EQ(editor->ExMarks().SyntaxWordMark().BkColor(),
              TKestoEditorExMarks::kSyntaxWordBkColor);
    // Only the background was unset in the source, yet the text colour is expected to be 0 too:
    // the default replaces the pair.
    EXPECT_EQ(editor->ExMarks().SyntaxWordMark().Color(), 0u);
}

TEST_F(ControlBase, TheVerticalLineColourReachesEveryLineButNoColourChangesNothing) {
    // Passing false still makes the guide lines, which the test needs to read number 7. The colour
    // must reach them while they are hidden.
    editor->SetGuideLinesVisible(false);
    editor->SetVerticalLineColor(0x123456);
    EXPECT_EQ(editor->VerticalLines().Items(0).Color(), 0x123456u);
    EXPECT_EQ(editor->GuideLines()->Items(7).Color(), 0x123456u);
    // clNone is ignored: the setting and the lines both keep the colour from before.
    editor->SetVerticalLineColor(platform::clNone);
    EXPECT_EQ(editor->VerticalLineColor(), 0x123456u);
    EXPECT_EQ(editor->VerticalLines().Items(0).Color(), 0x123456u);
}

TEST_F(ControlBase, GuideLinesAreMadeOnceAtEveryTenthColumn) {
    editor->SetGuideLinesVisible(true);
    // The second call must not add another set. Item i stands at column 10 * (i + 1), so item 0 is
    // at 10 and item 999 at 10000.
    editor->SetGuideLinesVisible(true);
    const TVerticalLines& lines = *editor->GuideLines();
    EXPECT_EQ(lines.Count(), 1000);
    EXPECT_EQ(lines.Items(0).Position(), 10);
    EXPECT_EQ(lines.Items(999).Position(), 10000);
    EXPECT_TRUE(lines.Items(500).Visible());
    // Hiding keeps the lines in the list and changes just their visibility.
    editor->SetGuideLinesVisible(false);
    EXPECT_FALSE(lines.Items(500).Visible());
    EXPECT_EQ(lines.Count(), 1000);
}

TEST_F(ControlBase, AClickOnTheRulerTogglesAGuideLineAtItsColumn) {
    Attach();
    editor->Ruler().SetVisible(true);
    // One pixel into column 40, so that the position falls inside the column and not on its edge.
    const int x = editor->GetTextLeft() + 40 * editor->ColWidth() + 1;
    const platform::TMouseEvent click{platform::TMouseButton::mbLeft, 0, x, 2};
    ASSERT_TRUE(editor->HookLButtonDown(click));
    // A press just below the top margin is in the text, so the ruler does not claim it.
    EXPECT_FALSE(editor->HookLButtonDown(
        {platform::TMouseButton::mbLeft, 0, x, editor->GetTopMargin() + 1}));
    // The line is set when the button goes up; the press before it only claims the click. A second
    // release at the same place takes the line away again.
    editor->DoHookLButtonUp(click);
    ASSERT_NE(editor->GuideLines(), nullptr);
    ASSERT_EQ(editor->GuideLines()->IndexOfPosition(40, true), 0);
    editor->DoHookLButtonUp(click);
    EXPECT_EQ(editor->GuideLines()->IndexOfPosition(40, true), -1);
    // In preview the ruler leaves the same press alone.
    editor->SetUsePreview(true);
    EXPECT_FALSE(editor->HookLButtonDown(click));
}

// Preview sets the wrapping and the bracket marks aside and puts them back when it ends: wrapping
// goes from on to off and on again.
TEST_F(ControlBase, PreviewShowsTheTextUnwrappedWithoutCaretOrBrackets) {
    editor->SetWordWrap(true);
    editor->SetUsePreview(true);
    EXPECT_FALSE(editor->WordWrap());
    EXPECT_TRUE(editor->AlwaysCaretHide());
    EXPECT_FALSE(editor->Kakko());
    editor->SetUsePreview(false);
    EXPECT_TRUE(editor->WordWrap());
    EXPECT_TRUE(editor->Kakko());
}

TEST_F(ControlBase, TheTopRowStopsWhereTheLastRowFillsTheWindowUnlessScrollingPastTheEnd) {
    Attach();
    SetText(Lines(50));
    const int visible = editor->VisibleRows();
    const int rows = editor->RowCount();
    // With 50 rows and 10 visible, the top row would stop at 41. Scrolling past the end lets it go
    // up to the row count, here 50.
    EXPECT_EQ(editor->ClampTopRow(1000), rows - visible + 1);
    EXPECT_EQ(editor->VScrollMax(), rows);
    editor->SetScrollPastEnd(true);
    EXPECT_EQ(editor->ClampTopRow(1000), rows);
    // Preview overrules the setting for scrolling past the end, which is still on, and stops one
    // row earlier than the normal view: at 40 in the same example.
    editor->SetUsePreview(true);
    EXPECT_EQ(editor->ClampTopRow(1000), rows - visible);
}

TEST_F(ControlBase, AutoWrapWrapsAtTheWindowEdgeAndFollowsItsSize) {
    Attach();
    surface.SetSize(800, 200);
    editor->SetAutoWrap(true);
    ASSERT_TRUE(editor->AutoWrap());
    EXPECT_TRUE(editor->WordWrap());
    const int wide = editor->WrapOption().WrapByte();
    EXPECT_EQ(wide, editor->WindowWidthInColumns());
    // The new size alone must bring the new wrap width; nothing sets the wrapping again.
    surface.SetSize(500, 200);
    EXPECT_LT(editor->WrapOption().WrapByte(), wide);
    EXPECT_EQ(editor->WrapOption().WrapByte(), editor->WindowWidthInColumns());
}

TEST_F(ControlBase, ABulkUpdateIsNotNestedAndEndsOnce) {
    Attach();
    editor->BeginBulkUpdate();
    // A second begin does not count: the single end below must finish the update, where a counter
    // would still stand at one.
    editor->BeginBulkUpdate();
    EXPECT_TRUE(editor->BulkUpdateActive());
    editor->Lines().Add("x");
    editor->EndBulkUpdate();
    EXPECT_FALSE(editor->BulkUpdateActive());
    // The lines left their update: a further edit is shown at once.
    surface.Painted.clear();
    editor->Lines().Add("y");
    surface.Update();
    EXPECT_FALSE(surface.Painted.empty());
    { TBulkUpdateGuard bulk(*editor); }
    // The guard has left its scope, and its destructor ended the update.
    EXPECT_FALSE(editor->BulkUpdateActive());
}

TEST_F(ControlBase, ThePostedSelectionMessageReportsOnceAndNotForAGoneControl) {
    // Runs what is still waiting in the queue, so that the number of calls checked at the end
    // belongs to this test.
    platform::ProcessPendingCalls();
    SetText("abc");
    int reports = 0;
    bool selected = false;
    editor->OnSelectionChange = [&](platform::TPersistent*, bool s) {
        ++reports;
        selected = s;
    };
    Select(0, 0, 0, 2);
    // Selecting may report by itself, so counting starts afresh before the messages are posted.
    reports = 0;
    editor->PostSelectionChanged();
    // A message is already waiting, so this one joins it and a single report follows.
    editor->PostSelectionChanged();
    EXPECT_TRUE(editor->SelectionChangePending());
    platform::ProcessPendingCalls();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(selected);
    EXPECT_FALSE(editor->SelectionChangePending());

    editor->PostSelectionChanged();
    // The control goes away with its message still in the queue. The call is run and counted, but
    // it must notice that its control is gone and report nothing.
    editor.reset();
    EXPECT_EQ(platform::ProcessPendingCalls(), 1);
    EXPECT_EQ(reports, 1);
}

TEST_F(ControlBase, APressInTheDoubleClickAreaSoonAfterADoubleClickIsATripleClick) {
    Attach();
    int triples = 0;
    editor->OnTripleClick = [&](platform::TPersistent*) { ++triples; };
    const platform::TMouseEvent at{platform::TMouseButton::mbLeft, 0, 60, 20};
    editor->MouseDoubleClick(at);
    // One pixel off in each direction still belongs to the double-click area; 30 pixels to the
    // side does not.
    EXPECT_TRUE(editor->IsTripleClick(61, 21));
    EXPECT_FALSE(editor->IsTripleClick(90, 20));
    editor->MouseDown(at);
    EXPECT_EQ(triples, 1);
    // The double click is used up.
    editor->MouseDown(at);
    EXPECT_EQ(triples, 1);
    // With the triple click switched off, the same double click and press leave the count at 1.
    editor->SetCanTripleClick(false);
    editor->MouseDoubleClick(at);
    editor->MouseDown(at);
    EXPECT_EQ(triples, 1);
}

TEST_F(ControlBase, TheWheelWithShiftMovesTheCaretARow) {
    Attach();
    SetText(Lines(10));
    editor->SetRowCol(5, 0);
    // Shift is set in the keyboard state as well as in the event, so both sources agree.
    platform::SetKeyDown(platform::VK_SHIFT, true);
    editor->MouseWheel({-120, platform::ssShift, 10, 10});
    EXPECT_EQ(editor->Row(), 6);
    // A negative turn moves the caret down and a positive one up, one row for each 120: from 5 to
    // 6, then two steps back to 4.
    editor->MouseWheel({120, platform::ssShift, 10, 10});
    editor->MouseWheel({120, platform::ssShift, 10, 10});
    EXPECT_EQ(editor->Row(), 4);
    platform::SetKeyDown(platform::VK_SHIFT, false);
}

TEST_F(ControlBase, ShowingFindMarksIsReportedOnlyWhenItChanges) {
    int reports = 0;
    editor->OnFindMarkChanged = [&](platform::TPersistent*) { ++reports; };
    // The control starts with its find marks hidden, so showing them is a change. The second set
    // call and the last question meet marks that are already shown, so the count stays at one.
    EXPECT_TRUE(editor->FindMarkChanging(true));
    editor->SetFindMarkVisible(true);
    editor->SetFindMarkVisible(true);
    EXPECT_FALSE(editor->FindMarkChanging(true));
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace tev::editorctl::testing
