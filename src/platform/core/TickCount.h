#pragma once
// Milliseconds on a steady clock, for short intervals such as the time since a control got
// the focus. Whoever measures takes a TTickClock, so that tests can give their own.

#include <cstdint>
#include <functional>

namespace tev::platform {

std::uint64_t TickCount();

using TTickClock = std::function<std::uint64_t()>;

}  // namespace tev::platform
