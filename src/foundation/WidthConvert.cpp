/*
 * Converts Shift-JIS text between full and half width, letter cases and kana, by two routes. The
 * table route walks the bytes and swaps one-byte characters for two-byte ones, or back, through a
 * pair of parallel tables. The LCMap functions instead decode the text to UTF-16 units, hand each
 * unit and its successor to a mapping callback and encode the answer, falling back to the original
 * bytes where that fails. ConvertZenHan picks the conversion by its kind number. The full-width
 * tables are built on first use and kept in static strings, so the views handed out stay valid.
 */
#include "foundation/WidthConvert.h"

#include <cstdint>
#include <vector>

#include "foundation/KanaConvert.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

namespace tev::foundation {
namespace {

using platform::Cp932DecodeCode;
using platform::Cp932EncodeUnit;
using platform::Cp932RoundTrips;

// Both ends of a run belong to it, and the runs are joined in the order given, which has to be the
// order of the matching half-width table. The counter is wider than the 16-bit codes, so it cannot
// wrap round at the end of a run.
std::string BuildFullTable(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> runs) {
    std::string t;
    for (auto [first, last] : runs)
        for (unsigned c = first; c <= last; ++c)
            t += CodeToSjisString(static_cast<std::uint16_t>(c));
    return t;
}

// --- locale mappings ---

constexpr char16_t kNoUnit = 0xFFFF;

struct Char {
    char16_t unit;  // kNoUnit when code page 932 does not assign the bytes
    // A view into the decoded text, which therefore has to outlive the Char.
    std::string_view bytes;
};

std::vector<Char> Decode(std::string_view text) {
    std::vector<Char> chars;
    chars.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = platform::Cp932CharLength(text, i);
        // The cast keeps a one-byte code below 0x100: where char is signed, byte 0xB1 would
        // otherwise widen to 0xFFB1.
        const std::uint16_t code =
            len == 2 ? SjisStringToCode(text.substr(i, 2)) : static_cast<std::uint8_t>(text[i]);
        chars.push_back({Cp932DecodeCode(code), text.substr(i, len)});
        i += len;
    }
    return chars;
}

// Appends the Shift-JIS form of `mapped` when every unit of it has one that decodes back;
// false (and nothing appended) otherwise.
bool AppendEncoded(std::string& out, std::u16string_view mapped) {
    // Collected apart from `out`, so that a failure on the second unit does not leave the first
    // one behind.
    std::string bytes;
    for (char16_t u : mapped) {
        if (u == kNoUnit || !Cp932RoundTrips(u)) return false;
        const std::uint16_t code = Cp932EncodeUnit(u);
        // A code above 0xFF is a double-byte character, written lead byte first.
        if (code > 0xFF) bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
    }
    out += bytes;
    return true;
}

// Maps character by character. `map` gets the character and the next unit (kNoUnit at the
// end) and returns the mapped units and how many characters it used (1 or 2).
template <typename Map>
std::string MapChars(std::string_view text, Map map) {
    const std::vector<Char> chars = Decode(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < chars.size();) {
        const char16_t next = i + 1 < chars.size() ? chars[i + 1].unit : kNoUnit;
        // The callback raises this to 2 only when it has merged the next character into its
        // result.
        std::size_t used = 1;
        std::u16string mapped;
        if (chars[i].unit != kNoUnit) mapped = map(chars[i].unit, next, used);
        // An unchanged unit is copied as bytes, not encoded again, because code page 932 has
        // several codes for some characters and encoding could pick another one.
        if (chars[i].unit == kNoUnit || mapped == std::u16string(1, chars[i].unit) ||
            !AppendEncoded(out, mapped)) {
            // A mapping that could not be encoded may have claimed the next character too; that
            // one must still get its own turn.
            used = 1;
            out += chars[i].bytes;
        }
        i += used;
    }
    return out;
}

// The full-width forms of the half-width katakana block U+FF61-U+FF9F, in order.
constexpr std::u16string_view kHalfKanaFull =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘ"
    u"ホマミムメモヤユヨラリルレロワン゛゜";
// These are the last two entries of the table above, at offsets 61 and 62.
constexpr char16_t kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;

// The plain kana カ-ト and ハ-ホ that have a half-width form; their voiced forms are one
// above them, the semi-voiced forms of ハ-ホ two above.
bool FullTakesVoiced(char16_t c) {
    // The range also spans voiced kana such as ガ; the table lookup drops them, as they have no
    // half-width form of their own. ッ does have one, so it is excluded by name: one above it is ツ,
    // not a voiced form.
    return ((c >= u'カ' && c <= u'ト' && c != u'ッ') || (c >= u'ハ' && c <= u'ホ')) &&
           kHalfKanaFull.find(c) != std::u16string_view::npos;
}
bool IsVoicedForm(char16_t c) {
    return FullTakesVoiced(static_cast<char16_t>(c - 1));
}
bool IsSemiVoicedForm(char16_t c) {
    // From ハ on, the kana come in threes of plain, voiced and semi-voiced. ポ is 14 above ハ, and 14
    // % 3 is 2, so it counts.
    return c >= u'ハ' + 2 && c <= u'ホ' + 2 && (c - u'ハ') % 3 == 2;
}

char16_t HalfOfFull(char16_t c) {
    const std::size_t i = kHalfKanaFull.find(c);
    // 0 stands for no half-width form. ー is at offset 15 of the table and so gives 0xFF70.
    return i == std::u16string_view::npos ? 0 : static_cast<char16_t>(0xFF61 + i);
}

std::u16string FullWidthOf(char16_t c, char16_t next, std::size_t& used) {
    // The space needs its own case, since adding 0xFEE0 would give 0xFF00 and not the ideographic
    // space.
    if (c == u' ') return u"\u3000";
    if (c >= 0x21 && c <= 0x7E) return std::u16string(1, static_cast<char16_t>(c + 0xFEE0));
    if (c >= 0xFF61 && c <= 0xFF9F) {
        char16_t full = kHalfKanaFull[c - 0xFF61];
        // A voiced mark is merged only into a kana that can carry it: ｶ followed by ﾞ gives カ + 1
        // = ガ and uses both characters. After any other kana the mark is left to be converted by
        // itself. ウ is handled separately because the character after it is ェ, while ヴ lies
        // elsewhere in the block.
        if (next == kHalfVoiced && (FullTakesVoiced(full) || full == u'ウ')) {
            full = full == u'ウ' ? u'ヴ' : static_cast<char16_t>(full + 1);
            used = 2;
        } else if (next == kHalfSemiVoiced && full >= u'ハ' && full <= u'ホ' &&
                   (full - u'ハ') % 3 == 0) {
            full = static_cast<char16_t>(full + 2);
            used = 2;
        }
        return std::u16string(1, full);
    }
    return std::u16string(1, c);
}

// May return two units for one character, as half width writes the sound mark separately: ポ
// becomes ﾎ and ﾟ. It never looks ahead, so `used` stays 1.
std::u16string HalfWidthOf(char16_t c, char16_t, std::size_t&) {
    if (c == 0x3000) return u" ";
    if (c >= 0xFF01 && c <= 0xFF5E) return std::u16string(1, static_cast<char16_t>(c - 0xFEE0));
    if (const char16_t half = HalfOfFull(c)) return std::u16string(1, half);
    // ヴ does not directly follow ウ, so the offset tests below would miss it.
    if (c == u'ヴ') return {HalfOfFull(u'ウ'), kHalfVoiced};
    if (IsSemiVoicedForm(c)) return {HalfOfFull(static_cast<char16_t>(c - 2)), kHalfSemiVoiced};
    if (IsVoicedForm(c)) return {HalfOfFull(static_cast<char16_t>(c - 1)), kHalfVoiced};
    return std::u16string(1, c);
}

}  // namespace

