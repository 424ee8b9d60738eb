#include "platform/core/Cp932.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tev::platform {
namespace {

constexpr std::uint16_t kNone = 0xFFFF;

// Tables derived once from glibc's "CP932" converter plus the single bytes that Windows
// maps and glibc leaves out. Decoding goes through `decode`, encoding through `encode`.
struct Tables {
    std::array<char16_t, 0x10000> decode;       // code -> unit, kNone when unassigned
    std::array<std::uint16_t, 0x10000> encode;  // unit -> code, kNone when none
    std::array<std::uint64_t, 0x10000 / 64> oneWay{};
    std::array<std::uint32_t, 0x10000> written{};
    TCp932Tables view{};
};

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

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

std::unique_ptr<Tables> BuildTables() {
    auto t = std::make_unique<Tables>();
    t->decode.fill(kNone);
    t->encode.fill(kNone);
    Iconv toUtf16("UTF-16LE", "CP932");
    Iconv toCp932("CP932", "UTF-16LE");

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
        if (u >= 0xD800 && u <= 0xDFFF) continue;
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
    for (int u = 0; u < 0x10000; ++u) {
        const std::uint16_t code = t->encode[u];
        if (code != kNone && t->decode[code] != u)
            t->oneWay[u >> 6] |= std::uint64_t{1} << (u & 63);
    }
    for (int u = 0; u < 0x10000; ++u) {
        const std::uint16_t code = u < 0x80 ? static_cast<std::uint16_t>(u) : t->encode[u];
        if (code == kNone || (u >= 0xD800 && u <= 0xDFFF)) {
            t->written[u] = '?' | (1u << 24) | kWrittenNone;
        } else if (code > 0xFF) {
            t->written[u] = (code >> 8) | ((code & 0xFFu) << 8) | (2u << 24);
        } else {
            t->written[u] = code | (1u << 24);
        }
        if (u >= 0x80 && (t->oneWay[u >> 6] >> (u & 63)) & 1) t->written[u] |= kWrittenOneWay;
    }
    t->view = {t->decode.data(), t->encode.data(), t->oneWay.data(), t->written.data()};
    return t;
}

const Tables& GetTables() {
    static const std::unique_ptr<Tables> tables = BuildTables();
    return *tables;
}

}  // namespace

std::size_t Cp932CharCount(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    constexpr std::uint64_t kEven = 0x5555555555555555ull;
    std::size_t pairs = 0, i = 0;
    bool trailFirst = false;  // byte i is the trail byte of a pair begun before it
    // Sixty-four bytes at a time (byte 64 read for the trail test of byte 63). In a run of
    // bytes that each begin a pair if a character begins there, characters begin at the
    // run's start and every second byte after it; a run's start always begins one, as the
    // byte before it either ends a pair or is a character of its own.
    while (i + 65 <= n) {
        std::uint64_t p = 0;
        for (int q = 0; q < 4; ++q)
            p |= static_cast<std::uint64_t>(Cp932Classify16(s + i + 16 * q).pairs) << (16 * q);
        if (trailFirst) p &= ~std::uint64_t{1};
        const std::uint64_t starts = p & ~(p << 1);
        // Adding its start bit clears a run: the runs that start on an even byte.
        const std::uint64_t evenRuns = p & ~(p + (starts & kEven));
        const std::uint64_t taken = (evenRuns & kEven) | (p & ~evenRuns & ~kEven);
        pairs += static_cast<std::size_t>(std::popcount(taken));
        trailFirst = (taken >> 63) & 1;
        i += 64;
    }
    if (trailFirst) ++i;
    while (i < n) {
        const std::size_t len = Cp932CharLength(text, i);
        pairs += len - 1;
        i += len;
    }
    return n - pairs;
}

const TCp932Tables& Cp932Tables() {
    return GetTables().view;
}

char16_t Cp932DecodeCode(std::uint16_t code) {
    return GetTables().decode[code];
}

std::uint16_t Cp932EncodeUnit(char16_t unit) {
    return GetTables().encode[unit];
}

bool Cp932RoundTrips(char16_t unit) {
    const Tables& t = GetTables();
    std::uint16_t code = t.encode[unit];
    return code != kNone && t.decode[code] == unit;
}

std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* bad) {
    std::u16string out(sjis.size(), u'\0');
    char16_t* p = out.data();
    const std::size_t badCount = Cp932Decode(
        sjis,
        [&](const unsigned char* ascii) {
            for (int k = 0; k < 16; ++k) *p++ = ascii[k];
        },
        [&](char16_t u) { *p++ = u; });
    out.resize(static_cast<std::size_t>(p - out.data()));
    if (bad) *bad = badCount;
    return out;
}

std::string Utf16ToCp932(std::u16string_view text, std::size_t* unmappable, std::size_t* lossy) {
    std::string out(text.size() * 2, '\0');
    char* p = out.data();
    TCp932Encoder encoder;
    const std::size_t len = text.size();
    for (std::size_t i = 0; i < len; ++i) {
        const char16_t u = text[i];
        if (IsSurrogate(u)) {
            // A supplementary character has no Shift-JIS form: one "?" for the pair.
            if (IsHighSurrogate(u) && i + 1 < len && IsLowSurrogate(text[i + 1])) ++i;
            p = encoder.Unmappable(p);
        } else {
            p = encoder.Put(u, p);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    if (unmappable) *unmappable = encoder.unmappable;
    if (lossy) *lossy = encoder.lossy;
    return out;
}

bool Cp932HasUnmappable(std::u16string_view text) {
    for (char16_t u : text) {
        if (u < 0x80) continue;
        if (IsHighSurrogate(u) || IsLowSurrogate(u) || !Cp932RoundTrips(u)) return true;
    }
    return false;
}

}  // namespace tev::platform
