#include "editorctl/regex/RegularExpression.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "common/TextForms.h"
#include "platform/core/Cp932.h"

using namespace tev::editorctl;
using namespace std::string_literals;

namespace {

using tev::test::Sjis;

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
        // A byte of the pattern found inside a double-byte character is no match: "ア" is
        // 83 41, "表" 95 5C, and 88 83 pairs up so that "ソ" (83 5C) is not in the text.
        {"A", Sjis(u"アA"), C, 3, 1, nullptr, 0},
        {"A|B", Sjis(u"アB"), C, 3, 1, nullptr, 0},
        {"\\\\", Sjis(u"表") + "\\", C, 3, 1, nullptr, 0},
        {Sjis(u"ソフト"), "\x88" + Sjis(u"ソフト"), C, 0, 0, nullptr, 0},
        {Sjis(u"フト"), "\x88" + Sjis(u"ソフト"), C, 4, 4, nullptr, 0},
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

TEST(RegularExpression, ALiteralThatBeginsEveryMatchIsFoundAtAnyPlaceOfShortAndLongTexts) {
    // Near misses before the hit: the literal's bytes read from inside a double-byte
    // character ("\x88" pairs with its first byte), and its first characters alone.
    const std::string literal = Sjis(u"ソフト");
    const std::string miss = "\x88" + literal + Sjis(u"ソフ") + "x";
    for (const std::size_t filler : {0u, 90u, 1000u, 1012u, 1024u, 1030u, 5000u}) {
        for (const std::size_t misses : {0u, 1u, 40u}) {
            SCOPED_TRACE(std::to_string(filler) + " bytes, " + std::to_string(misses) + " misses");
            std::string before(filler, 'a');
            for (std::size_t i = 0; i < misses; ++i) before += miss;
            TAWKStr re;
            re.SetRegExp(literal + "[a-z]+");
            std::size_t length = 0;
            EXPECT_EQ(re.Match(before + literal + "xy" + Sjis(u"表"), nullptr, &length),
                      before.size() + 1);
            EXPECT_EQ(length, literal.size() + 2);
            EXPECT_EQ(re.Match(before + literal), 0u);
        }
    }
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

TEST(RegularExpression, AllMatchesAtOnceAreThoseFoundOneByOne) {
    // Each search goes on at the end of the match before, after the character of an empty
    // one; the text ends at a NUL byte for the engine, where the batch stops and answers.
    const std::string text = "ab\nxab" + Sjis(u"漢字ab") + "\n\nb" + "\0"s + "ab\nab";
    for (const std::string& pattern : {"ab"s, "x*"s, "^a|b$"s, "[^x]+"s, "$"s, Sjis(u"字")}) {
        for (const TREAnchors anchors : {TREAnchors::None, TREAnchors::Lf, TREAnchors::CrLf}) {
            for (const std::size_t from : {0u, 3u, 9u}) {
                SCOPED_TRACE(pattern + " from " + std::to_string(from));
                TAWKStr re;
                re.SetRegExp(pattern);
                std::vector<TREMatch> one;
                std::size_t next = from;
                re.DFA().SearchEach(text, from, anchors, kRESearchStepsBase, kRESearchStepsPerByte,
                                    [&](const TREMatch& m) {
                                        one.push_back(m);
                                        if (m.End > m.Start) return next = m.End;
                                        if (m.Start >= text.size()) return next = text.size() + 1;
                                        return next = m.Start +
                                                      tev::platform::Cp932CharLength(text, m.Start);
                                    });
                std::vector<TREMatch> all{{99, 99}};
                const std::size_t stop = re.DFA().SearchAll(text, from, anchors, kRESearchStepsBase,
                                                            kRESearchStepsPerByte, all);
                ASSERT_EQ(all.size(), one.size() + 1);
                for (std::size_t i = 0; i < one.size(); ++i) {
                    EXPECT_EQ(all[i + 1].Start, one[i].Start) << i;
                    EXPECT_EQ(all[i + 1].End, one[i].End) << i;
                }
                EXPECT_EQ(stop, next);
            }
        }
    }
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

TEST(RegularExpressionGuards, PatternWhoseWholeDfaWouldBeHugeIsAnswered) {
    // Its DFA has 2^21 states; only those the text reaches are made.
    std::string pattern = "(a|b)*a";
    for (int i = 0; i < 20; ++i) pattern += "(a|b)";
    TAWKStr re;
    ASSERT_NO_THROW(re.SetRegExp(pattern));
    std::size_t length = 0;
    EXPECT_EQ(re.Match("xx" + std::string(3, 'a') + std::string(20, 'b') + "x", nullptr, &length),
              3u);
    EXPECT_EQ(length, 23u);
    EXPECT_EQ(re.Match("xxa" + std::string(19, 'b') + "x"), 0u);
}

TEST(RegularExpressionGuards, PatternsAreRefusedOnlyForTheirOwnSize) {
    std::string unfolding = "a";
    for (int i = 0; i < 24; ++i) unfolding = "(" + unfolding + "+)";
    std::string nesting = std::string(2000, '(') + "a" + std::string(2000, ')');
    for (const std::string& pattern : {unfolding, nesting}) {
        TAWKStr re;
        re.SetRegExp("a");
        try {
            re.SetRegExp(pattern);
            ADD_FAILURE() << "compiled";
        } catch (const ERegExpTooComplex& e) {
            EXPECT_STREQ(e.what(), kREMsgTooComplex);
        }
        EXPECT_EQ(re.RegExp(), "");
    }
}

TEST(RegularExpressionGuards, SearchesRunInTimeLinearInTheText) {
    // Restarting at every position would walk these runs once per start.
    const std::string text(1 << 20, 'a');
    for (const char* pattern : {"a.*b", "(a|aa)*b", "a*a*a*c"}) {
        TAWKStr re;
        re.SetRegExp(pattern);
        EXPECT_EQ(re.Match(text), 0u) << pattern;
        EXPECT_EQ(re.DFA().CacheStats().NfaSteps, 0u) << pattern;
    }
    TAWKStr re;
    re.SetRegExp("a+b");
    std::size_t length = 0;
    EXPECT_EQ(re.Match(text + "b", nullptr, &length), 1u);
    EXPECT_EQ(length, text.size() + 1);
}

TEST(RegularExpressionGuards, SearchWorkPastTheBudgetIsRefusedAsTooComplex) {
    // A random text reaches a new state at nearly every character, so the search steps the
    // NFA itself, at a cost per character that passes the budget's share per byte.
    std::string pattern = "(a|b)*a";
    for (int i = 0; i < 40; ++i) pattern += "(a|b)";
    TAWKStr re;
    re.SetRegExp(pattern);
    std::mt19937 rng(40);
    std::string text(200000, 'a');
    for (char& c : text) c = rng() % 2 ? 'a' : 'b';
    try {
        re.Match(text);
        ADD_FAILURE() << "answered";
    } catch (const ERegExpTooComplex& e) {
        EXPECT_STREQ(e.what(), kREMsgTooComplex);
    }
    // The pattern stays in force for shorter texts.
    EXPECT_EQ(re.Match(text.substr(0, 2000)), 1u);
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

}  // namespace
