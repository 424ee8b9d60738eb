/*
 * Checks the text helpers with CP932 bytes, UTF-16 text and string lists. Much of the data is
 * chosen so that a helper working byte by byte would go wrong, because the second byte of a
 * character can equal a backslash, a bar, a letter or half of an ideographic space. Most tests run
 * a table of inputs and expected results through one helper or a group of related ones. The date
 * macros read a replaceable clock, which a scope guard sets to a fixed time. Positions are 0-based
 * in the searches but 1-based in the character class and word tests.
 */
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "platform/core/Cp932.h"

using namespace tev::foundation;
using tev::platform::TStringList;
using tev::platform::TWideStringList;

namespace {

using tev::test::Sjis;

// Characters whose trail byte is in the ASCII range: 95 5C, 83 5C, 83 7C, 94 5C.
const std::string kTrailAscii = Sjis(u"表ソポ能");
// ＝ (81 81) followed by "@": its last two bytes read 81 40 like an ideographic space.
const std::string kEqualsAt = Sjis(u"＝") + "@";

TStringList Lines(std::initializer_list<std::string> items) {
    TStringList list;
    for (const auto& s : items) list.Add(s);
    return list;
}

// Fixes the time for one scope. The destructor installs an empty clock and does not restore an
// earlier one, so guards must not be nested.
struct ClockGuard {
    explicit ClockGuard(TDateTimeParts t) {
        SetDateMacroClock([t] { return t; });
    }
    ~ClockGuard() { SetDateMacroClock({}); }
};

}  // namespace

// Other tests rely on these exact bytes, so a wrong conversion stops here first. The characters
// start at the even offsets 0, 2, 4 and 6.
TEST(StringUtils, FixtureHasTrailBytesInAsciiRange) {
    ASSERT_EQ(kTrailAscii, "\x95\x5C\x83\x5C\x83\x7C\x94\x5C");
    for (std::size_t i = 0; i < kTrailAscii.size(); ++i) {
        EXPECT_EQ(tev::platform::Cp932IsCharStart(kTrailAscii, i), i % 2 == 0) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(tev::platform::Cp932CharLength(kTrailAscii, i), 2u);
        }
    }
    // The fixture takes eight bytes, so the real backslash is at 8 and the bar at 9. A plain byte
    // search would stop inside characters, at 1 and at 5.
    EXPECT_EQ(SjisFind(kTrailAscii + "\\|", "\\"), 8u);
    EXPECT_EQ(SjisFind(kTrailAscii + "\\|", "|"), 9u);
    EXPECT_EQ(SjisUpperCase(kTrailAscii + "ab"), kTrailAscii + "AB");
}

TEST(StringUtils, SplitAtTextFindsTheSeparatorOnCharacterBoundaries) {
    // Only the first separator splits, and without one the whole text goes to before. The fixture
    // followed by no real backslash counts as having no separator, although it contains the byte
    // 5C three times.
    struct Case {
        std::string sep, text, before, after;
    } cases[] = {
        {",", "a,b,c", "a", "b,c"},
        {"--", "no separator", "no separator", ""},
        {"\\", kTrailAscii + "\\x", kTrailAscii, "x"},
        {"|", kTrailAscii + "|y", kTrailAscii, "y"},
        {"\\", kTrailAscii, kTrailAscii, ""},
        {",", ",", "", ""},
    };
    for (const Case& c : cases) {
        // Start values that must disappear: both outputs are written even when the result is
        // empty. Note the argument order of the call, with after ahead of before.
        std::string after = "junk", before = "junk";
        SplitAtText(c.sep, c.text, after, before);
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_EQ(after, c.after) << c.text;
    }
    std::u16string after, before;
    WideSplitAtText(u"=", u"key=a=b", after, before);
    EXPECT_EQ(before, u"key");
    EXPECT_EQ(after, u"a=b");
    WideSplitAtText(u"=", u"plain", after, before);
    EXPECT_EQ(before, u"plain");
    EXPECT_EQ(after, u"");
}

