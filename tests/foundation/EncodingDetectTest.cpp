/*
 * Checks the encoding detectors of tev::foundation against fixed results, from the single scorers
 * up to the quick and the careful stream path. Inputs are either literal bytes or Japanese text
 * that small helpers encode by way of Shift-JIS. Two wrappers put a new stream around the bytes
 * for each call, so no test depends on the state another one left. The last tests join detection
 * and conversion: a text is encoded, its code is detected, and the bytes are decoded with the
 * detected code.
 */
#include "foundation/EncodingDetect.h"

#include <gtest/gtest.h>

#include "common/TextForms.h"
#include "foundation/EncodingConvert.h"

using namespace tev::foundation;

namespace {

using tev::test::Sjis;
// Starts from Shift-JIS, as Utf8 does, so the text may only hold characters that Shift-JIS has.
std::string Euc(const char16_t* wide) {
    return SjisTextToEuc(Sjis(wide));
}
std::string Utf8(const char16_t* wide) {
    return SjisToUtf8(Sjis(wide), 0);
}

// Everything one careful detection returns, so that a test can also check which outputs were left
// alone.
struct Careful {
    bool certain;
    TCharCode candidate1, candidate2, code;
};
Careful DetectCareful(std::string_view bytes) {
    TDetectStream stream{bytes, 0};
    // EE marks the three codes as not written; the tests look for it to see that an output was
    // left as it was.
    Careful r{false, 0xEE, 0xEE, 0xEE};
    r.certain = DetectStreamCharCode(stream, r.candidate1, r.candidate2, r.code);
    return r;
}
TCharCode DetectQuick(std::string_view bytes, bool allowUtf7) {
    TDetectStream stream{bytes, 0};
    return DetectStreamCharCodeQuick(stream, allowUtf7);
}

TEST(EncodingDetect, Scorers) {
    bool flag = false;
    // The scores are computed while the table is built, row after row, and several rows write to
    // the same flag. Its value is therefore checked separately, after calls of its own.
    struct Case {
        const char* what;
        int got, want;
    } const cases[] = {
        {"EUC pairs", EucScore("\xA4\xA2\xA4\xA4"), 2},
        {"EUC run restarts after a bad pair", EucScore("\xA4\xA2\xA4\x41\xA4\xA2"), 1},
        {"EUC 3-byte", EucScore("\x8F\xB0\xA1\x8E\xB1"), 2},
        {"EUC cut at the end", EucScore("\xA4\xA2\xA4"), 0},
        {"two half-width kana are one",
         SjisScore("\xB1"
                   "a\xB2"),
         1},
        {"SJIS run restarts at FD", SjisScore("\x82\xA0\xFD\x82\xA0"), 1},
        {"SJIS lead at the end", SjisScore("\x82\xA0\x82"), 0},
        {"JIS pairs", JisScore("\x1B$B4A4A\x1B(J", flag), 2},
        {"JIS pair broken by a line break", JisScore("\x1B$B4A4\n", flag), 0},
        {"JIS escape at the end", JisScore("a\x1B$", flag), 0},
        {"UTF-7 run", Utf7Score("+ZeVnLIqe-"), 3},
        {"UTF-7 runs add up", Utf7Score("+ZeU- a +ZeU-"), 2},
        {"UTF-7 count carries over a run left without -", Utf7Score("+ZeU +ZeU-"), 2},
        {"UTF-7 control character", Utf7Score("+ZeU-\x01"), 0},
        {"UTF-7 backslash", Utf7Score("+ZeU-\\"), 0},
        {"UTF-7 out of range", Utf7Score("+AAE-"), 0},
        {"UTF-7 8-bit byte", Utf7Score("+ZeU-\xA4"), 0},
        {"EUC hiragana", EucKanaScore(Euc(u"ひらがな漢字"), flag), 4},
        {"SJIS pairs below E380", SjisPairScore(Sjis(u"日本") + "\xEA\xA4"), 2},
        {"JIS kanji run", JisEscapeScore("\x1B$B4A4A\x1B(Bab"), 2},
        {"JIS open run adds nothing", JisEscapeScore("\x1B$B4A4A"), 0},
        {"JIS kana run", JisEscapeScore("\x1B(I123\x1B(B"), 3},
        {"JIS kana run to the end", JisEscapeScore("\x1B(I12345"), 5},
        {"UTF-8 kana", Utf8KanaScore(Utf8(u"かな漢")), 6},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // One J escape against one B escape gives true although B comes last: the flag follows the
    // counts, and a tie goes to J. With the B escape alone it is false.
    JisScore("\x1B$B4A\x1B(J\x1B$B4A\x1B(B", flag);
    EXPECT_TRUE(flag);
    JisScore("\x1B$B4A\x1B(B", flag);
    EXPECT_FALSE(flag);
    // 8E 41 cannot be EUC-JP, since the byte after 8E would have to be from A1 to DF. The
    // half-width kana two lines on is the valid counterpart.
    EucKanaScore("\x8E\x41", flag);
    EXPECT_TRUE(flag);
    EucKanaScore(Euc(u"ｱ"), flag);
    EXPECT_FALSE(flag);

    // Takes both ends of the two kana ranges, the gap at 83 7F, the first code past the hiragana,
    // and strings of one and three bytes, which are no pair.
    for (auto [pair, kana] :
         std::initializer_list<std::pair<const char*, bool>>{{"\x82\x9F", true},
                                                             {"\x82\xF1", true},
                                                             {"\x83\x40", true},
                                                             {"\x83\x93", true},
                                                             {"\x83\x7F", false},
                                                             {"\x82\xF2", false},
                                                             {"\x82", false},
                                                             {"\x82\xA0\x82", false}})
        EXPECT_EQ(IsSjisKana(pair), kana) << pair;
}

// Hand-made inputs: the score guesser, the quick scan and both stream paths.
TEST(EncodingDetect, DetectionTable) {
    // Nine pairs that score the same in both codes. A tenth pair lifts the score to 10, where one
    // hiragana is asked for: A4 A2 supplies it and gives EUC-JP, a further B0 A1 leaves the tie
    // open.
    const std::string tie9 = [] {
        std::string s;
        for (int i = 0; i < 9; ++i) s += "\xB0\xA1";  // 亜 in EUC-JP, two kana in Shift-JIS
        return s;
    }();
    struct Case {
        const char* what;
        std::string bytes;
        // The first two results are numbered as TConvCode, the others as TCharCode. Shift-JIS is 5
        // in one and 0 in the other, EUC-JP 4 and 8.
        TConvCode score;  // DetectConvCode
        TConvCode scan;   // ScanCharCode, UTF-7 allowed
        // Plain ASCII and empty input come out as 0 here, the same value as Shift-JIS.
        TCharCode quick;  // DetectStreamCharCodeQuick, UTF-7 allowed
        bool certain;     // careful path
        // With certain set, careful is the expected code and other is not compared. Otherwise they
        // are the first and the second candidate.
        TCharCode careful, other;
    } const cases[] = {
        {"empty", "", 0, 0, 0, true, 0, 0},
        {"ASCII", "plain text\r\n", 0, 0, 0, true, 0, 0},
        {"Shift-JIS", Sjis(u"日本語のテキストです。ｶﾀｶﾅ"), 5, 5, 0, true, 0, 0},
        {"EUC-JP", Euc(u"日本語のテキストです。ｶﾀｶﾅ"), 4, 4, 8, true, 8, 8},
        {"JIS ending with J", SjisTextToJis(Sjis(u"日本語のテキスト"), true), 2, 2, 6, true, 6, 6},
        {"JIS ending with B", SjisTextToJis(Sjis(u"日本語のテキスト"), false), 3, 2, 6, true, 7, 7},
        {"JIS escape before EUC", "abc\x1B$B" + Euc(u"日本語"), 4, 2, 6, false, 0, 8},
        {"UTF-8", Utf8(u"日本語のテキスト"), 4, 10, 10, true, 10, 10},
        {"UTF-8 starting with §", Utf8(u"§日本語のテキストです"), 4, 10, 10, false, 10, 8},
        {"NUL is binary", "abc" + std::string(1, '\0') + Euc(u"ひらがな"), 1, 4, 8, true, 0, 0},
        {"tie with hiragana", tie9 + "\xA4\xA2", 4, 4, 8, true, 8, 8},
        {"tie without hiragana", tie9 + "\xB0\xA1", 99, 4, 8, false, 0, 8},
        {"FD kills Shift-JIS", "\xB0\xA1\xFD\xA1", 4, 4, 8, false, 0, 8},
        {"80 does not", "\xB0\xA1\x80\xA1", 0, 5, 0, true, 0, 0},
        {"A0 does not", "\xB0\xA1\xA0\xA1", 0, 5, 0, true, 0, 0},
        {"EUC cut by the real end", "\xB1\xB2\xB3", 5, 5, 0, true, 0, 0},
        {"two UTF-7 runs", "a +ZeVnLIqe- b +- c", 11, 11, 11, false, 0, 11},
        {"one UTF-7 run", "a +ZeVnLIqe- b", 11, 11, 11, false, 0, 11},
        {"UTF-7 with a character it cannot hold", "a ~ +ZeU- +ZeU-", 0, 0, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DetectConvCode(c.bytes), c.score);
        EXPECT_EQ(ScanCharCode(c.bytes, c.bytes.size(), true), c.scan);
        EXPECT_EQ(DetectQuick(c.bytes, true), c.quick);
        // The row starting with § is uncertain because that character takes two bytes in UTF-8,
        // while IsUtf8Lead wants three. The kana guesser then says UTF-8 and the score guesser
        // EUC-JP, hence 10 and 8.
        const Careful r = DetectCareful(c.bytes);
        EXPECT_EQ(r.certain, c.certain);
        if (c.certain) {
            EXPECT_EQ(r.code, c.careful);
        } else {
            EXPECT_EQ(r.code, 0xEE) << "left untouched";
            EXPECT_EQ(r.candidate1, c.careful);
            EXPECT_EQ(r.candidate2, c.other);
        }
    }
    // "+-" is a complete run without digits, and two complete runs are enough for UTF-7. With
    // UTF-7 not allowed the same text is plain ASCII.
    EXPECT_EQ(DetectQuick("a +- b +- c", false), 0);
    EXPECT_EQ(DetectQuick("a +- b +- c", true), 11);
    EXPECT_EQ(ScanCharCode("a\x82\xA0", 1, true), 0);  // only the given length is scanned
}

TEST(EncodingDetect, OnlyTheFirstMebibyteCounts) {
    const std::string japanese = Utf8(u"日本語のテキスト");
    // The Japanese starts right behind the limit, so both paths see nothing but letters. The NUL
    // in the next check but one is the first byte out of reach.
    const std::string far = std::string(kDetectLimit, 'a') + japanese;
    EXPECT_EQ(DetectQuick(far, false), 0);
    EXPECT_FALSE(HasNulByte(std::string(kDetectLimit, 'a') + '\0'));
    EXPECT_EQ(DetectCareful(far).code, 0);

    // The eight characters take 24 bytes and fit into the 100 that are left before the limit.
    const std::string near = std::string(kDetectLimit - 100, 'a') + japanese;
    EXPECT_EQ(DetectQuick(near, false), ccUTF8N);
    EXPECT_EQ(DetectCareful(near).code, ccUTF8N);

    // "ア" in UTF-8 (E3 82 A2) is also valid Shift-JIS. The scan limit cuts the last one
    // after its first byte, which must not count against UTF-8.
    std::string cut(kDetectLimit - 301, 'a');
    // The copies take 303 bytes where 301 are left. UTF-8 counts 100 whole characters, 300 bytes.
    // Shift-JIS reads each as the pair E3 82 and the single kana A2, and only pairs count, so it
    // gets 200.
    for (int i = 0; i < 101; ++i) cut += "\xE3\x82\xA2";
    EXPECT_EQ(DetectQuick(cut, false), ccUTF8N);
}

TEST(EncodingDetect, ByteOrderMarks) {
    struct Case {
        std::string bytes;
        bool found;
        TCharCode code;
    } const cases[] = {
        {"\xEF\xBB\xBF"
         "a",
         true, ccUTF8},
        {"\xFF\xFE", true, ccUnicode},
        {"\xFE\xFF"
         "a",
         true, ccUnicodeBE},
        {"\xEF\xBB", false, 0},
        {"\xFF", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Starting at 7 shows that the position is really set, also where no mark is found.
        TDetectStream stream{c.bytes, 7};
        TCharCode code = 0;
        EXPECT_EQ(DetectBom(stream, code), c.found) << c.bytes;
        // A failed search must leave code at the 0 it was given.
        EXPECT_EQ(code, c.code) << c.bytes;
        EXPECT_EQ(stream.position, std::min<std::size_t>(3, c.bytes.size()));
    }
    // The literal is split because a hex escape takes in all hex digits that follow: an 'a'
    // directly after FE would become part of the number.
    TDetectStream stream{
        "\xFF\xFE"
        "a\0",
        0};
    EXPECT_EQ(DetectStreamCharCodeQuick(stream, false), ccUnicode);
    TCharCode c1 = 0xEE, c2 = 0xEE, code = 0;
    EXPECT_TRUE(DetectStreamCharCode(stream, c1, c2, code));
    EXPECT_EQ(code, ccUnicode);
    // A mark answers the question before any guessing, so the candidate is not written.
    EXPECT_EQ(c1, 0xEE);

    std::string_view read;
    TDetectStream utf8{"ab\xE3\x81\x82", 0};
    EXPECT_TRUE(IsUtf8Lead(utf8, read));
    EXPECT_EQ(read.size(), 5u);
    EXPECT_EQ(utf8.position, 5u);
    // Four ways to fail: no 8-bit byte at all, a two-byte character ahead of a three-byte one, an
    // overlong form, and a character cut off by the end.
    for (const char* notLead : {"ab", "\xC3\xA9\xE3\x81\x82", "\xE0\x80\x80", "\xE3\x81"}) {
        TDetectStream s{notLead, 0};
        EXPECT_FALSE(IsUtf8Lead(s, read)) << notLead;
    }
}

TEST(EncodingDetect, KanaGuesser) {
    EXPECT_EQ(GuessCodeByKana(Euc(u"ひらがなとカタカナ")), cvEUC);
    EXPECT_EQ(GuessCodeByKana(Sjis(u"ひらがなとカタカナ")), cvSJIS);
    EXPECT_EQ(GuessCodeByKana(Utf8(u"ひらがなとカタカナ")), cvUTF8);
    // The text ends with the J escape, yet this guesser has only one answer for JIS. The careful
    // path later merges the two variants.
    EXPECT_EQ(GuessCodeByKana(SjisTextToJis(Sjis(u"漢字漢字"), true)), cvJISAscii);
    // Nothing after the first NUL byte is read.
    EXPECT_EQ(GuessCodeByKana("abc" + std::string(1, '\0') + Euc(u"ひらがな")), cvSJIS);
    EXPECT_EQ(GuessCodeByKana(""), cvSJIS);
}

TEST(EncodingDetect, ConvertDetected) {
    const std::string sjis = Sjis(u"日本語のテキスト");
    std::string tie10;
    for (int i = 0; i < 10; ++i) tie10 += "\xB0\xA1";
    // Three outcomes are covered: converted text, the input handed back with ok set when it is
    // undecided, out of range or already fitting, and ok false with empty text.
    struct Case {
        const char* what;
        std::string in;
        TConvCode target;
        bool ok;
        std::string want;
    } const cases[] = {
        {"EUC to Shift-JIS", Euc(u"日本語のテキスト"), cvSJIS, true, sjis},
        {"JIS to EUC", SjisTextToJis(sjis, true), cvEUC, true, SjisTextToEuc(sjis)},
        {"Shift-JIS to JIS", sjis, cvJISAscii, true, SjisTextToJis(sjis, false)},
        {"already the target", sjis, cvSJIS, true, sjis},
        {"JIS to the other JIS", SjisTextToJis(sjis, true), cvJISAscii, true,
         SjisTextToJis(sjis, true)},
        {"ASCII", "abc", cvEUC, true, "abc"},
        {"undecided", tie10, cvSJIS, true, tie10},
        {"target outside 2-5", Euc(u"日本"), cvUTF8, true, Euc(u"日本")},
        {"UTF-7 has no Japanese transform", "a +ZeVnLIqe-", cvSJIS, false, ""},
    };
    for (const Case& c : cases) {
        const TConvertResult r = ConvertDetected(c.in, c.target);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.text, c.want) << c.what;
    }
}

// One small document through every code: encode, detect on both paths, decode, compare.
TEST(EncodingDetect, FixtureThroughEveryCode) {
    // The first text mixes CR LF, LF and a lone CR, and has '+' and '-' in it, which open and
    // close a run in UTF-7. The second ends in kanji, so the encoders must close their last run at
    // the end of the text.
    struct Text {
        const char16_t* text;
        const char16_t* inJis;  // JIS has no half-width kana: they come back full-width
    } const texts[] = {
        {u"漢字とひらがな、カタカナとﾊﾝｶｸｶﾞﾅ。\r\nASCII 1+2-3 (ok)\nline3\rend of 漢字",
         u"漢字とひらがな、カタカナとハンカクガナ。\r\nASCII 1+2-3 (ok)\nline3\rend of 漢字"},
        {u"終わりは漢字", u"終わりは漢字"},
        {u"", u""},
    };
    const TCharCode codes[] = {ccSJIS,      ccJIS,  ccJISAscii, ccEUC, ccUnicode,
                               ccUnicodeBE, ccUTF8, ccUTF8N,    ccUTF7};
    for (const Text& t : texts) {
        const std::string sjis = Sjis(t.text);
        for (TCharCode code : codes) {
            SCOPED_TRACE(testing::Message() << "code " << int(code) << " text " << sjis);
            const TConvCode conv = CharCodeToConvCode(code);
            const TConvertResult encoded = ConvertText(sjis, cvSJIS, conv);
            ASSERT_TRUE(encoded.ok);
            const bool hasMark = code == ccUnicode || code == ccUnicodeBE || code == ccUTF8;
            // Empty text leaves no bytes to judge unless the encoder writes a mark, and detection
            // then falls back to Shift-JIS.
            const TCharCode want = sjis.empty() && !hasMark ? ccSJIS : code;

            // The quick path names every JIS text 6; the careful one keeps 7 where both of
            // its guessers saw ESC ( B.
            const TCharCode quick = DetectQuick(encoded.text, true);
            EXPECT_EQ(quick, want == ccJISAscii ? ccJIS : want);
            const Careful careful = DetectCareful(encoded.text);
            if (careful.certain) {
                EXPECT_EQ(careful.code, want);
            } else {
                // The careful path may stay undecided, but the right code must then be among its
                // two candidates.
                EXPECT_TRUE(careful.candidate1 == want || careful.candidate2 == want);
            }

            // Decodes with the code that was detected, not the one used for encoding, so a wrong
            // guess that matters shows up as changed text. JIS ending with B is thus read as the
            // other variant and must come out the same.
            const TConvertResult decoded =
                ConvertText(encoded.text, CharCodeToConvCode(quick), cvSJIS);
            ASSERT_TRUE(decoded.ok);
            const bool jis = code == ccJIS || code == ccJISAscii;
            EXPECT_EQ(decoded.text, jis ? Sjis(t.inJis) : sjis);
            // Both counts are unsigned, so a sum of 0 means that neither bad nor unmappable
            // characters were met.
            EXPECT_EQ(decoded.counts.bad + decoded.counts.unmappable, 0u);
        }
    }
}

}  // namespace
