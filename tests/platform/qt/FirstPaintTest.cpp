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
    QCoreApplication::processEvents();
    if (FirstPaintDone()) GTEST_SKIP() << "an earlier test of this program painted a window";
    EXPECT_TRUE(ran.empty()) << "no window has painted";

    QWidget window;
    window.resize(200, 100);
    window.show();
    for (int i = 0; i < 200 && ran.size() < 2; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(FirstPaintDone());
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "in the order asked";

    AfterFirstPaint([&] { ran.push_back(3); });
    EXPECT_EQ(ran.size(), 2u) << "never inside the caller";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}
