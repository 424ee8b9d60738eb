// The detectors beside their reference copy (EncodingDetectReference.h): over the detection
// cases, text of every encoding (whole, cut, damaged) and seeded random bytes, every
// detector and every score gives exactly what the reference gives.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/TextForms.h"
#include "foundation/EncodingConvert.h"
#include "foundation/EncodingDetect.h"
#include "foundation/EncodingDetectReference.h"

using namespace tev::foundation;

namespace {

using tev::test::Sjis;

// Japanese prose in Shift-JIS from a seed: kanji, kana of both kinds, half-width kana,
// ASCII words, punctuation and line breaks.
std::string RandomSjis(std::mt19937& rng, std::size_t size) {
    static const std::u16string pieces[] = {
        u"日本語", u"漢字", u"ひらがな", u"カタカナ", u"ｶﾀｶﾅ", u"、", u"。", u"「",
        u"」",     u"abc ", u"x",        u"\r\n",     u"\n",   u"①",  u"髙", u"ヴ"};
    std::string s;
    while (s.size() < size) s += WideToSJIS(pieces[rng() % std::size(pieces)]);
    return s;
}

// The same text in another encoding, or damaged on its way.
std::string Variant(std::mt19937& rng, const std::string& sjis) {
    static const TConvCode codes[] = {cvSJIS,    cvEUC,  cvJIS,     cvJISAscii, cvUTF8,
                                      cvUTF8BOM, cvUTF7, cvUTF16LE, cvUTF16BE};
    std::string text = ConvertText(sjis, cvSJIS, codes[rng() % std::size(codes)]).text;
    switch (rng() % 6) {
        case 0:  // cut anywhere
            text.resize(text.empty() ? 0 : rng() % text.size());
            break;
        case 1:  // a few bytes changed
            for (int k = 0; k < 3 && !text.empty(); ++k)
                text[rng() % text.size()] = static_cast<char>(rng());
            break;
        case 2:  // a NUL, an escape or a shift byte dropped in
            if (!text.empty()) {
                static const char* const inserts[] = {"\0",   "\x1B$B", "\x1B(J", "\x1B(I",
                                                      "\x0E", "+-",     "+ZeU-",  "\x1B(B"};
                const char* insert = inserts[rng() % std::size(inserts)];
                text.insert(rng() % text.size(), insert, insert[0] ? std::strlen(insert) : 1);
            }
            break;
        default:
            break;
    }
    return text;
}

// Random bytes drawn from the byte classes the detectors tell apart.
std::string RandomBytes(std::mt19937& rng) {
    static const unsigned char classes[][2] = {
        {0x20, 0x7E}, {0x00, 0x1F}, {0x80, 0x80}, {0x81, 0x9F}, {0xA0, 0xA0}, {0xA1, 0xDF},
        {0xE0, 0xEF}, {0xF0, 0xFC}, {0xFD, 0xFF}, {0x40, 0x7E}, {0x8E, 0x8F}, {0x1B, 0x1B},
        {'+', '+'},   {'-', '-'},   {0x80, 0xBF}, {0xC2, 0xDF}};
    // Mostly short; now and then long enough to cross many 64-byte blocks.
    std::string s(rng() % 8 == 0 ? rng() % 3000 : rng() % 200, '\0');
    const auto& pick = classes[rng() % std::size(classes)];  // a class the text leans to
    for (char& c : s) {
        const auto& k = rng() % 2 ? pick : classes[rng() % std::size(classes)];
        c = static_cast<char>(k[0] + rng() % (k[1] - k[0] + 1));
    }
    return s;
}

std::vector<std::string> Cases() {
    std::string tie;
    for (int i = 0; i < 9; ++i) tie += "\xB0\xA1";
    return {
        "",
        "plain text\r\n",
        Sjis(u"日本語のテキストです。ｶﾀｶﾅ"),
        SjisTextToEuc(Sjis(u"日本語のテキストです。ｶﾀｶﾅ")),
        SjisTextToJis(Sjis(u"日本語のテキスト"), true),
        SjisTextToJis(Sjis(u"日本語のテキスト"), false),
        "abc\x1B$B" + SjisTextToEuc(Sjis(u"日本語")),
        SjisToUtf8(Sjis(u"§日本語のテキストです"), 0),
        std::string("abc\0", 4) + SjisTextToEuc(Sjis(u"ひらがな")),
        tie + "\xA4\xA2",
        tie + "\xB0\xA1",
        "\xB0\xA1\xFD\xA1",
        "\xB0\xA1\x80\xA1",
        "\xB1\xB2\xB3",
        "a +ZeVnLIqe- b +- c",
        "a ~ +ZeU- +ZeU-",
        "\xEF\xBB\xBF"
        "a",
        "\xFF\xFE",
        "\xFE\xFF"
        "a",
        std::string(kDetectLimit - 100, 'a') + SjisToUtf8(Sjis(u"日本語のテキスト"), 0),
        std::string(kDetectLimit, 'a') + SjisToUtf8(Sjis(u"日本語"), 0),
        std::string(kDetectLimit - 1, 'a') + "\x1B$B",
    };
}

// Every detector over one input, each beside the reference.
void Compare(const std::string& text, std::mt19937& rng) {
    SCOPED_TRACE(::testing::Message() << "input of " << text.size() << " bytes: "
                                      << ::testing::PrintToString(text.substr(0, 80)));
    bool flag = false, want = false;
    ASSERT_EQ(DetectConvCode(text), reference::DetectConvCode(text));
    ASSERT_EQ(GuessCodeByKana(text), reference::GuessCodeByKana(text));
    ASSERT_EQ(HasNulByte(text), reference::HasNulByte(text));
    const int e = EucScore(text);
    ASSERT_EQ(e, reference::EucScore(text));
    ASSERT_EQ(SjisScore(text), reference::SjisScore(text));
    ASSERT_EQ(Utf7Score(text), reference::Utf7Score(text));
    ASSERT_EQ(JisScore(text, flag), reference::JisScore(text, want));
    ASSERT_EQ(flag, want);
    ASSERT_EQ(ResolveEucSjisTie(text, e), reference::ResolveEucSjisTie(text, e));
    ASSERT_EQ(EucKanaScore(text, flag), reference::EucKanaScore(text, want));
    ASSERT_EQ(flag, want);
    ASSERT_EQ(SjisPairScore(text), reference::SjisPairScore(text));
    ASSERT_EQ(JisEscapeScore(text), reference::JisEscapeScore(text));
    ASSERT_EQ(Utf8KanaScore(text), reference::Utf8KanaScore(text));
    for (bool utf7 : {false, true}) {
        TDetectStream a{text, 5}, b{text, 5};
        ASSERT_EQ(DetectStreamCharCodeQuick(a, utf7),
                  reference::DetectStreamCharCodeQuick(b, utf7));
        ASSERT_EQ(a.position, b.position);
        const std::size_t length = text.empty() ? 0 : rng() % (text.size() + 1);
        ASSERT_EQ(ScanCharCode(text, length, utf7), reference::ScanCharCode(text, length, utf7));
    }
    TDetectStream a{text, 5}, b{text, 5};
    TCharCode a1 = 0xEE, a2 = 0xEE, ac = 0xEE, b1 = 0xEE, b2 = 0xEE, bc = 0xEE;
    ASSERT_EQ(DetectStreamCharCode(a, a1, a2, ac), reference::DetectStreamCharCode(b, b1, b2, bc));
    ASSERT_EQ(a1, b1);
    ASSERT_EQ(a2, b2);
    ASSERT_EQ(ac, bc);
    ASSERT_EQ(a.position, b.position);
}

}  // namespace

