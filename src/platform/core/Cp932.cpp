#include "platform/core/Cp932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace tev::platform {
namespace {

constexpr std::uint16_t kNone = 0xFFFF;

// Tables derived once from glibc's "CP932" converter plus the single bytes that Windows
// maps and glibc leaves out. Decoding goes through `decode`, encoding through `encode`.
struct Tables {
    std::array<char16_t, 0x10000> decode;       // code -> unit, kNone when unassigned
    std::array<std::uint16_t, 0x10000> encode;  // unit -> code, kNone when none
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
    return t;
}

const Tables& GetTables() {
    static std::once_flag once;
    static std::unique_ptr<Tables> tables;
    std::call_once(once, [] { tables = BuildTables(); });
    return *tables;
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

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
    const Tables& t = GetTables();
    std::u16string out;
    out.resize(sjis.size());
    std::size_t n = 0, badCount = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t len = sjis.size();
    for (std::size_t i = 0; i < len;) {
        unsigned char b = p[i];
        if (b < 0x80) {
            out[n++] = b;
            ++i;
            continue;
        }
        if (Cp932IsLeadByte(b)) {
            if (i + 1 < len && Cp932IsTrailByte(p[i + 1])) {
                char16_t u = t.decode[(b << 8) | p[i + 1]];
                if (u == kNone) {
                    u = kCp932Unassigned;
                    ++badCount;
                }
                out[n++] = u;
                i += 2;
            } else {
                out[n++] = kCp932Unassigned;
                ++badCount;
                ++i;
            }
            continue;
        }
        out[n++] = t.decode[b];
        ++i;
    }
    out.resize(n);
    if (bad) *bad = badCount;
    return out;
}

std::string Utf16ToCp932(std::u16string_view text, std::size_t* unmappable, std::size_t* lossy) {
    const Tables& t = GetTables();
    std::string out;
    out.resize(text.size() * 2);
    std::size_t n = 0, missing = 0, oneWay = 0;
    const std::size_t len = text.size();
    for (std::size_t i = 0; i < len; ++i) {
        char16_t u = text[i];
        if (u < 0x80) {
            out[n++] = static_cast<char>(u);
            continue;
        }
        if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            // A supplementary character has no Shift-JIS form: one "?" for the pair.
            if (IsHighSurrogate(u) && i + 1 < len && IsLowSurrogate(text[i + 1])) ++i;
            out[n++] = '?';
            ++missing;
            continue;
        }
        std::uint16_t code = t.encode[u];
        if (code == kNone) {
            out[n++] = '?';
            ++missing;
            continue;
        }
        if (code > 0xFF) {
            out[n++] = static_cast<char>(code >> 8);
            out[n++] = static_cast<char>(code & 0xFF);
        } else {
            out[n++] = static_cast<char>(code);
        }
        if (t.decode[code] != u) ++oneWay;
    }
    out.resize(n);
    if (unmappable) *unmappable = missing;
    if (lossy) *lossy = oneWay;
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
