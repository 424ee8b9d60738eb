#pragma once
// Strict UTF-8: the one decoder and encoder of the program, for file names, the desktop's
// text and UTF-8 documents.

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::platform {

inline constexpr char32_t kUtf8Invalid = 0xFFFFFFFF;

// Decodes the character at `pos` and moves past it. A malformed sequence (stray or missing
// continuation byte, overlong form, encoded surrogate, beyond U+10FFFF) gives kUtf8Invalid
// and moves past its longest well-formed start, at least one byte.
char32_t DecodeUtf8Char(std::string_view text, std::size_t& pos);

// Writes the UTF-8 form of a code point to `p` (room for four bytes); returns the end.
char* PutUtf8(char* p, char32_t ch);
inline void AppendUtf8(std::string& out, char32_t ch) {
    char buf[4];
    out.append(buf, PutUtf8(buf, ch));
}
// Appends one code point as one or two UTF-16 units.
void AppendUtf16(std::u16string& out, char32_t ch);

}  // namespace tev::platform
