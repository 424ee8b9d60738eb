#pragma once
// Windows are known below the GUI layer by a stable integer id that is never reused, so that
// a worker or a posted message can ask whether its window still exists instead of holding a
// pointer to one that may have gone.

#include <cstdint>

namespace tev::platform {

using TWindowId = std::uint64_t;
inline constexpr TWindowId kNoWindow = 0;

}  // namespace tev::platform
