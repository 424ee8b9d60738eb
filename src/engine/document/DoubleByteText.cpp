/*
 * Answers questions about Shift-JIS text by bytes and characters. The position tests turn a
 * 1-based position into an index after a range check and leave the pairing of bytes to the Cp932
 * functions; the two blank routines walk from the start of the text, so they meet each full-width
 * space at its lead byte.
 */
#include "engine/document/DoubleByteText.h"

#include <algorithm>
#include <cstdint>

#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

namespace tev::engine {
namespace {

// The second byte, 0x40, is "@" on its own, so both bytes have to be compared.
bool IsFullWidthSpace(std::string_view s, size_t i) {
    return i + 1 < s.size() && static_cast<std::uint8_t>(s[i]) == 0x81 &&
           static_cast<std::uint8_t>(s[i + 1]) == 0x40;
}

}  // namespace

// Compares plain bytes, so a trail byte equal to `ch` counts too. A zero or negative n gives 0.
int CharCount(std::string_view s, char ch, int n) {
    int count = 0;
    const size_t end = n <= 0 ? 0 : std::min(s.size(), static_cast<size_t>(n));
    for (size_t i = 0; i < end; ++i)
        if (s[i] == ch) ++count;
    return count;
}

bool IsLeadBytePos(std::string_view s, int pos) {
    if (pos < 1 || static_cast<size_t>(pos) > s.size()) return false;
    const size_t i = static_cast<size_t>(pos - 1);
    return platform::Cp932IsCharStart(s, i) && platform::Cp932CharLength(s, i) == 2;
}

bool IsTrailBytePos(std::string_view s, int pos) {
    if (pos < 1 || static_cast<size_t>(pos) > s.size()) return false;
    const size_t i = static_cast<size_t>(pos - 1);
    return !platform::Cp932IsCharStart(s, i);
}

char IndexChar(std::string_view s, int pos) {
    if (pos < 1 || static_cast<size_t>(pos) > s.size()) return '\0';
    return s[static_cast<size_t>(pos - 1)];
}

// Steps by whole characters, so a backslash is not found in a list that holds 0x5C only as a trail
// byte.
bool CharInString(std::string_view ch, std::string_view list) {
    if (ch.empty() || ch.size() > list.size()) return false;
    for (size_t i = 0; i < list.size();) {
        const size_t len = platform::Cp932CharLength(list, i);
        if (list.substr(i, len) == ch) return true;
        i += len;
    }
    return false;
}

// The views point into `text`, whose bytes must outlive the result.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

// A space, a full-width space and "a" give 3. A tab ends the count, although TrimLeadingBlanks
// removes it.
int LeadingBlankWidth(std::string_view s) {
    if (s.empty()) return -1;
    int width = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            width += 1;
            i += 1;
        } else if (IsFullWidthSpace(s, i)) {
            width += 2;
            i += 2;
        } else {
            break;
        }
    }
    return width;
}

std::string TrimLeadingBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        // The cast matters where char is signed: lead bytes from 0x81 up would be negative and be
        // trimmed as blanks.
        if (static_cast<std::uint8_t>(s[i]) <= 0x20)
            i += 1;
        else if (IsFullWidthSpace(s, i))
            i += 2;
        else
            break;
    }
    return std::string(s.substr(i));
}

}  // namespace tev::engine
