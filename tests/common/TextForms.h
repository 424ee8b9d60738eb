#pragma once
// The two spellings of text the tests write most: Shift-JIS bytes from a UTF-16 literal,
// and UTF-16 from a path or other native (UTF-8) string. Files bring them in with a
// using-declaration, so that test files built together name one function.

#include <string>
#include <string_view>

#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

namespace tev::test {

inline std::string Sjis(std::u16string_view text) {
    return platform::Utf16ToCp932(text);
}

inline std::u16string W(const std::string& native) {
    return platform::NativeToWide(native);
}

}  // namespace tev::test
