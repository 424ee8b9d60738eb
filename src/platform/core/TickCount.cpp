/*
 * Reads the steady clock in whole milliseconds; changing the system time does not move it, so
 * differences between readings hold.
 */
#include "platform/core/TickCount.h"

#include <chrono>

namespace tev::platform {

std::uint64_t TickCount() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace tev::platform
