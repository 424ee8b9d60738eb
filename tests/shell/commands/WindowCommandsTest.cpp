// The window commands with real windows: always on top for one window at a time, its picture
// readable in either theme, every window maximised, and the tab popup's commands that close the
// windows of other tabs.

#include "shell/commands/WindowCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "common/Screenshot.h"
#include "common/WindowManager.h"
#include "platform/qt/FormHelpers.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"

using namespace tev;
using namespace tev::shell;
using platform::TWindowId;

namespace {

// Triggers window actions with several real editor windows open and checks what becomes of each:
// always on top, maximised, or closed from the tab popup. Most tests let the fixture's Settle run
// before they look at the windows. The tests of TopMostOnX work with a real window manager, send
// keys through xdotool and read the result from the X server or off the screen; they skip
// themselves where those tools are missing.
class WindowCommandsTest : public test::RealWindowFixture {
protected:
    static bool ImageStrongShown(TEditorForm* w) {
        auto* image = w->findChild<QToolButton*>(QStringLiteral("ImageStrong"));
        // isVisibleTo tells whether the picture would show if its window did, so the answer does
        // not depend on the window being on the screen. A window without such a button counts as
        // not showing it.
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

    // Nothing is triggered on the first window here, so its check, flag and picture can go off
    // only through the second window's command.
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
    // The command runs from the second window and its reverse from the third, so neither depends
    // on which window it is given in.
    windows[1]->Action("ActionAllMax")->trigger();
    Settle();
    for (TEditorForm* w : windows) EXPECT_TRUE(w->isMaximized());
    windows[2]->Action("ActionAllNormal")->trigger();
    Settle();
    for (TEditorForm* w : windows) EXPECT_FALSE(w->isMaximized());
}

TEST_F(WindowCommandsTest, TheOtherTabsAreFoundByTheTabsWindowNotByItsPlace) {
    // For tab 12 the right side is 13, the left side 11 and the others are both, in list order. An
    // identifier that is not in the list gives three empty results, where a search by position
    // could have closed the wrong windows.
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
    // The windows to be closed are held in QPointers because closing may delete them; the checks
    // at the end accept a deleted window as well as one that is still being destroyed.
    QPointer<TEditorForm> second = NewForm();
    QPointer<TEditorForm> third = NewForm();
    Settle();
    TWindowBars* bars = WindowBarsOf(first);
    bars->WindowListChanged();
    ASSERT_EQ(bars->Entries().size(), 3u);
    // The popup is opened for tab 0 below, so the first window has to be the one behind that
    // entry.
    ASSERT_EQ(bars->Entries()[0].Handle, first->Id());

    // Opening the popup at tab 0 gives the close commands their tab. It is hidden again before
    // they run, and they still have to know it.
    bars->OpenTabPopup(0, QPoint(0, 0));
    bars->TabPopup()->hide();
    first->Action("ActionTabCloseLeft")->trigger();
    Settle();
    EXPECT_EQ(EditorWindowCount(), 3);

    // The tab is still the one from the popup opened above, so the two windows to its right are
    // closed and the first is left.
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
    // The check below reads the entry before the last, which needs at least two.
    ASSERT_GE(file.size(), 2);
    EXPECT_EQ(file.back()->text(), QStringLiteral("すべて終了(&Q)"));
    EXPECT_EQ(file[file.size() - 2], w->Action("ActionClose"));
    QStringList captions;
    for (QAction* a : w->Menu("mnuAllWindows")->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("すべて最大化(&L)")));
}

TEST_F(WindowCommandsTest, AlwaysOnTopKeepsTheCaption) {
    TEditorForm* w = OpenForm(File("topmost.txt", "text"));
    const QString before = w->windowTitle();
    ASSERT_TRUE(before.contains(QStringLiteral("topmost.txt")));
    QApplication::setActiveWindow(w);
    // The key goes to the widget that hosts the editor, so the shortcut is tested and not just the
    // action. The caption is compared after switching on and again after switching off.
    QTest::keyClick(w->HostOf(w->MainEditor()), Qt::Key_F2);
    Settle();
    EXPECT_TRUE(w->Action("ActionSetTopMost")->isChecked());
    EXPECT_EQ(w->windowTitle(), before);
    QTest::keyClick(w->HostOf(w->MainEditor()), Qt::Key_F2);
    Settle();
    EXPECT_FALSE(w->Action("ActionSetTopMost")->isChecked());
    EXPECT_EQ(w->windowTitle(), before);
}

// On an X server that a window manager manages: F2 makes its window the top one and leaves it
// the active one, so the keys typed next go into its document, whichever window was on top.
class TopMostOnX : public WindowCommandsTest {};

TEST_F(TopMostOnX, F2KeepsTheFocusSoTheNextKeyGoesIntoThatWindowsDocument) {
    // The object stays alive for the whole test, since the steps below rely on the window manager
    // it stands for.
    const test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "needs an X server that openbox manages";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool";
    TEditorForm* a = OpenForm(File("a.txt", "a\r\n"));
    TEditorForm* b = OpenForm(File("b.txt", "b\r\n"));
    a->move(0, 0);
    b->move(300, 200);
    const auto xdotool = [](const QStringList& args) {
        QProcess::execute(QStringLiteral("xdotool"), args);
    };
    // Each try settles the windows first and then asks, for at most 3000 ms, so a slow window
    // manager delays the test and does not fail it at once.
    const auto waitFor = [](const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                Settle();
                return done();
            },
            3000);
    };
    const auto activate = [&](TEditorForm* w) {
        // With --sync xdotool returns when the X server has the window active; the wait after it
        // is for Qt to have heard of it as well.
        xdotool({"windowactivate", "--sync", QString::number(w->winId())});
        return waitFor([w] { return w->isActiveWindow(); });
    };
    // What the window manager was told of the window's stacking.
    const auto aboveOthers = [](TEditorForm* w) {
        // TopMost reads Qt's own flag, while this asks the X server for the state the window
        // manager acts on. An xprop that does not finish in 3000 ms counts as not above.
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-id", QString::number(w->winId()), "_NET_WM_STATE"});
        return xprop.waitForFinished(3000) &&
               xprop.readAllStandardOutput().contains("_NET_WM_STATE_ABOVE");
    };
    // The window manager has the time to act on each step, as with a user.
    const auto pressAndSettle = [&](const char* key, const std::function<bool()>& done) {
        xdotool({"key", key});
        const bool ok = waitFor(done);
        QTest::qWait(300);
        Settle();
        return ok;
    };
    // The second round starts with no window on top, because F2 on b has taken a off the top and
    // the end of the first round takes b off.
    for (const bool aOnTopFirst : {true, false}) {
        SCOPED_TRACE(aOnTopFirst ? "a was on top" : "no window was on top");
        if (aOnTopFirst) {
            ASSERT_TRUE(activate(a));
            ASSERT_TRUE(pressAndSettle("F2", [&] { return TopMost(a); }));
        }
        ASSERT_TRUE(activate(b));
        ASSERT_TRUE(pressAndSettle("F2", [&] { return TopMost(b) && !TopMost(a); }));
        EXPECT_TRUE(aboveOthers(b)) << "the window manager keeps b above the others";
        EXPECT_FALSE(aboveOthers(a));
        EXPECT_TRUE(b->isActiveWindow());
        EXPECT_EQ(QApplication::activeWindow(), b);
        // The caret is at the start of the document, so the typed key must come out in front of
        // the old text: b.txt goes from "b" to "zb" in its first row.
        const std::string before = Text(b->MainEditor());
        pressAndSettle("z", [&] { return Text(b->MainEditor()) != before; });
        EXPECT_EQ(Text(b->MainEditor()), "z" + before) << "the key goes into b.txt";
        EXPECT_EQ(Text(a->MainEditor()), "a\r\n") << "nothing goes into a.txt";
        // Back to the start: b off top and its key undone.
        ASSERT_TRUE(pressAndSettle("F2", [&] { return !TopMost(b); }));
        b->MainEditor()->AssignText("b\r\n");
        // The next round expects its key at the very start again, so the caret goes back there
        // along with the text.
        b->MainEditor()->SetRowCol(0, 0);
    }
}

