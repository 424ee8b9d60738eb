/*
 * Finds a byte literal in Shift-JIS text without splitting a character. The constructor prepares
 * the pattern once: the fold bits, the lone-lead flag and the offset of the second test byte. Find
 * then filters positions by the pattern's first and last byte, IsMatchAt compares the whole
 * pattern, and Accept applies the character and word rules. Accept also moves the anchor that Find
 * holds for one call, so looking back stays short; a search leaves the matcher itself unchanged.
 */
#include "editorctl/search/SjisLiteralMatcher.h"

#include <cstring>

#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tev::editorctl {
namespace {

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

TSjisLiteralMatcher::TSjisLiteralMatcher(std::string_view pattern, bool matchCase, bool wholeWord)
    : pattern_(pattern), matchCase_(matchCase), wholeWord_(wholeWord) {
    foldBits_.assign(pattern_.size(), '\0');
    for (std::size_t i = 0; i < pattern_.size();) {
        const std::size_t len = platform::Cp932CharLength(pattern_, i);
        const auto c = static_cast<unsigned char>(pattern_[i]);
        // The two cases of an ASCII letter differ only in bit 0x20: 'A' (41) is stored as 'a'
        // (61), and a text byte of either case equals it once ORed with the same bit. A byte whose
        // fold bits are 0 must match exactly.
        if (len == 1 && !matchCase_ && IsAsciiLetter(c)) {
            pattern_[i] = static_cast<char>(c | 0x20);
            foldBits_[i] = 0x20;
            folds_ = true;
        }
        // A pattern that ends in a lone 83 would match the first half of 83 41, so Accept must
        // look at the byte behind the match.
        if (len == 1 && i + 1 == pattern_.size()) endsWithLoneLead_ = platform::Cp932IsLeadByte(c);
        i += len;
    }
    second_ = pattern_.empty() ? 0 : pattern_.size() - 1;
}

bool TSjisLiteralMatcher::IsMatchAt(const unsigned char* p) const {
    if (!folds_) return std::memcmp(p, pattern_.data(), pattern_.size()) == 0;
    for (std::size_t k = 0; k < pattern_.size(); ++k) {
        if (static_cast<char>(p[k] | static_cast<unsigned char>(foldBits_[k])) != pattern_[k])
            return false;
    }
    return true;
}

// The byte test passed at `p`; the character rules decide. `anchor` is a character start
// at or before `p`, moved forward as boundaries become known.
bool TSjisLiteralMatcher::Accept(std::string_view text, std::size_t p, std::size_t& anchor) const {
    const std::string_view window = text.substr(anchor);
    if (!platform::Cp932IsCharStart(window, p - anchor)) {
        anchor = p - 1;  // p is the trail byte of a pair that starts one byte earlier
        return false;
    }
    const std::size_t end = p + pattern_.size();
    bool ok = !(endsWithLoneLead_ && end < text.size() &&
                platform::Cp932IsTrailByte(static_cast<unsigned char>(text[end])));
    if (ok && wholeWord_) {
        // The position is counted from 1 within the window, not within the text.
        ok = foundation::IsWholeWordAt(window, static_cast<int>(p - anchor + 1),
                                       static_cast<int>(pattern_.size()));
    }
    // p has proved to be a character start, so later candidates can be judged from here.
    if (!ok) anchor = p;
    return ok;
}

std::size_t TSjisLiteralMatcher::Find(std::string_view text, std::size_t from,
                                      std::size_t base) const {
    const std::size_t n = pattern_.size();
    // The size test comes first, or the unsigned subtraction would wrap.
    if (n == 0 || from > text.size() || text.size() - from < n) return npos;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto first = static_cast<unsigned char>(pattern_[0]);
    const auto last = static_cast<unsigned char>(pattern_[second_]);
    const auto foldFirst = static_cast<unsigned char>(foldBits_[0]);
    const auto foldLast = static_cast<unsigned char>(foldBits_[second_]);
    std::size_t anchor = base <= from ? base : from;
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(first));
    const __m128i c2 = _mm_set1_epi8(static_cast<char>(last));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(foldFirst));
    const __m128i f2 = _mm_set1_epi8(static_cast<char>(foldLast));
    // Both loads must stay inside the text. For a pattern of 3 bytes second_ is 2, so a round
    // needs 18 bytes from i; the last candidate, i + 15, then ends at i + 18, which keeps
    // IsMatchAt in bounds too.
    while (i + second_ + 16 <= text.size()) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + second_));
        const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, f1), c1),
                                         _mm_cmpeq_epi8(_mm_or_si128(b, f2), c2));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
        while (mask != 0) {
            const std::size_t p = i + static_cast<std::size_t>(__builtin_ctz(mask));
            // Clears the lowest set bit; candidates are thus tried from left to right and the
            // first one accepted is the leftmost match.
            mask &= mask - 1;
            if (IsMatchAt(t + p) && Accept(text, p, anchor)) return p;
        }
        i += 16;
    }
#endif
    // Covers the tail too short for a full round, or the whole range without SSE2.
    for (; i + n <= text.size(); ++i) {
        if ((t[i] | foldFirst) != first || (t[i + second_] | foldLast) != last) continue;
        if (IsMatchAt(t + i) && Accept(text, i, anchor)) return i;
    }
    return npos;
}

}  // namespace tev::editorctl
