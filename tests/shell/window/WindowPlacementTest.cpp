// Editor windows placed from stored or imported sizes, and made narrow by the user: whatever
// the figures, the window opens within the screen, no smaller than it can be laid out, and
// its status bar keeps up with it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>
#include <vector>

#include "common/TempFolder.h"
#include "common/WindowManager.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/bars/ImageTabSet.h"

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
        // Between the bars, a few rows of text.
        EXPECT_GE(w.MainEditor()->VisibleRows(), 5);
        // The tab strip shows the window's own tab whole, clear of the arrows to the others.
        auto* tabs = w.findChild<uikit::TTBXImageTabSet*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_TRUE(tabs->isVisible());
        tabs->UpdateLayout();
        ASSERT_GE(tabs->TabIndex(), 0);
        const QRect own = tabs->ItemRect(tabs->TabIndex());
        EXPECT_GT(own.width(), 0) << "its own tab is shown";
        const bool arrows = tabs->Scroller()->isVisibleTo(tabs);
        EXPECT_LE(own.right(), arrows ? tabs->Scroller()->x() : tabs->width());
        EXPECT_LE(tabs->geometry().right(), bar->width());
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
    // Settles until `done` holds, for `seconds` at most: the window manager frames and moves
    // windows a moment after they asked.
    static bool SettleUntil(const std::function<bool()>& done, int seconds) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
             !done() && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(20)))
            Settle();
        return done();
    }
    static bool Framed(const std::vector<TEditorForm*>& windows) {
        return std::all_of(windows.begin(), windows.end(), [](const TEditorForm* w) {
            return w->frameGeometry() != w->geometry();
        });
    }
    static bool InArea(const std::vector<TEditorForm*>& windows, const QRect& work) {
        return std::all_of(windows.begin(), windows.end(),
                           [&](const TEditorForm* w) { return work.contains(w->frameGeometry()); });
    }
    static void CloseAll() {
        for (TBasicEditorTevForm* w : EditorWindows()) delete w;
        Settle();
    }
};

}  // namespace

TEST_F(WindowPlacementTest, AWindowOpensWithinTheScreenWhateverSizeWasStored) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        int width, height;
    } cases[] = {
        {"nothing", 0, 0},
        {"one pixel", 1, 1},
        {"narrow", 200, 600},
        {"just too narrow for the status bar", 470, 600},
        {"just too narrow for the tab strip", 479, 600},
        {"a little below nothing", -5, 600},
        {"negative", -300, -1},
        {"larger than the screen", screen.width() + 500, screen.height() * 3},
        {"no height", 800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first window takes its place too, a later one its size only.
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "first window" : "later window");
            prefs::TSettingsVars& s = AppSettings();
            TEditorForm* earlier = first ? nullptr : FirstWindow();
            s.ChildLeft = s.ChildTop = 0;
            s.ChildWidth = c.width;
            s.ChildHeight = c.height;
            TEditorForm* w = FirstWindow();
            ASSERT_NE(w, nullptr);
            ASSERT_NE(w, earlier);
            EXPECT_TRUE(w->isVisible());
            ExpectFits(*w);
            CloseAll();
        }
    }
}

TEST_F(WindowPlacementTest, AWindowTheUserMakesNarrowKeepsItsStatusBar) {
    // A tab of another window beside its own.
    ASSERT_NE(FirstWindow(), nullptr);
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

TEST_F(WindowPlacementTest, SizesFromAnImportedFileAreKeptToWhatAWindowCanBe) {
    const std::u16string file = W(box_ / "settings.ini");
    ASSERT_TRUE(Hidden().ExportSettings(file));
    std::string text = test::TempFolder::Read(box_ / "settings.ini");
    for (const char* name : {"ChildWidth", "ChildHeight", "FSizeYoko", "FSizeTate"}) {
        const std::regex line(std::string("(^|\n)") + name + "=[^\r\n]*");
        ASSERT_TRUE(std::regex_search(text, line)) << name;
        text = std::regex_replace(text, line, std::string("$1") + name + "=0");
    }
    test::TempFolder::Write(box_ / "settings.ini", text);
    ASSERT_TRUE(Hidden().ImportSettings(file, [](const auto&) { return true; }));
    const prefs::TSettingsVars& s = AppSettings();
    EXPECT_GE(s.ChildWidth, prefs::kMinWindowSide);
    EXPECT_GE(s.ChildHeight, prefs::kMinWindowSide);
    EXPECT_GE(s.FSizeYoko, prefs::kMinWindowSide);
    EXPECT_GE(s.FSizeTate, prefs::kMinWindowSide);
    // The next start's first window, and one of a fixed size.
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        AppSettings().FFixSize = fixed;
        TEditorForm* w = FirstWindow();
        ASSERT_NE(w, nullptr);
        ExpectFits(*w);
        CloseAll();
    }
}

