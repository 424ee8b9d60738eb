/*
 * Stores Unicode names and values in a byte-based TMemIniFile. The integer methods and the W
 * string methods bring section and key into their stored form through EncodeName, so an entry is
 * found again only under the same encoding; the W string methods then pass on to ReadWideString
 * and WriteWideString, which convert the value.
 */
#include "foundation/WideIniFile.h"

#include "foundation/CharCode.h"
#include "foundation/StringUtils.h"
#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

namespace tev::foundation {
namespace {

// Names compare without case, except inside a UTF-7 run, where a letter's case is part of
// the base64 value ("+MKI-" and "+Mki-" are different names).
std::string FoldUtf7Name(std::string_view name) {
    std::string out(name);
    bool inRun = false;
    for (std::size_t i = 0; i < out.size();) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (inRun) {
            if (Base64Value(c) != kNotBase64) {
                ++i;
                continue;
            }
            // A byte other than "-" that ends the run goes on to be folded as ordinary text.
            inRun = false;
            if (c == '-') {
                ++i;
                continue;
            }
        }
        if (c == '+') {
            inRun = true;
            ++i;
            continue;
        }
        // Double-byte characters are stepped over whole, since the second byte may look like a
        // letter: 83 61 is one character, and its 61 is no "a".
        const std::size_t len = platform::Cp932CharLength(out, i);
        if (len == 1 && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
        i += len;
    }
    return out;
}

}  // namespace

// The base is built before the member, so fileName is converted before it is moved from.
TMemIniFileW::TMemIniFileW(std::u16string fileName)
    : TMemIniFile(platform::WideToNative(fileName), FoldUtf7Name),
      fileNameW_(std::move(fileName)) {}

std::string TMemIniFileW::EncodeName(std::u16string_view name) {
    return IniStorableUtf7(name, WideToUtf7String(name), true);
}

std::u16string TMemIniFileW::ReadWideString(std::string_view section, std::string_view ident,
                                            std::u16string_view def) const {
    if (!ValueExists(section, ident)) return std::u16string(def);
    const std::string text = ReadString(section, ident, "");
    std::u16string decoded = Utf7ToWide(text);
    // A run yields fewer units than it has bytes ("+MEI-" is 5 bytes, 1 unit), so equal lengths
    // mean there was no run to decode.
    if (!decoded.empty() && decoded.size() != text.size()) return decoded;
    return SJISToWide(text);
}

void TMemIniFileW::WriteWideString(std::u16string_view section, std::u16string_view ident,
                                   std::u16string_view value) {
    // Encoding set O hides "=", ";" and "[" in the value inside runs.
    WriteString(WideToSJIS(section), WideToSJIS(ident),
                IniStorableUtf7(value, WideToUtf7(value, true), false));
}

int TMemIniFileW::ReadIntegerW(std::u16string_view section, std::u16string_view ident,
                               int def) const {
    try {
        // EncodeName stands inside the try as well, so its exceptions also end in 0, not in `def`.
        return ReadInteger(EncodeName(section), EncodeName(ident), def);
    } catch (...) {
        return 0;
    }
}

void TMemIniFileW::WriteIntegerW(std::u16string_view section, std::u16string_view ident,
                                 int value) {
    try {
        WriteInteger(EncodeName(section), EncodeName(ident), value);
    } catch (...) {
    }
}

std::u16string TMemIniFileW::ReadWideStringW(std::string_view section, std::string_view ident,
                                             std::u16string_view def) const {
    return ReadWideString(EncodeName(SJISToWide(section)), EncodeName(SJISToWide(ident)), def);
}

void TMemIniFileW::WriteWideStringW(std::u16string_view section, std::u16string_view ident,
                                    std::u16string_view value) {
    // The encoded names are 7-bit, so widening them byte by byte loses nothing and the Shift-JIS
    // conversion in WriteWideString leaves them as they are.
    const std::string s = EncodeName(section), i = EncodeName(ident);
    WriteWideString(std::u16string(s.begin(), s.end()), std::u16string(i.begin(), i.end()), value);
}

}  // namespace tev::foundation
