#include "platform/core/Cp932.h"

#include "platform/core/generate/Cp932DerivedTables.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using namespace tev::platform;

namespace {

// Double-byte codes whose character code page 932 also holds under another code; the
// encoder writes the other, preferred one.
std::set<int> DuplicateCodes() {
    std::set<int> codes = {0x8790, 0x8791, 0x8792, 0x8795, 0x8796, 0x8797, 0x879A,
                           0x879B, 0x879C, 0xFA54, 0xFA58, 0xFA59, 0xFA5A, 0xFA5B};
    for (int c = 0xFA4A; c <= 0xFA53; ++c) codes.insert(c);  // Roman numerals -> row 13
    // The NEC-selected IBM extensions (rows ED and EE) -> the IBM extensions (FA-FC).
    for (int c = 0xED40; c <= 0xEEFC; ++c)
        if (Cp932DecodeCode(static_cast<std::uint16_t>(c)) != 0xFFFF) codes.insert(c);
    return codes;
}

}  // namespace

TEST(Cp932, EveryAssignedDoubleByteCodeRoundTripsExceptKnownDuplicates) {
    const std::set<int> duplicates = DuplicateCodes();
    int assigned = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const int code = (lead << 8) | trail;
            char16_t u = Cp932DecodeCode(static_cast<std::uint16_t>(code));
            if (u == 0xFFFF) continue;
            ++assigned;
            ASSERT_TRUE(Cp932IsLeadByte(lead) && Cp932IsTrailByte(trail)) << std::hex << code;
            const std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string wide = Cp932ToUtf16(bytes);
            ASSERT_EQ(wide, std::u16string(1, u)) << std::hex << code;
            const std::string back = Utf16ToCp932(wide);
            if (duplicates.count(code)) {
                EXPECT_NE(back, bytes) << std::hex << code;
                EXPECT_EQ(Cp932ToUtf16(back), wide) << std::hex << code;
                EXPECT_TRUE(Cp932RoundTrips(u));
            } else {
                EXPECT_EQ(back, bytes) << std::hex << code;
            }
        }
    }
    // JIS X 0208, the NEC and IBM extensions and the 1880 user-defined codes.
    EXPECT_EQ(assigned, 9604);
}

TEST(Cp932, SingleBytes) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    } cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x5C, 0x005C}, {0x7E, 0x007E},
        {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xA1, 0xFF61}, {0xB1, 0xFF71},
        {0xDF, 0xFF9F}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
    };
    for (const Case& c : cases) {
        const std::string bytes(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp932ToUtf16(bytes), std::u16string(1, c.unit)) << int(c.byte);
        EXPECT_EQ(Utf16ToCp932(std::u16string(1, c.unit)), bytes) << int(c.byte);
    }
}

TEST(Cp932, MalformedShiftJisDecodesWithoutLosingTheFollowingByte) {
    struct Case {
        std::string in;
        std::u16string out;
        std::size_t bad;
    } cases[] = {
        {"\x82", u"\u30FB", 1},      // lead byte at the end
        {"\x82 ", u"\u30FB ", 1},    // lead byte before a byte that cannot trail
        {"\x85\x40", u"\u30FB", 1},  // unassigned pair
        {"a\x82\xA0"
         "b",
         u"aあb", 0},
        {std::string("\0\x82\xA0", 3), std::u16string(u"\0あ", 2), 0},  // NUL is a character
    };
    for (const Case& c : cases) {
        std::size_t bad = 99;
        EXPECT_EQ(Cp932ToUtf16(c.in, &bad), c.out);
        EXPECT_EQ(bad, c.bad);
    }
}

TEST(Cp932, UnmappableCharactersAreFlagged) {
    struct Case {
        std::u16string text;
        std::string bytes;
        std::size_t unmappable;
        std::size_t lossy;
        bool flagged;
    } cases[] = {
        {u"abc", "abc", 0, 0, false},
        {u"表示", "\x95\x5C\x8E\xA6", 0, 0, false},
        {u"¥100", "\\100", 0, 1, true},  // one-way form: would save as a backslash
        {u"‾", "~", 0, 1, true},
        {u"한", "?", 1, 0, true},              // no form at all
        {u"a\U0001F600b", "a?b", 1, 0, true},  // a surrogate pair is one character
        {std::u16string(1, char16_t(0xD800)), "?", 1, 0, true},
        {u"\uFF5E", "\x81\x60", 0, 0, false},  // FF5E and 301C share 8160; FF5E round-trips
        {u"\u301C", "\x81\x60", 0, 1, true},
        {u"", "", 0, 0, false},
    };
    for (const Case& c : cases) {
        std::size_t unmappable = 99, lossy = 99;
        EXPECT_EQ(Utf16ToCp932(c.text, &unmappable, &lossy), c.bytes);
        EXPECT_EQ(unmappable, c.unmappable);
        EXPECT_EQ(lossy, c.lossy);
        EXPECT_EQ(Cp932HasUnmappable(c.text), c.flagged);
    }
}

