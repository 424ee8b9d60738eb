/*
 * Matches a whole file name against a wildcard mask, ignoring case for ASCII letters only. The
 * matcher walks mask and name together, decoding and folding one character from each, and hands
 * bracketed sets to a helper. On a mismatch it returns to the latest "*" instead of recursing, so
 * only one retry point is kept.
 */
#include "foundation/FileMask.h"

#include <cstddef>

namespace tev::foundation {
namespace {

char32_t FoldAscii(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - 0x20 : c;
}

// The character at `i` (a surrogate pair counts as one) and the index after it.
char32_t CharAt(std::u16string_view s, std::size_t i, std::size_t& next) {
    const char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
        next = i + 2;
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
    }
    next = i + 1;
    return u;
}

// A "[...]" set starting at `m`: its end (after "]") and whether `c` is in it; npos when
// the set has no "]".
std::size_t MatchSet(std::u16string_view mask, std::size_t m, char32_t c, bool& in) {
    // `c` must already be folded, since only the set's own characters are folded here.
    std::size_t i = m + 1;
    bool negate = false;
    if (i < mask.size() && (mask[i] == u'!' || mask[i] == u'^')) {
        negate = true;
        ++i;
    }
    bool found = false;
    bool first = true;
    // A "]" in first place, even after "!" or "^", is a member, so "[]a]" holds "]" and "a".
    while (i < mask.size() && (mask[i] != u']' || first)) {
        first = false;
        std::size_t next;
        const char32_t low = FoldAscii(CharAt(mask, i, next));
        char32_t high = low;
        // A "-" just before "]" is no range but a plain member.
        if (next + 1 < mask.size() && mask[next] == u'-' && mask[next + 1] != u']') {
            high = FoldAscii(CharAt(mask, next + 1, next));
        }
        if (c >= low && c <= high) found = true;
        i = next;
    }
    if (i >= mask.size()) return std::u16string_view::npos;
    in = found != negate;
    return i + 1;
}

}  // namespace

bool MatchesFileMask(std::u16string_view mask, std::u16string_view name) {
    if (name.empty() || mask.empty()) return false;
    // Without this shortcut "*.*" would reject names that have no dot.
    if (mask == u"*.*" || mask == u"*") return true;
    constexpr std::size_t npos = std::u16string_view::npos;
    std::size_t m = 0, n = 0, starM = npos, starN = 0;
    while (n < name.size()) {
        std::size_t nextN;
        const char32_t c = FoldAscii(CharAt(name, n, nextN));
        bool step = false;
        std::size_t nextM = m;
        if (m < mask.size() && mask[m] == u'*') {
            // The star first takes nothing; with "*ab" and "aab", the mismatch at the second "a"
            // restarts "ab" from index 1.
            starM = m++;
            starN = n;
            continue;
        }
        if (m < mask.size()) {
            if (mask[m] == u'?') {
                step = true;
                nextM = m + 1;
            } else if (mask[m] == u'[') {
                bool in = false;
                const std::size_t end = MatchSet(mask, m, c, in);
                if (end != npos) {
                    step = in;
                    nextM = end;
                } else {
                    // An unclosed "[" stands for itself.
                    step = c == u'[';
                    nextM = m + 1;
                }
            } else {
                std::size_t after;
                step = FoldAscii(CharAt(mask, m, after)) == c;
                nextM = after;
            }
        }
        if (step) {
            m = nextM;
            n = nextN;
        } else if (starM != npos) {
            // Let the last "*" take one more character and try again from there.
            m = starM + 1;
            CharAt(name, starN, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    // Once the name is used up, only trailing stars may remain.
    return m == mask.size();
}

}  // namespace tev::foundation