// --- tables ---

std::string_view DigitHalfTable() {
    return "0123456789";
}
std::string_view DigitFullTable() {
    static const std::string t = BuildFullTable({{0x824F, 0x8258}});
    return t;
}
std::string_view LetterHalfTable() {
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
}
std::string_view LetterFullTable() {
    // Two runs, because the codes of the capitals and the small letters are not adjacent. Each
    // gives 26 characters, matching the 52 bytes of LetterHalfTable.
    static const std::string t = BuildFullTable({{0x8260, 0x8279}, {0x8281, 0x829A}});
    return t;
}
std::string_view SymbolHalfTable() {
    return " !\"#$%&'()=`|-^\\~{@[+*};:]<>?_\xA4\xA1\xA5,./\xB0\xA2\xA3";
}
std::string_view SymbolFullTable() {
    static const std::string t = [] {
        // The order is that of SymbolHalfTable, 39 entries in both. An entry added to only one of
        // them would shift all the pairs after it.
        const std::uint16_t codes[] = {
            0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A,
            0x8181, 0x8165, 0x8162, 0x817C, 0x814F, 0x818F, 0x8150, 0x816F, 0x8197, 0x816D,
            0x817B, 0x8196, 0x8170, 0x8147, 0x8146, 0x816E, 0x8183, 0x8184, 0x8148, 0x8151,
            0x8141, 0x8142, 0x8145, 0x8143, 0x8144, 0x815E, 0x815B, 0x8175, 0x8176};
        std::string s;
        for (std::uint16_t c : codes) s += CodeToSjisString(c);
        return s;
    }();
    return t;
}

// --- table mapping ---

