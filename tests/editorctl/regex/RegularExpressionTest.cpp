#include "editorctl/regex/RegularExpression.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <regex>

#include "platform/core/Cp932.h"

using namespace tev::editorctl;
using namespace std::string_literals;

namespace {

std::string Sjis(std::u16string_view text) {
    return tev::platform::Utf16ToCp932(text);
}

struct Row {
    std::string pattern;
    std::string text;
    TMatchCORE_LineSeparator separator;
    std::size_t pos;  // 1-based, 0 when none
    std::size_t length;
    const char* error;  // expected message, or nullptr
    int errorPos;
};

std::vector<Row> Rows() {
    const auto C = mcls_CRLF;
    const auto L = mcls_LF;
    return {
        {"a|b", "xxb", C, 3, 1, nullptr, 0},
        {"ab*", "abbbc", C, 1, 4, nullptr, 0},
        {"^a", "ab", C, 1, 1, nullptr, 0},
        {"^a", "x\na", C, 3, 1, nullptr, 0},
        {"^a", "x\ra", C, 0, 0, nullptr, 0},
        {"a$", "ba\r\n", C, 2, 1, nullptr, 0},
        {"a$", "ba", C, 2, 1, nullptr, 0},
        {"a$", "ba\nb", C, 0, 0, nullptr, 0},
        {"a$", "ba\nb", L, 2, 1, nullptr, 0},
        {"a$", "ba\r\n", L, 0, 0, nullptr, 0},
        {"^$", "a\r\n\r\nb", C, 4, 0, nullptr, 0},
        // An alternative that reads past the line end must not hide "$".
        {"a$|a\rx", "a\r\n", C, 1, 1, nullptr, 0},
        {"a^b", "a^b", C, 1, 3, nullptr, 0},
        {"$a", "x$a", C, 2, 2, nullptr, 0},
        {"[a-]", "x-a", C, 2, 1, nullptr, 0},
        {".", "\r\nx", C, 3, 1, nullptr, 0},
        {".", Sjis(u"漢x"), C, 1, 2, nullptr, 0},
        {"x\\", "ax\\", C, 2, 2, nullptr, 0},
        {"\\xg", "a\\g", C, 2, 2, nullptr, 0},  // a failed escape is a literal backslash
        {"\\x41\\102", "zAB", C, 2, 2, nullptr, 0},
        {"[^\\x00-\\x7F]", Sjis(u"ab漢"), C, 3, 2, nullptr, 0},
        {"[^\\x00-\\x7F]", "abc\r\n", C, 0, 0, nullptr, 0},
        {Sjis(u"[ぁ-ん]+"), Sjis(u"アあいう"), C, 3, 6, nullptr, 0},
        {Sjis(u"漢+"), Sjis(u"字漢漢"), C, 3, 4, nullptr, 0},
        {"", "abc", C, 1, 0, nullptr, 0},
        {"", "", C, 1, 0, nullptr, 0},
        // A negated class that excludes everything matches nothing.
        {"[^\\x00-\\xFFFF]|b", "ab", C, 2, 1, nullptr, 0},
        // NUL ends the text; the code 0 of a pattern never matches.
        {"ab", "x\0ab"s, C, 0, 0, nullptr, 0},
        {"\\x0", "a", C, 0, 0, nullptr, 0},
        // A lead byte before a byte that cannot follow it stands alone, in the text and in
        // the pattern, and leaves that byte (a line end included) to be read on its own.
        {"^a", "x\x82\na", C, 4, 1, nullptr, 0},
        {"b$", "b\x82\r\n", C, 0, 0, nullptr, 0},
        {"\x82$", "b\x82\r\n", C, 2, 1, nullptr, 0},
        {"1",
         "\x82"
         "1",
         C, 2, 1, nullptr, 0},
        {"\x82"
         "1+",
         "\x82"
         "11",
         C, 1, 3, nullptr, 0},
        {"a**", "", C, 0, 0, kREMsgNeedPrimary, 4},
        {"(a", "", C, 0, 0, kREMsgNeedRParen, 3},
        {"a)", "", C, 0, 0, kREMsgExtraChars, 3},
        {"[z-a]", "", C, 0, 0, kREMsgBadRange, 5},
        {"[]", "", C, 0, 0, kREMsgBadClass, 3},
        {"[abc", "", C, 0, 0, kREMsgNeedRBracket, 5},
        {"[", "", C, 0, 0, kREMsgNeedRBracket, 2},
        {"a\x82", "", C, 0, 0, kREMsgBadDoubleByte, 3},
        {"[\\", "", C, 0, 0, kREMsgNeedCharAfterBackslash, 3},
        {"[\\xg]", "", C, 0, 0, kREMsgBadHex, 4},
        {"[\\777777]", "", C, 0, 0, kREMsgBadOctal, 9},
    };
}

TEST(RegularExpression, PatternsFindLeftmostLongestOrFailWithPositionedMessages) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE("pattern " + row.pattern);
        TAWKStr re;
        re.SetLineSeparator(row.separator);
        if (row.error) {
            try {
                re.SetRegExp(row.pattern);
                ADD_FAILURE() << "no error";
            } catch (const ERegExpParser& e) {
                EXPECT_STREQ(e.what(), row.error);
                EXPECT_EQ(e.ErrorPos(), row.errorPos);
            }
            continue;
        }
        ASSERT_NO_THROW(re.SetRegExp(row.pattern));
        std::size_t pos = 99, length = 99;
        EXPECT_EQ(re.Match(row.text, &pos, &length), row.pos);
        EXPECT_EQ(pos, row.pos);
        EXPECT_EQ(length, row.length);
    }
}

