/*
 * Converts between UTF-8 bytes and UTF-16, and escapes bytes for URIs. NativeToWide and
 * WideToNative are a pair that carries malformed bytes through as lone surrogates, while
 * Utf8ToUtf16 refuses such input.
 */
#include "platform/core/NativeText.h"

#include <cstdint>

#include "platform/core/Utf8.h"

namespace tev::platform {

std::u16string NativeToWide(std::string_view bytes) {
    std::u16string out;
    // Enough for the whole result: a UTF-8 sequence never has fewer bytes than its UTF-16 form has
    // units.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        const char32_t cp = DecodeUtf8Char(bytes, i);
        if (cp == kUtf8Invalid) {
            // Each byte of a malformed sequence keeps its own escape.
            out += static_cast<char16_t>(0xDC00 + static_cast<std::uint8_t>(bytes[start]));
            // Decoding resumes right after the bad byte, so a valid character following it is
            // still found.
            i = start + 1;
        } else {
            AppendUtf16(out, cp);
        }
    }
    return out;
}

std::string WideToNative(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // Pairs are tested first, so a low half between U+DC80 and U+DCFF is not mistaken for an
        // escaped byte.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

bool Utf8ToUtf16(std::string_view bytes, std::u16string& out) {
    out.clear();
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char32_t cp = DecodeUtf8Char(bytes, i);
        if (cp == kUtf8Invalid) {
            // Drops what was already decoded before the malformed sequence.
            out.clear();
            return false;
        }
        AppendUtf16(out, cp);
    }
    return true;
}

std::string PercentEncode(std::string_view bytes, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too:
        // 0xE3 becomes "%E3".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            keep.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace tev::platform
