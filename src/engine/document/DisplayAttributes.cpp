#include "engine/document/DisplayAttributes.h"

#include <algorithm>

#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

namespace tev::engine {

const TDelimiterSet& DefaultDelimiters() {
    static const TDelimiterSet set = [] {
        TDelimiterSet s;
        const int ranges[][2] = {{0x00, 0x2F}, {0x3A, 0x40}, {0x5B, 0x5E}, {0x60, 0x60},
                                 {0x7B, 0x80}, {0xA0, 0xA5}, {0xFD, 0xFF}};
        for (const auto& r : ranges)
            for (int b = r[0]; b <= r[1]; ++b) s.set(static_cast<size_t>(b));
        return s;
    }();
    return set;
}

int ClampTabWidth(int tabWidth) {
    return std::clamp(tabWidth, kMinTabWidth, kMaxTabWidth);
}

std::string StrToAttributes(std::string_view text, int tabWidth, const TDelimiterSet& delimiters,
                            int wrapByte) {
    const int tab = ClampTabWidth(tabWidth);
    const size_t limit = wrapByte > 0 ? static_cast<size_t>(wrapByte) + 3 : kMaxAttributeColumns;
    std::string attrs;
    attrs.reserve(std::min(limit + 1, text.size() + 8));
    for (size_t i = 0; i < text.size() && attrs.size() < limit;) {
        if (platform::Cp932CharLength(text, i) == 2) {
            attrs += "45";
            i += 2;
            continue;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        const int column = static_cast<int>(attrs.size());
        attrs += delimiters.test(b) ? '2' : '1';
        if (b == '\t') {
            int advance = tab - column % tab;
            if (wrapByte > 0) advance = std::min(advance, wrapByte - column % wrapByte);
            attrs.append(static_cast<size_t>(advance - 1), '3');
        }
        ++i;
    }
    return attrs;
}

}  // namespace tev::engine