TEST(RegularExpression, LeadByteAtTheVeryEndOfTheTextIsReadAlone) {
    // Exactly one byte on the heap, so that reading a trail byte would be caught.
    auto buffer = std::make_unique<char[]>(1);
    buffer[0] = '\x82';
    TAWKStr re;
    re.SetRegExp(".");
    std::size_t length = 0;
    EXPECT_EQ(re.Match(std::string_view(buffer.get(), 1), nullptr, &length), 1u);
    EXPECT_EQ(length, 1u);
    re.SetRegExp("x");
    EXPECT_EQ(re.Match(std::string_view(buffer.get(), 1)), 0u);
}

TEST(RegularExpression, MatchersTreatLineStartsAsTheirNamesSay) {
    TAWKStr re;
    re.SetRegExp("^a|b$");
    EXPECT_FALSE(re.SearchAfterLineStart("ab!").has_value());
    const auto afterLf = re.SearchAfterLineStart("x\nab");
    ASSERT_TRUE(afterLf);
    EXPECT_EQ(afterLf->Start, 2u);
    EXPECT_EQ(afterLf->End, 3u);
    const auto atStart = re.SearchAtLineStart("ab");
    ASSERT_TRUE(atStart);
    EXPECT_EQ(atStart->Start, 0u);
    const auto tail = re.SearchAtLineStart("xxb");
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->Start, 2u);

    re.SetRegExp("$");
    const auto end = re.SearchAfterLineStart("abc");
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Start, 3u);
    EXPECT_EQ(end->End, 3u);
}

TEST(RegularExpression, FailedPatternLeavesTheEmptyPatternInForce) {
    TAWKStr re;
    re.SetRegExp("^ab");
    const int count = re.CacheCount();
    EXPECT_THROW(re.SetRegExp("(ab"), ERegExpParser);
    EXPECT_EQ(re.RegExp(), "");
    EXPECT_EQ(re.CurrentIndex(), 0);
    EXPECT_EQ(re.CacheCount(), count);  // the failed entry is not kept
    std::size_t length = 9;
    EXPECT_EQ(re.Match("xyz", nullptr, &length), 1u);
    EXPECT_EQ(length, 0u);
}

TEST(RegularExpressionGuards, ExponentialAutomatonFailsFast) {
    std::string pattern = "(a|b)*a";
    for (int i = 0; i < 20; ++i) pattern += "(a|b)";
    TAWKStr re;
    try {
        re.SetRegExp(pattern);
        FAIL() << "compiled";
    } catch (const ERegExpTooComplex& e) {
        EXPECT_STREQ(e.what(), kREMsgTooComplex);
    }
    EXPECT_EQ(re.RegExp(), "");
}

