#pragma once
// The display attribute string of a row: one character per display column. "1" a
// single-byte character that is not a word delimiter, "2" a delimiter (a tab included),
// "3" a filler column of a tab, "4" and "5" the lead and trail byte of a double-byte
// character.

#include <bitset>
#include <string>
#include <string_view>

namespace tev::engine {

using TDelimiterSet = std::bitset<256>;

// Control characters, space and ASCII punctuation except the underscore, and the
// half-width Japanese punctuation; letters, digits, "_" and half-width katakana are word
// characters.
const TDelimiterSet& DefaultDelimiters();

inline constexpr int kMinTabWidth = 2;
inline constexpr int kMaxTabWidth = 8;
inline constexpr int kMaxAttributeColumns = 0x8000;

// Tab widths outside 2..8 are taken as the nearest, so a width of 0 never divides.
int ClampTabWidth(int tabWidth);

// A tab runs to the next multiple of the tab width. With a wrap width (wrapByte > 0) a
// tab also stops at the next multiple of it, and the string ends once it reaches
// wrapByte + 3 columns; without, after 0x8000 columns.
std::string StrToAttributes(std::string_view text, int tabWidth, const TDelimiterSet& delimiters,
                            int wrapByte = 0);
// The same into a buffer of at least AttributeRoom(text.size(), wrapByte) characters;
// returns how many it wrote.
std::size_t AttributesInto(std::string_view text, int tabWidth, const TDelimiterSet& delimiters,
                           int wrapByte, char* out);
std::size_t AttributeRoom(std::size_t bytes, int wrapByte);

}  // namespace tev::engine
