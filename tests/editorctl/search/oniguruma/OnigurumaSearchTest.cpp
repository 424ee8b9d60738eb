/*
 * Drives the Oniguruma wrapper directly on Shift-JIS byte strings, without an editor. A search
 * object is made over a library binding, SetPattern chooses the current pattern, and the finding
 * and replacing calls that follow use it until the next SetPattern. Positions are zero-based byte
 * offsets, so a double-byte character counts as two. Tests that need the real library skip
 * themselves when it is not bound, while the one about absent libraries runs everywhere.
 */
#include "editorctl/search/oniguruma/OnigurumaSearch.h"

#include <gtest/gtest.h>

#include "common/TextForms.h"
#include "editorctl/regex/RegExpScanner.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "platform/core/Cp932.h"

using namespace tev::editorctl;

namespace {

using tev::test::Sjis;

// Oniguruma is an optional dependency: without it these tests have nothing to run.
#define SKIP_WITHOUT_ONIGURUMA()                                         \
    do {                                                                 \
        const TOnigurumaLibrary& library = TOnigurumaLibrary::Get();     \
        if (!library.Bound())                                            \
            GTEST_SKIP() << "Oniguruma (" << kOnigurumaSoname            \
                         << ") is not installed: " << library.Absence(); \
    } while (false)

TEST(OnigurumaBinding, BindsTheInstalledLibraryOnceAndReportsItsVersion) {
    // The skip returns from the function it stands in, so the macro belongs in the test body
    // itself, ahead of anything that uses the library.
    SKIP_WITHOUT_ONIGURUMA();
    const TOnigurumaLibrary& library = TOnigurumaLibrary::Get();
    // Compares addresses: asking by the default soname must give the very same binding object, not
    // a second one.
    EXPECT_EQ(&library, &TOnigurumaLibrary::Get(kOnigurumaSoname));
    EXPECT_EQ(library.Absence(), "");
    EXPECT_EQ(library.Version().substr(0, 2), "6.");
    EXPECT_NE(library.Copyright(), "");
}

TEST(OnigurumaBinding, AHiddenOrIncompleteLibraryCountsAsAbsentAndFindsNothing) {
    // A soname that no library answers to stands for a system without Oniguruma; the maths
    // library loads but has none of the entry points.
    const struct {
        const char* soname;
        // Only the beginning of the reason. What follows it, such as the loader's own words or
        // further missing entry points, is not fixed.
        const char* absence;
    } cases[] = {
        {"libonig-hidden-by-test.so.5", "absent: libonig-hidden-by-test.so.5"},
        {"libm.so.6", "absent: libm.so.6 lacks onig_initialize, onig_new"},
        {"libonig.so", "absent: libonig.so: not a library soname"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        const TOnigurumaLibrary& library = TOnigurumaLibrary::Get(c.soname);
        EXPECT_FALSE(library.Bound());
        // A search backwards limited to position 0 is a test for "starts with".
        EXPECT_EQ(library.Absence().rfind(c.absence, 0), 0u) << library.Absence();
        EXPECT_EQ(library.Version(), "");
        // A search over an unbound library stays usable: setting a pattern does not raise, nothing
        // is found, and a replacement returns 0 with the text copied unchanged to the result.
        TOnigurumaSearch search(library);
        EXPECT_FALSE(search.Bound());
        search.SetPattern("a", {});
        EXPECT_FALSE(search.Find("aaa").has_value());
        std::string result;
        EXPECT_EQ(search.ReplaceAll("aaa", "b", result), 0);
        EXPECT_EQ(result, "aaa");
    }
}

TEST(OnigurumaSearch, FindsHitsWithTheirCapturesInShiftJisText) {
    SKIP_WITHOUT_ONIGURUMA();
    TOnigurumaSearch search(TOnigurumaLibrary::Get());
    // "表" is 95 5C: its trail byte is no backslash, and no "\\" of a pattern meets it.
    const std::string text = Sjis(u"表\\検索(ab)") + "\r\n" + Sjis(u"次の行");
    search.SetPattern("\\\\", {});
    auto hit = search.Find(text);
    ASSERT_TRUE(hit);
    // The character before it takes bytes 0 and 1, so the real backslash is at 2. A match at 1
    // would mean that a trail byte was read as a character.
    EXPECT_EQ(hit->Start, 2u);
    EXPECT_EQ(hit->Length, 1u);

    search.SetPattern(Sjis(u"(検索)\\((a)(x)?(b)\\)"), {});
    hit = search.Find(text);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Start, 3u);
    // Four bytes for the two kanji, then "(", "a", "b" and ")", make eight.
    EXPECT_EQ(hit->Length, 8u);
    // Entry 0 is the whole hit and the four groups follow, so an index equals the group's number
    // in the pattern.
    ASSERT_EQ(hit->Captures.size(), 5u);
    EXPECT_TRUE(hit->Captures[1].Matched);
    EXPECT_EQ(hit->Captures[1].Start, 3u);
    EXPECT_EQ(hit->Captures[1].Length, 4u);
    EXPECT_FALSE(hit->Captures[3].Matched);  // (x)? took no part but keeps its place
    EXPECT_EQ(hit->Captures[4].Start, 9u);

    search.SetPattern(Sjis(u"^次"), {});
    // "^" also matches after a line break. The last line is three double-byte characters, hence
    // six bytes before the end.
    EXPECT_EQ(search.Find(text)->Start, text.size() - 6);
    // Starting at the very end is allowed and simply finds nothing.
    EXPECT_FALSE(search.Find(text, text.size()).has_value());
}

TEST(OnigurumaSearch, BackwardSearchFindsTheHitStartingLastBeforeAPosition) {
    SKIP_WITHOUT_ONIGURUMA();
    TOnigurumaSearch search(TOnigurumaLibrary::Get());
    // Oniguruma's own backward search would skip the starts whose "b" lies past `from`.
    search.SetPattern("a+b", {});
    const std::string text = "ab aab ab";
    const struct {
        // The position itself counts as a possible start, as 7 and 4 show, and one beyond the end,
        // such as 99, acts like the end.
        std::size_t from;
        // The latest start wins, not the longest match: from 6 the hit is "ab" at 4, though "aab"
        // at 3 would match too. From 3 only the longer one is left.
        std::size_t start;
        std::size_t length;
    } cases[] = {{9, 7, 2}, {7, 7, 2}, {6, 4, 2}, {4, 4, 2},
                 {3, 3, 3}, {2, 0, 2}, {0, 0, 2}, {99, 7, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const auto hit = search.FindBackward(text, c.from);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->Start, c.start);
        EXPECT_EQ(hit->Length, c.length);
    }
    search.SetPattern("b", {});
    // The first "b" is at 1, past the only start allowed.
    EXPECT_FALSE(search.FindBackward(text, 0).has_value());
}

TEST(OnigurumaSearch, OptionsChooseCaseFoldingAndLiteralText) {
    SKIP_WITHOUT_ONIGURUMA();
    TOnigurumaSearch search(TOnigurumaLibrary::Get());
    const struct {
        const char* pattern;
        // The first flag turns regular expressions on and the second match case. With the first
        // off, "a.c" passes over "abc" to the dot at 4, and the unclosed "(a" is plain text
        // instead of an error.
        TOnigPatternOptions options;
        const char* text;
        int start;  // -1: no hit
    } cases[] = {
        {"abc", {true, true}, "xABCabc", 4},  {"abc", {true, false}, "xABCabc", 1},
        {"a.c", {false, true}, "abc a.c", 4}, {"a.c", {true, true}, "abc a.c", 0},
        {"a*", {true, true}, "bbb", -1},  // empty matches are no hits
        {"(a", {false, true}, "x(ay", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        search.SetPattern(c.pattern, c.options);
        const auto hit = search.Find(c.text);
        if (c.start < 0) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->Start, static_cast<std::size_t>(c.start));
        }
    }
}

