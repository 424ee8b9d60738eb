// The window commands with real windows: always on top for one window at a time, every window
// maximised, and the tab popup's commands that close the windows of other tabs.

#include "shell/commands/WindowCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>

#include "common/Screenshot.h"
#include "platform/qt/FormHelpers.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/RealWindowFixture.h"

using namespace tev;
using namespace tev::shell;
using platform::TWindowId;

namespace {

class WindowCommandsTest : public test::RealWindowFixture {
protected:
    static bool ImageStrongShown(TEditorForm* w) {
        auto* image = w->findChild<QToolButton*>(QStringLiteral("ImageStrong"));
        return image && image->isVisibleTo(w);
    }
    static bool TopMost(TEditorForm* w) {
        return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
};

TEST_F(WindowCommandsTest, AlwaysOnTopMovesFromTheFirstWindowToTheSecond) {
    TEditorForm* first = NewForm();
    TEditorForm* second = NewForm();
    first->Action("ActionSetTopMost")->trigger();
    Settle();
    EXPECT_TRUE(first->Action("ActionSetTopMost")->isChecked());
    EXPECT_TRUE(TopMost(first));
    EXPECT_TRUE(ImageStrongShown(first));

    second->Action("ActionSetTopMost")->trigger();
    Settle();
    EXPECT_TRUE(TopMost(second));
    EXPECT_TRUE(ImageStrongShown(second));
    EXPECT_FALSE(first->Action("ActionSetTopMost")->isChecked()) << "at most one on top";
    EXPECT_FALSE(TopMost(first));
    EXPECT_FALSE(ImageStrongShown(first));

    // A click on the picture turns it off.
    second->findChild<QToolButton*>(QStringLiteral("ImageStrong"))->click();
    EXPECT_FALSE(second->Action("ActionSetTopMost")->isChecked());
    EXPECT_FALSE(TopMost(second));
    EXPECT_FALSE(ImageStrongShown(second));
}

TEST_F(WindowCommandsTest, AllMaximiseMaximisesEveryWindowAndAllNormalRestoresThem) {
    TEditorForm* windows[] = {NewForm(), NewForm(), NewForm()};
    windows[1]->Action("ActionAllMax")->trigger();
    Settle();
    for (TEditorForm* w : windows) EXPECT_TRUE(w->isMaximized());
    windows[2]->Action("ActionAllNormal")->trigger();
    Settle();
    for (TEditorForm* w : windows) EXPECT_FALSE(w->isMaximized());
}

TEST_F(WindowCommandsTest, TheOtherTabsAreFoundByTheTabsWindowNotByItsPlace) {
    const std::vector<TWindowId> list = {11, 12, 13};
    const struct {
        TWindowId tab;
        std::vector<TWindowId> right, left, others;
    } cases[] = {
        {11, {12, 13}, {}, {12, 13}},
        {12, {13}, {11}, {11, 13}},
        {13, {}, {11, 12}, {11, 12}},
        // The tab's window has gone since the popup opened: nothing is closed.
        {14, {}, {}, {}},
        {platform::kNoWindow, {}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsRightOf(list, c.tab), c.right) << c.tab;
        EXPECT_EQ(WindowsLeftOf(list, c.tab), c.left) << c.tab;
        EXPECT_EQ(WindowsOtherThan(list, c.tab), c.others) << c.tab;
    }
}

TEST_F(WindowCommandsTest, CloseLeftOnTheFirstTabClosesNothingAndCloseRightClosesTheRest) {
    TEditorForm* first = NewForm();
    QPointer<TEditorForm> second = NewForm();
    QPointer<TEditorForm> third = NewForm();
    Settle();
    TWindowBars* bars = WindowBarsOf(first);
    bars->WindowListChanged();
    ASSERT_EQ(bars->Entries().size(), 3u);
    ASSERT_EQ(bars->Entries()[0].Handle, first->Id());

    bars->OpenTabPopup(0, QPoint(0, 0));
    bars->TabPopup()->hide();
    first->Action("ActionTabCloseLeft")->trigger();
    Settle();
    EXPECT_EQ(EditorWindowCount(), 3);

    first->Action("ActionTabCloseRight")->trigger();
    Settle();
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_TRUE(second.isNull() || second->Destroying());
    EXPECT_TRUE(third.isNull() || third->Destroying());
}

TEST_F(WindowCommandsTest, HelpIsHiddenAndExitAllEndsTheFileMenu) {
    TEditorForm* w = NewForm();
    EXPECT_FALSE(w->Action("ActionShowHelp")->isVisible());
    const QList<QAction*> file = w->Menu("mnuFile")->actions();
    ASSERT_GE(file.size(), 2);
    EXPECT_EQ(file.back()->text(), QStringLiteral("すべて終了(&Q)"));
    EXPECT_EQ(file[file.size() - 2], w->Action("ActionClose"));
    QStringList captions;
    for (QAction* a : w->Menu("mnuAllWindows")->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("すべて最大化(&L)")));
}

// Always on top re-creates the window; its caption stays the document's.
TEST_F(WindowCommandsTest, AlwaysOnTopKeepsTheCaption) {
    TEditorForm* w = OpenForm(File("topmost.txt", "text"));
    const QString before = w->windowTitle();
    ASSERT_TRUE(before.contains(QStringLiteral("topmost.txt")));
    QApplication::setActiveWindow(w);
    QTest::keyClick(w->HostOf(w->MainEditor()), Qt::Key_F2);
    Settle();
    EXPECT_TRUE(w->Action("ActionSetTopMost")->isChecked());
    EXPECT_EQ(w->windowTitle(), before);
    QTest::keyClick(w->HostOf(w->MainEditor()), Qt::Key_F2);
    Settle();
    EXPECT_FALSE(w->Action("ActionSetTopMost")->isChecked());
    EXPECT_EQ(w->windowTitle(), before);
}

}  // namespace

namespace {

TEST_F(WindowCommandsTest, TheWindowMenuAsAPicture) {
    TEditorForm* first = OpenForm(File("一つ目.txt", "one"));
    OpenForm(File("two.sql", "two"));
    first->Action("ActionSetTopMost")->trigger();
    Settle();
    QMenu* menu = first->Menu("Window1");
    menu->aboutToShow();
    menu->popup(first->mapToGlobal(QPoint(40, 40)));
    Settle();
    EXPECT_TRUE(test::SaveScreenshot(*menu, "window-menu"));
    QMenu* all = first->Menu("mnuAllWindows");
    all->popup(first->mapToGlobal(QPoint(80, 80)));
    Settle();
    EXPECT_TRUE(test::SaveScreenshot(*all, "window-menu-all-windows"));
    all->hide();
    menu->hide();
    EXPECT_TRUE(test::SaveScreenshot(*first->statusBar(), "window-statusbar-topmost"));
}

}  // namespace