std::string MapByTable(std::string_view text, std::string_view halfTable,
                       std::string_view fullTable) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        // A CR goes alone: taking the byte after it too would split a double-byte
        // character that follows and let its trail byte be mapped.
        const std::size_t len = text[i] == '\r' ? 1 : platform::Cp932CharLength(text, i);
        const std::size_t k =
            len == 1 && text[i] != '\r' ? halfTable.find(text[i]) : std::string_view::npos;
        // Entry k takes bytes 2k and 2k + 1 of the full table, so the digit 3 reads bytes 6 and 7.
        // An entry past the end of a shorter full table leaves the character as it was.
        if (k != std::string_view::npos && k * 2 + 1 < fullTable.size())
            out.append(fullTable.substr(k * 2, 2));
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string UnmapByTable(std::string_view text, std::string_view halfTable,
                         std::string_view fullTable) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = platform::Cp932CharLength(text, i);
        std::size_t k = std::string_view::npos;
        if (len == 2) {
            // Only whole characters of the table count, never a trail byte and the next lead.
            for (std::size_t p = fullTable.find(text.substr(i, 2)); p != std::string_view::npos;
                 p = fullTable.find(text.substr(i, 2), p + 1)) {
                // An even offset is the start of a table character, so a match at byte 6 is entry
                // 3. After an odd one the search goes on, since the real entry may come later.
                if (p % 2 == 0) {
                    k = p / 2;
                    break;
                }
            }
        }
        if (k != std::string_view::npos && k < halfTable.size())
            out += halfTable[k];
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string DigitsToFullWidth(std::string_view text) {
    return MapByTable(text, DigitHalfTable(), DigitFullTable());
}
std::string LettersToFullWidth(std::string_view text) {
    return MapByTable(text, LetterHalfTable(), LetterFullTable());
}
std::string SymbolsToFullWidth(std::string_view text) {
    return MapByTable(text, SymbolHalfTable(), SymbolFullTable());
}
std::string DigitsToHalfWidth(std::string_view text) {
    return UnmapByTable(text, DigitHalfTable(), DigitFullTable());
}
std::string LettersToHalfWidth(std::string_view text) {
    return UnmapByTable(text, LetterHalfTable(), LetterFullTable());
}
std::string SymbolsToHalfWidth(std::string_view text) {
    return UnmapByTable(text, SymbolHalfTable(), SymbolFullTable());
}

// --- locale mappings ---

std::string LCMapUpper(std::string_view text) {
    return MapChars(text, [](char16_t c, char16_t, std::size_t&) {
        return std::u16string(1, WideUpperChar(c));
    });
}

std::string LCMapLower(std::string_view text) {
    return MapChars(text, [](char16_t c, char16_t, std::size_t&) {
        return std::u16string(1, WideLowerChar(c));
    });
}

std::string LCMapFullWidth(std::string_view text) {
    // Unlike the case and kana callbacks, this one can turn two characters into one.
    return MapChars(text, FullWidthOf);
}

std::string LCMapHalfWidth(std::string_view text) {
    return MapChars(text, HalfWidthOf);
}

std::string LCMapHiragana(std::string_view text) {
    return MapChars(text, [](char16_t c, char16_t, std::size_t&) {
        // The katakana lie 0x60 above their hiragana: ア 0x30A2 becomes あ 0x3042. ヴ, ヵ and ヶ map to
        // hiragana that code page 932 lacks, so MapChars keeps them as katakana.
        if ((c >= u'ァ' && c <= u'ヶ') || c == u'ヽ' || c == u'ヾ') c -= 0x60;
        return std::u16string(1, c);
    });
}

std::string LCMapKatakana(std::string_view text) {
    return MapChars(text, [](char16_t c, char16_t, std::size_t&) {
        if ((c >= u'ぁ' && c <= u'ゖ') || c == u'ゝ' || c == u'ゞ') c += 0x60;
        return std::u16string(1, c);
    });
}

// --- the conversion kinds ---

std::string ConvertZenHan(TZenHanKind kind, std::string_view text) {
    switch (kind) {
        case zhUpperCase:
            return LCMapUpper(text);
        case zhLowerCase:
            return LCMapLower(text);
        case zhFullWidth:
            return LCMapFullWidth(text);
        case zhHalfWidth:
            return LCMapHalfWidth(text);
        case zhKatakana:
            return LCMapKatakana(text);
        case zhHiragana:
            return LCMapHiragana(text);
        case zhDigitsToFullWidth:
            return DigitsToFullWidth(text);
        case zhLettersToFullWidth:
            return LettersToFullWidth(text);
        case zhDigitsToHalfWidth:
            return DigitsToHalfWidth(text);
        case zhLettersToHalfWidth:
            return LettersToHalfWidth(text);
        case zhKanaToFullWidth:
            return KanaToFullWidth(text);
        case zhKanaToHalfWidth:
            return KanaToHalfWidth(text);
        case zhSymbolsToFullWidth:
            return SymbolsToFullWidth(text);
        case zhSymbolsToHalfWidth:
            return SymbolsToHalfWidth(text);
        // The kind is a plain int, so the compiler does not point out a missing case; a new kind
        // without one ends up here.
        default:
            return std::string(text);
    }
}

}  // namespace tev::foundation
