// The program's open-window list follows the windows: an entry as a window registers, in
// registration order, gone as the window closes; the tab bars read it.

#include "shell/app/OpenWindowLists.h"

#include <gtest/gtest.h>

#include "shell/ShellFixture.h"
#include "shell/bars/OpenWindowList.h"

using namespace tev;
using namespace tev::shell;

namespace {

class OpenWindowListsTest : public test::ShellFixture {
protected:
    // Reduces a list to its window ids, so that order and membership are compared in one step.
    static std::vector<platform::TWindowId> Handles(const std::vector<colouring::TTabInfo>& list) {
        std::vector<platform::TWindowId> ids;
        for (const colouring::TTabInfo& e : list) ids.push_back(e.Handle);
        return ids;
    }
};

TEST_F(OpenWindowListsTest, WindowsAreListedAsTheyRegisterAndLeaveAsTheyClose) {
    test::TTestWindow* a = NewWindow();
    test::TTestWindow* b = NewWindow();
    test::TTestWindow* c = NewWindow();
    const platform::TWindowId ia = a->Id(), ib = b->Id(), ic = c->Id();
    // Both lists are checked at each stage, as they must agree on members and order.
    EXPECT_EQ(Handles(TabInfoList()), (std::vector{ia, ib, ic}));
    EXPECT_EQ(Handles(OpenWindowList()), (std::vector{ia, ib, ic}));
    EXPECT_EQ(TabWindowCount(), 3);

    b->close();
    Pump();
    EXPECT_EQ(Handles(TabInfoList()), (std::vector{ia, ic}));
    EXPECT_EQ(Handles(OpenWindowList()), (std::vector{ia, ic}));
    EXPECT_EQ(TabWindowCount(), 2);

    // A window refusing its close stays listed.
    c->modified = true;
    // Refusal needs both settings: the window has changes to ask about and answers no.
    c->agreeToClose = false;
    c->close();
    Pump();
    EXPECT_EQ(Handles(TabInfoList()), (std::vector{ia, ic}));
    // Leaves no unsaved changes behind for a later close to ask about.
    c->modified = false;
}

TEST_F(OpenWindowListsTest, EntriesShowTheWindowAsItIsNow) {
    test::TTestWindow* a = NewWindow();
    a->modified = true;
    ASSERT_EQ(OpenWindowList().size(), 1u);
    EXPECT_TRUE(OpenWindowList()[0].Modified);
    // Set after the window registered, so the new kind shows only because the list is asked for
    // again and reads the window's present state.
    a->compare = true;
    EXPECT_EQ(OpenWindowList()[0].Kind, colouring::kTabCompare);
    a->modified = false;
}

TEST_F(OpenWindowListsTest, RemovingTakesTheLastEntryOfTheWindowAndIgnoresUnknownOnes) {
    colouring::TTabInfo e1, e2, e3;
    // Made-up entries with no window behind them; 901 appears twice to show which one a removal
    // picks.
    e1.Handle = 901;
    e1.DisplayName = u"first";
    e2.Handle = 902;
    e3.Handle = 901;
    e3.DisplayName = u"again";
    AddTabInfo(e1);
    AddTabInfo(e2);
    AddTabInfo(e3);
    // The list is 901 "first", 902, 901 "again". Removal takes the later 901, so "first" stays at
    // index 0 and 902 at index 1.
    RemoveTabInfo(901);
    RemoveTabInfo(platform::kNoWindow);
    RemoveTabInfo(777);
    // Stops the test here if the count is wrong, since the next lines index into the list.
    ASSERT_EQ(TabInfoList().size(), 2u);
    EXPECT_EQ(TabInfoList()[0].DisplayName, u"first");
    EXPECT_EQ(TabInfoList()[1].Handle, 902u);
    // The list is reached through free functions, not held by the fixture, so the test takes out
    // what it put in.
    RemoveTabInfo(901, true);
    RemoveTabInfo(902, true);
    EXPECT_TRUE(TabInfoList().empty());
}

TEST_F(OpenWindowListsTest, TheCompareListKeepsEachWindowOnceInOrder) {
    AddCompareWindow(5);
    AddCompareWindow(3);
    // A repeated add changes nothing: 5 is neither doubled nor moved behind 3.
    AddCompareWindow(5);
    EXPECT_EQ(CompareWindowList(), (std::vector<platform::TWindowId>{5, 3}));
    // One removal is enough for 5 although it was added twice.
    RemoveCompareWindow(5);
    RemoveCompareWindow(3);
    EXPECT_TRUE(CompareWindowList().empty());
}

}  // namespace
