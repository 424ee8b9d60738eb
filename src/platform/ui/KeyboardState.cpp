/*
 * One table, created on first use, holds the state of all keys; the setters write it and the
 * queries derive their answers from it at each call.
 */
#include "platform/ui/KeyboardState.h"

namespace tev::platform {
namespace {

TKeyboardState& State() {
    static TKeyboardState state{};
    return state;
}

bool IsToggleKey(int vk) {
    return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL || vk == VK_KANA;
}

}  // namespace

TKeyboardState GetKeyboardState() {
    return State();
}

void SetKeyboardState(const TKeyboardState& state) {
    State() = state;
}

std::int16_t GetKeyState(int vk) {
    if (vk < 0 || vk > 0xFF) return 0;
    const std::uint8_t b = State()[vk];
    // Bit 15 is the sign of the result: a stored 0x81 comes back as 0x8001, which is negative.
    return static_cast<std::int16_t>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

TShiftState KeyboardShiftState() {
    TShiftState s = 0;
    if (IsKeyDown(VK_SHIFT)) s |= ssShift;
    if (IsKeyDown(VK_MENU)) s |= ssAlt;
    if (IsKeyDown(VK_CONTROL)) s |= ssCtrl;
    return s;
}

void SetKeyDown(int vk, bool down) {
    if (vk < 0 || vk > 0xFF) return;
    std::uint8_t& b = State()[vk];
    // Flips only on the change from up to down, so auto-repeat of a held key leaves the toggle
    // alone.
    if (down && !(b & 0x80) && IsToggleKey(vk)) b ^= 0x01;
    b = static_cast<std::uint8_t>(down ? (b | 0x80) : (b & ~0x80));
}

}  // namespace tev::platform
