#pragma once
// UTF-16 text (file names, messages) and the byte strings the system speaks: file names,
// environment values and console output are UTF-8 bytes on Linux, but a file name may hold
// bytes that are not UTF-8. Those bytes travel as the lone surrogates U+DC80-U+DCFF so that
// every name read from the disk names the same file when it goes back.

#include <string>
#include <string_view>

namespace tev::platform {

// Native bytes to UTF-16; a byte that is not part of a well-formed UTF-8 sequence becomes
// U+DC00 + byte.
std::u16string NativeToWide(std::string_view bytes);
// UTF-16 to native bytes; U+DC80-U+DCFF become their byte again, any other lone surrogate
// becomes U+FFFD.
std::string WideToNative(std::u16string_view text);

// Strict UTF-8 decoding: false (and an empty text) for a malformed, overlong or surrogate
// sequence.
bool Utf8ToUtf16(std::string_view bytes, std::u16string& out);

// A path as URIs and the desktop's files write it: every byte but the ASCII letters and
// digits and those in `keep` as "%XX", in upper-case hexadecimal.
std::string PercentEncode(std::string_view bytes, std::string_view keep);

}  // namespace tev::platform
