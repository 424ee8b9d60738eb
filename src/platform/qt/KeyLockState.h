#pragma once
// The toggle state of Caps Lock and Num Lock, read from the X server's keyboard when Qt runs
// on X11. Elsewhere (Wayland, the offscreen platform) the state cannot be asked for, and the
// answer is nothing.

#include <optional>

namespace tev::platform {

struct TKeyLockState {
    bool capsLock = false;
    bool numLock = false;
};

std::optional<TKeyLockState> QueryKeyLockState();

}  // namespace tev::platform
