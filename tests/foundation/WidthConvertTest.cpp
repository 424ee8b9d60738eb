/*
 * Checks conversions of Shift-JIS text between widths, letter cases and kana scripts, along with
 * Shift-JIS code arithmetic. ConvertZenHan takes a kind and a byte string: 1 and 2 change case, 3
 * and 4 width, 5 and 6 the kana script, 7 to 10 digits or letters alone, 11 and 12 kana, 13 and 14
 * symbols. Tests write wide text, turn it into bytes with Sjis, convert it, and compare bytes or
 * go back through FromSjis. Text has to be read by whole characters, so that a trail byte 5C is
 * not converted as a backslash.
 */
#include "foundation/WidthConvert.h"

#include <gtest/gtest.h>

#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "foundation/KanaConvert.h"

using namespace tev::foundation;

namespace {

using tev::test::Sjis;
std::u16string FromSjis(std::string_view sjis) {
    return SJISToWide(sjis);
}
// Half-width kana are single bytes in Shift-JIS, so one raw byte is a complete character for the
// tests below.
std::string Byte(unsigned b) {
    return std::string(1, static_cast<char>(b));
}

// Characters whose trail byte is in the ASCII range: 95 5C, 83 5C, 83 7C, 94 5C.
const std::string kAsciiTrails = Sjis(u"表ソポ能");

// The full-width katakana of the half-width kana U+FF66-U+FF9D, in order: an oracle
// written from Unicode, apart from the program's tables.
constexpr std::u16string_view kKanaOracle =
    u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミム"
    u"メモヤユヨラリルレロワン";

// Tells which kana take a voiced mark. In Unicode the voiced form directly follows its base, and
// small ッ sits between ヂ and ツ, so it has to be left out of the range. The range also contains
// voiced letters such as ガ; the callers pass only entries of the oracle, which has none.
bool Voiceable(char16_t full) {
    return (full >= u'カ' && full <= u'ト' && full != u'ッ') || (full >= u'ハ' && full <= u'ホ');
}

}  // namespace

TEST(WidthConvert, CodeArithmetic) {
    // A lead byte covers two JIS rows. 0x83 is the third lead and holds rows 0x25 and 0x26; trail
    // 0x40 is the first cell of the odd row, hence 0x2521, while trail 0x9F starts the even row,
    // as in 0x829F and 0x2421. Leads jump from 0x9F to 0xE0, and the pairs 0x9FFC and 0xE040 stand
    // on both sides of that gap.
    struct Case {
        std::uint16_t sjis, jis;
    } cases[] = {{0x8340, 0x2521}, {0x8392, 0x2572}, {0x8396, 0x2576}, {0x829F, 0x2421},
                 {0x889F, 0x3021}, {0x9FFC, 0x5E7E}, {0xE040, 0x5F21}, {0xEAA4, 0x7426}};
    for (const Case& c : cases) {
        EXPECT_EQ(SjisToJisCode(c.sjis), c.jis) << std::hex << c.sjis;
        EXPECT_EQ(JisToSjisCode(c.jis), c.sjis) << std::hex << c.jis;
    }
    for (unsigned row = 0x21; row <= 0x74; ++row)
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            // The loops cover 84 rows of 94 cells, 7896 codes in all.
            const auto jis = static_cast<std::uint16_t>(row << 8 | cell);
            ASSERT_EQ(SjisToJisCode(JisToSjisCode(jis)), jis) << std::hex << jis;
        }
    EXPECT_EQ(CodeToSjisString(0x955C), "\x95\x5C");
    EXPECT_EQ(SjisStringToCode("\x95\x5C"), 0x955C);
    // A single byte is no two-byte code and yields 0.
    EXPECT_EQ(SjisStringToCode("a"), 0);
    EXPECT_EQ(SymbolToFullWidthCode('\\'), 0x818F);
    // A character without a full-width entry comes back unchanged.
    EXPECT_EQ(SymbolToFullWidthCode('a'), 'a');
    EXPECT_TRUE(IsSjisLeadByte(0x81));
    EXPECT_FALSE(IsSjisLeadByte(0xA0));
}

