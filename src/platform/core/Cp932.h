#pragma once
// The one code page 932 (Windows Shift-JIS) converter of the program. Files, the
// clipboard, painting and the input method all convert through it, so that a character
// maps the same way everywhere.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tev::platform {

// Decoded form of a byte or pair that code page 932 does not assign.
inline constexpr char16_t kCp932Unassigned = u'\u30FB';

// Lead bytes lie in two ranges, trail bytes in two others.
struct TCp932ByteRange {
    std::uint8_t lo, hi;
    constexpr bool Has(std::uint8_t b) const { return b >= lo && b <= hi; }
};
inline constexpr TCp932ByteRange kCp932LeadRanges[2] = {{0x81, 0x9F}, {0xE0, 0xFC}};
inline constexpr TCp932ByteRange kCp932TrailRanges[2] = {{0x40, 0x7E}, {0x80, 0xFC}};

constexpr bool Cp932IsLeadByte(std::uint8_t b) {
    return kCp932LeadRanges[0].Has(b) || kCp932LeadRanges[1].Has(b);
}
constexpr bool Cp932IsTrailByte(std::uint8_t b) {
    return kCp932TrailRanges[0].Has(b) || kCp932TrailRanges[1].Has(b);
}

// The length (1 or 2) of the character at `index`: a lead byte pairs only with a valid
// trail byte after it, so a lead byte at the end or before an invalid trail byte, and the
// single bytes FD-FF, are characters of one byte. Every walk over Shift-JIS text of the
// program (conversion, painting, the caret, searching, colouring) steps by this rule.
inline std::size_t Cp932CharLength(std::string_view text, std::size_t index) {
    return index + 1 < text.size() && Cp932IsLeadByte(static_cast<std::uint8_t>(text[index])) &&
                   Cp932IsTrailByte(static_cast<std::uint8_t>(text[index + 1]))
               ? 2
               : 1;
}

// Cp932CharLength's rule for sixteen positions at once, for loops over long texts. For the
// bytes s[0..15] (s[16] is read too): bit k of `pairs` is set when byte k is a lead byte
// followed by a trail byte (a character starting there has two bytes), bit k of `leads`
// when byte k is a lead byte, bit k of `high` when it is 80 or above.
struct TCp932Classes {
    std::uint32_t pairs, leads, high;
};
inline TCp932Classes Cp932Classify16(const unsigned char* s) {
#if defined(__SSE2__)
    auto in = [](__m128i v, TCp932ByteRange r) {
        const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(r.lo)));
        return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(r.hi - r.lo))), x);
    };
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1));
    const __m128i lead = _mm_or_si128(in(b, kCp932LeadRanges[0]), in(b, kCp932LeadRanges[1]));
    const __m128i trail =
        _mm_or_si128(in(next, kCp932TrailRanges[0]), in(next, kCp932TrailRanges[1]));
    const auto leads = static_cast<std::uint32_t>(_mm_movemask_epi8(lead));
    return {leads & static_cast<std::uint32_t>(_mm_movemask_epi8(trail)), leads,
            static_cast<std::uint32_t>(_mm_movemask_epi8(b))};
#else
    TCp932Classes c{0, 0, 0};
    for (int k = 0; k < 16; ++k) {
        const std::uint32_t lead = Cp932IsLeadByte(s[k]);
        c.leads |= lead << k;
        c.pairs |= (lead & static_cast<std::uint32_t>(Cp932IsTrailByte(s[k + 1]))) << k;
        c.high |= static_cast<std::uint32_t>(s[k] >= 0x80) << k;
    }
    return c;
#endif
}

// The number of characters of `text` by Cp932CharLength's rule, found sixty-four bytes at a
// time (a converter sizes its output with it).
std::size_t Cp932CharCount(std::string_view text);

// True when a character begins at `index` (also at and past the end). Walks back only over
// the run of lead-range bytes just before `index`: the byte before that run cannot begin a
// pair, so a boundary lies after it, and the run's bytes pair off from there.
inline bool Cp932IsCharStart(std::string_view text, std::size_t index) {
    if (index == 0 || index >= text.size()) return true;
    if (!Cp932IsTrailByte(static_cast<std::uint8_t>(text[index]))) return true;
    std::size_t run = 0;
    while (run < index && Cp932IsLeadByte(static_cast<std::uint8_t>(text[index - run - 1]))) ++run;
    return run % 2 == 0;
}

