/*
 * Checks the conversion hub and its direct converters against glibc's iconv, against tables of
 * hand-written bytes, and by round trips from Shift-JIS through the Unicode encodings and back.
 * Besides the text, many cases check the counts: bad for input that forms no character, unmappable
 * for a character the target lacks, lossy for one written in a form that does not lead back. Other
 * tests cover which pairs of codes the hub accepts, the widening of half-width kana, line breaks
 * and a few small helpers. The tests share no state and can run in any order.
 */
#include "foundation/EncodingConvert.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <utility>

#include "common/TextForms.h"
#include "platform/core/Cp932.h"

using namespace tev::foundation;

namespace {

using tev::test::Sjis;

// glibc's converter as an independent reference; nullopt-like empty flag on failure.
std::pair<bool, std::string> Iconv(const char* to, const char* from, std::string in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {false, {}};
    // Room for a single character with its escapes, which is what the test below passes in. Longer
    // output would make iconv stop with an error and the result would read as a failed conversion.
    char buf[64];
    char* ip = in.data();
    char* op = buf;
    std::size_t il = in.size(), ol = sizeof buf;
    // Both conditions are needed: no error reported, and no input left over.
    bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
    if (ok) iconv(cd, nullptr, nullptr, &op, &ol);  // the closing escape of a stateful target
    iconv_close(cd);
    return {ok, std::string(buf, static_cast<std::size_t>(op - buf))};
}

// Walks the 94 by 94 grid of JIS X 0208, wraps each pair in escapes and lets iconv make the
// Shift-JIS and EUC forms. The six direct converters between the three encodings must then give
// the same bytes.
TEST(EncodingConvert, AgreesWithGlibcOverJisX0208) {
    int compared = 0;
    for (int a = 0x21; a <= 0x7E; ++a) {
        for (int b = 0x21; b <= 0x7E; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            const std::string jis = "\x1B$B" + pair + "\x1B(B";
            const auto [sjisOk, sjis] = Iconv("SHIFT_JIS", "ISO-2022-JP", jis);
            const auto [eucOk, euc] = Iconv("EUC-JP", "ISO-2022-JP", jis);
            if (!sjisOk && !eucOk) continue;  // not a JIS X 0208 character
            // Cells that both conversions refuse were skipped above, so a cell accepted by only
            // one of them stops the test here.
            ASSERT_TRUE(sjisOk && eucOk) << std::hex << a << b;
            const auto [jisOk, jisFromSjis] = Iconv("ISO-2022-JP", "SHIFT_JIS", sjis);
            ASSERT_TRUE(jisOk);
            ++compared;
            SCOPED_TRACE(testing::Message() << std::hex << a << ' ' << b);
            TConvertCounts counts;
            EXPECT_EQ(SjisTextToEuc(sjis, &counts), euc);
            EXPECT_EQ(SjisTextToJis(sjis, false, &counts), jisFromSjis);
            EXPECT_EQ(EucTextToJis(euc, false, &counts), jis);
            EXPECT_EQ(EucTextToSjis(euc, &counts), sjis);
            EXPECT_EQ(JisTextToSjis(jis, &counts), sjis);
            EXPECT_EQ(JisTextToEuc(jis, &counts), euc);
            EXPECT_EQ(counts.bad + counts.unmappable, 0u);
        }
    }
    // Guards the skip in the loop. If iconv lacked one of these converters, the test could pass
    // over cell after cell and compare nothing.
    EXPECT_EQ(compared, 6879);
}

// Literals are split after some hex escapes because an escape takes in every hex digit that
// follows: "\xBF" directly before "a" would be read as one number. Strings holding a NUL give
// their length, since the plain constructor would stop at it.
TEST(EncodingConvert, PartEdgeCases) {
    // Many cases use 漢: 8A BF in Shift-JIS, B4 C1 in EUC, and 34 41 in JIS, which is "4A" in ASCII
    // and the EUC bytes without their high bits. The flag of SjisTextToJis picks the closing
    // escape, ESC ( J for true and ESC ( B for false.
    struct Case {
        const char* what;
        std::string got;
        std::string want;
    } const cases[] = {
        {"5->2",
         ConvertText("\x8A\xBF"
                     "a",
                     5, 2)
             .text,
         "\x1B$B4A\x1B(Ja"},
        {"5->3",
         ConvertText("\x8A\xBF"
                     "a",
                     5, 3)
             .text,
         "\x1B$B4A\x1B(Ba"},
        {"run open at the end", SjisTextToJis("\x8A\xBF", true), "\x1B$B4A\x1B(J"},
        {"CR LF in a run", SjisTextToJis("\x8A\xBF\r\n\x8A\xBF", false),
         "\x1B$B4A\x1B(B\r\n\x1B$B4A\x1B(B"},
        {"voiced half-width kana", SjisTextToJis("\xB6\xDE", true), "\x1B$B%,\x1B(J"},
        {"JIS->EUC keeps NUL", JisTextToEuc(std::string("\x1B$B4A\0\x1B(Ba", 10)),
         std::string("\xB4\xC1\0a", 4)},
        {"JIS->SJIS keeps NUL", JisTextToSjis(std::string("\x1B$B4A\0\x1B(Ba", 10)),
         std::string("\x8A\xBF\0a", 4)},
        {"5->9 keeps the text", ConvertText("\x8A\xBF", 5, 9).text, "\x8A\xBF"},
        {"UTF-8 mark dropped", Utf8ToSjis("\xEF\xBB\xBF\xE3\x81\x82"), "\x82\xA0"},
        {"CRLF from LF also mends a lone CR", ReplaceLineBreaks("a\nb\rc", 3, 1), "a\r\nb\r\nc"},
        {"save as raw", ConvertForSave("\x8A\xBF\xFD", ccRaw).text, "\x8A\xBF\xFD"},
        {"save as JIS", ConvertForSave("\x8A\xBF", ccJISAscii).text, "\x1B$B4A\x1B(B"},
        {"save as EUC", ConvertForSave("\x8A\xBF", ccEUC).text, "\xB4\xC1"},
        {"save as UTF-8 is the editor's", ConvertForSave("\x8A\xBF", ccUTF8).text, "\x8A\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Which conversions the hub offers; an unoffered one is an error, never empty text.
TEST(EncodingConvert, HubRefusesWhatItDoesNotOffer) {
    // Pairs of source and target that really convert. Those where the text passes through
    // untouched are left out and covered by the expression in the loop.
    const std::set<std::pair<int, int>> offered = {
        {4, 2}, {5, 2}, {3, 2}, {4, 3}, {5, 3},  {2, 3},  {2, 4}, {3, 4}, {5, 4}, {2, 5},  {3, 5},
        {4, 5}, {6, 5}, {7, 5}, {8, 5}, {10, 5}, {11, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 10}, {5, 11},
    };
    // Takes in numbers outside the convertible codes on purpose. As a source, 99 or a value below
    // 2 hands the text back, while 9 and 12 are refused for a converting target; as a target, each
    // of these leaves the text alone.
    const int codes[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99};
    for (int source : codes) {
        for (int target : codes) {
            const bool targetConverts =
                (target >= 2 && target <= 8) || target == 10 || target == 11;
            const bool expectOk = !targetConverts || source < 2 || source == 99 ||
                                  source == target || offered.count({source, target}) > 0;
            const TConvertResult r = ConvertText("abc", source, target);
            EXPECT_EQ(r.ok, expectOk) << source << "->" << target;
            if (!r.ok) {
                EXPECT_TRUE(r.text.empty());
            }
        }
    }
    // Empty input is no shortcut: a refused pair still fails and an offered one still succeeds,
    // though both have empty text.
    EXPECT_FALSE(ConvertText("", 9, 5));
    EXPECT_TRUE(ConvertText("", 5, 2));
}

// Damaged input: one "?" per bad character, counted, and what follows keeps its alignment.
TEST(EncodingConvert, DamagedInputIsCountedNotShifted) {
    const std::string kan = "\x8A\xBF";  // 漢 in Shift-JIS
    struct Case {
        const char* what;
        // A plain function pointer, so only converters with these two parameters fit the table.
        // The two that write JIS take a flag as well and are checked after the loop.
        std::string (*convert)(std::string_view, TConvertCounts*);
        std::string in;
        std::string want;
        // The two counts tell damage from lack of a form. EUC 8F B0 cut short is two bad bytes,
        // but the complete 8F B0 A1 is one real character that Shift-JIS cannot hold, so it is
        // unmappable.
        std::size_t bad, unmappable;
    } const cases[] = {
        {"JIS pair cut by a line break", JisTextToSjis, "\x1B$B4\n4A", "?\n" + kan, 1, 0},
        {"JIS text ending inside a pair", JisTextToSjis, "\x1B$B4A4", kan + "?", 1, 0},
        {"JIS escape cut at the end", JisTextToSjis, "a\x1B$", "a?$", 1, 0},
        {"unknown escape", JisTextToSjis, "\x1BK\x1B$B4A", "?K" + kan, 1, 0},
        {"JIS X 0212 has no Shift-JIS form", JisTextToSjis, "\x1B$(D0!\x1B(Ba", "?a", 0, 1},
        {"JIS X 0212 to EUC", JisTextToEuc, "\x1B$(D0!\x1B(Ba",
         "\x8F\xB0\xA1"
         "a",
         0, 0},
        {"JIS kana shift", JisTextToSjis, "\x1B(I1\x1B(Ba",
         "\xB1"
         "a",
         0, 0},
        {"JIS 8-bit junk", JisTextToSjis, "\x1B$B4A\x81", kan + "?", 1, 0},
        {"EUC lead without trail", EucTextToSjis,
         "\xB4"
         "A\xB4\xC1",
         "?A" + kan, 1, 0},
        {"EUC cut at the end", EucTextToSjis, "\xB4\xC1\xB4", kan + "?", 1, 0},
        {"EUC kana prefix alone", EucTextToSjis,
         "\x8E"
         "a\x8E\xB1",
         "?a\xB1", 1, 0},
        {"EUC JIS X 0212", EucTextToSjis,
         "\x8F\xB0\xA1"
         "a",
         "?a", 0, 1},
        {"EUC 0212 cut", EucTextToSjis, "\x8F\xB0", "??", 2, 0},
        {"SJIS lead without trail", SjisTextToEuc, "\x8A \x8A\xBF", "? \xB4\xC1", 1, 0},
        {"SJIS beyond JIS rows", SjisTextToEuc,
         "\xF0\x40\xFD"
         "a",
         "??a", 0, 2},
        {"UTF-8 cut character", Utf8ToSjis,
         "\xE3\x81"
         "a",
         "?a", 1, 0},
        {"UTF-8 overlong slash", Utf8ToSjis, "\xC0\xAF", "??", 2, 0},
        {"UTF-8 encoded surrogate", Utf8ToSjis, "\xED\xA0\x80", "???", 3, 0},
        {"UTF-8 stray continuation", Utf8ToSjis,
         "a\x80"
         "b",
         "a?b", 1, 0},
        {"UTF-8 lead at the end", Utf8ToSjis, "a\xE3", "a?", 1, 0},
        {"UTF-8 beyond U+10FFFF", Utf8ToSjis, "\xF4\x90\x80\x80", "????", 4, 0},
        {"UTF-8 emoji has no form", Utf8ToSjis,
         "\xF0\x9F\x98\x80"
         "a",
         "?a", 0, 1},
        {"UTF-8 keeps NUL", Utf8ToSjis, std::string("a\0b", 3), std::string("a\0b", 3), 0, 0},
        {"UTF-8 Hangul", Utf8ToSjis, "\xED\x95\x9C", "?", 0, 1},
    };
    // In UTF-8 the number of marks depends on how far the bytes were valid. E3 81 before "a" is
    // the start of a real character and gives one "?", while the overlong C0 AF and the encoded
    // surrogate ED A0 80 give one for each byte.
    for (const Case& c : cases) {
        TConvertCounts counts;
        EXPECT_EQ(c.convert(c.in, &counts), c.want) << c.what;
        EXPECT_EQ(counts.bad, c.bad) << c.what;
        EXPECT_EQ(counts.unmappable, c.unmappable) << c.what;
    }

    TConvertCounts counts;
    EXPECT_EQ(SjisTextToJis("\x8A\xBF\xF0\x40\x8A", true, &counts), "\x1B$B4A\x1B(J??");
    EXPECT_EQ(counts.unmappable, 1u);
    EXPECT_EQ(counts.bad, 1u);
    counts = {};
    // The same from EUC: 8F B0 A1 has no place in this output and is unmappable, and the final B4
    // is cut short and bad.
    EXPECT_EQ(EucTextToJis("\xB4\xC1\x8F\xB0\xA1\xB4", false, &counts), "\x1B$B4A\x1B(B??");
    EXPECT_EQ(counts.unmappable, 1u);
    EXPECT_EQ(counts.bad, 1u);

    // "¥" has only the one-way form "\": written, and counted so that the caller can warn.
    const TConvertResult yen = ConvertText("\xC2\xA5", cvUTF8, cvSJIS);
    EXPECT_EQ(yen.text, "\\");
    EXPECT_EQ(yen.counts.lossy, 1u);
}

// A mark is two bytes, and looking at FF alone would be wrong: FF 5B in little-endian order is
// U+5BFF, 寿, and must stay. A second mark also stays, and becomes "?" without counting as bad,
// because U+FEFF is a character that Shift-JIS lacks.
TEST(EncodingConvert, Utf16LegsStripExactlyTheByteOrderMark) {
    struct Case {
        const char* what;
        std::string in;
        TConvCode source;
        std::string want;
        std::size_t bad;
    } const cases[] = {
        {"LE mark", std::string("\xFF\xFE\x61\0", 4), cvUTF16LE, "a", 0},
        {"LE 寿 starts with FF", std::string("\xFF\x5B\x61\0", 4), cvUTF16LE, Sjis(u"寿a"), 0},
        {"LE mark only once", "\xFF\xFE\xFF\xFE", cvUTF16LE, "?", 0},
        {"LE odd byte", std::string("a\0b", 3), cvUTF16LE, "a", 1},
        {"LE keeps NUL", std::string("a\0\0\0b\0", 6), cvUTF16LE, std::string("a\0b", 3), 0},
        {"BE mark", std::string("\xFE\xFF\0a", 4), cvUTF16BE, "a", 0},
        {"BE Ａ starts with FF", std::string("\xFF\x21\0a", 4), cvUTF16BE, Sjis(u"Ａa"), 0},
        {"LE surrogate pair", std::string("\x3D\xD8\x00\xDE", 4), cvUTF16LE, "?", 0},
        // No character at all, where a pair is a character beyond Shift-JIS.
        {"LE lone high surrogate", std::string("\x3D\xD8\x61\0", 4), cvUTF16LE, "?a", 1},
        {"BE lone low surrogate", std::string("\xDE\x00\0a", 4), cvUTF16BE, "?a", 1},
    };
    for (const Case& c : cases) {
        const TConvertResult r = ConvertText(c.in, c.source, cvSJIS);
        EXPECT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.text, c.want) << c.what;
        EXPECT_EQ(r.counts.bad, c.bad) << c.what;
    }
    // あ is U+3042, so its bytes are 42 30 in one order and 30 42 in the other, each after the
    // matching mark. The length of 6 keeps the NUL bytes that belong to "a".
    EXPECT_EQ(ConvertText("\x82\xA0"
                          "a",
                          cvSJIS, cvUTF16LE)
                  .text,
              std::string("\xFF\xFE\x42\x30"
                          "a\0",
                          6));
    EXPECT_EQ(ConvertText("\x82\xA0"
                          "a",
                          cvSJIS, cvUTF16BE)
                  .text,
              std::string("\xFE\xFF\x30\x42\0a", 6));
    EXPECT_EQ(ConvertText("\x82\xA0", cvSJIS, cvUTF8BOM).text, "\xEF\xBB\xBF\xE3\x81\x82");
}

// Every Shift-JIS character that code page 932 maps both ways survives each Unicode leg.
TEST(EncodingConvert, UnicodeLegsRoundTripEveryCharacter) {
    std::string all;
    for (int code = 0; code < 0x10000; ++code) {
        // Two filters leave only well-formed codes: a two-byte code must begin with a lead byte,
        // and a single byte must not be one, as it would swallow the character after it.
        if (code > 0xFF && !tev::platform::Cp932IsLeadByte(static_cast<std::uint8_t>(code >> 8)))
            continue;
        if (code <= 0xFF && tev::platform::Cp932IsLeadByte(static_cast<std::uint8_t>(code)))
            continue;
        const char16_t u = tev::platform::Cp932DecodeCode(static_cast<std::uint16_t>(code));
        // Code page 932 gives some characters more than one code, and encoding can return just one
        // of them. The others would come back changed, so they are left out of a test that wants
        // identical bytes.
        if (u == 0xFFFF || tev::platform::Cp932EncodeUnit(u) != code) continue;
        if (code > 0xFF) all += static_cast<char>(code >> 8);
        all += static_cast<char>(code & 0xFF);
    }
    // Makes sure the filters did not empty the text, for which the round trips below would prove
    // nothing.
    ASSERT_GT(all.size(), 14000u);
    for (TConvCode leg : {cvUTF16LE, cvUTF16BE, cvUTF8BOM, cvUTF8, cvUTF7}) {
        const TConvertResult there = ConvertText(all, cvSJIS, leg);
        ASSERT_TRUE(there.ok) << leg;
        const TConvertResult back = ConvertText(there.text, leg, cvSJIS);
        ASSERT_TRUE(back.ok) << leg;
        // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
        EXPECT_TRUE(back.text == all) << leg;
        EXPECT_EQ(back.counts.bad + back.counts.unmappable + back.counts.lossy, 0u) << leg;
    }
}

TEST(EncodingConvert, HalfWidthKanaBecomeFullWidthInJis) {
    // The 63 single bytes A1 to DF, in the same order as the full-width string below, which is
    // compared with them position by position.
    std::string halfWidth;
    for (int b = 0xA1; b <= 0xDF; ++b) halfWidth += static_cast<char>(b);
    const std::u16string fullWidth =
        u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハ"
        u"ヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    // The widening happens on the way into JIS. The way back does not widen, as the kana shift
    // case above shows, where half-width kana in JIS stay B1 in Shift-JIS.
    auto viaJis = [](const std::string& sjis) {
        return SJISToWide(JisTextToSjis(SjisTextToJis(sjis, true)));
    };
    // Each kana alone, so that no sound mark joins its neighbour.
    std::u16string each;
    for (char k : halfWidth) each += viaJis(std::string(1, k));
    EXPECT_EQ(each, fullWidth);

    // A sound mark joins the kana before it only where a combined character exists: ｶﾞ becomes ガ,
    // but ｱﾞ stays two characters. A second mark, or one with nothing before it, stands alone in
    // its full-width form.
    struct Case {
        const char16_t* half;
        const char16_t* full;
    } const marks[] = {
        {u"ｶﾞｷﾞﾄﾞ", u"ガギド"}, {u"ｳﾞ", u"ヴ"},    {u"ﾊﾞﾋﾟﾎﾟ", u"バピポ"},
        {u"ｱﾞ", u"ア゛"},       {u"ﾊﾟﾟ", u"パ゜"}, {u"ﾞｶ", u"゛カ"},
    };
    for (const Case& c : marks) {
        const std::string sjis = Sjis(c.half);
        EXPECT_EQ(viaJis(sjis), c.full);
        // The long way round, through EUC on both sides of JIS, must join the marks just as the
        // direct way does.
        EXPECT_EQ(SJISToWide(EucTextToSjis(JisTextToEuc(EucTextToJis(SjisTextToEuc(sjis), true)))),
                  c.full);
    }
}

TEST(EncodingConvert, LineBreaks) {
    // The first break decides: "a\nb\r\n" is LF although a CR LF follows. A CR as the last byte
    // counts as CR, and a NUL does not end the search.
    struct Detect {
        std::string text;
        TLineBreakCode code;
    } const detects[] = {
        {"a\r", lbCR},      {"a\r\nb", lbCRLF}, {"ab", lbNone},
        {"a\nb\r\n", lbLF}, {"", lbNone},       {std::string("a\0\rb", 4), lbCR},
    };
    for (const Detect& d : detects) EXPECT_EQ(DetectLineBreak(d.text), d.code) << d.text;

    // Holds all three kinds of break and a NUL in 11 bytes. Whatever real source code is named,
    // each break is replaced: to LF the CR LF loses a byte, giving 10, and to CR LF the three
    // single breaks gain one each, giving 14. A source of lbNone, equal codes or an unknown target
    // leaves the text as it is.
    const std::string mixed("a\r\nb\rc\nd\0e\r", 11);
    struct Replace {
        TLineBreakCode source, target;
        std::string want;
    } const replaces[] = {
        {lbCRLF, lbLF, std::string("a\nb\nc\nd\0e\n", 10)},
        {lbLF, lbCR, std::string("a\rb\rc\rd\0e\r", 10)},
        {lbCR, lbCRLF, std::string("a\r\nb\r\nc\r\nd\0e\r\n", 14)},
        {lbNone, lbLF, mixed},
        {lbCRLF, lbCRLF, mixed},
        {lbCRLF, 7, mixed},
    };
    for (const Replace& r : replaces)
        EXPECT_EQ(ReplaceLineBreaks(mixed, r.source, r.target), r.want) << r.source << r.target;
    EXPECT_EQ(ConvertLineBreaksTo("a\rb\r\n", lbLF), "a\nb\n");
    EXPECT_EQ(ConvertLineBreaksTo("ab", lbLF), "ab");
}

TEST(EncodingConvert, SmallHelpers) {
    std::string bytes = "abcde";
    SwapBytePairs(bytes);
    // With an odd length the last byte has no partner and stays put. The second call is limited to
    // two bytes, so it swaps back the first pair alone.
    EXPECT_EQ(bytes, "badce");
    SwapBytePairs(bytes, 2);
    EXPECT_EQ(bytes, "abdce");
    // The four are B1, DF, 80 and the final 8A, which has no trail byte. The pair 8A BF is one
    // two-byte character and does not count.
    EXPECT_EQ(CountHighSingleBytes("\xB1\x8A\xBF"
                                   "a\xDF\x80\x8A"),
              4u);

    std::string out;
    // Mode 1 drops the line feed and keeps the carriage return, so five of the six characters are
    // written.
    for (char32_t ch : {U'a', U'\n', U'\r', U'é', U'あ', U'😀'}) Utf8EncodeChar(ch, 1, out);
    EXPECT_EQ(out, "a\r\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
    std::size_t pos = 0;
    std::string_view text = out;
    std::u32string decoded;
    while (pos < text.size()) decoded += Utf8DecodeChar(text, pos);
    // The emoji comes back as one char32_t, not as two surrogates.
    EXPECT_EQ(decoded,
              U"a\ré"
              U"あ😀");
}

}  // namespace
