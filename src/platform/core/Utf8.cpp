/*
 * Encodes code points as UTF-16; one above U+FFFF becomes a surrogate pair, as U+1F600 gives D83D
 * DE00.
 */
#include "platform/core/Utf8.h"

namespace tev::platform {

void AppendUtf16(std::u16string& out, char32_t ch) {
    if (ch < 0x10000) {
        out += static_cast<char16_t>(ch);
    } else {
        ch -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (ch >> 10));
        out += static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
    }
}

}  // namespace tev::platform
