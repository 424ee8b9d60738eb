/*
 * Converts katakana in Shift-JIS text between half-width bytes and full-width two-byte codes. Both
 * directions meet at a cell of JIS X 0208 row 5: towards full width a kana byte gives its cell, a
 * sound mark shifts the cell, and the result becomes a Shift-JIS code; towards half width the code
 * is reduced to its cell and looked up in a table inverted from the same kana mapping. The text
 * loops step by whole characters, so that the second byte of a double-byte character is not taken
 * for kana.
 */
#include "foundation/KanaConvert.h"

#include <array>

#include "foundation/EncodingConvert.h"
#include "foundation/StringUtils.h"
#include "foundation/WidthConvert.h"
#include "platform/core/Cp932.h"

namespace tev::foundation {
namespace {

constexpr std::uint8_t kVoicedMark = 0xDE;             // ﾞ
constexpr std::uint8_t kSemiVoicedMark = 0xDF;         // ﾟ
constexpr std::uint16_t kFullVoicedMark = 0x814A;      // ゛
constexpr std::uint16_t kFullSemiVoicedMark = 0x814B;  // ゜

// The JIS X 0208 row-5 cell of a half-width kana byte; 0 for the bytes without one (A1-A5
// and B0 go through the symbol table, DE and DF stand alone).
std::uint8_t HalfKanaCell(std::uint8_t b) {
    const std::uint16_t jis = HalfKanaJisCode(b);
    return (jis >> 8) == 0x25 ? static_cast<std::uint8_t>(jis & 0xFF) : 0;
}

// In row 5 a voiced form sits one cell after its plain kana. ｳ (B3) is outside both ranges, so
// CellToHalf sets ヴ by hand and HalfToFullWidth writes ウ with a separate mark after it.
bool TakesVoicedMark(std::uint8_t b) {
    return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
}
// Only ﾊ to ﾎ have a third form: ハ is cell 4F, バ 50 and パ 51, hence the + 1 and + 2 used with
// these two tests.
bool TakesSemiVoicedMark(std::uint8_t b) {
    return b >= 0xCA && b <= 0xCE;
}

struct HalfForm {
    std::uint8_t kana = 0;  // 0: no half-width form
    std::uint8_t mark = 0;  // 0, DE or DF
};

// Full-to-half for the row-5 cells 21-76, derived from the table above plus the kana
// without a half-width form of their own, which take the nearest one.
const std::array<HalfForm, 0x77>& CellToHalf() {
    // Built once, on the first call; the size 0x77 makes cell 0x76 the last valid index.
    static const std::array<HalfForm, 0x77> table = [] {
        std::array<HalfForm, 0x77> t{};
        for (unsigned b = 0xA6; b <= 0xDD; ++b) {
            const std::uint8_t cell = HalfKanaCell(static_cast<std::uint8_t>(b));
            if (cell == 0) continue;
            const auto kana = static_cast<std::uint8_t>(b);
            t[cell] = {kana, 0};
            if (TakesVoicedMark(kana)) t[cell + 1] = {kana, kVoicedMark};
            if (TakesSemiVoicedMark(kana)) t[cell + 2] = {kana, kSemiVoicedMark};
        }
        // A cell left without an entry keeps kana 0, and KanaToHalfWidth then copies the character
        // as it is. Of these six, all but ヴ lose their difference: ヮ and ワ both give DC.
        t[0x74] = {0xB3, kVoicedMark};  // ヴ
        t[0x6E] = {0xDC, 0};            // ヮ
        t[0x70] = {0xB2, 0};            // ヰ
        t[0x71] = {0xB4, 0};            // ヱ
        t[0x75] = {0xB6, 0};            // ヵ
        t[0x76] = {0xB9, 0};            // ヶ
        return t;
    }();
    return table;
}

void AppendCode(std::string& out, std::uint16_t code) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

}  // namespace

std::uint16_t SjisToJisCode(std::uint16_t sjis) {
    return SjisToJisCode(static_cast<std::uint8_t>(sjis >> 8), static_cast<std::uint8_t>(sjis));
}

std::uint16_t JisToSjisCode(std::uint16_t jis) {
    return JisToSjisCode(static_cast<std::uint8_t>(jis >> 8), static_cast<std::uint8_t>(jis));
}

std::string CodeToSjisString(std::uint16_t code) {
    std::string s;
    AppendCode(s, code);
    return s;
}

std::uint16_t SjisStringToCode(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[0]) << 8) |
                                      static_cast<std::uint8_t>(bytes[1]));
}

std::uint16_t SymbolToFullWidthCode(std::uint8_t b) {
    const std::string_view half = SymbolHalfTable();
    const std::size_t i = half.find(static_cast<char>(b));
    if (i == std::string_view::npos) return b;
    // The tables run in parallel, one byte in the half table to two in the full one: the symbol at
    // index 3 has its code at bytes 6 and 7.
    return SjisStringToCode(SymbolFullTable().substr(i * 2, 2));
}

// B6 with DE is cell 2B + 1, JIS 252C, Shift-JIS 834B (ガ). B1 with DE has no voiced form, so it
// gives 8341 and then 814A; the mark counts as used in both cases.
std::string HalfToFullWidth(std::uint8_t b, std::uint8_t mark, bool& markUsed) {
    markUsed = false;
    const std::uint8_t cell = HalfKanaCell(b);
    if (cell != 0) {
        std::uint8_t c = cell;
        std::uint16_t separateMark = 0;
        if (mark == kVoicedMark) {
            markUsed = true;
            if (TakesVoicedMark(b))
                c = cell + 1;
            else
                separateMark = kFullVoicedMark;
        } else if (mark == kSemiVoicedMark) {
            markUsed = true;
            if (TakesSemiVoicedMark(b))
                c = cell + 2;
            else
                separateMark = kFullSemiVoicedMark;
        }
        std::string out = CodeToSjisString(JisToSjisCode(0x2500 | c));
        if (separateMark) AppendCode(out, separateMark);
        return out;
    }
    const std::uint16_t symbol = SymbolToFullWidthCode(b);
    if (symbol != b) return CodeToSjisString(symbol);
    return std::string(1, static_cast<char>(b));
}

std::string KanaToFullWidth(std::string_view text) {
    std::string out;
    // No input byte yields more than two bytes, so this is enough for any text.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = platform::Cp932CharLength(text, i);
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (len == 2 || b < 0xA0 || b >= 0xE0) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        const std::uint8_t next = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0;
        bool markUsed = false;
        out += HalfToFullWidth(b, next, markUsed);
        // A mark that follows a symbol byte is not used, so the next round converts it by itself.
        i += markUsed ? 2 : 1;
    }
    return out;
}

std::string KanaToHalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = platform::Cp932CharLength(text, i);
        if (len == 1) {
            out += text[i++];
            continue;
        }
        const std::uint16_t code = SjisStringToCode(text.substr(i, 2));
        const std::uint16_t jis = SjisToJisCode(code);
        // Cells of a row run up to 7E but the table ends at 76, so the range test below also keeps
        // the index inside it.
        const unsigned cell = jis & 0xFF;
        // Only row 5 holds katakana: the unassigned row-4 codes after the hiragana stay.
        const HalfForm half =
            (jis >> 8) == 0x25 && cell >= 0x21 && cell <= 0x76 ? CellToHalf()[cell] : HalfForm{};
        if (half.kana == 0) {
            out.append(text.substr(i, 2));
        } else {
            out += static_cast<char>(half.kana);
            if (half.mark) out += static_cast<char>(half.mark);
        }
        i += 2;
    }
    return out;
}

}  // namespace tev::foundation
