#pragma once
// Strict UTF-8: the one decoder and encoder of the program, for file names, the desktop's
// text and UTF-8 documents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tev::platform {

inline constexpr char32_t kUtf8Invalid = 0xFFFFFFFF;

// Decodes the character at `pos` and moves past it. A malformed sequence (stray or missing
// continuation byte, overlong form, encoded surrogate, beyond U+10FFFF) gives kUtf8Invalid
// and moves past its longest well-formed start, at least one byte. Inline: converters call
// it once per character.
inline char32_t DecodeUtf8Char(std::string_view text, std::size_t& pos) {
    const std::size_t n = text.size();
    const auto b = static_cast<std::uint8_t>(text[pos++]);
    if (b < 0x80) return b;
    int need;
    char32_t ch;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b < 0xC2) {
        return kUtf8Invalid;  // a stray continuation byte or an overlong lead
    } else if (b < 0xE0) {
        need = 1;
        ch = b & 0x1F;
    } else if (b < 0xF0) {
        need = 2;
        ch = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b < 0xF5) {
        need = 3;
        ch = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return kUtf8Invalid;
    }
    for (; need > 0; --need) {
        if (pos >= n) return kUtf8Invalid;
        const auto c = static_cast<std::uint8_t>(text[pos]);
        if (c < lo || c > hi) return kUtf8Invalid;
        ch = (ch << 6) | (c & 0x3F);
        ++pos;
        lo = 0x80;
        hi = 0xBF;
    }
    return ch;
}

// Writes the UTF-8 form of a code point to `p` (room for four bytes); returns the end.
inline char* PutUtf8(char* p, char32_t ch) {
    if (ch < 0x80) {
        *p++ = static_cast<char>(ch);
    } else if (ch < 0x800) {
        *p++ = static_cast<char>(0xC0 | (ch >> 6));
        *p++ = static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (ch >> 12));
        *p++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (ch >> 18));
        *p++ = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (ch & 0x3F));
    }
    return p;
}

inline void AppendUtf8(std::string& out, char32_t ch) {
    char buf[4];
    out.append(buf, PutUtf8(buf, ch));
}
// Appends one code point as one or two UTF-16 units.
void AppendUtf16(std::u16string& out, char32_t ch);

}  // namespace tev::platform
