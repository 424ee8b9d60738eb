/*
 * Pins down the tables that tie together two numberings of text encodings, their display names and
 * the names of line breaks, and then the conversions between Shift-JIS and UTF-16. The first tests
 * run over all 256 byte values, so that unknown codes are checked as well as known ones. The last
 * test holds search text converted in one call against the same text converted one UTF-16 unit at
 * a time.
 */
#include "foundation/CharCode.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "common/TextForms.h"

using namespace tev::foundation;

namespace {
using tev::test::Sjis;
}  // namespace

TEST(CharCode, MapsBetweenNumberingsOverEveryByte) {
    for (int v = 0; v < 256; ++v) {
        // CharCodeToConvCode ignores the top bit, so 0x81 is treated as 1 and gives 8. Values
        // without an entry fall back to 5.
        const int low = v & 0x7F;
        const TConvCode expectConv = low == 1    ? 8
                                     : low == 2  ? 6
                                     : low == 3  ? 7
                                     : low == 4  ? 0
                                     : low == 6  ? 2
                                     : low == 7  ? 3
                                     : low == 8  ? 4
                                     : low == 9  ? 9
                                     : low == 10 ? 10
                                     : low == 11 ? 11
                                     : low == 12 ? 99
                                                 : 5;
        EXPECT_EQ(CharCodeToConvCode(static_cast<TCharCode>(v)), expectConv) << v;
        // The way back takes the whole number without masking: 0x82 gives 0, though 2 gives 6.
        // Code 4 goes to 8 and returns as 4.
        const TCharCode expectChar = v == 2    ? 6
                                     : v == 3  ? 7
                                     : v == 4  ? 8
                                     : v == 6  ? 2
                                     : v == 7  ? 3
                                     : v == 8  ? 1
                                     : v == 9  ? 9
                                     : v == 10 ? 10
                                     : v == 11 ? 11
                                     : v == 99 ? 12
                                               : 0;
        EXPECT_EQ(ConvCodeToCharCode(v), expectChar) << v;
    }
    EXPECT_EQ(ConvCodeToCharCode(99), 12);
    // Lies outside the range of the loop; a negative number also falls back to 0.
    EXPECT_EQ(ConvCodeToCharCode(-1), 0);
}

TEST(CharCode, DisplayNamesOverEveryByte) {
    for (int v = 0; v < 256; ++v) {
        const int low = v & 0x7F;
        const char16_t* longName = u"Shift-JIS";
        const char* shortName = "SJIS";
        // There is no default branch: values such as 0, 4, 5 and 13 keep the Shift-JIS names set
        // above.
        switch (low) {
            case 1:
                longName = u"Unicode(UTF-8 BOM有)";
                shortName = "UTF8";
                break;
            case 2:
                longName = u"Unicode(UTF-16)";
                shortName = "UNIC";
                break;
            case 3:
                longName = u"Unicode(UTF-16 Big-Endian)";
                shortName = "UNI(B)";
                break;
            case 6:
            case 7:
                longName = u"JIS";
                shortName = "JIS";
                break;
            case 8:
                longName = u"EUC";
                shortName = "EUC";
                break;
            case 9:
                longName = u"自動判別";
                // A null pointer marks a code without a short name, for which a request for the
                // short one gives the long name.
                shortName = nullptr;
                break;
            case 10:
                longName = u"Unicode(UTF-8 BOM無)";
                shortName = "UTF8N";
                break;
            case 11:
                longName = u"Unicode(UTF-7)";
                shortName = "UTF7";
                break;
            case 12:
                longName = u"判別不可";
                shortName = nullptr;
                break;
        }
        const auto code = static_cast<TCharCode>(v);
        // CharCodeName returns Shift-JIS bytes and CharCodeNameW returns UTF-16, so the expected
        // text is converted for the first alone.
        EXPECT_EQ(CharCodeName(code, true), Sjis(longName)) << v;
        EXPECT_EQ(CharCodeName(code, false), shortName ? std::string(shortName) : Sjis(longName))
            << v;
        EXPECT_EQ(CharCodeNameW(code, true), longName) << v;
    }
}

