// The Oniguruma layer's matcher finds a literal by its bytes where Oniguruma would find it
// just there, and must find exactly what Oniguruma finds: every Shift-JIS character as a
// pattern, with and without match case, in a text of every character and of broken pairs
// (a lead byte before a byte that is no trail byte, or at the end), and seeded patterns of
// several characters, whole words or not.

#include "editorctl/search/oniguruma/OnigSearchMatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editorctl/regex/RegExpScanner.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "editorctl/search/oniguruma/OnigurumaSearch.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

using namespace tev::editorctl;
using tev::platform::Cp932IsLeadByte;
using tev::platform::Cp932IsTrailByte;

namespace {

using THits = std::vector<std::pair<std::size_t, std::size_t>>;

// What the matcher finds, stepping from each hit's end as a search of a line does.
THits MatcherHits(const TOnigSearchMatcher& matcher, const std::string& text) {
    THits hits;
    TSearchMatch m;
    m.NoCaptures = true;
    for (std::size_t from = 0, base = 0;
         from <= text.size() && matcher.Find(text, from, base, m);) {
        hits.emplace_back(m.Start, m.Length);
        base = m.Start;
        from = m.Start + m.Length;
    }
    return hits;
}

// What Oniguruma itself finds, whole words told as the matcher tells them.
THits OnigurumaHits(const TOnigurumaSearch& search, const std::string& text, bool wholeWord) {
    THits hits;
    TRegexHit hit;
    for (std::size_t from = 0; from <= text.size() && search.Find(text, from, hit);) {
        if (!wholeWord || tev::foundation::IsWholeWordAt(text, static_cast<int>(hit.Start) + 1,
                                                         static_cast<int>(hit.Length))) {
            hits.emplace_back(hit.Start, hit.Length);
            from = hit.Start + hit.Length;
        } else {
            from = hit.Start + tev::platform::Cp932CharLength(text, hit.Start);
        }
    }
    return hits;
}

std::vector<std::string> EveryCharacter() {
    std::vector<std::string> chars;
    for (int b = 0x20; b < 0x100; ++b)
        if (!Cp932IsLeadByte(static_cast<std::uint8_t>(b)) && b != 0x7F)
            chars.emplace_back(1, static_cast<char>(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!Cp932IsLeadByte(static_cast<std::uint8_t>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (Cp932IsTrailByte(static_cast<std::uint8_t>(trail)))
                chars.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
    return chars;
}

class OnigSearchMatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TOnigurumaLibrary::Get().Bound())
            GTEST_SKIP() << "Oniguruma (" << kOnigurumaSoname << ") is not installed";
    }
    // The matcher's hits beside Oniguruma's for the pattern in the text.
    void ExpectOnigurumasHits(const std::string& pattern, const std::string& text,
                              TKestoExSearchOptions options) {
        TOnigurumaSearch search(TOnigurumaLibrary::Get());
        TOnigSearchMatcher matcher(TOnigurumaLibrary::Get());
        try {
            search.SetPattern(pattern, {false, HasExOption(options, keMatchCase)});
        } catch (const ERegExpParser&) {
            // A character Oniguruma refuses is refused by the matcher alike.
            EXPECT_THROW(matcher.SetPattern(pattern, options), ERegExpParser);
            return;
        }
        matcher.SetPattern(pattern, options);
        EXPECT_EQ(MatcherHits(matcher, text),
                  OnigurumaHits(search, text, HasExOption(options, keWholeWord)))
            << "pattern " << ::testing::PrintToString(pattern) << ", options " << options;
    }
};

TEST_F(OnigSearchMatcherTest, EveryCharacterIsFoundWhereOnigurumaFindsIt) {
    const std::vector<std::string> chars = EveryCharacter();
    // Every character once, then pairs broken as a damaged file has them: lead bytes before
    // a blank, a CR LF, an ASCII letter's place and the end.
    std::string text;
    for (const std::string& c : chars) text += c;
    for (int lead : {0x81, 0x82, 0x83, 0x88, 0x9F, 0xE0, 0xEA, 0xFC})
        for (const char* after : {" ", "\r\n", "\x7F", "\xFD", "A"}) {
            text += static_cast<char>(lead);
            text += after;
            text += "a\x82\x60";  // a, and the full-width A
        }
    text += '\x83';
    for (const std::string& c : chars)
        for (const TKestoExSearchOptions options :
             {TKestoExSearchOptions(0), ExOption(keMatchCase)})
            ExpectOnigurumasHits(c, text, options);
}

TEST_F(OnigSearchMatcherTest, PatternsOfSeveralCharactersAreFoundWhereOnigurumaFindsThem) {
    // Characters of every kind, those with other cases among them, and broken pairs.
    const std::vector<std::string> alphabet = {"a",
                                               "A",
                                               "z",
                                               " ",
                                               "\\",
                                               "\x82\x60" /* Ａ */,
                                               "\x82\x81" /* ａ */,
                                               "\x83\x9F" /* Α */,
                                               "\x84\x40" /* А */,
                                               "\x8B\x8C" /* 旧 */,
                                               "\x8F\xCC" /* 称 */,
                                               "\x83\x41" /* ア */,
                                               "\x83\x61" /* ヂ */,
                                               "\x95\x5C" /* 表 */,
                                               "\xB1" /* ｱ */,
                                               "\x81\x5B" /* ー */,
                                               "\x81" /* broken */,
                                               "\xFD",
                                               "\x80",
                                               "\xA0",
                                               "_",
                                               "1"};
    std::mt19937 rng(4101);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int i = 0; i < 300; ++i) text += alphabet[pick(rng)];
        std::string pattern;
        for (int n = 1 + round % 3; n > 0; --n) pattern += alphabet[pick(rng)];
        // A pattern that occurs for sure, as the text has it.
        const std::size_t at = pick(rng) * 10;
        const std::string taken = text.substr(at, 4);
        for (const std::string& p : {pattern, taken})
            for (const TKestoExSearchOptions options :
                 {TKestoExSearchOptions(0), ExOption(keMatchCase), ExOption(keWholeWord)})
                ExpectOnigurumasHits(p, text, options);
    }
}

TEST_F(OnigSearchMatcherTest, OnlyLiteralsWithoutOtherCasesAreFoundByTheirBytes) {
    const TOnigurumaSearch search(TOnigurumaLibrary::Get());
    const struct {
        const char* pattern;
        bool matchCase, byBytes, foldAscii;
    } cases[] = {
        {"\x8B\x8C\x8F\xCC", false, true, false},  // 旧称: nothing to fold
        {"ab1", false, true, true},                // ASCII letters fold alone
        {"ab1", true, true, false},
        // Oniguruma's Shift-JIS gives full-width and Greek letters no other case.
        {"\x82\x60", false, true, false},  // Ａ
        {"\x83\x9F", false, true, false},  // Α
        {"x\x81", true, false, false},     // a lead byte alone
        {"a\r\nb", true, false, false},    // a line break
    };
    for (const auto& c : cases) {
        bool foldAscii = !c.foldAscii;
        EXPECT_EQ(search.LiteralFoundAsBytes(c.pattern, c.matchCase, foldAscii), c.byBytes)
            << c.pattern << (c.matchCase ? " with match case" : "");
        if (c.byBytes) {
            EXPECT_EQ(foldAscii, c.foldAscii) << c.pattern;
        }
    }
}

}  // namespace
