/*
 * Checks that work handed to AfterFirstPaint or NowOrAfterFirstPaint waits while no window has
 * painted and is then run by the event loop. FirstPaintDone speaks for the whole program, so the
 * checks on waiting work have to come before window.show().
 */
#include "platform/qt/FirstPaint.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "platform/qt/QtTestApp.h"

using namespace tev::platform;

// One test: the first paint happens once in a test program.
TEST(FirstPaint, WorkWaitsForAWindowsFirstPaintAndLaterWorkRunsFromTheEventLoop) {
    tev::testing::QtTestApp();
    std::vector<int> ran;
    AfterFirstPaint([&] { ran.push_back(1); });
    AfterFirstPaint([&] { ran.push_back(2); });
    // Asked for twice before the paint, held back once; an owner gone drops its work.
    QObject owner;
    bool waiting = false;
    int asked = 0;
    EXPECT_FALSE(NowOrAfterFirstPaint(owner, waiting, [&] { ++asked; }));
    EXPECT_FALSE(NowOrAfterFirstPaint(owner, waiting, [&] { ++asked; }));
    EXPECT_TRUE(waiting);
    bool goneWaiting = false;
    {
        // This owner dies at the closing brace with its work still waiting, so asked must end at
        // 1, not 2.
        QObject gone;
        NowOrAfterFirstPaint(gone, goneWaiting, [&] { ++asked; });
    }
    QCoreApplication::processEvents();
    if (FirstPaintDone()) GTEST_SKIP() << "an earlier test of this program painted a window";
    EXPECT_TRUE(ran.empty()) << "no window has painted";
    EXPECT_EQ(asked, 0);

    QWidget window;
    window.resize(200, 100);
    window.show();
    // Stops once both queued jobs and the owner's one have run; the limit of 200 passes turns a
    // missing paint into failed checks instead of a hang.
    for (int i = 0; i < 200 && (ran.size() < 2 || asked < 1); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(FirstPaintDone());
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "in the order asked";
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(waiting);
    EXPECT_TRUE(NowOrAfterFirstPaint(owner, waiting, [&] { ++asked; })) << "at once after it";

    AfterFirstPaint([&] { ran.push_back(3); });
    EXPECT_EQ(ran.size(), 2u) << "never inside the caller";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}
