/*
 * Orders two strings for the case-insensitive lists, returning -1, 0 or 1. The first unit that
 * differs after a-z is folded to A-Z decides; where none differs, the shorter string comes first.
 */
#include "platform/core/StringList.h"

#include "platform/core/Cp932.h"

namespace tev::platform::detail {
namespace {
template <typename C>
C FoldAscii(C c) {
    return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 'a' + 'A') : c;
}
}  // namespace

int CompareFolded(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    bool trailA = false;  // both sides are equal up to i, so one flag serves both
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (!trailA) {
            ca = FoldAscii(ca);
            cb = FoldAscii(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        // A Shift-JIS trail byte can have the value of an ASCII letter, and folding it would make
        // two different characters equal. After a trail byte the flag drops, so the next byte may
        // be a lead byte again.
        trailA = !trailA && Cp932IsLeadByte(static_cast<unsigned char>(a[i]));
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareFolded(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t ca = FoldAscii(a[i]), cb = FoldAscii(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace tev::platform::detail
