#pragma once
// The keyboard state of the main thread, as key messages leave it: which keys and mouse
// buttons are down and which toggle keys are on. The window host keeps it current before
// it delivers each input event; the keyboard-macro player sets it around each replayed
// message; tests set it directly. Main thread only.

#include <array>
#include <cstdint>

#include "platform/ui/VirtualKeys.h"

namespace tev::platform {

// One byte per virtual key: 0x80 down, 0x01 toggled.
using TKeyboardState = std::array<std::uint8_t, 256>;

TKeyboardState GetKeyboardState();
void SetKeyboardState(const TKeyboardState& state);

// Negative while the key is down; bit 0 set while a toggle key is on.
std::int16_t GetKeyState(int vk);
inline bool IsKeyDown(int vk) {
    return GetKeyState(vk) < 0;
}
// Shift, Alt and Ctrl from VK_SHIFT, VK_MENU and VK_CONTROL.
TShiftState KeyboardShiftState();

// Sets one key's down bit; a press of a toggle key flips its toggled bit.
void SetKeyDown(int vk, bool down);

// Restores the keyboard state of its construction when the scope ends.
class TKeyboardStateGuard {
public:
    TKeyboardStateGuard() : saved_(GetKeyboardState()) {}
    ~TKeyboardStateGuard() { SetKeyboardState(saved_); }
    TKeyboardStateGuard(const TKeyboardStateGuard&) = delete;
    TKeyboardStateGuard& operator=(const TKeyboardStateGuard&) = delete;

private:
    TKeyboardState saved_;
};

}  // namespace tev::platform