// What the user types or pastes: a character without any form is left out, never written
// as "?"; a one-way form (an input method's wave dash) is typed as its code page 932 twin;
// a kana with a combining sound mark (text copied from a PDF) goes in composed, and nothing
// else is normalised.
TEST(Cp932, TypedTextLeavesOutWhatHasNoFormAndKeepsTheRest) {
    struct Case {
        std::u16string text;
        std::string bytes;
        std::size_t refused;
        bool otherOneWay;
    } cases[] = {
        {u"aゔb", "ab", 1, false},
        {u"ゔ😀", "", 2, false},
        {u"x😀y?", "xy?", 1, false},
        {u"〜¥", "\x81\x60\\", 0, true},
        {u"〜", "\x81\x60", 0, false},  // a twin's JIS-table form stands for its character
        {std::u16string(1, char16_t(0xDC00)) + u"\u8868", "\x95\x5C", 1, false},
        {u"", "", 0, false},
        {u"か\u3099き", "\x82\xAA\x82\xAB", 0, false},                        // がき
        {u"カ\u3099イト\u3099", "\x83\x4B\x83\x43\x83\x68", 0, false},        // ガイド
        {u"は\u309Aひ\u3099ホ\u309A", "\x82\xCF\x82\xD1\x83\x7C", 0, false},  // ぱびポ
        {u"つ\u3099ウ\u3099ヽ\u3099", "\x82\xC3\x83\x94\x81\x53", 0, false},  // づヴヾ
        // No composed form in Shift-JIS (ゔ, さ with the semi-voiced mark, a mark after a
        // letter): the kana goes in and the mark is left out.
        {u"う\u3099さ\u309Aa\u3099",
         "\x82\xA4\x82\xB3"
         "a",
         3, false},
        {u"\u3099か", "\x82\xA9", 1, false},  // a mark before its kana combines with nothing
        // Compatibility ideographs of the NEC and IBM rows keep their own codes, where a
        // normalisation would make them their unified twins.
        {u"\uF929\uFA11", "\xFA\xE0\xFA\xB1", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::size_t refused = 99;
        bool otherOneWay = !c.otherOneWay;
        EXPECT_EQ(Utf16ToCp932Holding(c.text, &refused, &otherOneWay), c.bytes);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(otherOneWay, c.otherOneWay);
    }
}

// The encoder tells which of the seven characters that the JIS table and the code page give
// different code points it met in their JIS-table form, and whether it met another one-way
// form; the decoded code page unit of a twin spelt the JIS-table way is respelt.
TEST(Cp932, TheEncoderTellsHowTheTwinsOfTheJisTableAreSpelt) {
    TCp932Encoder encoder;
    std::string out;
    Utf16ToCp932(u"\u301C\u2225\u2014\u2015 \u00A5", encoder, out);
    EXPECT_EQ(out, "\x81\x60\x81\x61\x81\x5C\x81\x5C \\");
    EXPECT_EQ(encoder.lossy, 3u);                   // 〜 and ― the JIS-table way, and ¥
    EXPECT_EQ(encoder.JisTableSpelt(), 0b1000001);  // 〜 and ―
    EXPECT_TRUE(encoder.MetOtherOneWay());
    TCp932Encoder twinsOnly;
    out.clear();
    Utf16ToCp932(u"\u2212\uFF5E", twinsOnly, out);
    EXPECT_EQ(twinsOnly.JisTableSpelt(), 0b100);
    EXPECT_FALSE(twinsOnly.MetOtherOneWay());
    for (std::size_t k = 0; k < kCp932JisTwinCount; ++k) {
        const TCp932JisTwin& twin = kCp932JisTwins[k];
        EXPECT_EQ(Cp932DecodeCode(twin.code), twin.codePage);
        EXPECT_EQ(Cp932Respell(twin.codePage, TJisSpelling(1u << k)), twin.jisTable);
        EXPECT_EQ(Cp932Respell(twin.codePage, TJisSpelling(~(1u << k))), twin.codePage);
    }
    EXPECT_EQ(Cp932Respell(u'あ', 0x7F), u'あ');
}

// The sixteen- and sixty-four-byte forms of the character rule agree with the rule walked
// one character at a time, over runs of lead-range bytes of every length and alignment.
TEST(Cp932, BlockWiseCharacterRuleAgreesWithTheWalk) {
    std::mt19937 rng(932);
    const unsigned char alphabet[] = {'a', 0x81, 0x82, 0x9F, 0xE0, 0xFC, 0x40, 0x7F, 0xA0, 0xFD};
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 300, '\0');
        const bool runs = rng() % 2;  // long runs of lead bytes that are trail bytes too
        for (char& c : text)
            c = static_cast<char>(runs && rng() % 8 ? 0x82 : alphabet[rng() % sizeof alphabet]);
        std::size_t chars = 0;
        std::vector<int> pairAt(text.size() + 1, 0);
        for (std::size_t i = 0; i < text.size(); ++chars) {
            const std::size_t len = Cp932CharLength(text, i);
            if (len == 2) pairAt[i] = 1;
            i += len;
        }
        ASSERT_EQ(Cp932CharCount(text), chars) << round;
        text += '\0';  // Classify16 reads one byte past the sixteen
        for (std::size_t at = 0; at + 17 <= text.size(); ++at) {
            const TCp932Classes c =
                Cp932Classify16(reinterpret_cast<const unsigned char*>(text.data() + at));
            for (int k = 0; k < 16; ++k) {
                const auto b = static_cast<std::uint8_t>(text[at + k]);
                const bool lead = Cp932IsLeadByte(b);
                ASSERT_EQ((c.leads >> k) & 1, lead ? 1u : 0u);
                ASSERT_EQ((c.high >> k) & 1, b >= 0x80 ? 1u : 0u);
                const bool pair =
                    lead && Cp932IsTrailByte(static_cast<std::uint8_t>(text[at + k + 1]));
                ASSERT_EQ((c.pairs >> k) & 1, pair ? 1u : 0u);
            }
        }
    }
}

