// REFERENCE COPY of the conversion hub before it converted in one pass; see the header.
#include "foundation/EncodingConvertReference.h"

#include <algorithm>

#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"
#include "platform/core/Utf8.h"

namespace tev::foundation::reference {
namespace {

// The cast to unsigned matters where char is signed: callers compare the byte with 0x80 and shift
// it left, and a negative value would break both. The index is not checked, so callers test the
// length first.
inline std::uint8_t At(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}
// Adds one to the chosen counter, or does nothing when the caller passed no counts, so the legs
// need no null test of their own.
inline void Count(TConvertCounts* counts, std::size_t TConvertCounts::*field) {
    if (counts) ++(counts->*field);
}

// The codec's two string conversions as they stood, one table lookup per character.
std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* bad) {
    std::u16string out;
    std::size_t badCount = 0;
    const std::size_t len = sjis.size();
    for (std::size_t i = 0; i < len;) {
        const std::uint8_t b = At(sjis, i);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
        } else if (platform::Cp932IsLeadByte(b)) {
            // The length test comes first because At does not check its index. A lead byte without
            // a valid trail costs one mark and one byte only: in 8A 20 the space is read again as
            // a character of its own.
            if (i + 1 < len && platform::Cp932IsTrailByte(At(sjis, i + 1))) {
                char16_t u = platform::Cp932DecodeCode(
                    static_cast<std::uint16_t>((b << 8) | At(sjis, i + 1)));
                // A well-formed pair with no character behind it takes both bytes and counts as
                // one bad character, so the text after it stays aligned.
                if (u == 0xFFFF) {
                    u = platform::kCp932Unassigned;
                    ++badCount;
                }
                out += u;
                i += 2;
            } else {
                out += platform::kCp932Unassigned;
                ++badCount;
                ++i;
            }
        } else {
            out += platform::Cp932DecodeCode(b);
            ++i;
        }
    }
    // Overwrites the caller's value instead of adding to it; DecodeCp932 does the adding to the
    // running total.
    if (bad) *bad = badCount;
    return out;
}

std::string Utf16ToCp932(std::u16string_view text, std::size_t* unmappable, std::size_t* lossy) {
    std::string out;
    std::size_t missing = 0, oneWay = 0;
    const std::size_t len = text.size();
    auto high = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto low = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    for (std::size_t i = 0; i < len; ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        if (high(u) || low(u)) {
            // Stepping over the low half makes a pair one "?" and one count. Without the step the
            // low half would give a second "?" on the next round.
            if (high(u) && i + 1 < len && low(text[i + 1])) ++i;
            out += '?';
            ++missing;
            continue;
        }
        const std::uint16_t code = platform::Cp932EncodeUnit(u);
        if (code == 0xFFFF) {
            out += '?';
            ++missing;
            continue;
        }
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        // Decoding the code just written shows whether the way back leads to the same character.
        // "¥" (U+00A5) is written as 5C, which decodes to U+005C, so it counts as lossy although a
        // byte was found for it.
        if (platform::Cp932DecodeCode(code) != u) ++oneWay;
    }
    if (unmappable) *unmappable = missing;
    if (lossy) *lossy = oneWay;
    return out;
}

constexpr std::size_t kChunk = 1 << 16;

// Converts UTF-16 units to Shift-JIS, appending and counting.
void AppendCp932(std::u16string_view units, std::string& out, TConvertCounts* counts) {
    // The counts start at zero here and are then added to the caller's, so a text converted in
    // several chunks ends with the totals of them all.
    std::size_t unmappable = 0, lossy = 0;
    out += Utf16ToCp932(units, &unmappable, &lossy);
    if (counts) {
        counts->unmappable += unmappable;
        counts->lossy += lossy;
    }
}

std::u16string DecodeCp932(std::string_view sjis, TConvertCounts* counts) {
    std::size_t bad = 0;
    std::u16string units = Cp932ToUtf16(sjis, &bad);
    if (counts) counts->bad += bad;
    return units;
}