// On a small screen with a window manager (the test is registered to run on a 1024×600 X
// screen): the first window, with the stored 800×600 of the defaults, fits the screen frame
// and all, its status bar on the screen.
TEST_F(WindowPlacementTest, OnASmallScreenTheFirstWindowFitsWithItsFrame) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "no window manager";
    TEditorForm* w = FirstWindow();
    ASSERT_NE(w, nullptr);
    // The window manager frames the window a moment after it is shown, and the window then
    // takes its place within the screen, which the window manager confirms in turn.
    const QRect work = w->screen()->availableGeometry();
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         (w->frameGeometry() == w->geometry() || !work.contains(w->frameGeometry())) &&
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        Settle();
    ASSERT_NE(w->frameGeometry(), w->geometry()) << "the window manager framed the window";
    ExpectFits(*w);
    const QStatusBar* bar = w->findChild<QStatusBar*>();
    const QPoint barCorner = bar->mapToGlobal(bar->rect().bottomRight());
    EXPECT_TRUE(w->screen()->geometry().contains(barCorner));
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const QString name = QString::fromStdString((folder / "first-window-").string()) +
                         QString::number(w->screen()->geometry().width()) + u'x' +
                         QString::number(w->screen()->geometry().height()) + QStringLiteral(".png");
    EXPECT_TRUE(w->screen()->grabWindow(0).save(name));
}

// Tiled side by side, one above the other, or cascaded, on a screen a window manager frames:
// every window lies within the work area frame and all, its caption and status bar on the
// screen.
TEST_F(WindowPlacementTest, ArrangedWindowsLieWithTheirFramesInTheWorkArea) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "no window manager";
    std::vector<TEditorForm*> windows;
    for (int i = 0; i < 3; ++i) windows.push_back(FirstWindow());
    ASSERT_TRUE(SettleUntil([&] { return Framed(windows); }, 10));
    const QRect work = windows.front()->screen()->availableGeometry();
    for (const char* how : {"ActionHORIZONTAL", "ActionVERTICAL", "ActionCasCade"}) {
        SCOPED_TRACE(how);
        windows.front()->Action(how)->trigger();
        SettleUntil([&] { return InArea(windows, work); }, 5);
        for (const TEditorForm* w : windows) {
            EXPECT_TRUE(work.contains(w->frameGeometry()))
                << Text(w->frameGeometry()) << " in " << Text(work);
            ExpectFits(*w);
        }
    }
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    windows.front()->Action("ActionHORIZONTAL")->trigger();
    for (int i = 0; i < 20; ++i) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(windows.front()->screen()->grabWindow(0).save(
        QString::fromStdString((folder / "tiled-windows.png").string())));
}

// Five windows tiled side by side and one above another on the small screen (1024x600) with a
// window manager, which cannot hold five of their least size: each caption stays in sight,
// no window of those above it in the window manager's stacking covering it.
TEST_F(WindowPlacementTest, FiveTiledWindowsOnASmallScreenKeepEveryCaptionInSight) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "no window manager";
    std::vector<TEditorForm*> windows;
    for (int i = 0; i < 5; ++i) windows.push_back(FirstWindow());
    ASSERT_TRUE(SettleUntil([&] { return Framed(windows); }, 10))
        << "the window manager framed the windows";
    // The windows from the bottom of the window manager's stacking to its top.
    const auto stacking = [&] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
        xprop.waitForFinished(3000);
        const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
        std::vector<TEditorForm*> order;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = id.globalMatch(out); it.hasNext();) {
            const qulonglong value = it.next().captured().toULongLong(nullptr, 16);
            for (TEditorForm* w : windows)
                if (w->winId() == value) order.push_back(w);
        }
        return order;
    };
    const QRect work = windows.front()->screen()->availableGeometry();
    for (const char* how : {"ActionVERTICAL", "ActionHORIZONTAL"}) {
        SCOPED_TRACE(how);
        windows.back()->Action(how)->trigger();
        SettleUntil([&] { return InArea(windows, work); }, 5);
        for (int i = 0; i < 25; ++i) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::vector<TEditorForm*> order = stacking();
        ASSERT_EQ(order.size(), windows.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const QRect frame = order[i]->frameGeometry();
            const QRect caption(frame.x(), frame.y(), frame.width(),
                                order[i]->geometry().y() - frame.y());
            ASSERT_GT(caption.height(), 0);
            for (std::size_t j = i + 1; j < order.size(); ++j)
                EXPECT_FALSE(order[j]->frameGeometry().intersects(caption))
                    << Text(order[j]->frameGeometry()) << " covers the caption " << Text(caption);
            ExpectFits(*order[i]);
        }
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(windows.front()->screen()->grabWindow(0).save(QString::fromStdString(
            (folder / (std::string("five-tiled-windows-") + how + ".png")).string())));
    }
}
