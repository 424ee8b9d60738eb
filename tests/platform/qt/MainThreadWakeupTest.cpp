/*
 * Checks that calls posted by a worker thread run on the main thread once its event loop turns,
 * and that a call that throws does not stop the next one.
 */
#include "platform/qt/MainThreadWakeup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/core/MainThread.h"
#include "platform/qt/QtTestApp.h"

using namespace tev::platform;

TEST(MainThreadWakeup, AWorkersCallsRunInTheEventLoopEvenAfterOneThrows) {
    tev::testing::QtTestApp();
    InstallMainThreadWakeup();
    std::atomic<int> ran = 0;
    bool onMain = false;
    std::thread worker([&] {
        PostToMainThread([] { throw std::runtime_error("fails"); });
        PostToMainThread([&] {
            onMain = IsMainThread();
            ++ran;
        });
    });
    // Joined before the loop runs, so both calls are already posted when the first pass starts.
    worker.join();
    for (int i = 0; i < 100 && ran == 0; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(onMain);
    SetMainThreadWakeup({});
}
