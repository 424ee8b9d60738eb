#pragma once
// The one code page 932 (Windows Shift-JIS) converter of the program. Files, the
// clipboard, painting and the input method all convert through it, so that a character
// maps the same way everywhere.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tev::platform {

// Decoded form of a byte or pair that code page 932 does not assign.
inline constexpr char16_t kCp932Unassigned = u'\u30FB';

inline bool Cp932IsLeadByte(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool Cp932IsTrailByte(std::uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The length (1 or 2) of the character at `index`: a lead byte pairs only with a valid
// trail byte after it, so a lead byte at the end or before an invalid trail byte, and the
// single bytes FD-FF, are characters of one byte. Every walk over Shift-JIS text of the
// program (conversion, painting, the caret, searching, colouring) steps by this rule.
inline std::size_t Cp932CharLength(std::string_view text, std::size_t index) {
    return index + 1 < text.size() && Cp932IsLeadByte(static_cast<std::uint8_t>(text[index])) &&
                   Cp932IsTrailByte(static_cast<std::uint8_t>(text[index + 1]))
               ? 2
               : 1;
}

// True when a character begins at `index` (also at and past the end). Walks back only over
// the run of lead-range bytes just before `index`: the byte before that run cannot begin a
// pair, so a boundary lies after it, and the run's bytes pair off from there.
inline bool Cp932IsCharStart(std::string_view text, std::size_t index) {
    if (index == 0 || index >= text.size()) return true;
    if (!Cp932IsTrailByte(static_cast<std::uint8_t>(text[index]))) return true;
    std::size_t run = 0;
    while (run < index && Cp932IsLeadByte(static_cast<std::uint8_t>(text[index - run - 1]))) ++run;
    return run % 2 == 0;
}

// The start of the character that holds byte `index`.
inline std::size_t Cp932CharStart(std::string_view text, std::size_t index) {
    return Cp932IsCharStart(text, index) ? index : index - 1;
}

// The UTF-16 unit of a single byte (code < 0x100) or a double-byte code (lead * 256 +
// trail); 0xFFFF when code page 932 does not assign it.
char16_t Cp932DecodeCode(std::uint16_t code);

// The preferred code page 932 code of a UTF-16 unit (single byte below 0x100, else lead *
// 256 + trail), including the one-way "best fit" forms such as U+00A5 -> 5C; 0xFFFF when
// there is none. U+0000 gives 0.
std::uint16_t Cp932EncodeUnit(char16_t unit);

// True when the unit has a code page 932 form that decodes back to it.
bool Cp932RoundTrips(char16_t unit);

// Shift-JIS bytes to UTF-16. An unassigned pair, a lead byte without a valid trail byte
// and a lead byte at the end decode to kCp932Unassigned; an invalid trail byte is then
// decoded on its own. `bad` counts those.
std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* bad = nullptr);

// UTF-16 to Shift-JIS. A code point without a form (a surrogate pair counts as one) becomes
// one "?"; `unmappable` counts them. One-way forms (U+00A5 -> 5C) are written and counted
// in `lossy` because they do not decode back to the same character.
std::string Utf16ToCp932(std::u16string_view text, std::size_t* unmappable = nullptr,
                         std::size_t* lossy = nullptr);

// True when some character of `text` has no code page 932 form that decodes back to it.
bool Cp932HasUnmappable(std::u16string_view text);

}  // namespace tev::platform
