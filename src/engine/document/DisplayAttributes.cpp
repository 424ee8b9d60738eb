/*
 * Turns the bytes of a row into one attribute character per display column. StrToAttributes
 * reserves the worst case from AttributeRoom, lets AttributesInto fill it, then cuts the string to
 * the columns written. Both sizes rest on ColumnLimit, so the room and the stopping point have to
 * change together.
 */
#include "engine/document/DisplayAttributes.h"

#include <algorithm>

#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

namespace tev::engine {

// Built once on first use and then shared. The gap between 0x5E and 0x60 leaves out the
// underscore, 0x5F.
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

namespace {

// The stop is tested before a character is written, so the result can run past this limit by the
// rest of that character.
std::size_t ColumnLimit(int wrapByte) {
    return wrapByte > 0 ? static_cast<std::size_t>(wrapByte) + 3 : kMaxAttributeColumns;
}

}  // namespace

// For 3 bytes and a wrap width of 80 this is min(83 + 8, 3 * 8) = 24.
std::size_t AttributeRoom(std::size_t bytes, int wrapByte) {
    // Characters are added while fewer than the limit are written; the last adds at most a
    // tab's width. No byte gives more than a tab's width.
    return std::min(ColumnLimit(wrapByte) + kMaxTabWidth, bytes * kMaxTabWidth);
}

std::size_t AttributesInto(std::string_view text, int tabWidth, const TDelimiterSet& delimiters,
                           int wrapByte, char* out) {
    const int tab = ClampTabWidth(tabWidth);
    const std::size_t limit = ColumnLimit(wrapByte);
    const std::size_t n = text.size();
    std::size_t column = 0;
    for (std::size_t i = 0; i < n && column < limit;) {
        if (platform::Cp932CharLength(text, i) == 2) {
            out[column++] = '4';
            out[column++] = '5';
            i += 2;
            continue;
        }
        const auto b = static_cast<unsigned char>(text[i++]);
        out[column] = delimiters[b] ? '2' : '1';
        if (b == '\t') {
            const int at = static_cast<int>(column);
            // Columns are 0-based here: with tab width 8, a tab at column 5 advances 3, to column
            // 8. With a wrap width of 6 the next line cuts that to 1. The advance is at least 1,
            // so the fill count never goes negative.
            int advance = tab - at % tab;
            if (wrapByte > 0) advance = std::min(advance, wrapByte - at % wrapByte);
            std::fill_n(out + column + 1, advance - 1, '3');
            column += static_cast<std::size_t>(advance);
        } else {
            ++column;
        }
    }
    return column;
}

std::string StrToAttributes(std::string_view text, int tabWidth, const TDelimiterSet& delimiters,
                            int wrapByte) {
    std::string attrs(AttributeRoom(text.size(), wrapByte), '\0');
    attrs.resize(AttributesInto(text, tabWidth, delimiters, wrapByte, attrs.data()));
    return attrs;
}

}  // namespace tev::engine
