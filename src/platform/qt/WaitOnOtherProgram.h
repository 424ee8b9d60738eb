#pragma once
// The window's thread waiting for work that waits on another program (reading its clipboard):
// the work runs on a worker; after a brief moment the windows go on painting, while the
// user's keys wait in their order for after the work (clicks meanwhile go nowhere). What must
// not wait is watched meanwhile: an end signal, Esc, and a request to close a window while the
// other program is silent each ask the work to stop, and the wait ends once it has returned;
// the close is carried out after the wait, the end signal is taken by the event loop as
// always, and the Esc that stopped the work goes nowhere else.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>

class QObject;

namespace tev::platform {

enum class TWaitEnd {
    Done,          // the work returned by itself
    EndSignal,     // a signal asked the program to end
    CloseRequest,  // a window was asked to close
    Escape,        // the user pressed Esc
};

// What the work tells the wait as it goes: the other program answered. A close request lets
// work whose other program answers go on to its end, and is carried out then; it stops work
// that waits on a silent one.
class TWaitProgress {
public:
    void Answered() { last_ = Now(); }
    // How long the other program has been silent.
    std::chrono::milliseconds Silent() const {
        return std::chrono::milliseconds(Now() - last_.load());
    }

private:
    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::atomic<std::int64_t> last_{Now()};
};

// Whether the window's thread waits on another program now, or the input kept during such a
// wait is not back yet: what arrives over a socket (a hand-over) is taken after the wait, not
// in the middle of the command that waits, and what the wait's end shows (a notice) comes
// after the keys typed during it.
bool WaitingOnOtherProgram();
// Runs `then` from the event loop at a moment when the window's thread waits on no other
// program (soon, where it waits on none), unless `context` has gone by then.
void AfterWaitingOnOtherProgram(QObject* context, std::function<void()> then);

// Runs `work` and returns once it has returned; without waiting in a loop of its own when the
// work returns within `briefly`. Only why it was asked to stop is told: the work says what
// it did.
TWaitEnd WaitOnOtherProgram(const std::function<void(std::stop_token, TWaitProgress&)>& work,
                            std::chrono::milliseconds briefly = std::chrono::milliseconds(40));

}  // namespace tev::platform