// The start of the character that holds byte `index`.
inline std::size_t Cp932CharStart(std::string_view text, std::size_t index) {
    return Cp932IsCharStart(text, index) ? index : index - 1;
}

// The seven characters that code page 932 and the JIS X 0208 table give different code
// points: the Shift-JIS code of each, the unit the code page decodes it to and the unit of
// the JIS table, which glibc's EUC-JP and Shift_JIS converters (and so most Japanese text
// converted on Linux) use. The codec decodes to the code page's unit and encodes both.
struct TCp932JisTwin {
    std::uint16_t code;
    char16_t codePage;
    char16_t jisTable;
};
inline constexpr TCp932JisTwin kCp932JisTwins[] = {
    {0x8160, u'\uFF5E', u'\u301C'},  // 〜
    {0x8161, u'\u2225', u'\u2016'},  // ‖
    {0x817C, u'\uFF0D', u'\u2212'},  // −
    {0x8191, u'\uFFE0', u'\u00A2'},  // ¢
    {0x8192, u'\uFFE1', u'\u00A3'},  // £
    {0x81CA, u'\uFFE2', u'\u00AC'},  // ¬
    {0x815C, u'\u2015', u'\u2014'},  // ―
};
inline constexpr std::size_t kCp932JisTwinCount = std::size(kCp932JisTwins);

// How a text spells the twins: bit k stands for kCp932JisTwins[k].
using TJisSpelling = std::uint8_t;

// The unit a text that spells the twins of `jisTable` the JIS-table way holds for the
// decoded unit `u`: the twin's JIS-table unit, or `u` itself.
constexpr char16_t Cp932Respell(char16_t u, TJisSpelling jisTable) {
    for (std::size_t k = 0; k < kCp932JisTwinCount; ++k)
        if (u == kCp932JisTwins[k].codePage && ((jisTable >> k) & 1))
            return kCp932JisTwins[k].jisTable;
    return u;
}

// The forms in which a text from outside (pasted, dropped) brought the twins: bit k of
// `jisTable` when twin k came in its JIS-table form, of `codePage` when in the code page's,
// and of `jisTableFirst` when the first of twin k in the text was in the JIS-table form.
struct TJisTwinsMet {
    TJisSpelling jisTable = 0, codePage = 0, jisTableFirst = 0;
    TJisSpelling Met() const { return jisTable | codePage; }
    bool operator==(const TJisTwinsMet&) const = default;
};

// The twins' forms in `text`, unit by unit.
TJisTwinsMet Cp932TwinsMet(std::u16string_view text);

// The twins of `twins` whose code a Shift-JIS text holds (at a character start).
TJisSpelling Cp932TwinsHeld(std::string_view sjis, TJisSpelling twins);

// The codec's tables, constant data made at build time, for loops that convert many
// characters and cannot afford a call per character. Each is indexed by a 16-bit value:
// - decode[code]: what Cp932DecodeCode gives;
// - encode[unit]: what Cp932EncodeUnit gives;
// - oneWay: bit `unit` set when the unit has a code that decodes to another unit (the
//   "best fit" forms, counted as lossy);
// - written[unit]: what an encoder writes for the unit, in one word: the bytes in bits
//   0-15 (the first in the low byte), their count in bits 30-31, kWrittenOneWay for a
//   one-way form and kWrittenNone for a unit without a form (written as one "?");
//   surrogates count as without a form. A one-way form also has the bit kWrittenTwinShift
//   + k when it is the JIS-table unit of twin k, else kWrittenOtherOneWay; no other unit
//   has any of those bits, so that the words of a text or-ed together tell which it met.
struct TCp932Tables {
    const char16_t* decode;
    const std::uint16_t* encode;
    const std::uint64_t* oneWay;
    const std::uint32_t* written;
    bool IsOneWay(char16_t unit) const { return (oneWay[unit >> 6] >> (unit & 63)) & 1; }
};
inline constexpr std::uint32_t kWrittenOneWay = 1u << 16;
inline constexpr std::uint32_t kWrittenNone = 1u << 17;
inline constexpr int kWrittenTwinShift = 18;
inline constexpr std::uint32_t kWrittenOtherOneWay = 1u << 25;
inline constexpr int kWrittenCountShift = 30;
const TCp932Tables& Cp932Tables();
inline constexpr std::uint16_t kCp932NoCode = 0xFFFF;

inline bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
inline bool IsSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

