#include "foundation/EncodingConvert.h"

#include <algorithm>
#include <array>

#include "foundation/EncodingDetect.h"
#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"
#include "platform/core/Utf8.h"

namespace tev::foundation {
namespace {

using platform::Cp932IsLeadByte;
using platform::Cp932IsTrailByte;

inline std::uint8_t At(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}
inline bool InRange(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) {
    return b >= lo && b <= hi;
}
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

constexpr std::size_t kChunk = 1 << 16;

// Converts UTF-16 units to Shift-JIS, appending and counting.
void AppendCp932(std::u16string_view units, std::string& out, TConvertCounts* counts) {
    std::size_t unmappable = 0, lossy = 0;
    out += platform::Utf16ToCp932(units, &unmappable, &lossy);
    if (counts) {
        counts->unmappable += unmappable;
        counts->lossy += lossy;
    }
}

std::u16string DecodeCp932(std::string_view sjis, TConvertCounts* counts) {
    std::size_t bad = 0;
    std::u16string units = platform::Cp932ToUtf16(sjis, &bad);
    if (counts) counts->bad += bad;
    return units;
}

std::string Utf16ToSjis(std::string_view bytes, bool bigEndian, TConvertCounts* counts) {
    const std::size_t units = bytes.size() / 2;
    if (bytes.size() % 2 != 0) Count(counts, &TConvertCounts::bad);
    const int hi = bigEndian ? 0 : 1;
    auto unitAt = [&](std::size_t k) {
        return static_cast<char16_t>((At(bytes, 2 * k + hi) << 8) | At(bytes, 2 * k + 1 - hi));
    };
    std::size_t k = (units > 0 && unitAt(0) == 0xFEFF) ? 1 : 0;
    std::string out;
    out.reserve(units * 2);
    std::u16string buf;
    buf.reserve(kChunk);
    while (k < units) {
        const std::size_t end = std::min(units, k + kChunk);
        buf.clear();
        for (; k < end; ++k) buf += unitAt(k);
        // Keep a surrogate pair together so that it counts as one character.
        if (k < units && buf.back() >= 0xD800 && buf.back() <= 0xDBFF) buf += unitAt(k++);
        AppendCp932(buf, out, counts);
    }
    return out;
}

std::string SjisToUtf16(std::string_view sjis, bool bigEndian, TConvertCounts* counts) {
    const std::u16string units = DecodeCp932(sjis, counts);
    std::string out(2 + units.size() * 2, '\0');
    char* p = out.data();
    *p++ = bigEndian ? '\xFE' : '\xFF';
    *p++ = bigEndian ? '\xFF' : '\xFE';
    for (char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        *p++ = bigEndian ? hi : lo;
        *p++ = bigEndian ? lo : hi;
    }
    return out;
}

bool DropsInMode(char32_t ch, int mode) {
    return (mode == 1 && ch == '\n') || (mode == 2 && ch == '\r');
}

TConvertResult Done(std::string text, const TConvertCounts& counts) {
    return {true, std::move(text), counts};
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
    std::string out;
    TConvertCounts* counts;
    void Byte(std::uint8_t b) { out += static_cast<char>(b); }
    void Question(std::size_t TConvertCounts::*field) {
        out += '?';
        Count(counts, field);
    }
    void Bad() { Question(&TConvertCounts::bad); }
};

template <class Sink>
std::string ReadJis(std::string_view text, TConvertCounts* counts) {
    Sink sink{{{}, counts}};
    sink.out.reserve(text.size());
    WalkJis(text, sink);
    return std::move(sink.out);
}

}  // namespace

std::string JisTextToEuc(std::string_view text, TConvertCounts* counts) {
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
    return ReadJis<Sink>(text, counts);
}

std::string JisTextToSjis(std::string_view text, TConvertCounts* counts) {
    struct Sink : JisSinkBase {
        void Kana(std::uint8_t k) { out += static_cast<char>(k); }
        void Pair(std::uint8_t a, std::uint8_t b) { JisToSjisPair(a, b, out); }
        // JIS X 0212 has no Shift-JIS form.
        void Pair0212(std::uint8_t, std::uint8_t) { Question(&TConvertCounts::unmappable); }
    };
    return ReadJis<Sink>(text, counts);
}

std::string EucTextToSjis(std::string_view text, TConvertCounts* counts) {
    const std::size_t n = text.size();
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = At(text, i);
        if (b < 0x80 || b == 0x80 || b == 0xFF) {
            out += static_cast<char>(b);
            ++i;
        } else if (b == 0x8E && i + 1 < n && IsHalfKana(At(text, i + 1))) {
            out += text[i + 1];
            i += 2;
        } else if (b == 0x8F && i + 2 < n && IsEucByte(At(text, i + 1)) &&
                   IsEucByte(At(text, i + 2))) {
            out += '?';  // JIS X 0212 has no Shift-JIS form
            Count(counts, &TConvertCounts::unmappable);
            i += 3;
        } else if (IsEucByte(b) && i + 1 < n && IsEucByte(At(text, i + 1))) {
            JisToSjisPair(b & 0x7F, At(text, i + 1) & 0x7F, out);
            i += 2;
        } else {
            out += '?';
            Count(counts, &TConvertCounts::bad);
            ++i;
        }
    }
    return out;
}

