/*
 * Exercises a worker that runs a body on its own thread and hands reports back to the main thread.
 * A report is queued by the worker and runs only when the test calls ProcessPendingCalls, so the
 * tests decide when each one lands. They cover cancelling, joining, timed waits, restarts,
 * exceptions and jobs shared among threads. Bodies are held open by a stop token or an atomic
 * flag, so the outcomes do not hang on timing.
 */
#include "platform/core/WorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/MainThread.h"

namespace tev::platform {
namespace {

class WorkerThread : public ::testing::Test {
protected:
    void SetUp() override {
        SetMainThread();
        // Repeated until a pass runs nothing, so that calls left by an earlier test cannot be
        // counted here.
        while (ProcessPendingCalls() > 0) {
        }
    }
};

TEST_F(WorkerThread, ACancelledBodySeesItsStopTokenAndTheOwnerJoins) {
    std::atomic<bool> sawStop{false};
    TWorkerThread worker;
    worker.Start([&](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
    });
    EXPECT_TRUE(worker.Running());
    worker.Cancel();
    worker.Join();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(worker.Cancelled());
    EXPECT_FALSE(worker.Running());
}

TEST_F(WorkerThread, DestroyingTheOwnerCancelsJoinsAndDropsItsQueuedReports) {
    std::atomic<bool> reported{false};
    {
        TWorkerThread worker;
        worker.Start([&](std::stop_token stop) {
            worker.Report([&] { reported = true; });
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        // Waits until the first report has run, which leaves the queue empty for the one below.
        while (ProcessPendingCalls() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(reported);
        reported = false;
        // Still queued when the worker's scope closes; the later ProcessPendingCalls must not run
        // it.
        worker.Report([&] { reported = true; });
    }
    ProcessPendingCalls();
    EXPECT_FALSE(reported);
}

TEST_F(WorkerThread, ReportsOfAnEarlierRunAreDroppedWhenItStartsAgain) {
    int firstRun = 0, secondRun = 0;
    TWorkerThread worker;
    worker.Start([&](std::stop_token) { worker.Report([&] { ++firstRun; }); });
    // Joining does not run the report, so it is still queued when the second Start must drop it.
    worker.Join();
    worker.Start([&](std::stop_token) { worker.Report([&] { ++secondRun; }); });
    worker.Join();
    ProcessPendingCalls();
    EXPECT_EQ(firstRun, 0);
    EXPECT_EQ(secondRun, 1);
}

TEST_F(WorkerThread, AWaitEndsWhenTheBodyReturnsOrWhenItsTimeIsUp) {
    TWorkerThread worker;
    EXPECT_TRUE(worker.WaitFor(std::chrono::milliseconds(0))) << "nothing started";
    std::atomic<bool> release{false};
    worker.Start([&](std::stop_token) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The body cannot return before release is set, so this wait has to time out.
    EXPECT_FALSE(worker.WaitFor(std::chrono::milliseconds(5)));
    EXPECT_TRUE(worker.Running());
    release = true;
    EXPECT_TRUE(worker.WaitFor(std::chrono::seconds(30)));
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(worker.WaitFor(std::chrono::milliseconds(0))) << "asked again";
}

TEST_F(WorkerThread, AnExceptionEndsTheBodyNotTheProgram) {
    TWorkerThread worker;
    worker.Start([](std::stop_token) { throw std::runtime_error("disk gone"); });
    worker.Join();
    ASSERT_TRUE(worker.Error());
    EXPECT_THROW(std::rethrow_exception(worker.Error()), std::runtime_error);

    std::atomic<bool> done{false};
    TWorkerThread::StartDetached([&] {
        done = true;
        throw std::runtime_error("nobody listens");
    });
    // A detached body cannot be joined, so its flag is polled, for about five seconds at most.
    for (int i = 0; i < 5000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done);
}

// Every job runs once, on the calling thread and on others at once (with more than one
// core, the first jobs wait for each other); a job's exception reaches the caller once every
// job has returned.
TEST_F(WorkerThread, SharedJobsEachRunOnceAndTheirExceptionReachesTheCaller) {
    constexpr int kJobs = 40;
    // With 8 cores, the first 8 jobs to arrive spin until all 8 are in, which a single thread
    // could never achieve; with one core nothing waits.
    const int together = std::min(kJobs, TWorkerThread::HardwareConcurrency());
    std::atomic<int> arrived{0};
    std::atomic<int> ran[kJobs] = {};
    TWorkerThread::RunShared(kJobs, [&](int k) {
        ++ran[k];
        if (++arrived <= together)
            while (arrived < together) std::this_thread::yield();
    });
    for (const auto& n : ran) EXPECT_EQ(n, 1);

    std::atomic<int> returned{0};
    EXPECT_THROW(
        TWorkerThread::RunShared(kJobs,
                                 [&](int k) {
                                     if (k == 1) throw std::runtime_error("job 1");
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                     ++returned;
                                 }),
        std::runtime_error);
    // The other 39 jobs have all returned by the time the exception arrives, so job 1 neither
    // stopped them nor cut the call short.
    EXPECT_EQ(returned, kJobs - 1);
    TWorkerThread::RunShared(0, [](int) { FAIL() << "no job was asked for"; });
}

}  // namespace
}  // namespace tev::platform
