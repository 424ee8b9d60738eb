#include "platform/core/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/MainThread.h"

namespace tev::platform {

// Shared with the reports in the main-thread queue: `alive` turns false on the main thread
// when the owner lets the run go, so a queued report checks it where it runs.
struct TWorkerThread::TState {
    std::atomic<bool> alive{true};
    std::atomic<bool> running{false};
    mutable std::mutex mutex;
    std::condition_variable ended;  // `running` turned false, under `mutex`
    std::exception_ptr error;
};

TWorkerThread::TWorkerThread() = default;

TWorkerThread::~TWorkerThread() {
    if (state_) state_->alive = false;
    Cancel();
    Join();
}

void TWorkerThread::Start(TBody body) {
    if (state_) state_->alive = false;
    Cancel();
    Join();
    state_ = std::make_shared<TState>();
    state_->running = true;
    thread_ = std::jthread([state = state_, body = std::move(body)](std::stop_token stop) {
        try {
            body(stop);
        } catch (...) {
            std::lock_guard lock(state->mutex);
            state->error = std::current_exception();
        }
        {
            std::lock_guard lock(state->mutex);
            state->running = false;
        }
        state->ended.notify_all();
    });
}

void TWorkerThread::Cancel() {
    if (thread_.joinable()) thread_.request_stop();
}

bool TWorkerThread::Cancelled() const {
    return thread_.get_stop_token().stop_requested();
}

void TWorkerThread::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool TWorkerThread::WaitFor(std::chrono::milliseconds limit) const {
    if (!state_) return true;
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, limit, [this] { return !state_->running; });
}

bool TWorkerThread::Running() const {
    return state_ && state_->running;
}

std::exception_ptr TWorkerThread::Error() const {
    if (!state_) return nullptr;
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

void TWorkerThread::Report(std::function<void()> fn) {
    PostToMainThread([state = state_, fn = std::move(fn)] {
        if (state && state->alive) fn();
    });
}

void TWorkerThread::StartDetached(std::function<void()> body) {
    std::thread([body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // Nobody is left to tell; ending the program would be worse.
        }
    }).detach();
}

void TWorkerThread::RunShared(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    // Shared with the helpers, which may start only after the jobs are all done (the system
    // left them waiting): such a helper finds no job left, touches nothing of the caller's and
    // ends. The caller waits for the jobs taken, never for a helper to start or end.
    struct TBatch {
        std::atomic<int> next{0};
        int count = 0;
        const std::function<void(int)>* job = nullptr;  // read only while a job is left
        // One slot per job, each written by the thread that took the job and read after all
        // are done.
        std::vector<std::exception_ptr> errors;
        std::mutex mutex;
        std::condition_variable allDone;
        int done = 0;  // under `mutex`
    };
    const auto batch = std::make_shared<TBatch>();
    batch->count = count;
    batch->job = &job;
    batch->errors.resize(static_cast<std::size_t>(count));
    // Each thread takes the next job not yet taken: a thread the system leaves waiting holds
    // up one job at most, not a share of them all.
    const auto take = [](TBatch& b) {
        for (int k; (k = b.next.fetch_add(1, std::memory_order_relaxed)) < b.count;) {
            try {
                (*b.job)(k);
            } catch (...) {
                b.errors[static_cast<std::size_t>(k)] = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(b.mutex);
            if (++b.done == b.count) b.allDone.notify_all();
        }
    };
    const int helpers = std::min(count, HardwareConcurrency()) - 1;
    for (int k = 0; k < helpers; ++k) {
        try {
            std::thread([batch, take] { take(*batch); }).detach();
        } catch (...) {
            break;  // the threads there are do the jobs
        }
    }
    take(*batch);
    std::unique_lock<std::mutex> lock(batch->mutex);
    batch->allDone.wait(lock, [&] { return batch->done == count; });
    for (const std::exception_ptr& e : batch->errors)
        if (e) std::rethrow_exception(e);
}

int TWorkerThread::HardwareConcurrency() {
    // Zero when the library cannot tell.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace tev::platform
