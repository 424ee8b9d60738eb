#include "foundation/EncodingConvert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <type_traits>

#include "foundation/ByteWords.h"
#include "foundation/EncodingDetect.h"
#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"
#include "platform/core/Utf8.h"

namespace tev::foundation {

static_assert(std::is_same_v<TJisSpelling, platform::TJisSpelling>);

namespace {

using platform::Cp932IsLeadByte;
using platform::Cp932IsTrailByte;

inline std::uint8_t At(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}
using bytes::InRange;
inline bool IsJisByte(std::uint8_t b) {
    return InRange(b, 0x21, 0x7E);
}
inline bool IsEucByte(std::uint8_t b) {
    return InRange(b, 0xA1, 0xFE);
}
inline bool IsHalfKana(std::uint8_t b) {
    return InRange(b, 0xA1, 0xDF);
}
inline void Count(TConvertCounts* counts, std::size_t TConvertCounts::*field) {
    if (counts) ++(counts->*field);
}

constexpr std::string_view kEscKanji = "\x1B$B";

// Full-width JIS X 0208 cell of each half-width kana A1-DF: row 1 for the punctuation, the
// long-vowel mark and the two sound marks, row 5 (katakana) for the rest.
constexpr std::array<std::uint8_t, 63> kKanaCell = {
    0x23, 0x56, 0x57, 0x22, 0x26,                                // 。「」、・
    0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43,  // ヲァィゥェォャュョッ
    0x3C,                                                        // ー
    0x22, 0x24, 0x26, 0x28, 0x2A,                                // アイウエオ
    0x2B, 0x2D, 0x2F, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D,  // カ-ソ
    0x3F, 0x41, 0x44, 0x46, 0x48,                                // タチツテト
    0x4A, 0x4B, 0x4C, 0x4D, 0x4E,                                // ナ-ノ
    0x4F, 0x52, 0x55, 0x58, 0x5B,                                // ハ-ホ
    0x5E, 0x5F, 0x60, 0x61, 0x62,                                // マ-モ
    0x64, 0x66, 0x68,                                            // ヤユヨ
    0x69, 0x6A, 0x6B, 0x6C, 0x6D,                                // ラ-ロ
    0x6F, 0x73,                                                  // ワン
    0x2B, 0x2C,                                                  // ゛゜
};

// Appends the JIS pair of half-width kana `kana`, combined with the following `mark` (DE
// voiced, DF semi-voiced, anything else none) where a full-width kana exists for the two;
// returns whether the mark was used.
bool KanaToJis(std::uint8_t kana, int mark, std::string& out) {
    const std::uint16_t jis = HalfKanaJisCode(kana);
    const std::uint8_t cell = jis & 0xFF;
    const bool rowOne = (jis >> 8) == 0x21;
    out += static_cast<char>(jis >> 8);
    int add = 0;
    if (!rowOne) {
        if (mark == 0xDE &&
            (kana == 0xB3 || InRange(kana, 0xB6, 0xC4) || InRange(kana, 0xCA, 0xCE)))
            add = kana == 0xB3 ? 0x74 - cell : 1;
        else if (mark == 0xDF && InRange(kana, 0xCA, 0xCE))
            add = 2;
    }
    out += static_cast<char>(cell + add);
    return add != 0;
}

enum class JisMode { Ascii, Kanji, Kana, Kanji0212 };

// Reads ISO-2022-JP text and hands each piece to the sink: Byte (copied as it is), Kana
// (a half-width kana byte A1-DF), Pair (JIS X 0208 bytes), Pair0212 (JIS X 0212 bytes) and
// Bad (one byte that forms nothing). An escape sequence that is not known is one bad byte,
// so that the pairs after it keep their alignment.
template <class Sink>
void WalkJis(std::string_view text, Sink& sink) {
    JisMode mode = JisMode::Ascii;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto matches = [&](std::string_view seq) { return text.substr(i, seq.size()) == seq; };
    while (i < n) {
        const std::uint8_t b = At(text, i);
        if (b == 0x1B) {
            if (matches("\x1B$B") || matches("\x1B$@")) {
                mode = JisMode::Kanji;
                i += 3;
            } else if (matches("\x1B$(D")) {
                mode = JisMode::Kanji0212;
                i += 4;
            } else if (matches("\x1B(B") || matches("\x1B(J")) {
                mode = JisMode::Ascii;
                i += 3;
            } else if (matches("\x1B(I")) {
                mode = JisMode::Kana;
                i += 3;
            } else {
                sink.Bad();
                ++i;
            }
            continue;
        }
        if ((mode == JisMode::Kanji || mode == JisMode::Kanji0212) && IsJisByte(b)) {
            if (i + 1 < n && IsJisByte(At(text, i + 1))) {
                if (mode == JisMode::Kanji)
                    sink.Pair(b, At(text, i + 1));
                else
                    sink.Pair0212(b, At(text, i + 1));
                i += 2;
            } else {
                sink.Bad();
                ++i;
            }
            continue;
        }
        if (mode == JisMode::Kana && IsJisByte(b)) {
            if (b <= 0x5F)
                sink.Kana(static_cast<std::uint8_t>(b + 0x80));
            else
                sink.Bad();
            ++i;
            continue;
        }
        if (b < 0x80)
            sink.Byte(b);
        else if (IsHalfKana(b))  // 8-bit JIS carries half-width kana as they are
            sink.Kana(b);
        else
            sink.Bad();
        ++i;
    }
}

// Sizes `out` to at least `bound` bytes, lets `write` fill it from the start (it returns
// the end of what it wrote) and cuts `out` to that. Before C++23 a string cannot grow
// without zero-filling the growth; a reused buffer grows only by what the last call left
// unused, a fresh one once.
template <class Write>
void WriteBounded(std::string& out, std::size_t bound, Write&& write) {
#if defined(__cpp_lib_string_resize_and_overwrite)
    out.resize_and_overwrite(
        bound, [&](char* p, std::size_t) { return static_cast<std::size_t>(write(p) - p); });
#else
    if (out.size() < bound) out.resize(bound);
    char* const p = out.data();
    out.resize(static_cast<std::size_t>(write(p) - p));
#endif
}

using bytes::kHighBits;
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

using bytes::Load8;

// Writes four ASCII bytes (the low half of `w` on a little-endian host) as four UTF-16
// units.
inline char* WidenAscii4(std::uint64_t w, bool bigEndian, char* p) {
    std::uint64_t x = w & 0xFFFFFFFFu;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    if (bigEndian) x <<= 8;
    std::memcpy(p, &x, 8);
    return p + 8;
}

inline char* PutUnit(char16_t u, bool bigEndian, char* p) {
    p[bigEndian ? 1 : 0] = static_cast<char>(u & 0xFF);
    p[bigEndian ? 0 : 1] = static_cast<char>(u >> 8);
    return p + 2;
}

// The unit a Unicode text of `spelling` holds for a decoded unit; Respell false spares the
// common text of the code page's spelling the look at each unit.
template <bool Respell>
inline char16_t Spelt(char16_t u, TJisSpelling spelling) {
    if constexpr (Respell) return platform::Cp932Respell(u, spelling);
    return u;
}

// Code page 932 bytes to UTF-16 (room for two bytes per input byte).
template <bool BigEndian, bool Respell>
char* DecodeSjisToUtf16(std::string_view sjis, char* p, std::size_t& bad, TJisSpelling spelling) {
    bad += platform::Cp932Decode(
        sjis,
        [&](const unsigned char* ascii) {
            if constexpr (kLittleEndianHost) {
                for (int half = 0; half < 16; half += 8) {
                    const std::uint64_t w = Load8(ascii + half);
                    p = WidenAscii4(w >> 32, BigEndian, WidenAscii4(w, BigEndian, p));
                }
            } else {
                for (int k = 0; k < 16; ++k) p = PutUnit(ascii[k], BigEndian, p);
            }
        },
        [&](char16_t u) { p = PutUnit(Spelt<Respell>(u, spelling), BigEndian, p); });
    return p;
}

bool DropsInMode(char32_t ch, int mode) {
    return (mode == 1 && ch == '\n') || (mode == 2 && ch == '\r');
}

// Code page 932 bytes to UTF-8 (room for three bytes per input byte); mode as SjisToUtf8.
template <bool Respell = false>
char* DecodeSjisToUtf8(std::string_view sjis, int mode, char* p, std::size_t& bad,
                       TJisSpelling spelling = 0) {
    bad += platform::Cp932Decode(
        sjis,
        [&](const unsigned char* ascii) {
            if (mode == 0) {
                std::memcpy(p, ascii, 16);
                p += 16;
            } else {
                for (int k = 0; k < 16; ++k)
                    if (!DropsInMode(ascii[k], mode)) *p++ = static_cast<char>(ascii[k]);
            }
        },
        [&](char16_t u) {
            if (!DropsInMode(u, mode)) p = platform::PutUtf8(p, Spelt<Respell>(u, spelling));
        });
    return p;
}

// The characters of Shift-JIS text that are the codes of the twins of `twins`.
std::size_t CountTwinCodes(std::string_view sjis, TJisSpelling twins) {
    std::size_t count = 0;
    // Every twin's code has the lead byte 81.
    for (std::size_t i = sjis.find('\x81'); i != std::string_view::npos && i + 1 < sjis.size();
         i = sjis.find('\x81', i + 1)) {
        if (!platform::Cp932IsCharStart(sjis, i)) continue;
        for (std::size_t k = 0; k < platform::kCp932JisTwinCount; ++k)
            count +=
                ((twins >> k) & 1) && At(sjis, i + 1) == (platform::kCp932JisTwins[k].code & 0xFF);
    }
    return count;
}

// The codec's encoder, adding what it met to `counts` once its output is known. The loop
// notes only which twins it met in their JIS-table form: both forms of a twin become the
// twin's code, so where it met some, the output's count of their codes beside the one-way
// forms counted tells whether the code page's form was met too.
class TCountingEncoder : public platform::TCp932Encoder {
public:
    explicit TCountingEncoder(TConvertCounts& counts) : counts_(counts) {}
    TCountingEncoder(const TCountingEncoder&) = delete;
    TCountingEncoder& operator=(const TCountingEncoder&) = delete;

