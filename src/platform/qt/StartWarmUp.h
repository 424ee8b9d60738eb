#pragma once
// What the first window would wait for, looked up on threads of their own while it is made.

#include <thread>

namespace tev::platform {

// Started once the application exists: the system's font families, and the fallback of the
// interface's font for Japanese text, which Qt shares between threads, so that the window finds
// them ready, or under way, when it first measures text. (The session bus is not opened ahead:
// where none runs, the attempt to start one forks, which holds up the main thread as long as it
// would save.) The thread is joined when this ends.
class TStartWarmUp {
public:
    TStartWarmUp();
    ~TStartWarmUp();
    TStartWarmUp(const TStartWarmUp&) = delete;
    TStartWarmUp& operator=(const TStartWarmUp&) = delete;

private:
    std::thread fonts_;
};

}  // namespace tev::platform
