#pragma once
// The width, kana and case conversions of a selection of Shift-JIS text. The kinds that act
// on every character follow the locale mappings of a Japanese system; the kinds that act on
// one class of characters use the program's own tables so that nothing else changes.

#include <string>
#include <string_view>

namespace tev::foundation {

using TZenHanKind = int;
inline constexpr TZenHanKind zhUpperCase = 1;
inline constexpr TZenHanKind zhLowerCase = 2;
inline constexpr TZenHanKind zhFullWidth = 3;
inline constexpr TZenHanKind zhHalfWidth = 4;
inline constexpr TZenHanKind zhKatakana = 5;
inline constexpr TZenHanKind zhHiragana = 6;
inline constexpr TZenHanKind zhDigitsToFullWidth = 7;
inline constexpr TZenHanKind zhLettersToFullWidth = 8;
inline constexpr TZenHanKind zhDigitsToHalfWidth = 9;
inline constexpr TZenHanKind zhLettersToHalfWidth = 10;
inline constexpr TZenHanKind zhKanaToFullWidth = 11;
inline constexpr TZenHanKind zhKanaToHalfWidth = 12;
inline constexpr TZenHanKind zhSymbolsToFullWidth = 13;
inline constexpr TZenHanKind zhSymbolsToHalfWidth = 14;

// An unknown kind gives the text unchanged, so that replacing a selection with the result
// never deletes it.
std::string ConvertZenHan(TZenHanKind kind, std::string_view text);

// Locale mappings. A character whose mapped form has no Shift-JIS form that decodes back to
// it keeps its own bytes, so a conversion never writes "?".
std::string LCMapUpper(std::string_view text);
std::string LCMapLower(std::string_view text);
std::string LCMapFullWidth(std::string_view text);
std::string LCMapHalfWidth(std::string_view text);
std::string LCMapHiragana(std::string_view text);
std::string LCMapKatakana(std::string_view text);

// Parallel tables: the n-th byte of `halfTable` corresponds to the n-th two-byte character
// of `fullTable`. A CR is copied alone and a double-byte character whole.
std::string MapByTable(std::string_view text, std::string_view halfTable,
                       std::string_view fullTable);
std::string UnmapByTable(std::string_view text, std::string_view halfTable,
                         std::string_view fullTable);

std::string DigitsToFullWidth(std::string_view text);
std::string LettersToFullWidth(std::string_view text);
std::string SymbolsToFullWidth(std::string_view text);
std::string DigitsToHalfWidth(std::string_view text);
std::string LettersToHalfWidth(std::string_view text);
std::string SymbolsToHalfWidth(std::string_view text);

// The tables themselves (byte strings).
std::string_view DigitHalfTable();
std::string_view DigitFullTable();
std::string_view LetterHalfTable();
std::string_view LetterFullTable();
std::string_view SymbolHalfTable();
std::string_view SymbolFullTable();

}  // namespace tev::foundation