    // Adds what writing `out` met to the counts, once the encoder is done.
    void Settle(std::string_view out) {
        counts_.unmappable += unmappable;
        counts_.lossy += lossy;
        counts_.otherOneWay = counts_.otherOneWay || MetOtherOneWay();
        const TJisSpelling twins = JisTableSpelt();
        if (twins == 0) return;
        counts_.jisTableSpelt |= twins;
        if (MetOtherOneWay() || CountTwinCodes(out, twins) > lossy)
            counts_.twinsMixed = true;
        else
            counts_.jisTwins += lossy;  // every one-way form met was a twin's
    }

private:
    TConvertCounts& counts_;
};

inline bool IsContinuation(std::uint8_t c) {
    return (c & 0xC0) == 0x80;
}

// For each first byte of UTF-8: 1 ASCII, 2 the lead byte of a three-byte form whose second
// byte may be any continuation byte (E1-EC, EE, EF; E0 and ED narrow it), 0 anything else.
constexpr std::array<std::uint8_t, 256> kUtf8LeadKind = [] {
    std::array<std::uint8_t, 256> kind{};
    for (int b = 0; b < 0x80; ++b) kind[b] = 1;
    for (int b = 0xE1; b <= 0xEF; ++b) kind[b] = b == 0xED ? 0 : 2;
    return kind;
}();

// Copies the ASCII bytes of `s` (of `n`) from `pos` on, eight at a time while it can, and
// moves `pos` past them; the bytes are read before they are written.
inline char* CopyAsciiRun(const unsigned char* s, std::size_t n, std::size_t& pos, char* p) {
    while (pos + 8 <= n) {
        const std::uint64_t w = Load8(s + pos);
        if (w & kHighBits) break;
        std::memcpy(p, &w, 8);
        p += 8;
        pos += 8;
    }
    while (pos < n && s[pos] < 0x80) *p++ = static_cast<char>(s[pos++]);
    return p;
}

// UTF-8 from `pos` to code page 932 (room for one byte per input byte): a malformed
// sequence is one "?" counted bad, a character beyond U+FFFF one "?" counted unmappable.
char* EncodeUtf8ToSjis(std::string_view utf8, std::size_t pos, char* p, TConvertCounts& counts) {
    TCountingEncoder encoder(counts);
    char* const start = p;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t bad = 0;
    while (pos < n) {
        const std::uint8_t b = s[pos];
        if (b < 0x80) {
            p = CopyAsciiRun(s, n, pos, p);
            continue;
        }
        // Most of Japanese text: a three-byte form whose lead byte sets no narrower range
        // for its second byte decodes inline (its bytes read as one word where four are
        // left); the strict decoder takes the rest.
        if (kUtf8LeadKind[b] == 2 && pos + 3 < n) {
            std::uint32_t w;
            std::memcpy(&w, s + pos, 4);
            if constexpr (kLittleEndianHost) {
                if ((w & 0xC0C000) == 0x808000) {
                    const auto u = static_cast<char16_t>(((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) |
                                                         ((w >> 16) & 0x3F));
                    pos += 3;
                    p = encoder.Put(u, p);
                    continue;
                }
            }
        }
        if (kUtf8LeadKind[b] == 2 && pos + 2 < n && IsContinuation(s[pos + 1]) &&
            IsContinuation(s[pos + 2])) {
            const auto u = static_cast<char16_t>(((b & 0x0F) << 12) | ((s[pos + 1] & 0x3F) << 6) |
                                                 (s[pos + 2] & 0x3F));
            pos += 3;
            p = encoder.Put(u, p);
            continue;
        }
        const char32_t ch = platform::DecodeUtf8Char(utf8, pos);
        if (ch == kUtf8Invalid) {
            ++bad;
            *p++ = '?';
        } else if (ch >= 0x10000) {
            p = encoder.Unmappable(p);
        } else {
            p = encoder.Put(static_cast<char16_t>(ch), p);
        }
    }
    counts.bad += bad;
    encoder.Settle({start, static_cast<std::size_t>(p - start)});
    return p;
}

// UTF-16 bytes to code page 932 (room for one byte per input byte): a byte-order mark at
// the start is dropped, a trailing odd byte counted bad, a surrogate pair (a character beyond
// the code page) written as one "?" counted unmappable, a lone surrogate (no character at
// all) written as "?" counted bad.
char* EncodeUtf16ToSjis(std::string_view bytes, bool bigEndian, char* p, TConvertCounts& counts) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    if (bytes.size() % 2 != 0) ++counts.bad;
    TCountingEncoder encoder(counts);
    char* const start = p;
    const int hi = bigEndian ? 0 : 1;
    auto unitAt = [&](std::size_t k) {
        return static_cast<char16_t>((s[2 * k + hi] << 8) | s[2 * k + 1 - hi]);
    };
    for (std::size_t k = units > 0 && unitAt(0) == 0xFEFF ? 1 : 0; k < units; ++k) {
        const char16_t u = unitAt(k);
        if (platform::IsSurrogate(u)) {
            if (platform::IsHighSurrogate(u) && k + 1 < units &&
                platform::IsLowSurrogate(unitAt(k + 1))) {
                ++k;
                p = encoder.Unmappable(p);
            } else {
                *p++ = '?';
                ++counts.bad;
            }
        } else {
            p = encoder.Put(u, p);
        }
    }
    encoder.Settle({start, static_cast<std::size_t>(p - start)});
    return p;
}

void SjisToUtf16Into(std::string_view sjis, bool bigEndian, std::string& out,
                     TConvertCounts& counts, TJisSpelling spelling) {
    // Sized exactly (one unit per character, counted far faster than converted): fewer
    // fresh pages to touch, and nothing held unused.
    WriteBounded(out, 2 + 2 * platform::Cp932CharCount(sjis), [&](char* p) {
        p = PutUnit(0xFEFF, bigEndian, p);
        std::size_t& bad = counts.bad;
        if (spelling != 0)
            return bigEndian ? DecodeSjisToUtf16<true, true>(sjis, p, bad, spelling)
                             : DecodeSjisToUtf16<false, true>(sjis, p, bad, spelling);
        return bigEndian ? DecodeSjisToUtf16<true, false>(sjis, p, bad, 0)
                         : DecodeSjisToUtf16<false, false>(sjis, p, bad, 0);
    });
}

void SjisToUtf8Into(std::string_view sjis, bool mark, std::string& out, TConvertCounts& counts,
                    TJisSpelling spelling) {
    WriteBounded(out, 3 + 3 * sjis.size(), [&](char* p) {
        if (mark) {
            std::memcpy(p, "\xEF\xBB\xBF", 3);
            p += 3;
        }
        return spelling != 0 ? DecodeSjisToUtf8<true>(sjis, 0, p, counts.bad, spelling)
                             : DecodeSjisToUtf8(sjis, 0, p, counts.bad);
    });
}

std::size_t Utf8MarkLength(std::string_view utf8) {
    return utf8.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

void Utf8ToSjisInto(std::string_view utf8, std::string& out, TConvertCounts& counts) {
    const std::size_t pos = Utf8MarkLength(utf8);
    WriteBounded(out, utf8.size() - pos,
                 [&](char* p) { return EncodeUtf8ToSjis(utf8, pos, p, counts); });
}

void Utf16ToSjisInto(std::string_view bytes, bool bigEndian, std::string& out,
                     TConvertCounts& counts) {
    WriteBounded(out, bytes.size(),
                 [&](char* p) { return EncodeUtf16ToSjis(bytes, bigEndian, p, counts); });
}

// Converts UTF-16 units to Shift-JIS, appending and counting.
void AppendCp932(std::u16string_view units, std::string& out, TConvertCounts& counts) {
    TCountingEncoder encoder(counts);
    const std::size_t from = out.size();
    platform::Utf16ToCp932(units, encoder, out);
    encoder.Settle(std::string_view(out).substr(from));
}

// Shift-JIS to UTF-16 units, the twins of `spelling` in their JIS-table form.
std::u16string DecodeCp932(std::string_view sjis, TConvertCounts& counts, TJisSpelling spelling) {
    std::size_t bad = 0;
    std::u16string units = platform::Cp932ToUtf16Spelt(sjis, spelling, &bad);
    counts.bad += bad;
    return units;
}

}  // namespace

std::uint16_t JisToSjisCode(std::uint8_t j1, std::uint8_t j2) {
    const int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    const int trail = (j1 & 1) ? j2 + (j2 < 0x60 ? 0x1F : 0x20) : j2 + 0x7E;
    return static_cast<std::uint16_t>((lead << 8) | trail);
}

std::uint16_t SjisToJisCode(std::uint8_t s1, std::uint8_t s2) {
    const int row = s1 < 0xA0 ? s1 - 0x81 : s1 - 0xE0 + 0x1F;
    int j1 = row * 2 + 0x21;
    int j2;
    if (s2 > 0x9E) {
        ++j1;
        j2 = s2 - 0x7E;
    } else {
        j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
    }
    if (j1 > 0x7E) return 0;
    return static_cast<std::uint16_t>((j1 << 8) | j2);
}

std::uint16_t HalfKanaJisCode(std::uint8_t kana) {
    if (!IsHalfKana(kana)) return 0;
    const bool rowOne = kana <= 0xA5 || kana == 0xB0 || kana >= 0xDE;
    return static_cast<std::uint16_t>((rowOne ? 0x2100 : 0x2500) | kKanaCell[kana - 0xA1]);
}

void JisToSjisPair(std::uint8_t j1, std::uint8_t j2, std::string& out) {
    const std::uint16_t code = JisToSjisCode(j1, j2);
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

void SjisToJisPair(std::uint8_t s1, std::uint8_t s2, std::string& out) {
    const std::uint16_t code = SjisToJisCode(s1, s2);
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

void SjisKanaToJis(std::string_view text, std::size_t& pos, std::string& out) {
    const int mark = pos + 1 < text.size() ? At(text, pos + 1) : 0;
    pos += KanaToJis(At(text, pos), mark, out) ? 2 : 1;
}

void EucKanaToJis(std::string_view text, std::size_t& pos, std::string& out) {
    const bool markFollows = pos + 3 < text.size() && At(text, pos + 2) == 0x8E;
    const int mark = markFollows ? At(text, pos + 3) : 0;
    pos += KanaToJis(At(text, pos + 1), mark, out) ? 4 : 2;
}

namespace {

// What both JIS readers write the same way.
struct JisSinkBase {
    std::string& out;
    TConvertCounts* counts;
    void Byte(std::uint8_t b) { out += static_cast<char>(b); }
    void Question(std::size_t TConvertCounts::*field) {
        out += '?';
        Count(counts, field);
    }
    void Bad() { Question(&TConvertCounts::bad); }
};

template <class Sink>
void ReadJis(std::string_view text, std::string& out, TConvertCounts* counts) {
    out.clear();
    out.reserve(text.size());
    Sink sink{{out, counts}};
    WalkJis(text, sink);
}

template <class Into>
std::string Fresh(Into into) {
    std::string out;
    into(out);
    return out;
}

void JisToEucInto(std::string_view text, std::string& out, TConvertCounts* counts) {
    struct Sink : JisSinkBase {
        void Kana(std::uint8_t k) {
            out += '\x8E';
            out += static_cast<char>(k);
        }
        void Pair(std::uint8_t a, std::uint8_t b) {
            out += static_cast<char>(a | 0x80);
            out += static_cast<char>(b | 0x80);
        }
        void Pair0212(std::uint8_t a, std::uint8_t b) {
            out += '\x8F';
            Pair(a, b);
        }
    };
    ReadJis<Sink>(text, out, counts);
}

void JisToSjisInto(std::string_view text, std::string& out, TConvertCounts* counts) {
    struct Sink : JisSinkBase {
        void Kana(std::uint8_t k) { out += static_cast<char>(k); }
        void Pair(std::uint8_t a, std::uint8_t b) { JisToSjisPair(a, b, out); }
        // JIS X 0212 has no Shift-JIS form.
        void Pair0212(std::uint8_t, std::uint8_t) { Question(&TConvertCounts::unmappable); }
    };
    ReadJis<Sink>(text, out, counts);
}

// EUC-JP to code page 932 (room for one byte per input byte). No character comes out longer
// than it went in, and each is read before it is written, so `p` may be the text's own start.
char* EucToSjis(std::string_view text, char* p, TConvertCounts* counts) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = s[i];
        if (b < 0x80) {
            p = CopyAsciiRun(s, n, i, p);
        } else if (b == 0x80 || b == 0xFF) {
            *p++ = static_cast<char>(b);
            ++i;
        } else if (b == 0x8E && i + 1 < n && IsHalfKana(s[i + 1])) {
            *p++ = static_cast<char>(s[i + 1]);
            i += 2;
        } else if (b == 0x8F && i + 2 < n && IsEucByte(s[i + 1]) && IsEucByte(s[i + 2])) {
            *p++ = '?';  // JIS X 0212 has no Shift-JIS form
            Count(counts, &TConvertCounts::unmappable);
            i += 3;
        } else if (IsEucByte(b) && i + 1 < n && IsEucByte(s[i + 1])) {
            const std::uint16_t code = JisToSjisCode(b & 0x7F, s[i + 1] & 0x7F);
            p[0] = static_cast<char>(code >> 8);
            p[1] = static_cast<char>(code & 0xFF);
            p += 2;
            i += 2;
        } else {
            *p++ = '?';
            Count(counts, &TConvertCounts::bad);
            ++i;
        }
    }
    return p;
}

void EucToSjisInto(std::string_view text, std::string& out, TConvertCounts* counts) {
    WriteBounded(out, text.size(), [&](char* p) { return EucToSjis(text, p, counts); });
}

void SjisToEucInto(std::string_view text, std::string& out, TConvertCounts* counts) {
    const std::size_t n = text.size();
    out.clear();
    out.reserve(n + n / 8);
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = At(text, i);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (IsHalfKana(b)) {
            out += '\x8E';
            out += static_cast<char>(b);
            ++i;
        } else if (platform::Cp932CharLength(text, i) == 2) {
            const std::uint16_t jis = SjisToJisCode(b, At(text, i + 1));
            if (jis) {
                out += static_cast<char>((jis >> 8) | 0x80);
                out += static_cast<char>((jis & 0xFF) | 0x80);
            } else {
                out += '?';
                Count(counts, &TConvertCounts::unmappable);
            }
            i += 2;
        } else {
            // 80, A0 and FD-FF are characters of code page 932 that EUC-JP lacks; a lead byte
            // without its trail byte is no character at all.
            out += '?';
            Count(counts, Cp932IsLeadByte(b) ? &TConvertCounts::bad : &TConvertCounts::unmappable);
            ++i;
        }
    }
}

}  // namespace

std::string JisTextToEuc(std::string_view text, TConvertCounts* counts) {
    return Fresh([&](std::string& out) { JisToEucInto(text, out, counts); });
}

std::string JisTextToSjis(std::string_view text, TConvertCounts* counts) {
    return Fresh([&](std::string& out) { JisToSjisInto(text, out, counts); });
}

std::string EucTextToSjis(std::string_view text, TConvertCounts* counts) {
    return Fresh([&](std::string& out) { EucToSjisInto(text, out, counts); });
}

std::string SjisTextToEuc(std::string_view text, TConvertCounts* counts) {
    return Fresh([&](std::string& out) { SjisToEucInto(text, out, counts); });
}

namespace {

// Writes JIS text: escapes into and out of two-byte runs as the pieces demand.
class JisWriter {
public:
    JisWriter(std::size_t size, bool endWithJ, std::string& out)
        : out_(out), leave_(endWithJ ? "\x1B(J" : "\x1B(B") {
        out_.clear();
        out_.reserve(size + size / 4);
    }
    std::string& EnterRun() {
        if (!inRun_) out_ += kEscKanji;
        inRun_ = true;
        return out_;
    }
    void Byte(char b) {
        LeaveRun();
        out_ += b;
    }
    void Pair(std::uint16_t jis) {
        EnterRun();
        out_ += static_cast<char>(jis >> 8);
        out_ += static_cast<char>(jis & 0xFF);
    }
    // One "?" outside any run for a character that cannot be written, counted in `field`.
    void Question(TConvertCounts* counts, std::size_t TConvertCounts::*field) {
        Byte('?');
        Count(counts, field);
    }
    void Finish() { LeaveRun(); }

private:
    void LeaveRun() {
        if (inRun_) out_ += leave_;
        inRun_ = false;
    }
    std::string& out_;
    std::string_view leave_;
    bool inRun_ = false;
};

void EucToJisInto(std::string_view text, bool endWithJ, std::string& out, TConvertCounts* counts) {
    const std::size_t n = text.size();
    JisWriter w(n, endWithJ, out);
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = At(text, i);
        if (b < 0x80) {
            w.Byte(static_cast<char>(b));
            ++i;
        } else if (b == 0x8E && i + 1 < n && IsHalfKana(At(text, i + 1))) {
            EucKanaToJis(text, i, w.EnterRun());
        } else if (b == 0x8F && i + 2 < n && IsEucByte(At(text, i + 1)) &&
                   IsEucByte(At(text, i + 2))) {
            w.Question(counts, &TConvertCounts::unmappable);
            i += 3;
        } else if (IsEucByte(b) && i + 1 < n && IsEucByte(At(text, i + 1))) {
            w.Pair(static_cast<std::uint16_t>(((b & 0x7F) << 8) | (At(text, i + 1) & 0x7F)));
            i += 2;
        } else {
            w.Question(counts, &TConvertCounts::bad);
            ++i;
        }
    }
    w.Finish();
}

void SjisToJisInto(std::string_view text, bool endWithJ, std::string& out, TConvertCounts* counts) {
    const std::size_t n = text.size();
    JisWriter w(n, endWithJ, out);
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = At(text, i);
        if (b < 0x80) {
            w.Byte(static_cast<char>(b));
            ++i;
        } else if (IsHalfKana(b)) {
            SjisKanaToJis(text, i, w.EnterRun());
        } else if (platform::Cp932CharLength(text, i) == 2) {
            const std::uint16_t jis = SjisToJisCode(b, At(text, i + 1));
            if (jis) {
                w.Pair(jis);
            } else {
                w.Question(counts, &TConvertCounts::unmappable);
            }
            i += 2;
        } else {
            w.Question(counts,
                       Cp932IsLeadByte(b) ? &TConvertCounts::bad : &TConvertCounts::unmappable);
            ++i;
        }
    }
    w.Finish();
}

}  // namespace

