#pragma once
// Half-width and full-width katakana on Shift-JIS bytes, from the program's own tables, and
// the code arithmetic between Shift-JIS and JIS X 0208 that the tables rest on.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Cp932.h"

namespace tev::foundation {

inline bool IsSjisLeadByte(std::uint8_t b) {
    return platform::Cp932IsLeadByte(b);
}
// The standard arithmetic mapping of a 16-bit code (row byte high, cell byte low).
std::uint16_t SjisToJisCode(std::uint16_t sjis);
std::uint16_t JisToSjisCode(std::uint16_t jis);
// A 16-bit code as two bytes, high first, and back (0 when fewer than two bytes).
std::string CodeToSjisString(std::uint16_t code);
std::uint16_t SjisStringToCode(std::string_view bytes);
// The Shift-JIS code of the full-width form of a half-width symbol byte; any other byte is
// returned unchanged.
std::uint16_t SymbolToFullWidthCode(std::uint8_t b);

// One half-width kana byte (A0-DF), with the sound mark after it when `mark` is DE or DF,
// to its full-width form. `markUsed` tells whether the mark went into the result.
std::string HalfToFullWidth(std::uint8_t b, std::uint8_t mark, bool& markUsed);

// Half-width kana (and the kana punctuation) to full-width katakana; everything else is
// copied.
std::string KanaToFullWidth(std::string_view text);
// Full-width katakana to half-width kana with a separate sound mark; everything else
// (hiragana and the punctuation included) is copied.
std::string KanaToHalfWidth(std::string_view text);

}  // namespace tev::foundation