// The tables compiled into the program are the ones the system's converter gives now: every
// code and every unit, through the view and through the per-character calls.
TEST(Cp932, CompiledTablesMatchTheLiveConverter) {
    const auto live = DeriveCp932Tables();
    const TCp932Tables& compiled = Cp932Tables();
    for (int i = 0; i < 0x10000; ++i) {
        const auto c = static_cast<char16_t>(i);
        ASSERT_EQ(compiled.decode[i], live->decode[i]) << std::hex << i;
        ASSERT_EQ(compiled.encode[i], live->encode[i]) << std::hex << i;
        ASSERT_EQ(compiled.written[i], live->written[i]) << std::hex << i;
        ASSERT_EQ(Cp932DecodeCode(c), live->decode[i]) << std::hex << i;
        ASSERT_EQ(Cp932EncodeUnit(c), live->encode[i]) << std::hex << i;
        const bool oneWay = (live->oneWay[i >> 6] >> (i & 63)) & 1;
        ASSERT_EQ(compiled.IsOneWay(c), oneWay) << std::hex << i;
        const std::uint16_t code = live->encode[i];
        ASSERT_EQ(Cp932RoundTrips(c), code != kCp932NoCode && live->decode[code] == c)
            << std::hex << i;
    }
}

// Which forms of the twins a text from outside brought, the first of each noted; and which
// twins a Shift-JIS text holds, a trail byte 81 of another character not taken for a lead.
TEST(Cp932, TheTwinsATextBringsAndHoldsAreFound) {
    struct Case {
        std::u16string_view text;
        TJisTwinsMet met;
    };
    const Case cases[] = {
        {u"plain ascii ¥ and kanji 漢字", {0, 0, 0}},
        {u"〜−‖¬—", {0b1100111, 0, 0b1100111}},
        {u"～－∥￢―", {0, 0b1100111, 0}},
        {u"¢£", {0b11000, 0, 0b11000}},
        {u"〜 then ～, － then −", {0b101, 0b101, 0b001}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932TwinsMet(c.text), c.met) << testing::PrintToString(std::u16string(c.text));
    EXPECT_EQ(Cp932TwinsHeld("a\x81\x60\x81\x7C", 0x7F), 0b101);
    EXPECT_EQ(Cp932TwinsHeld("a\x81\x60\x81\x7C", 0b100), 0b100);
    // 89 81 is a kanji; the 60 after it is a backquote.
    EXPECT_EQ(Cp932TwinsHeld("\x89\x81\x60", 0x7F), 0);
    EXPECT_EQ(Cp932TwinsHeld("\x81", 0x7F), 0);
}

// The desktop's text pasted: a LF gets its CR, a CR LF and a lone CR stay, the text ends at a
// zero unit, and the rest goes in as typed text does, with the twins' forms told.
TEST(Cp932, TheDesktopsTextGoesInWithCrLfAndTellsTheTwinsForms) {
    struct Case {
        std::u16string_view text;
        std::string_view sjis;
        std::size_t refused;
        TJisTwinsMet twins;
    };
    const Case cases[] = {
        {u"a\nb\r\nc\rd\n", "a\r\nb\r\nc\rd\r\n", 0, {}},
        {u"\n\n", "\r\n\r\n", 0, {}},
        {std::u16string_view(u"ab\0cd\n", 6), "ab", 0, {}},
        {u"か\u3099\n한x", "\x82\xAA\r\nx", 1, {}},
        {u"～\n−", "\x81\x60\r\n\x81\x7C", 0, {0b100, 0b1, 0b100}},
        {u"〜～", "\x81\x60\x81\x60", 0, {0b1, 0b1, 0b1}},
        {u"～〜", "\x81\x60\x81\x60", 0, {0b1, 0b1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.sjis)));
        std::size_t refused = 99;
        TJisTwinsMet twins{9, 9, 9};
        EXPECT_EQ(DesktopTextToCp932(c.text, &refused, &twins), c.sjis);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(twins, c.twins);
    }
    // The way back counts what it writes.
    for (const std::string_view sjis :
         {std::string_view("a\r\nb\rc\r"), std::string_view("\x81\x60\x81\x91\r\n\x8A\xBF")}) {
        for (const TJisSpelling spelling : {TJisSpelling{0}, TJisSpelling{0x7F}}) {
            std::string out(sjis.size() * 3, '\0');
            const std::size_t written =
                static_cast<std::size_t>(Cp932ToDesktopUtf8(sjis, spelling, out.data()) - out.data());
            EXPECT_EQ(Cp932DesktopUtf8Length(sjis, spelling), written);
        }
    }
}