std::string EucTextToJis(std::string_view text, bool endWithJ, TConvertCounts* counts) {
    return Fresh([&](std::string& out) { EucToJisInto(text, endWithJ, out, counts); });
}

std::string SjisTextToJis(std::string_view text, bool endWithJ, TConvertCounts* counts) {
    return Fresh([&](std::string& out) { SjisToJisInto(text, endWithJ, out, counts); });
}

char32_t Utf8DecodeChar(std::string_view text, std::size_t& pos) {
    return platform::DecodeUtf8Char(text, pos);
}

void Utf8EncodeChar(char32_t ch, int mode, std::string& out) {
    if (DropsInMode(ch, mode)) return;
    char buf[4];
    out.append(buf, platform::PutUtf8(buf, ch));
}

std::string Utf8ToSjis(std::string_view utf8, TConvertCounts* counts) {
    TConvertCounts met;
    std::string out;
    Utf8ToSjisInto(utf8, out, met);
    if (counts) *counts += met;
    return out;
}

std::string SjisToUtf8(std::string_view sjis, int mode, TConvertCounts* counts) {
    std::size_t bad = 0;
    std::string out;
    WriteBounded(out, 3 * sjis.size(),
                 [&](char* p) { return DecodeSjisToUtf8(sjis, mode, p, bad); });
    if (counts) counts->bad += bad;
    return out;
}