TEST(EncodingDetectDifferential, DetectionCasesDetectAsTheReferenceDoes) {
    std::mt19937 rng(102);
    for (const std::string& text : Cases()) {
        Compare(text, rng);
        if (HasFatalFailure()) return;
    }
}

TEST(EncodingDetectDifferential, TextOfEveryEncodingDetectsAsTheReferenceDoes) {
    std::mt19937 rng(1102);
    for (int round = 0; round < 300; ++round) {
        Compare(Variant(rng, RandomSjis(rng, rng() % 8 == 0 ? rng() % 5000 : rng() % 400)), rng);
        if (HasFatalFailure()) return;
    }
}

// Each byte class that steps further than one byte, put at every offset around a block
// boundary of a text that leans to one encoding.
TEST(EncodingDetectDifferential, StepsAcrossBlockBoundariesDetectAsTheReferenceDoes) {
    std::mt19937 rng(3102);
    const std::string base = SjisTextToEuc(RandomSjis(rng, 300));
    const std::string sjis = RandomSjis(rng, 300);
    const std::string steps[] = {"\x8F\xB0\xA1",       "\x8E\xB1",    "\x8E\x41", "\xB0\xA1",
                                 "\xA9\xA1",           "\x82\xA0",    "\x82",     "\x8F",
                                 "\xE3\x81\x82",       "\xE3\x81",    "\xFD",     "\xB1",
                                 std::string(1, '\0'), "\xA1\xA1\xA1"};
    for (const std::string& step : steps) {
        for (std::size_t at = 56; at < 140; ++at) {
            for (const std::string* text : {&base, &sjis}) {
                std::string t = *text;
                t.insert(std::min(at, t.size()), step);
                Compare(t, rng);
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST(EncodingDetectDifferential, RandomBytesDetectAsTheReferenceDoes) {
    std::mt19937 rng(2102);
    for (int round = 0; round < 3000; ++round) {
        Compare(RandomBytes(rng), rng);
        if (HasFatalFailure()) return;
    }
}
