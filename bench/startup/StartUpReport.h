#pragma once
// What the start-up benchmark's driver and the programs it starts share: the descriptor the
// figures go back on, and the clock they are read from (the monotonic clock is one for all
// processes, so a program's moments count from the driver's start of it).

#include <chrono>
#include <cstdint>

namespace tev::bench {

inline constexpr int kReportDescriptor = 3;

inline std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace tev::bench