// A long text pasted is converted in pieces on several threads: wherever a piece would be cut,
// inside a pair, a CR LF or a kana with its sound mark, the bytes, the count left out and the
// twins' forms are the whole text's.
TEST(Cp932, TheDesktopsTextInPiecesGoesInAsTheWholeText) {
    const std::u16string_view texts[] = {
        u"a\r\nあ\r\n\r\nb\r\n",
        u"あ\n\nb\nc\n",
        u"a\rあ\r\rb\r",
        u"one\ntwo\n三",
        u"\u4E02x\n\U0001F600\n\xE9\n\uFFFD\uFEFF\n",
        std::u16string_view(u"a\xD800\nb\xDC00\n\xD83D", 7),
        u"〜‖\n−\n¢£¬\n",
        u"～∥\n－\n￠￡￢\n",
        u"～\n〜\n∥\n‖\n",
        u"x\n〜\n～",
        u"か\u3099\nハ\u309A\nう\u3099",
        std::u16string_view(u"a\nb\0c\nd", 7),
        u"",
        u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxあい\r\nyう\n",
    };
    for (const std::u16string_view text : texts) {
        std::size_t wholeRefused = 0;
        TJisTwinsMet wholeTwins;
        const std::string whole =
            DesktopTextToCp932(text, &wholeRefused, &wholeTwins, text.size() + 1);
        for (const std::size_t pieceSize : {1u, 2u, 3u, 5u, 64u}) {
            SCOPED_TRACE(testing::PrintToString(std::u16string(text)) + ", pieces of " +
                         std::to_string(pieceSize));
            std::size_t refused = 99;
            TJisTwinsMet twins{9, 9, 9};
            EXPECT_EQ(DesktopTextToCp932(text, &refused, &twins, pieceSize), whole);
            EXPECT_EQ(refused, wholeRefused);
            EXPECT_EQ(twins, wholeTwins);
            EXPECT_EQ(DesktopTextToCp932(text, nullptr, nullptr, pieceSize), whole);
        }
    }
}
