#pragma once
// What the first window would wait for, made ahead while other work of the start runs.

#include <atomic>

#include "platform/core/WorkerThread.h"

namespace tev::platform {

// What the first widgets of a window pay on the main thread, for a caller that has other work
// under way meanwhile (the settings being read): the interface's first Japanese text loads its
// font, or the fallback of a font without Japanese. Qt loads fonts under one lock for all
// threads, so this cannot go to a thread of its own beside the window's own font loads.
void WarmUpFirstWidgets();

// Qt's raster engine hands each fill of more than about a hundred spans (a line down a scroll
// bar or a toolbar) to the global thread pool in pieces, one wake of a thread per piece: for
// the small fills that widgets draw, the wakes cost far more than the fills, several times
// over for every window. One helper thread makes it one wake a fill.
void KeepDrawingOnOneHelperThread();

// Made before the application: fontconfig reads its configuration and font caches (most of
// what the font list costs) while the application connects to the display. Once told the
// application is made, the same thread reads the list of the system's font families, which Qt
// shares between threads, so that the first font lookup finds it ready or under way, then
// connects to the session bus where its address is known, which the first window would
// otherwise wait for. (No bus is launched ahead: where none runs and dbus-launch is there to
// start one, that forks, which holds up the main thread as long as it would save.) Joined
// when this ends.
class TStartWarmUp {
public:
    TStartWarmUp();
    ~TStartWarmUp();
    TStartWarmUp(const TStartWarmUp&) = delete;
    TStartWarmUp& operator=(const TStartWarmUp&) = delete;

    void ApplicationMade();

private:
    enum TStage : int { Waiting, Made, Ended };
    std::atomic<int> stage_{Waiting};
    TWorkerThread fonts_;
};

}  // namespace tev::platform
