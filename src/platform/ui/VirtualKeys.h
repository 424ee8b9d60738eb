#pragma once
// Virtual-key codes as the keyboard messages carry them, and the bits of their key data.
// Recorded keyboard macros store these numbers, so they keep the window system's values.

#include <cstdint>

#include "platform/core/ShiftState.h"

namespace tev::platform {

enum TVirtualKey : std::uint16_t {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,  // Alt
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_KANA = 0x15,
    VK_KANJI = 0x19,
    VK_ESCAPE = 0x1B,
    VK_CONVERT = 0x1C,
    VK_NONCONVERT = 0x1D,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,  // Page Up
    VK_NEXT = 0x22,   // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,  // VK_F1 + n - 1 up to F24
    VK_F24 = 0x87,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,  // ";:" (US), ":*" (JP)
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,    // "/?"
    VK_OEM_3 = 0xC0,    // "`~" (US), "@`" (JP)
    VK_OEM_4 = 0xDB,    // "[{"
    VK_OEM_5 = 0xDC,    // "\|"
    VK_OEM_6 = 0xDD,    // "]}"
    VK_OEM_7 = 0xDE,    // "'\"" (US), "^~" (JP)
    VK_OEM_102 = 0xE2,  // the key beside the left Shift ("\_" on JP keyboards)
    VK_PROCESSKEY = 0xE5,
};

// Key data of a key message: repeat count (bits 0-15), scan code (16-23), extended key
// (24), Alt held (29), key was down before (30: set on auto-repeat and on key-up),
// key is being released (31).
constexpr std::uint32_t MakeKeyData(unsigned scanCode, bool extended, bool altDown, bool wasDown,
                                    bool released) {
    return 1u | (scanCode & 0xFFu) << 16 | (extended ? 1u << 24 : 0u) | (altDown ? 1u << 29 : 0u) |
           (wasDown ? 1u << 30 : 0u) | (released ? 1u << 31 : 0u);
}
constexpr bool KeyDataWasDown(std::uint32_t keyData) {
    return (keyData & 1u << 30) != 0;
}
constexpr bool KeyDataAltDown(std::uint32_t keyData) {
    return (keyData & 1u << 29) != 0;
}

}  // namespace tev::platform
