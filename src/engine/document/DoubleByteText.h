#pragma once
// Small routines on Shift-JIS row texts. Positions are 1-based byte positions. Characters
// are walked from the start of the text with the codec's rule (a lead byte pairs with a
// following valid trail byte), so a trail byte in the ASCII range is never a character of
// its own and a stray lead byte at the end is a single byte.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

// How often byte `ch` occurs among the first min(n, size) bytes of `s`.
int CharCount(std::string_view s, char ch, int n);
// True when a double-byte character starts exactly at `pos`.
bool IsLeadBytePos(std::string_view s, int pos);
// True when `pos` is the second byte of a double-byte character.
bool IsTrailBytePos(std::string_view s, int pos);
// The byte at `pos`, or 0 outside `s`.
char IndexChar(std::string_view s, int pos);
// True when `ch` (one character of one or two bytes) is a whole character of `list`.
bool CharInString(std::string_view ch, std::string_view list);

inline int Max(int a, int b) {
    return a > b ? a : b;
}
inline int Min(int a, int b) {
    return a < b ? a : b;
}

// Calls `line` with each line of a text, in order: breaks at CR LF, CR or LF; a final
// break adds no empty line. Line ends are found with memchr, each byte looked at once for
// a LF and at most once for a CR.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* lf = nullptr;  // the next LF at or after p (end when there is none)
    while (p < end) {
        if (!lf || lf < p) {
            lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!lf) lf = end;
        }
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
        const char* stop = cr ? cr : lf;
        line(std::string_view(p, static_cast<size_t>(stop - p)));
        if (stop == end) break;
        p = stop + (cr && stop + 1 < end && stop[1] == '\n' ? 2 : 1);
    }
}

// The lines of a text, as ForEachLine finds them.
std::vector<std::string_view> SplitLines(std::string_view text);

// Replaces the contents of `strings` by the lines of `text`; a zero byte ends the text.
template <class TList>
void TextToStrings(std::string_view text, TList& strings) {
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    platform::TUpdateGuard<TList> guard(strings);
    strings.Clear();
    ForEachLine(text, [&](std::string_view line) { strings.Add(std::string(line)); });
}

// Width in columns of the spaces (1) and full-width spaces (2) at the start; -1 for an
// empty text.
int LeadingBlankWidth(std::string_view s);
// The text without its leading bytes up to 0x20 and full-width spaces.
std::string TrimLeadingBlanks(std::string_view s);

}  // namespace tev::engine
