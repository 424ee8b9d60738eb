#pragma once
// The one way the program runs work off the main thread. An owned worker is cancelled and
// joined when its owner lets it go, and what it reports to the main thread is dropped once
// the owner is gone, so a late report never reaches a freed window. A detached worker is for
// short jobs that keep themselves alive (a shell hand-over, reaping a child process).
// An exception that leaves a worker's body is caught here: a thread must not end the
// program; the owner reads it with Error().

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace tev::platform {

class TWorkerThread {
public:
    using TBody = std::function<void(std::stop_token stop)>;

    TWorkerThread();
    // Cancels and joins.
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Runs `body` on a new thread; a worker that still runs is cancelled and joined first.
    void Start(TBody body);
    // Asks the body to stop: its stop token turns; the body decides when to return.
    void Cancel();
    bool Cancelled() const;
    // Waits until the body has returned. Safe to call more than once.
    void Join();
    // Waits at most `limit` for the body to return; true when it has (or none was started).
    bool WaitFor(std::chrono::milliseconds limit) const;
    bool Running() const;
    // The exception that ended the last body, if one did (read after Join).
    std::exception_ptr Error() const;

    // Runs `fn` on the main thread later, unless this worker has been destroyed or started
    // again by then. Callable from the body (any thread).
    void Report(std::function<void()> fn);

    // Runs `body` on a thread that nobody joins. The body keeps alive what it needs.
    static void StartDetached(std::function<void()> body);

    // How many threads the machine runs at once; at least 1.
    static int HardwareConcurrency();

    // Runs job(0) to job(count - 1), each once, in no set order, on the calling thread and on
    // as many threads more as the machine runs at once, and returns when all have returned.
    // The jobs share nothing the caller does not give them; what they made is the caller's
    // once this returns. The first exception a job raised is raised again here, after all
    // have returned.
    static void RunShared(int count, const std::function<void(int)>& job);

private:
    struct TState;
    std::shared_ptr<TState> state_;
    std::jthread thread_;
};

}  // namespace tev::platform