// The decoding walk of the codec, for converters that write straight into their output:
// hands on what Cp932ToUtf16 decodes from `sjis`, ascii16(bytes) for sixteen ASCII bytes at
// once and unit(u) for every other character (an unassigned pair or a lead byte without
// its trail byte as kCp932Unassigned); returns how many of those bad characters it met.
// The characters of each sixteen bytes are found from their classes at once, and a unit
// is looked up without a branch on the character's length, so that no character waits
// for the byte tests of the one before it.
template <class Ascii16, class Unit>
std::size_t Cp932Decode(std::string_view sjis, Ascii16&& ascii16, Unit&& unit) {
    const char16_t* const decode = Cp932Tables().decode;
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    std::size_t bad = 0, i = 0;
    // The unit of the character at `i` whose first byte is (a lead byte) `lead` and which
    // is a pair or not: the pair's code, or that code shifted down to its first byte.
    auto decodeAt = [&](std::size_t at, std::uint32_t lead, std::uint32_t pair) {
        const std::uint32_t both = (s[at] << 8) | s[at + 1];
        const char16_t u = decode[both >> ((pair ^ 1) << 3)];
        const std::uint32_t unassigned = (u == kCp932NoCode) & lead;
        bad += unassigned;
        return unassigned ? kCp932Unassigned : u;
    };
    while (i + 17 <= n) {
        const TCp932Classes c = Cp932Classify16(s + i);
        if (c.high == 0) {
            ascii16(s + i);
            i += 16;
            continue;
        }
        unsigned k = 0;
        do {
            const std::uint32_t pair = (c.pairs >> k) & 1;
            unit(decodeAt(i + k, (c.leads >> k) & 1, pair));
            k += 1 + pair;
        } while (k < 16);
        i += k;
    }
    for (; i + 1 < n;) {
        const std::uint32_t lead = Cp932IsLeadByte(s[i]);
        const std::uint32_t pair = lead & static_cast<std::uint32_t>(Cp932IsTrailByte(s[i + 1]));
        unit(decodeAt(i, lead, pair));
        i += 1 + pair;
    }
    if (i < n) {
        const bool lead = Cp932IsLeadByte(s[i]);
        bad += lead;
        unit(lead ? kCp932Unassigned : decode[s[i]]);
    }
    return bad;
}

// The encoding side for converters that write straight into their output: Put writes a
// unit that is no surrogate as its one or two bytes, or "?" when it has no form, counting
// the characters without a form (`unmappable`) and those written in a one-way form
// (`lossy`, such as U+00A5 as "\\" or a twin's JIS-table unit as the twin's code), and
// noting which one-way forms it met; it needs room for two bytes at `p` whatever it writes.
// Unmappable writes the "?" of a character known to have none (a supplementary character).
class TCp932Encoder {
public:
    char* Put(char16_t u, char* p) {
        const std::uint32_t w = written_[u];
        // Two bytes always, without a branch on how many count; the count moves on.
        p[0] = static_cast<char>(w);
        p[1] = static_cast<char>(w >> 8);
        lossy += (w >> 16) & 1;
        unmappable += (w >> 17) & 1;
        // One instruction: the loops that load files run through here for every character.
        met_ |= w;
        return p + (w >> kWrittenCountShift);
    }
    char* Unmappable(char* p) {
        ++unmappable;
        *p++ = '?';
        return p;
    }
    // The twins met in their JIS-table form; whether any other one-way form was met.
    TJisSpelling JisTableSpelt() const {
        return static_cast<TJisSpelling>((met_ >> kWrittenTwinShift) & 0x7F);
    }
    bool MetOtherOneWay() const { return (met_ & kWrittenOtherOneWay) != 0; }

    std::size_t unmappable = 0, lossy = 0;

private:
    const std::uint32_t* const written_ = Cp932Tables().written;
    std::uint32_t met_ = 0;
};

// The UTF-16 unit of a single byte (code < 0x100) or a double-byte code (lead * 256 +
// trail); 0xFFFF when code page 932 does not assign it.
char16_t Cp932DecodeCode(std::uint16_t code);

// The preferred code page 932 code of a UTF-16 unit (single byte below 0x100, else lead *
// 256 + trail), including the one-way "best fit" forms such as U+00A5 -> 5C; 0xFFFF when
// there is none. U+0000 gives 0.
std::uint16_t Cp932EncodeUnit(char16_t unit);

