// Editor windows placed from stored or imported sizes, and made narrow by the user: whatever
// the figures, the window opens within the screen, no smaller than it can be laid out, and
// its status bar keeps up with it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QStatusBar>

#include "shell/window/RealWindowFixture.h"

using namespace tev;
using namespace tev::shell;

namespace {

class WindowPlacementTest : public test::RealWindowFixture {
protected:
    // The window's frame and client lie within the work area of its screen, and it is no
    // smaller than its layout lets it be.
    static void ExpectFits(const TEditorForm& w) {
        const QRect work = w.screen()->availableGeometry();
        EXPECT_TRUE(work.contains(w.frameGeometry()))
            << Text(w.frameGeometry()) << " in " << Text(work);
        const QSize least = w.minimumSizeHint();
        EXPECT_GE(w.width(), least.width());
        EXPECT_GE(w.height(), least.height());
        // The status bar is the window's bottom edge, all of it shown.
        const QStatusBar* bar = w.findChild<QStatusBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_LE(bar->geometry().right(), w.rect().right());
        EXPECT_LE(bar->geometry().bottom(), w.rect().bottom());
    }
    static std::string Text(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    }
    // The first window, opened as a start opens it, from the stored figures.
    TEditorForm* FirstWindow() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        Settle();
        return w;
    }
    static void CloseAll() {
        for (TBasicEditorTevForm* w : EditorWindows()) delete w;
        Settle();
    }
};

}  // namespace

TEST_F(WindowPlacementTest, AWindowTheUserMakesNarrowKeepsItsStatusBar) {
    TEditorForm* w = FirstWindow();
    ASSERT_NE(w, nullptr);
    for (const int width : {1, 50, 200, 470, 481, 800, 300, 1}) {
        SCOPED_TRACE(width);
        w->resize(width, 400);
        Settle();
        EXPECT_TRUE(w->isVisible());
        ExpectFits(*w);
    }
}