TEST(StringUtils, FullWidthTrimsWorkOnCharacters) {
    const std::string ideo = Sjis(u"　");
    // A carriage return is treated differently by the two kinds of trim. The full trim removes it
    // from "\r a" but keeps it once an ideographic space stood in front; the one-sided trims keep
    // it in both cases. For kEqualsAt, cutting the last two bytes would leave a lone 81.
    struct Case {
        std::string in, both, left, right;
    } cases[] = {
        {ideo + "a" + ideo, "a", "a" + ideo, ideo + "a"},
        {"\r a", "a", "\r a", "\r a"},
        {ideo + "\ra", "\ra", "\ra", ideo + "\ra"},
        {" \t" + ideo + kTrailAscii + ideo + "\t ", kTrailAscii, kTrailAscii + ideo + "\t ",
         " \t" + ideo + kTrailAscii},
        {kEqualsAt, kEqualsAt, kEqualsAt, kEqualsAt},
        {kEqualsAt + ideo, kEqualsAt, kEqualsAt + ideo, kEqualsAt},
        {ideo + ideo, "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimFullWidth(c.in), c.both) << c.in;
        // The length is in bytes, not characters: the trimmed fixture counts 8.
        EXPECT_EQ(TrimmedLength(c.in), static_cast<int>(c.both.size())) << c.in;
        EXPECT_EQ(TrimLeftFullWidth(c.in), c.left) << c.in;
        EXPECT_EQ(TrimLeftFullWidthA(c.in), c.left) << c.in;
        EXPECT_EQ(TrimRightFullWidth(c.in), c.right) << c.in;
        EXPECT_EQ(TrimRightFullWidthA(c.in), c.right) << c.in;
    }
}

TEST(StringUtils, LineBreaksAndBlankEndings) {
    // Any mix of CR and LF at the end goes, not just whole pairs, while breaks inside the text
    // stay.
    EXPECT_EQ(TrimTrailingLineBreaks("a\r\n\n\r"), "a");
    EXPECT_EQ(TrimTrailingLineBreaks(kTrailAscii + "\r\n"), kTrailAscii);
    EXPECT_EQ(TrimTrailingLineBreaks("a\r\nb"), "a\r\nb");

    // 81 81 81 40: the first two bytes form ＝, the last two the ideographic space.
    const std::string equalsIdeo = "\x81\x81\x81@";
    // The texts equalsIdeo and kEqualsAt both end in the bytes 81 40, yet only the first ends in a
    // blank. The last two bytes cannot decide this; the character boundaries before them must be
    // known. Empty text does not end in a blank.
    struct Case {
        std::string text;
        bool blank;
    } cases[] = {
        {"a ", true},       {"a\t", true}, {std::string("a").append(Sjis(u"　")), true},
        {kEqualsAt, false}, {"", false},   {kTrailAscii, false},
        {equalsIdeo, true},
    };
    for (const Case& c : cases) EXPECT_EQ(EndsWithBlank(c.text), c.blank) << c.text;
}

TEST(StringUtils, TrimmedLinesAndMemoHandOver) {
    TStringList lines = Lines({Sjis(u"　a　"), "  ", "b\t", "", kTrailAscii + " "});
    int changes = 0;
    // Attached after the list is filled, so only the trimming is counted. Dropping two lines and
    // changing three others must still give a single notification.
    lines.OnChange = [&] { ++changes; };
    TrimAndDropEmptyLines(lines);
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"a", "b", kTrailAscii}));
    EXPECT_EQ(changes, 1);

    TStringList memo = Lines({" x ", ""});
    TStringList target = Lines({"old"});
    // With false neither list is touched: the memo keeps both its lines and the target its old
    // one.
    TakeTrimmedMemoLines(memo, false, target);
    EXPECT_EQ(target.ToVector(), std::vector<std::string>{"old"});
    EXPECT_EQ(memo.Count(), 2);
    // With true the target is replaced, not extended, and the memo itself is left in its trimmed
    // form too.
    TakeTrimmedMemoLines(memo, true, target);
    EXPECT_EQ(target.ToVector(), std::vector<std::string>{"x"});
    EXPECT_EQ(memo.ToVector(), std::vector<std::string>{"x"});
}