TEST(RegularExpressionGuards, UnfoldingAndNestingAreCapped) {
    std::string unfolding = "a";
    for (int i = 0; i < 24; ++i) unfolding = "(" + unfolding + "+)";
    std::string nesting = std::string(2000, '(') + "a" + std::string(2000, ')');
    for (const std::string& pattern : {unfolding, nesting}) {
        TAWKStr re;
        EXPECT_THROW(re.SetRegExp(pattern), ERegExpTooComplex);
    }
}

TEST(RegularExpressionGuards, QuadraticSearchStopsAtTheBudget) {
    TAWKStr re;
    re.SetRegExp("a.*b");
    const std::string text(32 * 1024, 'a');
    EXPECT_THROW(re.Match(text), ERegExpTooComplex);
    // A long line that a linear search handles stays well inside it.
    re.SetRegExp("a+b");
    EXPECT_EQ(re.Match(text + "b"), 1u);
}

TEST(RegularExpressionCache, ThirtyFirstPatternEvictsTheOldest) {
    TAWKStr re;
    EXPECT_EQ(re.CacheCount(), 1);
    for (int i = 1; i < kRECacheCapacity; ++i) re.SetRegExp("p" + std::to_string(i));
    EXPECT_EQ(re.CacheCount(), kRECacheCapacity);
    EXPECT_EQ(re.CacheIndexOf("p1"), kRECacheCapacity - 1);
    re.SetRegExp("p5");  // a hit does not reorder
    EXPECT_EQ(re.CurrentIndex(), re.CacheIndexOf("p5"));
    EXPECT_EQ(re.CacheIndexOf("p1"), kRECacheCapacity - 1);

    re.SetRegExp("p30");
    EXPECT_EQ(re.CacheCount(), kRECacheCapacity);
    EXPECT_EQ(re.CacheIndexOf("p1"), -1);
    EXPECT_EQ(re.CacheIndexOf("p30"), 1);
    EXPECT_EQ(re.CacheIndexOf(""), 0);
    EXPECT_EQ(re.Match("xp30"), 2u);
}

// The oracle: the smallest start with any end whose substring is in the pattern's
// language, and for it the largest such end.
std::optional<TREMatch> Oracle(const std::regex& re, const std::string& text) {
    for (std::size_t s = 0; s <= text.size(); ++s)
        for (std::size_t e = text.size() + 1; e-- > s;)
            if (std::regex_match(text.begin() + s, text.begin() + e, re)) return TREMatch{s, e};
    return std::nullopt;
}

class PatternGenerator {
public:
    explicit PatternGenerator(unsigned seed) : rng_(seed) {}
    std::string Expression(int depth) {
        std::string out = Term(depth);
        if (Pick(5) == 0) out += "|" + Term(depth);
        return out;
    }

private:
    std::string Term(int depth) {
        std::string out;
        const int factors = 1 + Pick(3);
        for (int i = 0; i < factors; ++i) out += Factor(depth);
        return out;
    }
    std::string Factor(int depth) {
        static const char* const kQuantifiers[] = {"", "", "", "*", "+", "?"};
        return Atom(depth) + kQuantifiers[Pick(6)];
    }
    std::string Atom(int depth) {
        static const char* const kAtoms[] = {"a", "b", "c", "a", "b", ".", "[ab]", "[^a]", "[b-c]"};
        if (depth > 0 && Pick(4) == 0) return "(" + Expression(depth - 1) + ")";
        return kAtoms[Pick(9)];
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::mt19937 rng_;
};

TEST(RegularExpressionDifferential, SeededPatternsAgreeWithStdRegex) {
    std::mt19937 rng(20240611);
    PatternGenerator generator(7);
    TAWKStr re;
    for (int round = 0; round < 400; ++round) {
        const std::string pattern = generator.Expression(2);
        const std::regex oracle(pattern);
        re.SetRegExp(pattern);
        for (int t = 0; t < 4; ++t) {
            std::string text;
            const int length = std::uniform_int_distribution<int>(0, 8)(rng);
            for (int i = 0; i < length; ++i) text += "abcx"[rng() % 4];
            const auto expected = Oracle(oracle, text);
            const auto found = re.SearchPlain(text);
            ASSERT_EQ(found.has_value(), expected.has_value()) << pattern << " on " << text;
            if (!expected) continue;
            EXPECT_EQ(found->Start, expected->Start) << pattern << " on " << text;
            EXPECT_EQ(found->End, expected->End) << pattern << " on " << text;
        }
    }
}

}  // namespace
