#pragma once
// What the first window would wait for, looked up on threads of their own while it is made.

#include <thread>

namespace tev::platform {

// Started once the application exists; each job is shared by Qt between threads, so the
// window finds it ready, or under way, when it first needs it:
// - the system's font families, and the fallback of the interface's font for Japanese text;
// - the connection to the desktop's session bus, which the accessibility support opens when
//   the first widget changes state (where there is no bus, the attempt to start one).
// The threads are joined when this ends.
class TStartWarmUp {
public:
    TStartWarmUp();
    ~TStartWarmUp();
    TStartWarmUp(const TStartWarmUp&) = delete;
    TStartWarmUp& operator=(const TStartWarmUp&) = delete;

private:
    std::thread fonts_;
    std::thread bus_;
};

}  // namespace tev::platform
