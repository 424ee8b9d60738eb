#pragma once
// What the clipboard benchmark and its watch inside the editor share: three numbers in a file
// in memory that both map, in nanoseconds of the monotonic clock. The watch, a timer every
// 5 ms on the editor's event loop, keeps there the longest gap between its turns since the
// benchmark last asked for a new measure, and the moment of its last turn; the benchmark asks
// for a new measure by setting `restart`, which the watch's next turn clears. Shared memory,
// not a file written each turn: the watch must cost the window next to nothing.

#include <atomic>
#include <cstdint>

namespace tev::bench {

struct TStallTimes {
    std::atomic<std::int64_t> restart{0};
    std::atomic<std::int64_t> worst{0};
    std::atomic<std::int64_t> last{0};
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

}  // namespace tev::bench
