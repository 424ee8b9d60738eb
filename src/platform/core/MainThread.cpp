#include "platform/core/MainThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>

namespace tev::platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
    std::function<void()> wakeup;
    std::thread::id mainId;
    bool mainSet = false;
};

Queue& Q() {
    static Queue q;
    return q;
}

void Enqueue(std::function<void()> fn) {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(Q().mutex);
        Q().calls.push_back(std::move(fn));
        wakeup = Q().wakeup;
    }
    if (wakeup) wakeup();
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
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(Q().mutex);
        calls.swap(Q().calls);
    }
    int n = 0;
    while (!calls.empty()) {
        const std::function<void()> fn = std::move(calls.front());
        calls.pop_front();
        try {
            fn();
        } catch (...) {
            // The calls behind it keep their turn: dropping them would lose posted work and
            // leave a worker in SendToMainThread waiting for ever.
            std::function<void()> wakeup;
            {
                std::lock_guard lock(Q().mutex);
                Q().calls.insert(Q().calls.begin(), std::make_move_iterator(calls.begin()),
                                 std::make_move_iterator(calls.end()));
                wakeup = Q().wakeup;
            }
            if (wakeup && !calls.empty()) wakeup();
            throw;
        }
        ++n;
    }
    return n;
}

void SetMainThreadWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(Q().mutex);
    Q().wakeup = std::move(wakeup);
}

}  // namespace tev::platform