// F2's picture, read off the screen, stands out of the status bar in the desktop's look and in
// Ruvev, each chosen while the window is open: the pixels farthest from the bar's own grey are
// at least this far from it.
TEST_F(TopMostOnX, F2sPictureStandsOutOfTheStatusBarInEitherTheme) {
    const test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "needs an X server that openbox manages";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool";
    // The distance is measured on qGray's scale from 0 to 255.
    constexpr int kReadable = 100;
    const std::string before = uikit::CurrentThemeName();
    TEditorForm* w = OpenForm(File("a.txt", "a\r\n"));
    w->move(0, 0);
    // Away from the window: the picture is not drawn hot under it.
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "1270", "1010"});
    // xdotool sends the key to whichever window has the focus, so the editor window is activated
    // before each press.
    const auto press = [&](const std::function<bool()>& done) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {"windowactivate", "--sync", QString::number(w->winId())});
        QProcess::execute(QStringLiteral("xdotool"), {"key", "F2"});
        return QTest::qWaitFor(
            [&] {
                Settle();
                return done();
            },
            3000);
    };
    for (const char* theme : {"Default", "Ruvev"}) {
        SCOPED_TRACE(theme);
        // The theme changes with the window already open, so the picture has to follow it without
        // the window being made anew.
        uikit::UseStoredTheme(theme);
        ASSERT_TRUE(press([&] { return ImageStrongShown(w); }));
        QTest::qWait(300);
        Settle();
        const auto* image = w->findChild<QToolButton*>(QStringLiteral("ImageStrong"));
        const QRect at(image->mapToGlobal(QPoint(0, 0)), image->size());
        // Window 0 stands for the whole screen, so this takes what is really displayed at the
        // button's place, not what the widget would paint by itself.
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                                .toImage();
        // The bar's grey is the one most of the picture's pixels have.
        std::map<int, int> greys;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) ++greys[qGray(shot.pixel(x, y))];
        // The map goes from a grey to its number of pixels, and the largest number picks the bar.
        // With 300 pixels of grey 200 and 50 of grey 40, the bar is 200 and the farthest distance
        // 160, which passes.
        const int bar =
            std::ranges::max_element(greys, {}, &std::pair<const int, int>::second)->first;
        int farthest = 0;
        for (const auto& [grey, count] : greys) farthest = std::max(farthest, std::abs(grey - bar));
        EXPECT_GE(farthest, kReadable) << "on a bar of grey " << bar;
        // The picture is switched off again, because F2 is a toggle and the next theme's first
        // press has to switch it on.
        ASSERT_TRUE(press([&] { return !ImageStrongShown(w); }));
    }
    uikit::ApplyThemeStyle("Default");
    uikit::SetCurrentThemeName(before);
}

}  // namespace

namespace {

TEST_F(WindowCommandsTest, TheWindowMenuAsAPicture) {
    TEditorForm* first = OpenForm(File("一つ目.txt", "one"));
    OpenForm(File("two.sql", "two"));
    // Putting the window on top makes the picture appear in the status bar, which the last
    // screenshot takes in.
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
    // The menu opened last is hidden first, and both are gone before the status bar is taken.
    all->hide();
    menu->hide();
    EXPECT_TRUE(test::SaveScreenshot(*first->statusBar(), "window-statusbar-topmost"));
}

}  // namespace
