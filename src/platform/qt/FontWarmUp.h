#pragma once
// The system's fonts looked up on a thread of their own while the first window is made.

#include <thread>

namespace tev::platform {

// Listing the system's font families and finding the fallback for Japanese text are among the
// largest costs of a start, and Qt shares both between threads: started once the application
// exists, they are ready, or under way, when the window first measures text. The thread is
// joined when this ends.
class TFontWarmUp {
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace tev::platform
