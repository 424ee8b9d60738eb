/*
 * Checks the search patterns by themselves, without an editor or a run: what is refused and with
 * which message, where matches start, and what a replacement turns into. Literals and the built-in
 * engine need nothing more, while the Oniguruma fixture skips its tests when the library gives no
 * factory. Starts calls Next again and again, handing the end of each hit back as the place to go
 * on from.
 */
#include "grep/core/GrepPattern.h"

#include <gtest/gtest.h>

#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

const TGrepSearchOptions kRegex{false, false, true};

std::vector<std::size_t> Starts(const TGrepPattern& p, std::string_view text) {
    std::vector<std::size_t> starts;
    TGrepHit hit;
    std::size_t from = 0, base = 0;
    // After a hit the base is the hit's start and from is the byte behind its end. An empty hit
    // would leave from at that same start, so the patterns given to this loop match at least one
    // byte.
    while (p.Next(text, from, base, hit)) {
        starts.push_back(hit.Start);
        base = hit.Start;
        from = hit.Start + hit.Length;
    }
    return starts;
}

TEST(GrepPattern, RefusesWhatTheEditorRefusesBeforeAnySearch) {
    struct Case {
        std::string text;
        TGrepSearchOptions options;
        int message;  // in the message table
    } cases[] = {
        {"^", kRegex, foundation::kMsgEmptyMatchUnsupported},  // every match would be empty
        {"$", kRegex, foundation::kMsgEmptyMatchUnsupported},
        {"a(", kRegex, foundation::kMsgBadRegexCombination},      // the engine rejects it
        {"a\\\\n", kRegex, foundation::kMsgBadRegexCombination},  // an escaped backslash before n
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        try {
            CreateGrepPattern(cases[i].text, cases[i].options);
            ADD_FAILURE() << "not refused";
        } catch (const EGrepPatternRefused& e) {
            const std::u16string_view head =
                foundation::AppMessageTexts[static_cast<std::size_t>(cases[i].message)];
            // Only the head is compared, because the engine's own reason may follow the table's
            // message, as it does in the Oniguruma refusals below.
            EXPECT_EQ(e.Text().substr(0, head.size()), head);
        }
    }
    // As literals they are ordinary text.
    EXPECT_NO_THROW(CreateGrepPattern("^", {}));
    EXPECT_TRUE(IsValidFindPattern("^a", kRegex));
}

TEST(GrepPattern, TheBuiltInEngineIgnoresCaseAndWordOptionsAsTheEditorDoes) {
    const auto p = CreateGrepPattern("abc", {false, true, true});
    // Match case is off and whole words is on, yet the hit is the abc inside "xabcx" at 5 and not
    // the ABC at 0: neither option has an effect.
    EXPECT_EQ(Starts(*p, "ABC xabcx"), (std::vector<std::size_t>{5}));
}

TEST(GrepPattern, ALiteralHoldingALineBreakNeverMatches) {
    const auto p = CreateGrepPattern("a\r\nb", {});
    EXPECT_TRUE(Starts(*p, "a\r\nb").empty());
}

TEST(GrepPattern, AnchorsHoldAtLineStartsOnly) {
    const auto p = CreateGrepPattern("^a", kRegex);
    // The search goes on from 1 after the first hit, and the a there must be passed over, since
    // its line began at 0. The second line starts at 4.
    EXPECT_EQ(Starts(*p, "aa\r\na\r\n"), (std::vector<std::size_t>{0, 4}));
}

// Oniguruma's patterns, when the library is there.
class GrepOniguruma : public ::testing::Test {
protected:
    void SetUp() override {
        if (!factory)
            GTEST_SKIP() << "Oniguruma is not installed: "
                         << editorctl::TOnigurumaLibrary::Get().Absence();
    }
    std::unique_ptr<TGrepPattern> Pattern(const std::string& text, TGrepSearchOptions o) {
        // Set here for each test, so {} as options still means a regular expression, with case
        // ignored and parts of words allowed.
        o.Regexp = true;
        return CreateGrepPattern(text, o, factory);
    }
    const TGrepRegexFactory factory = DefaultGrepRegexFactory();
};

