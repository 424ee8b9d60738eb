#pragma once
// The modifier keys and mouse buttons held during an input event (Shift bit 1, Alt bit 2,
// Ctrl bit 4, then the mouse buttons held and the double-click flag), and keyboard shortcuts.

#include <cstdint>

namespace tev::platform {

using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1 << 0;
inline constexpr TShiftState ssAlt = 1 << 1;
inline constexpr TShiftState ssCtrl = 1 << 2;
inline constexpr TShiftState ssLeft = 1 << 3;
inline constexpr TShiftState ssRight = 1 << 4;
inline constexpr TShiftState ssMiddle = 1 << 5;
inline constexpr TShiftState ssDouble = 1 << 6;

// A key (virtual-key code in the low byte) plus the modifier bits scShift, scCtrl, scAlt.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

}  // namespace tev::platform
