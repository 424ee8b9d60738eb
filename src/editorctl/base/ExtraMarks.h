#pragma once
// What an editor control paints over the characters of a row on top of the engine's
// colours: control codes as letters, outlines of full-width spaces, space and tab marks,
// the colours of character classes, the matched brackets and the stroke over zeros. The
// control builds the list of a row from its mark settings first and paints it afterwards,
// so what a row shows can be read without a window.

#include <cstdint>

namespace tev::editorctl {

enum class TExtraMarkKind : std::uint8_t {
    ControlCode,        // bytes 1 to 26 but TAB, shown as "A" to "Z"
    DBSpace,            // the full-width space, outlined
    PlatformDependent,  // a vendor-specific double-byte character
    DoubleByte,         // any other double-byte character
    HalfKana,           // half-width katakana
    HalfAlpha,          // A to Z and a to z
    Space,
    Tab,
    Paren,        // a bracket of the matched pair
    HalfInteger,  // the digits 0 to 9
    Zero,         // the stroke over "0"
};

struct TExtraMark {
    TExtraMarkKind Kind = TExtraMarkKind::Space;
    int Index = 0;   // the character's first byte in the row, 0-based
    int Length = 1;  // its bytes
    int Column = 0;  // the display column of its first cell

    bool operator==(const TExtraMark&) const = default;
};

}  // namespace tev::editorctl