// "\0" stands for the whole hit, and a reference to a group that the pattern lacks stays as
// written. The second byte of "表" is a backslash's code, but before a "1" it must not become a
// reference. "\n" is also left alone at this level.
TEST(OnigurumaSearch, ReplacementsSubstituteEachCaptureOnceLeftToRight) {
    SKIP_WITHOUT_ONIGURUMA();
    TOnigurumaSearch search(TOnigurumaLibrary::Get());
    std::string twelve;
    for (char c = 'a'; c < 'a' + 12; ++c) twelve += std::string("(") + c + ")";
    const struct {
        std::string pattern, text, replacement, expected;
        int count;
    } cases[] = {
        {"(a)(b)", "ab", "\\1-\\2", "a-b", 1},
        {twelve, "abcdefghijkl", "[\\12|\\11|\\1]", "[l|k|a]", 1},
        {"(a)(b)", "ab", "\\12\\3\\0", "a2\\3ab", 1},  // only two groups: "\1" and a 2
        {"(a)|(b)", "ab", "[\\1\\2]", "[a][b]", 2},    // the group that took no part is empty
        {"(.+)", "x\\1y", "\\1\\1", "x\\1yx\\1y", 1},  // capture text is not read again
        {"b", "abcb", Sjis(u"表1\\n"), Sjis(u"a表1\\nc表1\\n"), 2},
        {"z", "abc", "\\0", "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " / " + c.replacement);
        search.SetPattern(c.pattern, {});
        // Filled beforehand to show that the result is overwritten, not appended to, even when
        // there is no hit.
        std::string result = "left over";
        EXPECT_EQ(search.ReplaceAll(c.text, c.replacement, result), c.count);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(OnigurumaSearch, CatastrophicBacktrackingIsRefusedAsTooComplex) {
    SKIP_WITHOUT_ONIGURUMA();
    TOnigurumaSearch search(TOnigurumaLibrary::Get());
    search.SetPattern("(a|aa)+$", {});
    const std::string run(10000, 'a');
    // Over the run alone the first try succeeds; a character that fails the "$" makes every
    // way of splitting the run fail first.
    const auto hit = search.Find(run);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Length, run.size());
    // In the second text the last line would match by itself, but the search gives up on the first
    // and raises instead of going on to it.
    for (const std::string& text : {run + "b", "x" + run + "b\r\n" + run}) {
        try {
            search.Find(text);
            ADD_FAILURE() << "answered";
        } catch (const ERegExpTooComplex& e) {
            EXPECT_STREQ(e.what(), kREMsgTooComplex);
        }
    }
}

TEST(OnigurumaSearch, BadPatternsRaiseAJapaneseMessageAndLeaveNoPattern) {
    SKIP_WITHOUT_ONIGURUMA();
    TOnigurumaSearch search(TOnigurumaLibrary::Get());
    search.SetPattern("a", {});
    try {
        search.SetPattern("(a", {});
        ADD_FAILURE() << "compiled";
    } catch (const ERegExpParser& e) {
        EXPECT_STREQ(e.what(), "右(閉じ)括弧\")\"が必要です。");
    }
    // The failed call also drops the pattern set before it, so "a" is no longer found in "a".
    EXPECT_FALSE(search.Find("a").has_value());
    // Only the good pattern is kept; the refused one takes no place in the cache.
    EXPECT_EQ(search.CacheCount(), 1);
}

TEST(OnigurumaSearch, CompiledPatternsAreKeptByTextAndOptions) {
    SKIP_WITHOUT_ONIGURUMA();
    TOnigurumaSearch search(TOnigurumaLibrary::Get());
    search.SetPattern("a", {true, true});
    search.SetPattern("a", {true, false});
    search.SetPattern("a", {false, true});
    search.SetPattern("a", {true, true});
    // The fourth call repeats the first text and options, so it reuses that entry and makes it
    // current again, which is why "A" is not found below.
    EXPECT_EQ(search.CacheCount(), 3);
    EXPECT_FALSE(search.Find("A").has_value());
    // Sets five more patterns than the cache holds, so that older entries have to give way.
    for (int i = 0; i < kOnigPatternCacheCapacity + 5; ++i) {
        std::string pattern = std::to_string(i);
        pattern.insert(pattern.begin(), 'p');
        search.SetPattern(pattern, {});
    }
    EXPECT_EQ(search.CacheCount(), kOnigPatternCacheCapacity);
    // The pattern set last must survive the evictions. Its number is the capacity plus 4, so "p34"
    // fits a capacity of 30, and this text has to change along with that constant.
    EXPECT_EQ(search.Find("xp34")->Start, 1u);
}

}  // namespace
