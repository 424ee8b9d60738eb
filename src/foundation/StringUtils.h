#pragma once
// Text helpers shared by the commands and dialogs: splitting, trims that know the
// ideographic space, counts, the date macros of fixed phrases, caption escaping, word
// classes for whole-word search, and small list helpers. Byte strings are Shift-JIS and
// are walked character by character, so a trail byte in the ASCII range (the 5C of 表)
// is never taken for a character of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/core/SystemInfo.h"

namespace tev::foundation {

// The line break of the program's text, in Shift-JIS and in UTF-16, and the full-width
// space in Shift-JIS.
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::u16string_view kCrLfW = u"\r\n";
inline constexpr std::string_view kFullWidthSpace = "\x81\x40";

// A number in decimal digits, as UTF-16.
inline std::u16string DecimalW(std::int64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Character walking on Shift-JIS bytes follows the codec's rule: platform/core/Cp932.h
// (Cp932CharLength, Cp932IsCharStart).
// First byte position at or after `from` where `pattern` starts on a character boundary;
// npos when none.
std::size_t SjisFind(std::string_view text, std::string_view pattern, std::size_t from = 0);
// ASCII letters upper-cased, trail bytes left alone.
std::string SjisUpperCase(std::string_view text);

// Splitting and trimming.
void SplitAtText(std::string_view separator, std::string_view text, std::string& after,
                 std::string& before);
void WideSplitAtText(std::u16string_view separator, std::u16string_view text, std::u16string& after,
                     std::u16string& before);

std::string TrimFullWidth(std::string_view text);
std::string TrimLeftFullWidth(std::string_view text);
std::string TrimRightFullWidth(std::string_view text);
inline std::string TrimLeftFullWidthA(std::string_view text) {
    return TrimLeftFullWidth(text);
}
inline std::string TrimRightFullWidthA(std::string_view text) {
    return TrimRightFullWidth(text);
}
int TrimmedLength(std::string_view text);
// The decimal digits of a number (a negative one counts as 0): the width of a line number.
int DecimalDigits(int value);
std::string TrimTrailingLineBreaks(std::string_view text);
bool EndsWithBlank(std::string_view text);

void TrimAndDropEmptyLines(platform::TStringList& lines);
// A memo's lines, trimmed inside one update so the memo repaints once.
void TrimMemoLines(platform::TStringList& memoLines);
// When the memo was modified, trims its lines and copies them into `list`.
void TakeTrimmedMemoLines(platform::TStringList& memoLines, bool memoModified,
                          platform::TStringList& list);

inline bool WideNotEmpty(std::u16string_view text) {
    return !text.empty();
}
inline bool AnsiNotEmpty(std::string_view text) {
    return !text.empty();
}
bool WideNotBlank(std::u16string_view text);
bool AnsiNotBlank(std::string_view text);

// Counting.
int CountCharsNoBreaks(std::string_view text);
int CountWords(const platform::TStringList& lines);

// Fixed phrases and captions.
using TDateTimeParts = platform::TLocalDateTime;
using TDateMacroClock = std::function<TDateTimeParts()>;
// Replaces the local clock the date macros read; an empty clock restores it.
void SetDateMacroClock(TDateMacroClock clock);
std::string ExpandDateMacros(std::string_view text);

// The replace confirmation's question: the found text and its replacement, each quoted.
std::string ReplacePromptText(std::string_view findText, std::string_view replaceText);
std::u16string EscapeAmpersandsW(std::u16string_view caption);

// Lists and arrays.
std::unique_ptr<platform::TStringList> CreateSortedUniqueList();
void AddSjisArrayToWideStrings(const std::vector<std::string>& items,
                               platform::TWideStringList& list, bool clear);
void AddWideArrayToStrings(const std::vector<std::u16string>& items,
                           platform::TWideStringList& list, bool clear);
int IndexOfTextInArray(std::string_view text, const std::vector<std::string>& items);
int IndexOfTextInArray(std::string_view text, std::span<const std::string_view> items);
inline bool TextInArray(std::string_view text, const std::vector<std::string>& items) {
    return IndexOfTextInArray(text, items) != -1;
}

// Simple case mapping of the letters code page 932 holds (ASCII, full-width Latin, Greek,
// Cyrillic, Roman numerals); any other unit is returned unchanged.
char16_t WideUpperChar(char16_t c);
char16_t WideLowerChar(char16_t c);
bool WideSameText(std::u16string_view a, std::u16string_view b);

// The per-file search options of a hand-over, encoded in decimal digits: bit 0 match
// case, bit 3 whole word, bit 1 regular expression, bit 2 fuzzy. 0 for a text that is
// not a number.
int DecodeOptionDigits(std::string_view text);
int DecodeOptionDigits(std::u16string_view text);

// Characters. Positions are 1-based byte indexes.
bool IsVendorSjisChar(std::string_view text, int leadPos);
char WordCharClass(std::string_view text, int index);
bool IsWholeWordAt(std::string_view text, int pos, int length);

// Integers.
inline int IntMax(int a, int b) {
    return a > b ? a : b;
}
inline int IntMin(int a, int b) {
    return a < b ? a : b;
}
inline int IntClamp(int value, int low, int high) {
    return IntMin(IntMax(value, low), high);
}

}  // namespace tev::foundation
