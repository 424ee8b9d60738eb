#include "platform/core/MainThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

namespace tev::platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
    std::function<void()> wakeup;
    // A wake-up is on its way and has not been answered yet: the queue needs only one.
    bool wakeupPending = false;
    std::thread::id mainId;
    bool mainSet = false;
};

Queue& Q() {
    static Queue q;
    return q;
}

// The wake-up to call, unless one is already on its way; Q().mutex is held.
std::function<void()> TakeWakeupLocked() {
    if (Q().wakeupPending || !Q().wakeup) return {};
    Q().wakeupPending = true;
    return Q().wakeup;
}

void Enqueue(std::function<void()> fn) {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(Q().mutex);
        Q().calls.push_back(std::move(fn));
        wakeup = TakeWakeupLocked();
    }
    if (wakeup) wakeup();
}

// Puts calls that did not get their turn back at the front of the queue and wakes the
// event loop for them.
void Requeue(std::deque<std::function<void()>>& calls) {
    if (calls.empty()) return;
    std::function<void()> wakeup;
    {
        std::lock_guard lock(Q().mutex);
        Q().calls.insert(Q().calls.begin(), std::make_move_iterator(calls.begin()),
                         std::make_move_iterator(calls.end()));
        wakeup = TakeWakeupLocked();
    }
    calls.clear();
    if (wakeup) wakeup();
}

int RunCalls(const std::function<bool()>& timeIsUp) {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(Q().mutex);
        calls.swap(Q().calls);
        Q().wakeupPending = false;
    }
    int n = 0;
    while (!calls.empty()) {
        if (n > 0 && timeIsUp && timeIsUp()) {
            Requeue(calls);
            break;
        }
        const std::function<void()> fn = std::move(calls.front());
        calls.pop_front();
        try {
            fn();
        } catch (...) {
            // The calls behind it keep their turn: dropping them would lose posted work and
            // leave a worker in SendToMainThread waiting for ever.
            Requeue(calls);
            throw;
        }
        ++n;
    }
    return n;
}

}  // namespace

void SetMainThread() {
    std::lock_guard lock(Q().mutex);
    Q().mainId = std::this_thread::get_id();
    Q().mainSet = true;
}

bool IsMainThread() {
    std::lock_guard lock(Q().mutex);
    if (!Q().mainSet) {
        Q().mainId = std::this_thread::get_id();
        Q().mainSet = true;
    }
    return Q().mainId == std::this_thread::get_id();
}

void PostToMainThread(std::function<void()> fn) {
    Enqueue(std::move(fn));
}

void SendToMainThread(const std::function<void()>& fn) {
    if (IsMainThread()) {
        fn();
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    Enqueue([&] {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(m);
        done = true;
        cv.notify_one();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
    if (error) std::rethrow_exception(error);
}

int ProcessPendingCalls() {
    return RunCalls({});
}

int ProcessPendingCallsFor(std::chrono::nanoseconds budget, const TMainThreadClock& now) {
    const TMainThreadClock clock = now ? now : [] { return std::chrono::steady_clock::now(); };
    const std::chrono::steady_clock::time_point end = clock() + budget;
    return RunCalls([&] { return clock() >= end; });
}

void SetMainThreadWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(Q().mutex);
    Q().wakeup = std::move(wakeup);
    Q().wakeupPending = false;
}

}  // namespace tev::platform