TEST(StringUtils, EmptyAndBlankTests) {
    // The NotEmpty tests look at the length alone, so a single space passes; the NotBlank tests
    // ignore surrounding white space first.
    EXPECT_FALSE(AnsiNotEmpty(""));
    EXPECT_TRUE(AnsiNotEmpty(" "));
    EXPECT_FALSE(WideNotEmpty(u""));
    EXPECT_FALSE(AnsiNotBlank(" \r\n\t"));
    EXPECT_TRUE(AnsiNotBlank(Sjis(u"　")));  // the platform trim keeps the ideographic space
    EXPECT_FALSE(WideNotBlank(u" \t"));
    EXPECT_TRUE(WideNotBlank(u" x "));
}

TEST(StringUtils, CountsCharactersWithoutLineBreaks) {
    // Only a CR LF pair is left out. A lone CR or LF counts as a character, so "a\rb\n" gives 4,
    // and so does a lead byte with nothing after it, which makes "a\x81" 2.
    struct Case {
        std::string text;
        int count;
    } cases[] = {
        {Sjis(u"あ") + "a\r\nb", 3},
        {"a\rb\n", 4},
        {kTrailAscii, 4},
        {"", 0},
        {"a\x81", 2},
        {"\r\n\r\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CountCharsNoBreaks(c.text), c.count) << c.text;
}

TEST(StringUtils, CountsWords) {
    // Words are summed over the lines, and lines with nothing but white space add none. In the
    // third case the total of 4 shows that the tab and the ideographic space do not both separate
    // words; that would give 2 + 3 = 5.
    struct Case {
        TStringList lines;
        int words;
    } cases[] = {
        {Lines({"two  words", ""}), 2},
        {Lines({"  indented line", "\t"}), 2},
        {Lines({Sjis(u"全角　空白"), "a\tb c"}), 4},
        {Lines({kTrailAscii + " " + kTrailAscii + "\r\n"}), 2},
        {Lines({}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CountWords(c.lines), c.words) << c.lines.Text();
}

TEST(StringUtils, DateMacrosAcrossTheEraChange) {
    const std::string all = "%D|%d|%T|%t|%W|%w|%A|%a|%E";
    {
        // The last evening of one era; the next block starts at midnight of the following day,
        // when only the era name and year restart while the other forms run on.
        ClockGuard clock({2019, 4, 30, 23, 59, 58});
        EXPECT_EQ(ExpandDateMacros(all),
                  Sjis(u"2019/04/30|20190430|23:59:58|235958|2019年4月30日|平成31.04.30|19/04/"
                       u"30|190430|火"));
    }
    {
        ClockGuard clock({2019, 5, 1, 0, 0, 0});
        EXPECT_EQ(ExpandDateMacros(all),
                  Sjis(u"2019/05/01|20190501|00:00:00|000000|2019年5月1日|令和01.05.01|19/05/"
                       u"01|190501|水"));
        // A percent sign that starts no known macro is copied and the scan goes on with the next
        // character. So %% is no escape: the first sign stays and the %D after it is still
        // expanded.
        EXPECT_EQ(ExpandDateMacros("%%D %X %q %"), "%2019/05/01 %X %q %");
        EXPECT_EQ(ExpandDateMacros("%w%w" + kTrailAscii),
                  Sjis(u"令和01.05.01令和01.05.01表ソポ能"));
    }
    struct Case {
        // Pairs of days around era borders. The era year counts the first calendar year as 1, so
        // 1989 is 64 on 7 January and 01 from 8 January. A date before the first era in the table
        // falls back to the four-digit year.
        TDateTimeParts t;
        const char16_t* era;
    } eras[] = {
        {{1989, 1, 7}, u"昭和64.01.07"},   {{1989, 1, 8}, u"平成01.01.08"},
        {{1926, 12, 25}, u"昭和01.12.25"}, {{1912, 7, 29}, u"明治45.07.29"},
        {{1868, 1, 1}, u"明治01.01.01"},   {{1867, 12, 31}, u"1867.12.31"},
    };
    for (const Case& c : eras) {
        ClockGuard clock(c.t);
        EXPECT_EQ(ExpandDateMacros("%w"), Sjis(c.era)) << c.t.Year;
    }
}

TEST(StringUtils, ReplacePromptQuotesBothTextsAsTheyStand) {
    // The ampersand stays single here; doubling it is the separate job of EscapeAmpersandsW.
    EXPECT_EQ(ReplacePromptText("a&b", kTrailAscii),
              "'a&b'" + Sjis(u" を") + "\r\n'" + kTrailAscii + "'" + Sjis(u" に 置き換えますか？"));
}

TEST(StringUtils, EscapeAmpersandsDoublesEveryAmpersand) {
    struct Case {
        // Existing pairs are not recognised, so "a&&b" becomes four signs. The function must
        // therefore be applied only once to a text.
        std::u16string in, out;
    } cases[] = {
        {u"a&b", u"a&&b"}, {u"a&&b", u"a&&&&b"}, {u"a&", u"a&&"}, {u"", u""}, {u"表&", u"表&&"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeAmpersandsW(c.in), c.out);
}

TEST(StringUtils, ListHelpers) {
    auto list = CreateSortedUniqueList();
    list->Add("b");
    list->Add("a");
    // Equal to "b" apart from case, so it is dropped and the spelling added first remains.
    list->Add("B");
    EXPECT_EQ(list->ToVector(), (std::vector<std::string>{"a", "b"}));

    TWideStringList wide;
    wide.Add(u"old");
    // The last argument decides whether the list is emptied first: false appends after "old", true
    // in the later call leaves only the new item.
    AddSjisArrayToWideStrings({kTrailAscii, "x"}, wide, false);
    EXPECT_EQ(wide.ToVector(), (std::vector<std::u16string>{u"old", u"表ソポ能", u"x"}));
    AddWideArrayToStrings({u"y"}, wide, true);
    EXPECT_EQ(wide.ToVector(), std::vector<std::u16string>{u"y"});

    const std::vector<std::string> items = {"x", "ABC", "\x83\x41" /* ア */, kTrailAscii};
    // Returns a 0-based index, or -1 when nothing matches, and ignores ASCII letter case.
    EXPECT_EQ(IndexOfTextInArray("abc", items), 1);
    EXPECT_EQ(IndexOfTextInArray(kTrailAscii, items), 3);
    // ヂ is 83 61: upper-casing its trail byte would turn it into ア.
    EXPECT_EQ(IndexOfTextInArray(Sjis(u"ヂ"), items), -1);
    EXPECT_FALSE(TextInArray("y", items));
    EXPECT_TRUE(TextInArray("X", items));

    // Case is ignored beyond ASCII as well: full-width Latin, Greek, Cyrillic and small Roman
    // numerals match their capitals.
    EXPECT_TRUE(WideSameText(u"Ａｂｃ", u"ａＢＣ"));
    EXPECT_TRUE(WideSameText(u"αβγ Ёж ⅰ", u"ΑΒΓ ёЖ Ⅰ"));
    EXPECT_FALSE(WideSameText(u"abc", u"abd"));
    EXPECT_FALSE(WideSameText(u"abc", u"ab"));
}

TEST(StringUtils, DecodesOptionDigits) {
    // The decimal places contribute separate flags: "100" gives 1 and "10" gives 8, which leaves 2
    // for the last digit of "111", 11 in all. Text with other characters, such as "12x" or "-3",
    // gives 0 as a whole.
    struct Case {
        const char* text;
        int flags;
    } cases[] = {
        {"111", 11}, {"7", 6}, {"not a number", 0}, {"", 0},     {"100", 1}, {"10", 8}, {"4", 2},
        {"5", 6},    {"0", 0}, {"12x", 0},          {"250", 15}, {"-3", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeOptionDigits(std::string_view(c.text)), c.flags) << c.text;
        // The same ASCII text is widened so that the narrow and the wide overload must agree.
        const std::string s(c.text);
        EXPECT_EQ(DecodeOptionDigits(std::u16string(s.begin(), s.end())), c.flags) << c.text;
    }
    // Full-width digits do not count as digits.
    EXPECT_EQ(DecodeOptionDigits(u"１１"), 0);
}

TEST(StringUtils, VendorCharacters) {
    // Positions are 1-based bytes: the two-byte characters start at 2, 4, 6 and 8, and the fixture
    // fills 10 to 17. The neighbours 88 9E and 88 9F lie on either side of a range border.
    // Position 17 is a trail byte, and 0 and 100 are outside the text.
    const std::string text = "a\x85\x40\x88\x9E\x88\x9F\xEB\x40" + kTrailAscii;
    struct Case {
        int pos;
        bool vendor;
    } cases[] = {{1, false},  {2, true},  {4, true},   {6, false},  {8, true},
                 {10, false}, {0, false}, {17, false}, {100, false}};
    for (const Case& c : cases) EXPECT_EQ(IsVendorSjisChar(text, c.pos), c.vendor) << c.pos;
}

TEST(StringUtils, WordClassesOfEitherByte) {
    // 表ソポ能 a _ . ｱ ｡ Ａ ぁ 、 漢
    const std::string text = kTrailAscii + "a_.\xB1\xA1" + Sjis(u"Ａぁ、漢") + std::string(1, '\0');
    // One class digit for each byte of text, in the same order. Both bytes of a character carry
    // its class, so 表 gives 66 and ソ gives 44 although its trail byte is a backslash.
    const char expected[] =
        "66444466"
        "1"
        "1"
        "0"
        "2"
        "0"
        "33"
        "55"
        "00"
        "66"
        "0";
    // The subtraction removes the literal's own terminator. The final "0" belongs to the NUL that
    // was appended to the text on purpose.
    ASSERT_EQ(text.size() + 0, sizeof expected - 1);
    for (int i = 1; i <= static_cast<int>(text.size()); ++i)
        EXPECT_EQ(WordCharClass(text, i), expected[i - 1]) << i;
    // Positions start at 1; those just outside the text return '0' instead of reading beyond it.
    EXPECT_EQ(WordCharClass(text, 0), '0');
    EXPECT_EQ(WordCharClass(text, static_cast<int>(text.size()) + 1), '0');
}

TEST(StringUtils, WholeWordMatches) {
    const std::string kanji = Sjis(u"あ漢字い");
    const std::string kana =
        "\x83\x41"
        "B";  // ア followed by B; ア's trail byte is "A"
    // A match is whole when the characters on both sides have another class. In あ漢字い, bytes 3 to 6
    // are kanji between hiragana, so they pass; ソ in the fixture is followed by ポ, also katakana,
    // so it fails. In kana, B passes only if the byte before it is seen as part of ア and not as
    // the letter A. Positions outside the text give false.
    struct Case {
        std::string text;
        int pos, len;
        bool whole;
    } cases[] = {
        {kanji, 3, 4, true},        {"abc", 1, 2, false},
        {"x abc y", 3, 3, true},    {kana, 3, 1, true},
        {"abc", 0, 1, false},       {"abc", 4, 1, false},
        {kTrailAscii, 3, 2, false}, {"(" + kTrailAscii + ")", 2, 8, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWholeWordAt(c.text, c.pos, c.len), c.whole) << c.text << " " << c.pos;
}

TEST(StringUtils, IntegerHelpers) {
    EXPECT_EQ(IntMax(3, -2), 3);
    EXPECT_EQ(IntMin(3, -2), -2);
    // The value comes first, then the lower and the upper bound.
    EXPECT_EQ(IntClamp(5, 0, 3), 3);
    EXPECT_EQ(IntClamp(-5, 0, 3), 0);
    EXPECT_EQ(IntClamp(2, 0, 3), 2);
}
