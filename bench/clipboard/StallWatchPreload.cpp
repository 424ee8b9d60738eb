// The clipboard benchmark's watch inside the editor as it ships: loaded into it with
// LD_PRELOAD, it runs a timer every 5 ms on the program's event loop and writes the longest
// gap between its turns (the longest the event loop left input waiting) and the moment of
// its last turn, in nanoseconds of the monotonic clock, to the file TEV_BENCH_STALLS names.
// The benchmark removes the file to start a new measure; the next turn writes it again.

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The programs the editor starts run without the watch, as they do for a user.
const bool gUnloaded = (unsetenv("LD_PRELOAD"), true);

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void InstallStallWatch() {
    const char* file = std::getenv("TEV_BENCH_STALLS");
    if (!file || !*file || !QCoreApplication::instance()) return;
    const std::string path = file;
    unsetenv("TEV_BENCH_STALLS");
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [path, last = Now(), worst = std::int64_t{0}]() mutable {
        const std::int64_t now = Now(), gap = now - last;
        last = now;
        worst = access(path.c_str(), F_OK) != 0 ? 0 : std::max(worst, gap);
        // Whole or not at all for the benchmark that reads it meanwhile.
        const std::string written = path + ".new";
        std::ofstream(written, std::ios::trunc) << worst << ' ' << now << '\n';
        std::rename(written.c_str(), path.c_str());
    });
    timer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallStallWatch)
