#pragma once
// The main thread's call queue: worker threads hand work to the main thread here, as a
// posted call (fire and forget) or a synchronised call (the worker waits until it ran).
// The GUI layer installs a wake-up that makes its event loop call ProcessPendingCalls;
// headless tests call it themselves.

#include <chrono>
#include <functional>

namespace tev::platform {

// Marks the calling thread as the main thread. Called once at start-up; until then the
// first thread that uses the queue counts as the main thread.
void SetMainThread();
bool IsMainThread();

// Runs `fn` on the main thread later. Safe from any thread.
void PostToMainThread(std::function<void()> fn);

// Runs `fn` on the main thread and waits until it has run; runs it at once when called on
// the main thread. An exception thrown by `fn` is rethrown in the caller.
void SendToMainThread(const std::function<void()>& fn);

// Runs every call queued so far, on the main thread. Returns how many ran. An exception of
// a call reaches the caller; the calls behind it stay queued for the next round.
int ProcessPendingCalls();

using TMainThreadClock = std::function<std::chrono::steady_clock::time_point()>;
// The event loop's turn: runs the calls queued so far, at least one, until `budget` has
// passed by `now` (the steady clock when empty), so that input and painting are never kept
// waiting longer than that behind a flood of posted work. The calls left over stay queued
// and the wake-up is called again for them. Exceptions as above.
int ProcessPendingCallsFor(std::chrono::nanoseconds budget, const TMainThreadClock& now = {});

// What the event loop gives posted work before it looks at input again: one frame.
inline constexpr std::chrono::milliseconds kMainThreadFrame{16};

// Called (from any thread) when a call is queued and no earlier wake-up is still waiting
// for its ProcessPendingCalls, so that the event loop wakes up once for a burst of calls.
void SetMainThreadWakeup(std::function<void()> wakeup);

}  // namespace tev::platform