// True when the unit has a code page 932 form that decodes back to it.
bool Cp932RoundTrips(char16_t unit);

// Shift-JIS bytes to UTF-16. An unassigned pair, a lead byte without a valid trail byte
// and a lead byte at the end decode to kCp932Unassigned; an invalid trail byte is then
// decoded on its own. `bad` counts those.
std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* bad = nullptr);
// The same, with the twins of `spelling` in their JIS-table form: the characters a document
// of that spelling holds.
std::u16string Cp932ToUtf16Spelt(std::string_view sjis, TJisSpelling spelling,
                                 std::size_t* bad = nullptr);

// UTF-16 to Shift-JIS. A code point without a form (a surrogate pair counts as one) becomes
// one "?"; `unmappable` counts them. One-way forms (U+00A5 -> 5C, a twin's JIS-table unit)
// are written and counted in `lossy` because they do not decode back to the same character.
std::string Utf16ToCp932(std::u16string_view text, std::size_t* unmappable = nullptr,
                         std::size_t* lossy = nullptr);
// The same, appending to `out` and counting in `encoder`.
void Utf16ToCp932(std::u16string_view text, TCp932Encoder& encoder, std::string& out);

// A kana (hiragana or katakana) followed by U+3099 or U+309A, the combining voiced and
// semi-voiced sound marks, as the one composed kana code page 932 holds ("か" + U+3099 is
// "が"); 0 when the two do not compose or the composed kana has no form.
char16_t Cp932ComposeKana(char16_t kana, char16_t mark);

// UTF-16 to Shift-JIS for text that comes from outside (typed, committed by the input
// method, pasted, dropped): the one mapping of such text. A kana with a combining sound
// mark is written as its composed kana (nothing else is normalised: a compatibility
// ideograph keeps its own code), a twin's JIS-table unit as the twin's code, other one-way
// forms as their code too (U+00A5 as "\\", setting `otherOneWay`), and a character without
// a form is left out rather than written as "?", counted in `refused`.
std::string Utf16ToCp932Holding(std::u16string_view text, std::size_t* refused = nullptr,
                                bool* otherOneWay = nullptr);

// The desktop's text (Unicode with LF line breaks) as Shift-JIS, as pasted text goes in: the
// text ends at its first zero unit, a LF without a CR before it gets one, and the rest is
// taken as Utf16ToCp932Holding takes it (`refused` counts what was left out); `twins`
// receives the forms in which the twins came. A long text is converted on several threads,
// in pieces of about `pieceSize` units cut after line breaks, so that no pair, no CR LF and
// no kana with its sound mark is cut, and joined in order.
std::string DesktopTextToCp932(std::u16string_view text, std::size_t* refused = nullptr,
                               TJisTwinsMet* twins = nullptr, std::size_t pieceSize = 1 << 20);

// DesktopTextToCp932 of a text handed over in pieces, each ending after a line break (the
// last excepted) and the whole ending before its first zero unit: `piece(k, sink)` hands
// piece k in UTF-16 to `sink`, and may be asked for a piece again; `rooms[k]` is the most
// bytes piece k may come to (one that may come to more still converts, at a higher cost).
// The pieces go on several threads at once.
using TDesktopPiece = std::function<void(int, const std::function<void(std::u16string_view)>&)>;
std::string DesktopPiecesToCp932(int count, const TDesktopPiece& piece,
                                 const std::vector<std::size_t>& rooms,
                                 std::size_t* refused = nullptr, TJisTwinsMet* twins = nullptr);
// `text` cut as DesktopTextToCp932 cuts it, for bytes of which CR and LF are line breaks.
std::vector<std::string_view> CutAfterLineBreaks(std::string_view text, std::size_t pieceSize);

// Shift-JIS text as the desktop's UTF-8 text, in one pass into `out` (room for three bytes
// for each byte of `sjis`): the CR of each CR LF is left out, the twins of `spelling` are
// written in their JIS-table form, and everything else is decoded as Cp932ToUtf16 decodes
// it. Gives the end of what it wrote.
char* Cp932ToDesktopUtf8(std::string_view sjis, TJisSpelling spelling, char* out);
// How many bytes Cp932ToDesktopUtf8 writes for `sjis`.
std::size_t Cp932DesktopUtf8Length(std::string_view sjis, TJisSpelling spelling);

// True when some character of `text` has no code page 932 form that decodes back to it.
bool Cp932HasUnmappable(std::u16string_view text);

}  // namespace tev::platform
