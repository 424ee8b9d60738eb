#pragma once
// How the code page 932 tables are derived: glibc's "CP932" converter (never "SHIFT_JIS",
// which maps several characters differently) plus the single bytes that Windows maps and
// glibc leaves out. The build runs this once and compiles the result in as constant data;
// the tests run it again to check that data against the live converter.

#include <iconv.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Cp932.h"

namespace tev::platform {

// The codec's tables (see TCp932Tables) as the converter gives them.
struct TCp932DerivedTables {
    std::array<char16_t, 0x10000> decode;       // code -> unit, kCp932NoCode when unassigned
    std::array<std::uint16_t, 0x10000> encode;  // unit -> code, kCp932NoCode when none
    std::array<std::uint64_t, 0x10000 / 64> oneWay{};
    std::array<std::uint32_t, 0x10000> written{};
};

namespace cp932_derivation {

class TIconv {
public:
    TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~TIconv() { iconv_close(cd_); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Converts all of `in`; returns the number of output bytes, or -1 on any failure.
    int Convert(const char* in, std::size_t inLen, char* out, std::size_t outCap) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in);
        char* op = out;
        std::size_t il = inLen, ol = outCap;
        if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return -1;
        return static_cast<int>(op - out);
    }

private:
    iconv_t cd_;
};

}  // namespace cp932_derivation

// Throws std::runtime_error when the system has no "CP932" converter.
inline std::unique_ptr<TCp932DerivedTables> DeriveCp932Tables() {
    using cp932_derivation::TIconv;
    constexpr std::uint16_t kNone = kCp932NoCode;
    auto t = std::make_unique<TCp932DerivedTables>();
    t->decode.fill(kNone);
    t->encode.fill(kNone);
    TIconv toUtf16("UTF-16LE", "CP932");
    TIconv toCp932("CP932", "UTF-16LE");

    auto decodeBytes = [&](const char* bytes, std::size_t n) -> std::uint16_t {
        unsigned char out[8];
        int len = toUtf16.Convert(bytes, n, reinterpret_cast<char*>(out), sizeof out);
        if (len != 2) return kNone;
        return static_cast<std::uint16_t>(out[0] | (out[1] << 8));
    };

    for (int b = 0; b < 0x100; ++b) {
        if (Cp932IsLeadByte(static_cast<std::uint8_t>(b))) continue;
        char c = static_cast<char>(b);
        t->decode[b] = decodeBytes(&c, 1);
    }
    // Windows assigns these single bytes; glibc does not.
    t->decode[0x80] = 0x0080;
    t->decode[0xA0] = 0xF8F0;
    t->decode[0xFD] = 0xF8F1;
    t->decode[0xFE] = 0xF8F2;
    t->decode[0xFF] = 0xF8F3;

    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!Cp932IsLeadByte(static_cast<std::uint8_t>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!Cp932IsTrailByte(static_cast<std::uint8_t>(trail))) continue;
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            t->decode[(lead << 8) | trail] = decodeBytes(pair, 2);
        }
    }

    for (int u = 0; u < 0x10000; ++u) {
        if (IsSurrogate(static_cast<char16_t>(u))) continue;
        unsigned char in[2] = {static_cast<unsigned char>(u & 0xFF),
                               static_cast<unsigned char>(u >> 8)};
        unsigned char out[4];
        int len = toCp932.Convert(reinterpret_cast<char*>(in), 2, reinterpret_cast<char*>(out),
                                  sizeof out);
        if (len == 1)
            t->encode[u] = out[0];
        else if (len == 2)
            t->encode[u] = static_cast<std::uint16_t>((out[0] << 8) | out[1]);
    }
    t->encode[0x0080] = 0x80;
    t->encode[0xF8F0] = 0xA0;
    t->encode[0xF8F1] = 0xFD;
    t->encode[0xF8F2] = 0xFE;
    t->encode[0xF8F3] = 0xFF;
    // Text converted by the JIS table spells the twins its own way: each is written as the
    // code of its code page twin, whatever the converter's best fit makes of it.
    for (const TCp932JisTwin& twin : kCp932JisTwins) t->encode[twin.jisTable] = twin.code;
    for (int u = 0; u < 0x10000; ++u) {
        const std::uint16_t code = t->encode[u];
        if (code != kNone && t->decode[code] != u)
            t->oneWay[u >> 6] |= std::uint64_t{1} << (u & 63);
    }
    for (int u = 0; u < 0x10000; ++u) {
        const std::uint16_t code = u < 0x80 ? static_cast<std::uint16_t>(u) : t->encode[u];
        if (code == kNone || IsSurrogate(static_cast<char16_t>(u))) {
            t->written[u] = '?' | (1u << kWrittenCountShift) | kWrittenNone;
        } else if (code > 0xFF) {
            t->written[u] = (code >> 8) | ((code & 0xFFu) << 8) | (2u << kWrittenCountShift);
        } else {
            t->written[u] = code | (1u << kWrittenCountShift);
        }
        if (u >= 0x80 && (t->oneWay[u >> 6] >> (u & 63)) & 1)
            t->written[u] |= kWrittenOneWay | kWrittenOtherOneWay;
    }
    for (std::size_t k = 0; k < kCp932JisTwinCount; ++k) {
        std::uint32_t& jis = t->written[kCp932JisTwins[k].jisTable];
        jis = (jis & ~kWrittenOtherOneWay) | (1u << (kWrittenTwinShift + k));
    }
    return t;
}

}  // namespace tev::platform
