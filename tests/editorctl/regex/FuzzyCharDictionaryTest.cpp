/*
 * Checks the groups of interchangeable writings and how patterns are widened with them. The stored
 * groups are first compared with their Shift-JIS form, then TREPreProcessor is run alone to see
 * the expanded pattern, and finally TAWKStr searches with the expansion switched on and off. The
 * last tests cover which pattern stays in force after an error, and lower-casing that leaves
 * double-byte characters intact.
 */
#include "editorctl/regex/FuzzyCharDictionary.h"

#include <gtest/gtest.h>

#include "common/TextForms.h"
#include "editorctl/regex/RegExpPreProcessor.h"
#include "editorctl/regex/RegularExpression.h"
#include "platform/core/Cp932.h"

using namespace tev::editorctl;
using tev::platform::Cp932ToUtf16;
using tev::platform::Utf16ToCp932;

namespace {

using tev::test::Sjis;

TEST(FuzzyCharDictionary, EveryItemRoundTripsThroughTheCodec) {
    const TREDictionary& dictionary = FuzzyCharDictionary();
    // Must hold before the loop, which uses the same index for the stored texts and for the
    // dictionary.
    ASSERT_EQ(dictionary.Count(), kFuzzyCharGroupCount);
    for (int g = 0; g < kFuzzyCharGroupCount; ++g) {
        tev::platform::TWideStringList wide;
        wide.SetCommaText(kFuzzyCharGroupTexts[g]);
        const auto& items = dictionary.Group(g).Items;
        ASSERT_EQ(items.Count(), wide.Count()) << "group " << g;
        for (int i = 0; i < wide.Count(); ++i) {
            std::size_t unmappable = 0, lossy = 0;
            EXPECT_EQ(Utf16ToCp932(wide[i], &unmappable, &lossy), items[i]);
            EXPECT_EQ(unmappable + lossy, 0u) << "group " << g << " item " << i;
            EXPECT_EQ(Cp932ToUtf16(items[i]), wide[i]) << "group " << g << " item " << i;
        }
    }
    // The quoted and trailing-comma groups read as stored.
    EXPECT_EQ(dictionary.Group(36).Items.Count(), 2);
    EXPECT_EQ(dictionary.Group(36).Items[1], " ");
    EXPECT_EQ(dictionary.Group(38).Items[0], "\"");
    EXPECT_EQ(dictionary.Group(68).Items[0], ",");
    EXPECT_EQ(dictionary.Group(48).Items.Count(), 4);
    // An empty item is legitimate: in an expansion it becomes an empty alternative, as in
    // (ー|～|ｰ|), which makes the character optional.
    EXPECT_EQ(dictionary.Group(48).Items[3], "");
}

struct ExpansionRow {
    std::u16string pattern;
    bool fuzzy;
    bool synonym;
    std::u16string expanded;
};

TEST(FuzzyCharDictionary, PatternsExpandToWholeGroups) {
    const std::u16string ba = u"(ば|バ|ﾊﾞ|は゛|ハ゛|ヴァ|う゛ぁ|ウ゛ァ|ｳﾞｧ)";
    // Several characters are replaced as a unit when together they form an item, as は゛ does; うぁ
    // forms none, so each half gets its own group. In は゛* the star belongs to ゛ alone, so the pair
    // is not joined. Bracket expressions are copied unchanged.
    const std::vector<ExpansionRow> rows = {
        {u"ば", true, false, ba},
        {u"は゛", true, false, ba},  // group 86 comes before group 121
        {u"うぁ", true, false, u"(う|ウ|ｳ|ぅ|ゥ|ｩ)(あ|ア|ｱ|ぁ|ァ|ｧ)"},
        {u"\\.", true, false, u"(｡|\\.|。|．)"},
        {u"x[a-c][^ば]", true, false, u"(Ｘ|ｘ|X|x)[a-c][^ば]"},
        {u"a*|漢", true, false, u"(Ａ|ａ|A|a)*|漢"},
        // A quantified literal stays its own primary.
        {u"は゛*", true, false, u"(は|ハ|ﾊ)(ﾞ|゛)*"},
        {u"ヴァ?x", true, false,
         u"(ぶ|ブ|ﾌﾞ|ふ゛|フ゛|ヴ|ウ゛|う゛|ｳﾞ)(あ|ア|ｱ|ぁ|ァ|ｧ)?(Ｘ|ｘ|X|x)"},
        {u"ー", true, false, u"(ー|～|ｰ|)"},
        // ソ ends in the byte of a backslash; only the real one is escaped.
        {u"ソ\\\\", true, false, u"(そ|ソ|ｿ)(\\\\|￥)"},
        {u"ば.*[a]\\x41", false, true, u"ば.*[a]\\x41"},
        {u"ば", false, false, u"ば"},
    };
    for (const ExpansionRow& row : rows) {
        TREPreProcessor pre;
        // Registered for every row, so where nothing expands it is the switch that prevents it,
        // not the lack of a dictionary.
        pre.FuzzyDictionaries().push_back(&FuzzyCharDictionary());
        pre.SetUseFuzzyCharDic(row.fuzzy);
        pre.SetUseSynonymDic(row.synonym);
        EXPECT_EQ(Cp932ToUtf16(pre.Run(Sjis(row.pattern))), row.expanded);
    }
}

TEST(FuzzyCharDictionary, FuzzyPatternsFindEveryWriting) {
    struct Case {
        std::u16string pattern, text;
        std::size_t pos, length;
    };
    // Positions are 1-based and, like lengths, count bytes; 0 and 0 mean no match. In "xヴァ" the
    // match starts at byte 2 and is 4 long; ａｂc takes 2 + 2 + 1 = 5. コヒ is found because ー may
    // match nothing.
    const std::vector<Case> cases = {
        {u"ば", u"xヴァ", 2, 4}, {u"コーヒー", u"コヒ", 1, 4}, {u"コーヒー", u"ｺｰﾋｰ", 1, 4},
        {u"\\.", u"a.b", 2, 1},  {u"\\.", u"axb", 0, 0},       {u"ABC", u"ａｂc", 1, 5},
        {u"[a]", u"A", 0, 0},    {u"は゛*", u"xは", 2, 2},
    };
    TAWKStr re;
    re.SetUseFuzzyCharDic(true);
    for (const Case& c : cases) {
        re.SetRegExp(Sjis(c.pattern));
        std::size_t pos = 0, length = 0;
        re.Match(Sjis(c.text), &pos, &length);
        EXPECT_EQ(pos, c.pos) << Sjis(c.pattern);
        EXPECT_EQ(length, c.length) << Sjis(c.pattern);
    }
}

TEST(FuzzyCharDictionary, SwitchesApplyThePatternAgain) {
    TAWKStr re;
    re.SetRegExp(Sjis(u"ば"));
    EXPECT_EQ(re.Match(Sjis(u"ヴァ")), 0u);
    // The switch alone must rebuild the current pattern; SetRegExp is not called again.
    re.SetUseFuzzyCharDic(true);
    EXPECT_EQ(re.Match(Sjis(u"ヴァ")), 1u);
    re.SetUseFuzzyCharDic(false);
    re.SetUseSynonymDic(true);
    EXPECT_EQ(re.Match(Sjis(u"ヴァ")), 0u);
}

TEST(FuzzyCharDictionary, ScannerErrorInTheExpansionKeepsThePatternInForce) {
    TAWKStr re;
    re.SetUseFuzzyCharDic(true);
    re.SetRegExp("ab");
    try {
        re.SetRegExp("x[");
        FAIL() << "accepted";
    } catch (const ERegExpParser& e) {
        EXPECT_STREQ(e.what(), kREMsgNeedRBracket);
        // One past the two characters of the pattern as given, not a position in the longer
        // expansion.
        EXPECT_EQ(e.ErrorPos(), 3);
    }
    // The failed call leaves "ab" in place together with its expansion, so it still finds "AB" at
    // position 2.
    EXPECT_EQ(re.RegExp(), "ab");
    EXPECT_EQ(re.Match("xAB"), 2u);
    // A parser error is met only by the compilation, which leaves the empty pattern.
    EXPECT_THROW(re.SetRegExp("a)"), ERegExpParser);
    EXPECT_EQ(re.RegExp(), "");
}

TEST(FuzzyCharDictionary, LowerCasingFoldsSingleByteAsciiOnly) {
    // ア is 83 41 and Ａ is 82 60: their bytes stay; \N is not turned into \n.
    EXPECT_EQ(FuzzyLowerCasePattern(Sjis(u"アＡ\\NAB[Z]\\x4A")), Sjis(u"アＡ\\Nab[z]\\x4a"));
    // A backslash in a text is an ordinary character, so here the N after it is folded too.
    EXPECT_EQ(FuzzyLowerCaseText(Sjis(u"アＡXyZ\\N")), Sjis(u"アＡxyz\\n"));
}

}  // namespace
