#pragma once
// UTF-7 in two flavours. The store codec keeps UTF-16 text in 8-bit places (settings
// values, wide ini names, UTF-7 documents) and writes as few escapes as it can; the hub
// codec serves the encoding conversions and always closes a base64 run with "-".

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tev::foundation {

// Value of a 7-bit byte as a base64 character; kNotBase64 for any other byte.
inline constexpr std::uint8_t kNotBase64 = 0xFF;
inline constexpr std::array<std::uint8_t, 128> kBase64Decode = [] {
    std::array<std::uint8_t, 128> t{};
    for (auto& v : t) v = kNotBase64;
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = static_cast<std::uint8_t>(i);
        t['a' + i] = static_cast<std::uint8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::uint8_t>(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    return t;
}();

// Base64 value of any byte; kNotBase64 for bytes of 0x80 and above too.
inline std::uint8_t Base64Value(unsigned char b) {
    return b < 0x80 ? kBase64Decode[b] : kNotBase64;
}

// How a 7-bit byte may stand in UTF-7 text outside a base64 run.
inline constexpr std::uint8_t kUtf7MustEncode = 0;
inline constexpr std::uint8_t kUtf7Direct = 1;  // set D or a blank
inline constexpr std::uint8_t kUtf7SetO = 2;
inline constexpr std::uint8_t kUtf7Plus = 3;
inline constexpr std::array<std::uint8_t, 128> kUtf7DirectClass = [] {
    std::array<std::uint8_t, 128> t{};
    for (int i = 0; i < 26; ++i) t['A' + i] = t['a' + i] = kUtf7Direct;
    for (int i = 0; i < 10; ++i) t['0' + i] = kUtf7Direct;
    for (char c : std::string_view("'(),-./:? \t\r\n"))
        t[static_cast<unsigned char>(c)] = kUtf7Direct;
    for (char c : std::string_view("!\"#$%&*;<=>@[]^_`{|}"))
        t[static_cast<unsigned char>(c)] = kUtf7SetO;
    t['+'] = kUtf7Plus;
    return t;
}();

// Class of a UTF-16 unit; every unit above 127 must be encoded.
inline std::uint8_t Utf7DirectClass(char16_t unit) {
    return unit < 0x80 ? kUtf7DirectClass[unit] : kUtf7MustEncode;
}

// Store codec.
enum TUtf7Status { usOk = 0, usMalformed = 1, usTargetExhausted = 2 };

// The store codec shares the constant tables above, so there is nothing left to build;
// kept for the callers that prepare the codec before threads start.
void InitUtf7Tables();

// Encodes [src, srcEnd) into [dst, dstEnd), advancing both. Verbose closes every run with
// "-"; DirectSetO writes set O characters as themselves. usTargetExhausted when the target
// fills before the source is done.
TUtf7Status Utf7EncodeBuffer(const char16_t*& src, const char16_t* srcEnd, char*& dst, char* dstEnd,
                             bool verbose, bool directSetO);
// Decodes [src, srcEnd) into [dst, dstEnd), advancing both. usMalformed reports input that
// is not clean UTF-7 (the text is still decoded as far as it goes).
TUtf7Status Utf7DecodeBuffer(const char*& src, const char* srcEnd, char16_t*& dst,
                             char16_t* dstEnd);

std::string WideToUtf7String(std::u16string_view text);
std::u16string Utf7StringToWide(std::string_view text);

// Hub codec.

// The byte that a base64 run yields at character c1 (followed by c2, 0 when that is no
// base64 character) in the given phase 0-3 of its four-character cycle; -1 in phase 3.
inline int Utf7RunByte(int phase, std::uint8_t c1, std::uint8_t c2) {
    switch (phase) {
        case 0:
            return ((c1 << 2) | (c2 >> 4)) & 0xFF;
        case 1:
            return ((c1 << 4) | (c2 >> 2)) & 0xFF;
        case 2:
            return ((c1 << 6) | c2) & 0xFF;
        default:
            return -1;
    }
}

// Writes one base64 run: "+", the units, "-".
void Utf7EncodeRun(std::u16string_view units, std::string& out);
// Reads the run whose "+" stands at `pos` and leaves `pos` after it: after the closing "-",
// or at the byte that ended it.
void Utf7DecodeRun(std::string_view text, std::size_t& pos, std::u16string& out);

std::string WideToUtf7(std::u16string_view text, bool encodeSetO);
std::u16string Utf7ToWide(std::string_view text);

}  // namespace tev::foundation