TEST(WidthConvert, KanaCasesOfTheTables) {
    // A mark joins the kana before it only if the pair has a combined form here; otherwise it
    // becomes a full-width mark of its own, and a mark with no kana before it stays as it is. Kind
    // 11 also widens the kana punctuation, but kind 12 leaves 。 and ー alone, so the two are not
    // inverses for those.
    struct Case {
        TZenHanKind kind;
        std::u16string in, out;
    } cases[] = {
        {11, u"ｶﾞ", u"ガ"},
        {11, u"ﾊﾟ", u"パ"},
        {11, u"ｶﾟ", u"カ゜"},
        {11, u"ｳﾞ", u"ウ゛"},
        {11, u"ﾞｱ", u"ﾞア"},
        {11, u"｡｢｣､･ｰ", u"。「」、・ー"},
        {11, u"ｱﾞﾞ", u"ア゛ﾞ"},
        {12, u"ガ", u"ｶﾞ"},
        {12, u"ヴ", u"ｳﾞ"},
        {12, u"ヲ", u"ｦ"},
        {12, u"ヶヵヮヰヱ", u"ｹｶﾜｲｴ"},
        {12, u"ひらがな漢字", u"ひらがな漢字"},
        {12, u"パ。ー", u"ﾊﾟ。ー"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromSjis(ConvertZenHan(c.kind, Sjis(c.in))), c.out) << c.kind;
}

TEST(WidthConvert, EveryHalfWidthKanaRoundTrips) {
    for (unsigned b = 0xA6; b <= 0xDD; ++b) {
        if (b == 0xB0) continue;  // ｰ belongs to the symbol table
        // The oracle is indexed from 0xA6: byte 0xB6 gives index 16, which is カ.
        const char16_t full = kKanaOracle[b - 0xA6];
        const std::string full11 = ConvertZenHan(11, Byte(b));
        EXPECT_EQ(FromSjis(full11), std::u16string(1, full)) << std::hex << b;
        EXPECT_EQ(ConvertZenHan(12, full11), Byte(b)) << std::hex << b;
        if (Voiceable(full)) {
            const std::string voiced = Byte(b) + "\xDE";
            // Adding 1 to the base gives the voiced letter, so B6 DE has to become ガ. For the ハ
            // row below, adding 2 gives the semi-voiced one, as in パ.
            EXPECT_EQ(FromSjis(ConvertZenHan(11, voiced)), std::u16string(1, full + 1))
                << std::hex << b;
            EXPECT_EQ(ConvertZenHan(12, ConvertZenHan(11, voiced)), voiced) << std::hex << b;
        }
        if (full >= u'ハ' && full <= u'ホ') {
            const std::string semi = Byte(b) + "\xDF";
            EXPECT_EQ(FromSjis(ConvertZenHan(11, semi)), std::u16string(1, full + 2))
                << std::hex << b;
            EXPECT_EQ(ConvertZenHan(12, ConvertZenHan(11, semi)), semi) << std::hex << b;
        }
    }
}

TEST(WidthConvert, EveryFullWidthKatakanaRoundTripsButTheNearestForms) {
    // These six are changed to a near form and cannot come back: ヮ becomes ﾜ, which widens to ワ,
    // and ヴ becomes ｳﾞ, which kind 11 widens to ウ゛.
    const std::u16string noHalfForm = u"ヮヰヱヵヶヴ";
    for (char16_t full = u'ァ'; full <= u'ヶ'; ++full) {
        const std::string sjis = Sjis(std::u16string(1, full));
        const std::string half = ConvertZenHan(12, sjis);
        ASSERT_NE(half, sjis) << static_cast<int>(full);
        // Bytes from 0xA6 up are kana, the long mark and the two sound marks, so neither ASCII nor
        // the punctuation at 0xA1 to 0xA5 may come out.
        for (char c : half)
            EXPECT_GE(static_cast<unsigned char>(c), 0xA6) << static_cast<int>(full);
        if (noHalfForm.find(full) == std::u16string::npos) {
            EXPECT_EQ(ConvertZenHan(11, half), sjis) << static_cast<int>(full);
        }
    }
}

TEST(WidthConvert, SymbolDigitAndLetterTables) {
    // The two strings run in parallel, and position i of one has to map to position i of the
    // other. The backslash pairs with ￥ and the tilde with ￣ here, unlike kind 3, which gives ＼
    // and ～.
    const std::u16string halfSymbols = u" !\"#$%&'()=`|-^\\~{@[+*};:]<>?_､｡･,./ｰ｢｣";
    const std::u16string fullSymbols =
        u"　！”＃＄％＆’（）＝‘｜－＾￥￣｛＠［＋＊｝；：］＜＞？＿、。・，．／ー「」";
    ASSERT_EQ(halfSymbols.size(), 39u);
    ASSERT_EQ(fullSymbols.size(), 39u);
    for (std::size_t i = 0; i < halfSymbols.size(); ++i) {
        const std::string half = Sjis(halfSymbols.substr(i, 1));
        const std::string full = Sjis(fullSymbols.substr(i, 1));
        EXPECT_EQ(ConvertZenHan(13, half), full) << i;
        EXPECT_EQ(ConvertZenHan(14, full), half) << i;
    }
    EXPECT_EQ(ConvertZenHan(13, Sjis(halfSymbols)), Sjis(fullSymbols));
    EXPECT_EQ(ConvertZenHan(14, Sjis(fullSymbols)), Sjis(halfSymbols));

    for (char c = '0'; c <= '9'; ++c) {
        const std::u16string full(1, static_cast<char16_t>(u'０' + (c - '0')));
        EXPECT_EQ(FromSjis(ConvertZenHan(7, std::string(1, c))), full);
        EXPECT_EQ(ConvertZenHan(9, Sjis(full)), std::string(1, c));
        EXPECT_EQ(ConvertZenHan(8, std::string(1, c)), std::string(1, c));
    }
    for (char c : std::string("AZaz")) {
        // Upper case comes before lower case in ASCII, so the comparison with Z is enough to pick
        // the base letter.
        const char16_t base = c <= 'Z' ? u'Ａ' + (c - 'A') : u'ａ' + (c - 'a');
        EXPECT_EQ(FromSjis(ConvertZenHan(8, std::string(1, c))), std::u16string(1, base));
        EXPECT_EQ(ConvertZenHan(10, Sjis(std::u16string(1, base))), std::string(1, c));
        EXPECT_EQ(ConvertZenHan(7, std::string(1, c)), std::string(1, c));
    }
    // Each kind changes its own class only: kind 7 widens the 1, while the letter, the kanji and
    // the digit that is already wide stay.
    EXPECT_EQ(FromSjis(ConvertZenHan(7, Sjis(u"a1漢２"))), u"a１漢２");
    EXPECT_EQ(FromSjis(ConvertZenHan(8, Sjis(u"a1漢Ｂ"))), u"ａ1漢Ｂ");
    EXPECT_EQ(FromSjis(ConvertZenHan(9, Sjis(u"ａ１漢2"))), u"ａ1漢2");
    EXPECT_EQ(FromSjis(ConvertZenHan(10, Sjis(u"ａ１漢Ｚ"))), u"a１漢Z");
}

TEST(WidthConvert, TableMappingKeepsLineBreaksAndCharacters) {
    const std::string cr = "\r";
    struct Case {
        TZenHanKind kind;
        std::string in, out;
    } cases[] = {
        {13, "a\r\nb", "a\r\nb"},
        {13, cr + kAsciiTrails, cr + kAsciiTrails},  // CR before 95 5C: the 5C is no backslash
        {13, "\r\\", cr + Sjis(u"￥")},
        {7, "\r1", cr + Sjis(u"１")},
        {14, cr + Sjis(u"￥"), "\r\\"},
        {13, kAsciiTrails + "\\|", kAsciiTrails + Sjis(u"￥｜")},
        {14, kAsciiTrails + Sjis(u"￥｜"), kAsciiTrails + "\\|"},
        {9, "\x82", "\x82"},  // a lead byte at the end
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertZenHan(c.kind, c.in), c.out) << c.kind;
    // The full table is searched by whole characters: 4F 82 is not the pair 82 4F.
    EXPECT_EQ(UnmapByTable("\x82\x4F", "ab", "\x81\x82\x4F\x82"), "\x82\x4F");
}

TEST(WidthConvert, EveryKindKeepsCharactersWithAsciiTrailBytes) {
    // 表 and 能 are kanji and stay under each kind. ソ and ポ change only in the kinds that narrow
    // kana or turn katakana into hiragana; elsewhere the bytes have to come back identical.
    for (TZenHanKind kind = 1; kind <= 14; ++kind) {
        const std::string out = ConvertZenHan(kind, kAsciiTrails);
        if (kind == zhHalfWidth || kind == zhKanaToHalfWidth)
            EXPECT_EQ(FromSjis(out), u"表ｿﾎﾟ能") << kind;
        else if (kind == zhHiragana)
            EXPECT_EQ(FromSjis(out), u"表そぽ能") << kind;
        else
            EXPECT_EQ(out, kAsciiTrails) << kind;
    }
}

TEST(WidthConvert, UnknownKindLeavesTheTextAlone) {
    // Values on both sides of the range 1 to 14 have to fall through without a conversion.
    for (TZenHanKind kind : {0, 15, -1, 1000}) EXPECT_EQ(ConvertZenHan(kind, "abc"), "abc");
}

TEST(WidthConvert, LocaleMappings) {
    // Kind 3 treats marks differently from kind 11: ｳﾞ becomes the single letter ヴ, and a mark
    // that cannot join is widened. Kind 4 leaves ヰ alone, where kind 12 falls back to ｲ.
    struct Case {
        TZenHanKind kind;
        std::u16string in, out;
    } cases[] = {
        {1, u"abcＡｂｃαжⅰ表", u"ABCＡＢＣΑЖⅠ表"},
        {2, u"ABCＡＢＣΑЖⅠ表", u"abcａｂｃαжⅰ表"},
        {3, u"Ab1 ~\\", u"Ａｂ１　～＼"},
        {3, u"ｶﾞﾊﾟｳﾞｱﾞｰﾞ", u"ガパヴア゛ー゛"},
        {4, u"Ａｂ１　～＼", u"Ab1 ~\\"},
        {4, u"ガパヴヰあ漢", u"ｶﾞﾊﾟｳﾞヰあ漢"},
        {5, u"ひらがなゝゞカナ", u"ヒラガナヽヾカナ"},
        {6, u"カタカナヽヾヴヵヶ", u"かたかなゝゞヴヵヶ"},  // ゔゕゖ have no Shift-JIS form
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromSjis(ConvertZenHan(c.kind, Sjis(c.in))), c.out) << c.kind;

    // Everything printable in ASCII and the whole half-width katakana block go to full
    // width and back.
    std::string ascii;
    for (int c = 0x20; c <= 0x7E; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(ConvertZenHan(4, ConvertZenHan(3, ascii)), ascii);
    for (unsigned b = 0xA1; b <= 0xDF; ++b)
        EXPECT_EQ(ConvertZenHan(4, ConvertZenHan(3, Byte(b))), Byte(b)) << std::hex << b;
    // Bytes the code page does not assign are kept.
    EXPECT_EQ(ConvertZenHan(1, "a\x85\x40z"), "A\x85\x40Z");
}