TEST(GrepPattern, AHiddenOnigurumaLeavesRegularExpressionsToTheBuiltInEngine) {
    EXPECT_FALSE(OnigurumaRegexFactory(editorctl::TOnigurumaLibrary::Get("libonig-hidden.so.5")));
    EXPECT_EQ(static_cast<bool>(DefaultGrepRegexFactory()),
              editorctl::TOnigurumaLibrary::Get().Bound());
}

TEST_F(GrepOniguruma, HonoursMatchCaseAndWholeWordsAndSeesALineWithoutItsBreak) {
    // ABC at 0 counts as case is ignored, the abc at 5 is only part of a word, and the last one
    // stands at 10.
    EXPECT_EQ(Starts(*Pattern("abc", {false, true}), "ABC xabcx abc"),
              (std::vector<std::size_t>{0, 10}));
    EXPECT_EQ(Starts(*Pattern("abc", {true, false}), "ABC abc"), (std::vector<std::size_t>{4}));
    // "$" holds before the line's CR LF, which Oniguruma alone would not see as a line end.
    EXPECT_EQ(Starts(*Pattern("c$", {}), "cc\r\n"), (std::vector<std::size_t>{1}));
    const auto overLines = Pattern("c\\nd", {});
    EXPECT_FALSE(overLines->SingleLine());
    EXPECT_EQ(Starts(*overLines, "abc\r\nd"), (std::vector<std::size_t>{2}));
}

TEST_F(GrepOniguruma, RefusesWhatOnigurumaRefusesInJapanese) {
    const struct {
        const char* pattern;
        std::u16string_view reason;
    } cases[] = {
        {"a(", u"右(閉じ)括弧\")\"が必要です。"},
        {"[a", u"キャラクタクラスが閉じていません。右ブラケット\"]\"が必要です。"},
        {"*a", u"繰り返しの対象がありません。"},
        // A name the message is about is quoted from the pattern.
        {"\\k<ファイル>", u"定義されていない名前を参照しています：ファイル"},
    };
    for (const auto& c : cases) {
        try {
            Pattern(foundation::WideToSJIS(platform::NativeToWide(c.pattern)), {});
            ADD_FAILURE() << c.pattern << " not refused";
        } catch (const EGrepPatternRefused& e) {
            EXPECT_EQ(
                e.Text(),
                std::u16string(foundation::AppMessageTexts[foundation::kMsgBadRegexCombination]) +
                    u"\r\n" + std::u16string(c.reason))
                << c.pattern;
        }
    }
}

TEST_F(GrepOniguruma, ReplacementsSubstituteTheCapturesOfEachMatch) {
    const auto p = Pattern("(a)(b)?", {});
    // The \n is expanded here, once, while \1 and \2 stay for AppendReplacement to fill from each
    // hit. For "xab" they give b and a; for "xa" group 2 took no part and adds nothing.
    const std::string with = p->ReplacementText("[\\2\\1]\\n");
    EXPECT_EQ(with, "[\\2\\1]\r\n");
    std::string out;
    TGrepHit hit;
    for (const char* text : {"xab", "xa"}) {
        ASSERT_TRUE(p->Next(text, 0, 0, hit));
        p->AppendReplacement(out, with, hit);
    }
    EXPECT_EQ(out, "[ba]\r\n[a]\r\n");
}

TEST(GrepPattern, ReplacementsExpandEscapesOnlyForRegularExpressions) {
    EXPECT_EQ(CreateGrepPattern("x", kRegex)->ReplacementText("a\\tb"), "a\tb");
    EXPECT_EQ(CreateGrepPattern("x", {})->ReplacementText("a\\tb"), "a\\tb");
}

}  // namespace
}  // namespace tev::grep