void SwapBytePairs(std::string& bytes, std::ptrdiff_t count) {
    std::size_t n = bytes.size();
    if (count >= 0) n = std::min(n, static_cast<std::size_t>(count));
    for (std::size_t i = 0; i + 1 < n; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

std::size_t CountHighSingleBytes(std::string_view sjis) {
    std::size_t count = 0;
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = At(sjis, i);
        if (platform::Cp932CharLength(sjis, i) == 2) {
            i += 2;
            continue;
        }
        if (b >= 0x80) ++count;
        ++i;
    }
    return count;
}

namespace {

// The hub's table: which transform serves source -> target, into `out`. "Unchanged" copies
// the text; false means the conversion is not offered.
bool Convert(std::string_view text, TConvCode source, TConvCode target, std::string& out,
             TConvertCounts& counts, TJisSpelling spelling) {
    auto unchanged = [&] {
        out.assign(text);
        return true;
    };
    if (source < cvJIS || source == target || source == cvUnknown) return unchanged();
    const bool fromJis = source == cvJIS || source == cvJISAscii;
    switch (target) {
        case cvJIS:
        case cvJISAscii:
            if (fromJis) return unchanged();
            if (source == cvEUC) {
                EucToJisInto(text, target == cvJIS, out, &counts);
                return true;
            }
            if (source == cvSJIS) {
                SjisToJisInto(text, target == cvJIS, out, &counts);
                return true;
            }
            break;
        case cvEUC:
            if (fromJis) {
                JisToEucInto(text, out, &counts);
                return true;
            }
            if (source == cvSJIS) {
                SjisToEucInto(text, out, &counts);
                return true;
            }
            break;
        case cvSJIS:
            if (fromJis) {
                JisToSjisInto(text, out, &counts);
                return true;
            }
            if (source == cvEUC) {
                EucToSjisInto(text, out, &counts);
                return true;
            }
            if (source == cvUTF16LE || source == cvUTF16BE) {
                Utf16ToSjisInto(text, source == cvUTF16BE, out, counts);
                return true;
            }
            if (source == cvUTF8BOM || source == cvUTF8) {
                Utf8ToSjisInto(text, out, counts);
                return true;
            }
            if (source == cvUTF7) {
                out.clear();
                AppendCp932(Utf7ToWide(text), out, counts);
                return true;
            }
            break;
        case cvUTF16LE:
        case cvUTF16BE:
            if (source == cvSJIS) {
                SjisToUtf16Into(text, target == cvUTF16BE, out, counts, spelling);
                return true;
            }
            break;
        case cvUTF8BOM:
        case cvUTF8:
            if (source == cvSJIS) {
                SjisToUtf8Into(text, target == cvUTF8BOM, out, counts, spelling);
                return true;
            }
            break;
        case cvUTF7:
            if (source == cvSJIS) {
                out = WideToUtf7(DecodeCp932(text, counts, spelling), true);
                return true;
            }
            break;
        default:
            return unchanged();
    }
    out.clear();
    return false;
}

}  // namespace

bool ConvertTextInto(std::string_view text, TConvCode source, TConvCode target, std::string& out,
                     TConvertCounts& counts, TJisSpelling spelling) {
    counts = {};
    // Text that lies in `out` itself would move under the conversion's feet.
    const std::less<const char*> before;
    if (!before(text.data(), out.data()) && before(text.data(), out.data() + out.capacity())) {
        std::string converted;
        const bool ok = Convert(text, source, target, converted, counts, spelling);
        out = std::move(converted);
        return ok;
    }
    return Convert(text, source, target, out, counts, spelling);
}

bool ConvertToSjisInPlace(std::string& text, TConvCode source, TConvertCounts& counts) {
    counts = {};
    // Each of these writes a character no longer than it read, after reading it.
    char* const start = text.data();
    char* end = nullptr;
    switch (source) {
        case cvEUC:
            end = EucToSjis(text, start, &counts);
            break;
        case cvUTF8:
        case cvUTF8BOM:
            end = EncodeUtf8ToSjis(text, Utf8MarkLength(text), start, counts);
            break;
        case cvUTF16LE:
        case cvUTF16BE:
            end = EncodeUtf16ToSjis(text, source == cvUTF16BE, start, counts);
            break;
        default:
            return false;
    }
    text.resize(static_cast<std::size_t>(end - start));
    return true;
}

TConvertResult ConvertText(std::string_view text, TConvCode source, TConvCode target,
                           TJisSpelling spelling) {
    TConvertResult r;
    r.ok = ConvertTextInto(text, source, target, r.text, r.counts, spelling);
    return r;
}

TConvertResult ConvertForSave(std::string_view sjis, TCharCode code) {
    switch (code) {
        case ccRaw:
        case ccJIS:
        case ccJISAscii:
        case ccEUC:
            return ConvertText(sjis, cvSJIS, CharCodeToConvCode(code));
        default:
            return {true, std::string(sjis), {}};
    }
}

TConvertResult ConvertDetected(std::string_view text, TConvCode target) {
    if (target < cvJIS || target > cvSJIS) return {true, std::string(text), {}};
    const TConvCode detected = DetectConvCode(text);
    switch (detected) {
        case cvJIS:
        case cvJISAscii:
        case cvEUC:
        case cvSJIS:
            return ConvertText(text, detected, target);
        case cvUTF7:
            return {};  // no Japanese transform reads UTF-7
        default:
            return {true, std::string(text), {}};
    }
}

TLineBreakCode DetectLineBreak(std::string_view text) {
    const std::size_t i = text.find_first_of("\r\n");
    if (i == std::string_view::npos) return lbNone;
    if (text[i] == '\n') return lbLF;
    return i + 1 < text.size() && text[i + 1] == '\n' ? lbCRLF : lbCR;
}

std::string ReplaceLineBreaks(std::string_view text, TLineBreakCode source, TLineBreakCode target) {
    if (source == lbNone || source == target || target < lbCRLF || target > lbLF)
        return std::string(text);
    const std::string_view brk = target == lbCRLF ? "\r\n" : target == lbCR ? "\r" : "\n";
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    const std::size_t n = text.size();
    std::size_t from = 0;
    for (;;) {
        const std::size_t i = text.find_first_of("\r\n", from);
        if (i == std::string_view::npos) break;
        out.append(text, from, i - from);
        out += brk;
        from = (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? i + 2 : i + 1;
    }
    out.append(text, from, n - from);
    return out;
}

std::string ConvertLineBreaksTo(std::string_view text, TLineBreakCode target) {
    return ReplaceLineBreaks(text, DetectLineBreak(text), target);
}

}  // namespace tev::foundation
