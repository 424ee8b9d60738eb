// The clipboard benchmark's watch inside the editor as it ships: loaded into it with
// LD_PRELOAD, it runs a timer every 5 ms on the program's event loop and keeps the longest gap
// between its turns (the longest the event loop left input waiting) and the moment of its last
// turn in the shared file that TEV_BENCH_STALLS names (see StallWatch.h).

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "StallWatch.h"

namespace {

using tev::bench::TStallTimes;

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
    const int fd = open(file, O_RDWR | O_CLOEXEC);
    unsetenv("TEV_BENCH_STALLS");
    if (fd < 0) return;
    void* map = mmap(nullptr, sizeof(TStallTimes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return;
    auto* times = static_cast<TStallTimes*>(map);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [times, last = Now()]() mutable {
        const std::int64_t now = Now(), gap = now - last;
        last = now;
        if (times->restart.exchange(0) != 0)
            times->worst = 0;
        else
            times->worst = std::max(times->worst.load(), gap);
        times->last = now;
    });
    timer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallStallWatch)
