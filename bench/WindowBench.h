#pragma once
// What the benchmarks that time a window as the user waits for it share: the display (see
// XDisplay.h) and an application that notes when any widget last finished painting, made
// before anything else of Qt; the caret does not blink, so that a window that has painted
// nothing for a while has settled.

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "XDisplay.h"
#include "platform/core/MainThread.h"
#include "startup/PaintWatch.h"

namespace tev::bench {

// How long the program must paint nothing for its windows to count as settled.
inline constexpr std::int64_t kSettledNs = 500'000'000;

// When a widget last finished painting (monotonic ns).
inline std::int64_t gLastPaintNs = 0;

class TWindowBench {
public:
    // With `ownDisplay` false, the application takes the display already set (that of a
    // TScreenUser).
    TWindowBench(int& argc, char** argv, bool ownDisplay = true)
        : display_(ownDisplay ? std::make_unique<TXDisplay>() : nullptr), app_(argc, argv) {
        app_.OnPainted = [this](QObject* painted) {
            gLastPaintNs = MonotonicNs();
            if (OnPainted) OnPainted(painted);
        };
        QApplication::setCursorFlashTime(0);
        std::printf("platform: %s; load average before: %s\n",
                    display_ ? display_->Name().c_str() : "the screen's display",
                    LoadAverage().c_str());
    }
    ~TWindowBench() { std::printf("load average after: %s\n", LoadAverage().c_str()); }

    // Called with each widget that finished painting, after gLastPaintNs is set.
    std::function<void(QObject* painted)> OnPainted;

private:
    std::unique_ptr<TXDisplay> display_;
    TPaintWatch app_;
};

inline void Pump() {
    platform::ProcessPendingCalls();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Runs the event loop until the program has painted nothing for kSettledNs since `from`;
// gives when it painted last (or `from`).
inline std::int64_t Settle(std::int64_t from = MonotonicNs()) {
    while (MonotonicNs() - std::max(from, gLastPaintNs) < kSettledNs) {
        Pump();
        QThread::usleep(500);
    }
    return std::max(from, gLastPaintNs);
}

}  // namespace tev::bench