std::string Utf16ToSjis(std::string_view bytes, bool bigEndian, TConvertCounts* counts) {
    const std::size_t units = bytes.size() / 2;
    // The halving above drops an odd last byte, which is counted here as one bad character and
    // writes nothing.
    if (bytes.size() % 2 != 0) Count(counts, &TConvertCounts::bad);
    // Offset of the high byte within a unit; 1 - hi is the low one. Bytes 42 30 in little-endian
    // order give (30 << 8) | 42 = U+3042.
    const int hi = bigEndian ? 0 : 1;
    auto unitAt = [&](std::size_t k) {
        return static_cast<char16_t>((At(bytes, 2 * k + hi) << 8) | At(bytes, 2 * k + 1 - hi));
    };
    // Skips a single mark, read in the declared byte order. A second one stays in the text and is
    // converted like other units.
    std::size_t k = (units > 0 && unitAt(0) == 0xFEFF) ? 1 : 0;
    std::string out;
    out.reserve(units * 2);
    std::u16string buf;
    buf.reserve(kChunk);
    while (k < units) {
        // The chunk end limits where a character may start, not where it ends: the look-ahead
        // below tests against units, so a pair lying across the boundary is still taken whole and
        // buf may hold one unit more than kChunk.
        const std::size_t end = std::min(units, k + kChunk);
        buf.clear();
        for (; k < end; ++k) {
            const char16_t u = unitAt(k);
            const bool high = u >= 0xD800 && u <= 0xDBFF;
            // A pair stays together, so that it counts as one character; a lone surrogate is
            // no character of the file at all.
            if (high && k + 1 < units && unitAt(k + 1) >= 0xDC00 && unitAt(k + 1) <= 0xDFFF) {
                buf += u;
                buf += unitAt(++k);
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                // The "?" goes in before the Shift-JIS step sees the surrogate. Left in place, it
                // would be counted there as unmappable instead of bad.
                buf += u'?';
                Count(counts, &TConvertCounts::bad);
            } else {
                buf += u;
            }
        }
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

// The counts come by reference so that they are read after the conversion in the first argument
// has filled them. Taken by value, they could be copied before it ran, as the order of arguments
// is not fixed.
TConvertResult Done(std::string text, const TConvertCounts& counts) {
    return {true, std::move(text), counts};
}

}  // namespace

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
            // The loop relies on this call to move pos forward, for bad bytes too, as nothing else
            // does so on this path.
            const char32_t ch = platform::DecodeUtf8Char(utf8, pos);
            // Above U+FFFF two units are written, which is why buf has room beyond kChunk. U+1F600
            // gives D7C0 + 7D = D83D and DC00 | 200 = DE00.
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
    // A UTF-16 unit takes at most three bytes in UTF-8, so the buffer is large enough before the
    // loop, and the resize cuts off what was not used.
    std::string out(units.size() * 3, '\0');
    char* p = out.data();
    for (char16_t u : units)
        if (!DropsInMode(u, mode)) p = platform::PutUtf8(p, u);
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

TConvertResult ConvertText(std::string_view text, TConvCode source, TConvCode target) {
    const TConvertResult unchanged{true, std::string(text), {}};
    if (source < cvJIS || source == target || source == cvUnknown) return unchanged;
    const bool fromJis = source == cvJIS || source == cvJISAscii;
    TConvertCounts counts;
    switch (target) {
        case cvJIS:
        case cvJISAscii:
            if (fromJis) return unchanged;
            if (source == cvEUC) return Done(EucTextToJis(text, target == cvJIS, &counts), counts);
            if (source == cvSJIS)
                return Done(SjisTextToJis(text, target == cvJIS, &counts), counts);
            break;
        case cvEUC:
            if (fromJis) return Done(JisTextToEuc(text, &counts), counts);
            if (source == cvSJIS) return Done(SjisTextToEuc(text, &counts), counts);
            break;
        // Shift-JIS is the meeting point: the Unicode sources convert to it alone, so going from
        // UTF-8 to EUC takes two calls.
        case cvSJIS:
            if (fromJis) return Done(JisTextToSjis(text, &counts), counts);
            if (source == cvEUC) return Done(EucTextToSjis(text, &counts), counts);
            if (source == cvUTF16LE || source == cvUTF16BE)
                return Done(Utf16ToSjis(text, source == cvUTF16BE, &counts), counts);
            // The qualifier is needed: the counts argument belongs to the outer namespace, so
            // lookup would also find the hub's own function of this name and the call would be
            // ambiguous.
            if (source == cvUTF8BOM || source == cvUTF8)
                return Done(reference::Utf8ToSjis(text, &counts), counts);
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
                return Done("\xEF\xBB\xBF" + reference::SjisToUtf8(text, 0, &counts), counts);
            break;
        case cvUTF8:
            if (source == cvSJIS) return Done(reference::SjisToUtf8(text, 0, &counts), counts);
            break;
        case cvUTF7:
            if (source == cvSJIS) {
                return Done(WideToUtf7(DecodeCp932(text, &counts), true), counts);
            }
            break;
        default:
            return unchanged;
    }
    // Reached by the breaks above, for a target the hub knows but cannot reach from this source.
    // The result is empty, whereas an unlisted target gets its text back.
    return {};
}

}  // namespace tev::foundation::reference
