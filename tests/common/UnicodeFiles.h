#pragma once
// Unicode files as other programs write them: the text's code points as given, whatever the
// program's Shift-JIS codec would make of them, and the seven characters that the JIS
// X 0208 table and code page 932 spell apart.

#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"
#include "platform/core/Utf8.h"

namespace tev::test {

// The bytes of a file holding `text` in `code` (UTF-8 with or without its mark, UTF-16 LE
// or BE with theirs, UTF-7), unit for unit.
inline std::string UnicodeFileBytes(std::u16string_view text, foundation::TCharCode code) {
    namespace fnd = foundation;
    if (code == fnd::ccUTF7) return fnd::WideToUtf7(text, true);
    std::string out;
    if (code == fnd::ccUTF8) out = "\xEF\xBB\xBF";
    if (code == fnd::ccUnicode) out = "\xFF\xFE";
    if (code == fnd::ccUnicodeBE) out = "\xFE\xFF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (code == fnd::ccUTF8 || code == fnd::ccUTF8N) {
            char32_t ch = u;
            if (platform::IsHighSurrogate(u) && i + 1 < text.size() &&
                platform::IsLowSurrogate(text[i + 1]))
                ch = 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00);
            platform::AppendUtf8(out, ch);
        } else {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            out += code == fnd::ccUnicodeBE ? hi : lo;
            out += code == fnd::ccUnicodeBE ? lo : hi;
        }
    }
    return out;
}

// One of the seven: the JIS table's code point, the code page's and the Shift-JIS bytes.
struct TJisTwinCase {
    char16_t jisTable;
    char16_t codePage;
    const char* sjis;
};
inline constexpr TJisTwinCase kJisTwinCases[] = {
    {u'\u301C', u'\uFF5E', "\x81\x60"},  // 〜
    {u'\u2016', u'\u2225', "\x81\x61"},  // ‖
    {u'\u2212', u'\uFF0D', "\x81\x7C"},  // −
    {u'\u00A2', u'\uFFE0', "\x81\x91"},  // ¢
    {u'\u00A3', u'\uFFE1', "\x81\x92"},  // £
    {u'\u00AC', u'\uFFE2', "\x81\xCA"},  // ¬
    {u'\u2014', u'\u2015', "\x81\x5C"},  // ―
};

// The Unicode encodings a document is saved in, with their names for the traces.
struct TUnicodeCodeCase {
    foundation::TCharCode code;
    const char* name;
};
inline constexpr TUnicodeCodeCase kUnicodeCodeCases[] = {
    {foundation::ccUTF8N, "UTF-8"},
    {foundation::ccUTF8, "UTF-8 with a mark"},
    {foundation::ccUnicode, "UTF-16LE"},
    {foundation::ccUnicodeBE, "UTF-16BE"},
};

}  // namespace tev::test