TEST(CharCode, NamesBackToCodes) {
    struct Case {
        std::string name;
        TConvCode code;
    } cases[] = {
        {"JIS", 2},
        {"EUC", 4},
        {"Shift-JIS", 5},
        {"Unicode(UTF-16)", 6},
        {"Unicode(UTF-16 Big-Endian)", 7},
        {Sjis(u"Unicode(UTF-8 BOM有)"), 8},
        {Sjis(u"自動判別"), 9},
        {Sjis(u"Unicode(UTF-8 BOM無)"), 10},
        {"Unicode(UTF-7)", 11},
        {"shift-jis", 0},
        {Sjis(u"判別不可"), 0},
        {"", 0},
        {"SJIS", 0},
    };
    // Matching is exact and by long name: "shift-jis" and "SJIS" give 0, and so does 判別不可,
    // although it is a display name.
    for (const Case& c : cases) EXPECT_EQ(CharCodeFromName(c.name), c.code) << c.name;
    for (int i = 0; i < kEncodingNameCount; ++i) {
        // Closes the circle for each listed name. For example, "EUC" gives 4, which maps to 8,
        // whose long name is "EUC" again.
        const TConvCode conv = CharCodeFromName(EncodingLongName(i));
        EXPECT_EQ(CharCodeName(ConvCodeToCharCode(conv), true), EncodingLongName(i));
    }
}

TEST(CharCode, LineBreakNames) {
    EXPECT_EQ(LineBreakFromName("CR + LF"), lbCRLF);
    EXPECT_EQ(LineBreakFromName("CR ONLY"), lbCR);
    EXPECT_EQ(LineBreakFromName("LF ONLY"), lbLF);
    // The long names are "LF ONLY" and the like, so the short form "LF" is not recognised here.
    EXPECT_EQ(LineBreakFromName("LF"), lbNone);
    struct Case {
        TLineBreakCode in;
        const char* name;
        TLineBreakCode after;
    } cases[] = {{1, "CRLF", 1}, {2, "CR", 2}, {3, "LF", 3}, {0, "CRLF", 1}, {7, "CRLF", 1}};
    for (const Case& c : cases) {
        // LineBreakShortName also corrects its argument, so it needs a variable of its own: 7
        // returns "CRLF" and leaves 1 behind.
        TLineBreakCode v = c.in;
        EXPECT_EQ(LineBreakShortName(v), c.name);
        EXPECT_EQ(v, c.after);
    }
}

TEST(CharCode, WideConversions) {
    EXPECT_EQ(SJISToWide(""), u"");
    EXPECT_EQ(WideToSJIS(u""), "");
    // Both characters end in the byte 0x5C, which alone is a backslash. The pairs must be read as
    // units, or the second byte would be taken for a separate character.
    EXPECT_EQ(SJISToWide("\x95\x5C\x83\x5C"), u"表ソ");
    EXPECT_EQ(WideToSJIS(u"한"), "?");
    EXPECT_EQ(AnsiToWideJ("\x82\xA0"), u"あ");
    // The yen sign counts as unmappable here, while SearchTextToSJIS below accepts it as 0x5C.
    EXPECT_TRUE(HasUnmappableChars(u"¥"));
    EXPECT_FALSE(HasUnmappableChars(u"\\表"));
}

// Find text is taken as typed text is, whether typed key by key or given whole (the command
// line, the history, a request): "¥" is the 0x5C that the ¥ key types and that Japanese text
// stores for it. Only a character without a Shift-JIS form is refused, alone or beside ¥.
TEST(CharCode, SearchTextGivenWholeIsTakenAsTheSameTextTypedKeyByKey) {
    // The expected strings are split after \x5C because a hex escape takes in all hex digits that
    // follow: "\x5C100" would be one escape, and the d of "dir" is a hex digit too.
    const struct {
        std::u16string text;
        std::optional<std::string> sjis;
    } cases[] = {
        {u"¥100", std::string("\x5C" "100")},
        {u"¥", std::string("\x5C")},
        {u"\\100", std::string("\x5C" "100")},
        {u"C:¥dir¥", std::string("C:\x5C" "dir\x5C")},
        {u"‾", std::string("~")},
        {u"表¥", std::string("\x95\x5C\x5C")},
        {u"10時\u301C", std::string("10\x8E\x9E\x81\x60")},
        {u"¥한", std::nullopt},
        {u"😀¥", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sjis));
        EXPECT_EQ(SearchTextToSJIS(c.text), c.sjis);
        std::string typed;
        std::size_t refused = 0;
        // Goes by UTF-16 unit, so the emoji arrives as two separate surrogate halves, neither of
        // which is a character by itself.
        for (char16_t key : c.text) {
            std::size_t one = 0;
            typed += InputToSJIS(std::u16string_view(&key, 1), &one);
            // Adds up the refusals over the whole text, since the counter passed in is a new one
            // for each key.
            refused += one;
        }
        // The bytes are compared just when the whole text converts. With 한 in it, the single call
        // returns nullopt, while typing still yields the bytes of the yen sign.
        if (c.sjis) {
            EXPECT_EQ(typed, *c.sjis) << "typed key by key, the same bytes";
            EXPECT_EQ(refused, 0u);
        } else {
            EXPECT_GT(refused, 0u) << "typed, the character without a form is left out";
        }
    }
}