std::string SjisTextToEuc(std::string_view text, TConvertCounts* counts) {
    const std::size_t n = text.size();
    std::string out;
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
    return out;
}

namespace {

// Writes JIS text: escapes into and out of two-byte runs as the pieces demand.
class JisWriter {
public:
    JisWriter(std::size_t size, bool endWithJ) : leave_(endWithJ ? "\x1B(J" : "\x1B(B") {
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
    std::string Finish() {
        LeaveRun();
        return std::move(out_);
    }

private:
    void LeaveRun() {
        if (inRun_) out_ += leave_;
        inRun_ = false;
    }
    std::string out_;
    std::string_view leave_;
    bool inRun_ = false;
};

}  // namespace

std::string EucTextToJis(std::string_view text, bool endWithJ, TConvertCounts* counts) {
    const std::size_t n = text.size();
    JisWriter w(n, endWithJ);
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
    return w.Finish();
}

std::string SjisTextToJis(std::string_view text, bool endWithJ, TConvertCounts* counts) {
    const std::size_t n = text.size();
    JisWriter w(n, endWithJ);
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
    return w.Finish();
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
    const std::size_t n = utf8.size();
    std::size_t pos = utf8.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::string out;
    out.reserve(n);
    // Decoded a chunk at a time; a chunk ends on a whole character, so a surrogate pair that
    // stands for one stays together.
    std::u16string buf(kChunk + 2, u'\0');
    while (pos < n) {
        char16_t* p = buf.data();
        char16_t* const end = p + kChunk;
        while (pos < n && p < end) {
            const std::uint8_t b = At(utf8, pos);
            if (b < 0x80) {
                *p++ = b;
                ++pos;
                continue;
            }
            const char32_t ch = Utf8DecodeChar(utf8, pos);
            if (ch == kUtf8Invalid) {
                *p++ = u'?';
                Count(counts, &TConvertCounts::bad);
            } else if (ch >= 0x10000) {
                *p++ = static_cast<char16_t>(0xD7C0 + (ch >> 10));
                *p++ = static_cast<char16_t>(0xDC00 | (ch & 0x3FF));
            } else {
                *p++ = static_cast<char16_t>(ch);
            }
        }
        AppendCp932(std::u16string_view(buf.data(), static_cast<std::size_t>(p - buf.data())), out,
                    counts);
    }
    return out;
}

std::string SjisToUtf8(std::string_view sjis, int mode, TConvertCounts* counts) {
    const std::u16string units = DecodeCp932(sjis, counts);
    std::string out(units.size() * 3, '\0');
    char* p = out.data();
    for (char16_t u : units)
        if (!DropsInMode(u, mode)) p = platform::PutUtf8(p, u);
    out.resize(static_cast<std::size_t>(p - out.data()));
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

TConvertResult ConvertText(std::string_view text, TConvCode source, TConvCode target) {
    // Made only when it is the answer: a copy of a large text up front would double its cost.
    const auto unchanged = [text] { return TConvertResult{true, std::string(text), {}}; };
    if (source < cvJIS || source == target || source == cvUnknown) return unchanged();
    const bool fromJis = source == cvJIS || source == cvJISAscii;
    TConvertCounts counts;
    switch (target) {
        case cvJIS:
        case cvJISAscii:
            if (fromJis) return unchanged();
            if (source == cvEUC) return Done(EucTextToJis(text, target == cvJIS, &counts), counts);
            if (source == cvSJIS)
                return Done(SjisTextToJis(text, target == cvJIS, &counts), counts);
            break;
        case cvEUC:
            if (fromJis) return Done(JisTextToEuc(text, &counts), counts);
            if (source == cvSJIS) return Done(SjisTextToEuc(text, &counts), counts);
            break;
        case cvSJIS:
            if (fromJis) return Done(JisTextToSjis(text, &counts), counts);
            if (source == cvEUC) return Done(EucTextToSjis(text, &counts), counts);
            if (source == cvUTF16LE || source == cvUTF16BE)
                return Done(Utf16ToSjis(text, source == cvUTF16BE, &counts), counts);
            if (source == cvUTF8BOM || source == cvUTF8)
                return Done(Utf8ToSjis(text, &counts), counts);
            if (source == cvUTF7) {
                std::string out;
                AppendCp932(Utf7ToWide(text), out, &counts);
                return Done(std::move(out), counts);
            }
            break;
        case cvUTF16LE:
        case cvUTF16BE:
            if (source == cvSJIS)
                return Done(SjisToUtf16(text, target == cvUTF16BE, &counts), counts);
            break;
        case cvUTF8BOM:
            if (source == cvSJIS)
                return Done("\xEF\xBB\xBF" + SjisToUtf8(text, 0, &counts), counts);
            break;
        case cvUTF8:
            if (source == cvSJIS) return Done(SjisToUtf8(text, 0, &counts), counts);
            break;
        case cvUTF7:
            if (source == cvSJIS) {
                return Done(WideToUtf7(DecodeCp932(text, &counts), true), counts);
            }
            break;
        default:
            return unchanged();
    }
    return {};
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
    const auto unchanged = [text] { return TConvertResult{true, std::string(text), {}}; };
    if (target < cvJIS || target > cvSJIS) return unchanged();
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
            return unchanged();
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
