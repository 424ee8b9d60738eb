#include "editorctl/search/SjisLiteralMatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

using tev::editorctl::TSjisLiteralMatcher;
namespace fnd = tev::foundation;

namespace {

constexpr std::size_t npos = TSjisLiteralMatcher::npos;

// Shift-JIS bytes of the characters the cases use.
const std::string kKoto = "\x8E\x96";           // 事
const std::string kWaMan = "\x83\x8E\x96\x9C";  // ヮ万
const std::string kHyo = "\x95\x5C";            // 表
const std::string kDi = "\x83\x61";             // ヂ
const std::string kA = "\x83\x41";              // ア
const std::string kKanji = "\x8A\xBF\x8E\x9A";  // 漢字
const std::string kHiraA = "\x82\xA0";          // あ

// The rule written plainly: at every character start, compare character by character.
std::size_t ReferenceFind(const std::string& text, const std::string& pattern, bool matchCase,
                          bool wholeWord, std::size_t from) {
    if (pattern.empty()) return npos;
    auto fold = [&](char c) {
        return !matchCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    for (std::size_t p = 0; p < text.size(); p += tev::platform::Cp932CharLength(text, p)) {
        if (p < from) continue;
        std::size_t t = p, k = 0;
        bool ok = true;
        while (ok && k < pattern.size()) {
            const std::size_t lp = tev::platform::Cp932CharLength(pattern, k);
            const std::size_t lt = tev::platform::Cp932CharLength(text, t);
            if (t >= text.size() || lp != lt) {
                ok = false;
            } else if (lp == 1) {
                ok = fold(text[t]) == fold(pattern[k]);
            } else {
                ok = text.compare(t, 2, pattern, k, 2) == 0;
            }
            t += lt;
            k += lp;
        }
        if (!ok) continue;
        if (wholeWord &&
            !fnd::IsWholeWordAt(text, static_cast<int>(p + 1), static_cast<int>(pattern.size())))
            continue;
        return p;
    }
    return npos;
}

}  // namespace

TEST(SjisLiteralMatcher, MatchesOnlyWholeCharacters) {
    struct Case {
        std::string text, pattern;
        bool matchCase;
        std::size_t at;
    } cases[] = {
        {kWaMan, kKoto, true, npos},       // 事 across ヮ and 万
        {kWaMan + kKoto, kKoto, true, 4},  // the real one after them
        {kHyo, "\\", true, npos},          // the trail byte 5C of 表
        {kHyo + "\\", "\\", true, 2},
        {kA, kDi, false, npos},  // a trail byte never folds
        {kDi, kA, false, npos},
        {"x" + kA + "a", "A", false, 3},  // the "A" inside ア is no letter
        {"ABC", "abc", false, 0},
        {"ABC", "abc", true, npos},
        {std::string(40, 'x') + "Needle", "needle", false, 40},  // past the first block
        {"ab\x81", "b\x81", true, 1},                            // a lone lead byte at the very end
        {"ab\x81\x40", "b\x81", true, npos},  // would cut the full-width space 81 40
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(TSjisLiteralMatcher(c.pattern, c.matchCase, false).Find(c.text), c.at);
    }
}

TEST(SjisLiteralMatcher, WholeWordsFollowTheWordClasses) {
    const TSjisLiteralMatcher kanji(kKanji, true, true);
    EXPECT_EQ(kanji.Find(kHiraA + kKanji + kHiraA), 2u);
    const TSjisLiteralMatcher ab("ab", false, true);
    EXPECT_EQ(ab.Find("abc ab"), 4u);  // not the first two letters of "abc"
    EXPECT_EQ(ab.Find("abc"), npos);
    // The character before the match is read from `base`, not from `from`.
    EXPECT_EQ(ab.Find("xab ab", 1, 0), 4u);
}

TEST(SjisLiteralMatcher, AnEmptyPatternFindsNothing) {
    EXPECT_EQ(TSjisLiteralMatcher("", true, false).Find("abc"), npos);
    EXPECT_EQ(TSjisLiteralMatcher("abc", true, false).Find("ab"), npos);
    EXPECT_EQ(TSjisLiteralMatcher("a", true, false).Find("a", 1), npos);
}

// Random Shift-JIS made of the bytes that confuse: lead bytes that are also trail bytes,
// ASCII letters that are also trail bytes, 5C, line breaks and stray lead bytes.
TEST(SjisLiteralMatcher, AgreesWithACharacterByCharacterSearch) {
    std::mt19937 rng(29);
    const std::vector<std::string> pieces = {
        kKoto, "\x83\x8E", "\x96\x9C", kHyo,       "\\",   kDi,        kA,         "a", "A",    "b",
        " ",   "\r\n",     "\x82\xA0", "\x8A\xBF", "\x81", "\xE0\x40", "\x81\x40", "-", "\xB1",
    };
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    auto make = [&](std::size_t count) {
        std::string s;
        for (std::size_t i = 0; i < count; ++i) s += pieces[pick(rng)];
        return s;
    };
    for (int round = 0; round < 400; ++round) {
        const std::string text = make(200);
        std::string pattern = make(1 + round % 3);
        if (round % 5 == 0) {  // a pattern cut out of the text, starting anywhere
            const std::size_t at = rng() % text.size();
            pattern = text.substr(at, 1 + rng() % 4);
        }
        for (int flags = 0; flags < 4; ++flags) {
            const bool matchCase = flags & 1, wholeWord = flags & 2;
            const TSjisLiteralMatcher m(pattern, matchCase, wholeWord);
            std::size_t from = 0, base = 0;
            for (;;) {
                const std::size_t want = ReferenceFind(text, pattern, matchCase, wholeWord, from);
                const std::size_t got = m.Find(text, from, base);
                ASSERT_EQ(got, want) << "round " << round << " flags " << flags;
                if (got == npos) break;
                base = got;
                from = got + pattern.size();
            }
        }
    }
}
