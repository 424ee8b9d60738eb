// The window tab strip of real editor windows on an X server that openbox manages, clicked as
// the user clicks it: with ten windows the arrows scroll the tabs, and a tab clicked after
// them brings forward the window whose tab was drawn under the pointer, at the window's first
// size and at its narrowest.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "common/ProgramWindows.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/OpenboxWindowFixture.h"
#include "uikit/bars/ImageTabSet.h"

using namespace tev;
using namespace tev::shell;

namespace {

class TabStripOnX : public test::OpenboxWindowFixture {
protected:
    static uikit::TTBXImageTabSet& Tabs(TEditorForm* w) { return *WindowBarsOf(w)->TabBar(); }
    // A click of the left button through the X server, at a point of a widget.
    static void ClickAt(QWidget* widget, const QPoint& local) {
        const QPoint at = widget->mapToGlobal(local);
        // Not --sync: it waits for a move, and a second click on an arrow moves nothing.
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    // The tabs laid out as last painted, left to right.
    static std::vector<int> DrawnTabs(uikit::TTBXImageTabSet& tabs) {
        std::vector<int> drawn;
        for (int i = 0; i < tabs.Items().Count(); ++i)
            if (tabs.Items()[i].TabWidth >= 0) drawn.push_back(i);
        return drawn;
    }
};

TEST_F(TabStripOnX, TheArrowsScrollTheTabsAndAClickedTabBringsItsWindowForward) {
    std::vector<TEditorForm*> windows;
    for (int i = 1; i <= 10; ++i) {
        windows.push_back(OpenForm(File("t" + std::to_string(i) + ".txt", "text\r\n")));
        ASSERT_NE(windows.back(), nullptr);
    }
    TEditorForm* first = windows.front();
    uikit::TTBXImageTabSet& tabs = Tabs(first);
    struct Case {
        const char* name;
        QSize size;      // (1, 300): as narrow as the window can be
        int tabClicked;  // the tab clicked, counted from the first drawn after the arrows
    };
    const Case cases[] = {
        {"800x300", QSize(800, 300), 3},
        {"narrowest", QSize(1, 300), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->resize(c.size);
        for (int clicks = 1; clicks <= 3; ++clicks) {
            SCOPED_TRACE(std::to_string(clicks) + " clicks on the right arrow");
            ASSERT_TRUE(Activate(first));
            WindowBarsOf(first)->SelectOwnTab();
            // Painted, too: a strip rebuilt while later windows covered its window is laid out
            // when the window, brought forward, is painted again.
            ASSERT_TRUE(WaitFor([&] {
                return tabs.isVisible() && tabs.Scroller()->isVisible() &&
                       tabs.FirstVisible() == 0 && !DrawnTabs(tabs).empty();
            })) << "the strip opens on the window's own tab, with the arrows";
            for (int i = 0; i < clicks; ++i) {
                QWidget* next = tabs.Scroller()->RightButton();
                ClickAt(next, next->rect().center());
                ASSERT_TRUE(WaitFor([&] { return tabs.FirstVisible() == i + 1; }))
                    << "click " << i + 1 << " moved the strip on";
            }
            // Painted again, the strip still shows where the arrows took it.
            QTest::qWait(300);
            Settle();
            EXPECT_EQ(tabs.FirstVisible(), clicks);
            const std::vector<int> drawn = DrawnTabs(tabs);
            ASSERT_GT(static_cast<int>(drawn.size()), c.tabClicked);
            EXPECT_EQ(drawn.front(), clicks) << "the first tab drawn is the one the arrows reached";
            EXPECT_TRUE(tabs.Scroller()->LeftButton()->isEnabled());
            if (clicks == 2) SaveScreen(std::string("tab-strip-scrolled-") + c.name + ".png");

            const int target = drawn[static_cast<std::size_t>(c.tabClicked)];
            TEditorForm* expected = windows[static_cast<std::size_t>(target)];
            ClickAt(&tabs,
                    tabs.ItemRect(target).center() + QPoint(0, tabs.height() - tabs.TabHeight()));
            EXPECT_TRUE(WaitFor([&] { return expected->isActiveWindow(); }))
                << "t" << target + 1 << ".txt comes forward";
            EXPECT_EQ(test::ActiveWindow(), std::to_string(expected->winId()));
        }
    }
}

}  // namespace
