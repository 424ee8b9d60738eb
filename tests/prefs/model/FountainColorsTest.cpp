// The table of the highlight-colour dialog: every name it holds is a property of its
// fountain, and the common colours reach each fountain, its brackets and the fountains
// without a tab as the table says.

#include "prefs/model/FountainColors.h"

#include <gtest/gtest.h>

#include "colouring/languages/JSPFountain.h"
#include "colouring/languages/SQLFountain3.h"

using namespace tev;
using namespace tev::prefs;
using namespace tev::colouring;

namespace {

// Checks the colour tables against the fountains they describe, then applies a set of common
// colours and looks at where they arrive. All fountains come from one loader, so a change made
// through one reference is seen by later lookups in the same test. ApplyCommonColors spreads the
// common colours by rule and also carries out the copies between fountains, and CommonColorsOf
// reads the set back.
class FountainColorsTest : public ::testing::Test {
protected:
    // Must stand before the loader, which is constructed from it: members are initialised in the
    // order of their declaration.
    IFountainSettings settings;
    TFountainLoader loader{settings};

    // Gives every entry its own value, 0x00100000 plus its index, so a colour taken from the wrong
    // index shows up. Index 5, for example, is 0x00100005.
    TCommonColors Distinct() {
        TCommonColors common;
        for (int i = 0; i < kCommonCount; ++i)
            common[static_cast<size_t>(i)] = {static_cast<platform::TColor>(0x00100000 + i), true};
        return common;
    }
    // Throws the property's name when there is no such colour, so a misspelt name fails the test
    // with a readable message and not through a null pointer.
    TFountainColor& Colour(TFountainType type, std::string_view name) {
        TFountainColor* c = FountainColour(loader.GetFountain(type), name);
        if (!c) throw std::runtime_error(std::string(name));
        return *c;
    }
};

TEST_F(FountainColorsTest, EveryNameOfTheTableIsAPropertyOfItsFountain) {
    for (const TFountainTab& tab : FountainTabs()) {
        TFountain& f = loader.GetFountain(tab.Type);
        const std::string where = std::string(FountainTypeInfo(tab.Type).ComponentName) + ".";
        for (const TMemoField& m : tab.Memos)
            EXPECT_NE(FountainWordList(f, m.List), nullptr) << where << m.List;
        for (const TColourField& c : tab.Colours) {
            EXPECT_NE(FountainColour(f, c.Colour), nullptr) << where << c.Colour;
            // Unused places in Also are empty names and are skipped.
            for (std::string_view also : c.Also)
                if (!also.empty()) {
                    EXPECT_NE(FountainColour(f, also), nullptr) << where << also;
                }
        }
        for (const TCommonRule& r : tab.Commons)
            EXPECT_NE(FountainColour(f, r.Colour), nullptr) << where << r.Colour;
        for (const TSwitchField& s : tab.Switches) {
            const bool was = FountainSwitch(f, s.Property);
            // Flipping the switch proves that it can be both written and read. A name that merely
            // answered with a fixed value would fail. The old state is put back because the
            // loader's fountain is used again.
            SetFountainSwitch(f, s.Property, !was);
            EXPECT_EQ(FountainSwitch(f, s.Property), !was) << where << s.Property;
            SetFountainSwitch(f, s.Property, was);
        }
    }
    // A copy rule joins two fountains, so each end is looked up in its own one.
    for (const TCopyRule& c : FountainCopyRules()) {
        EXPECT_NE(FountainColour(loader.GetFountain(c.To), c.ToColour), nullptr) << c.ToColour;
        EXPECT_NE(FountainColour(loader.GetFountain(c.From), c.FromColour), nullptr)
            << c.FromColour;
    }
}

TEST_F(FountainColorsTest, EveryMemoListCanBeReplaced) {
    platform::TStringList words;
    words.Add("zzword");
    for (const TFountainTab& tab : FountainTabs())
        for (const TMemoField& m : tab.Memos) {
            TFountain& f = loader.GetFountain(tab.Type);
            ASSERT_TRUE(SetFountainWordList(f, m.List, words)) << m.List;
            // The whole text is compared, so words left over from the old list would be noticed as
            // well as a missing new one.
            EXPECT_EQ(FountainWordList(f, m.List)->Text(), words.Text()) << m.List;
        }
}

TEST_F(FountainColorsTest, TheCommonColoursReachTheFountainsAsTheTableSays) {
    const TCommonColors common = Distinct();
    ApplyCommonColors(loader, common);
    // Index 0 is the comment colour. The keyword colours begin at index 1.
    const platform::TColor comment = common[0].Color;

    EXPECT_EQ(Colour(ftSQL, "Comment").Color(), comment);
    // A dotted name reaches a colour inside a nested property object.
    EXPECT_EQ(Colour(ftCSS, "Colors.Comment").Color(), comment);
    EXPECT_EQ(Colour(ftRuby, "UserKeyWord").Color(), common[1 + 1].Color);
    EXPECT_TRUE(IsBold(Colour(ftRuby, "UserKeyWord")));
    EXPECT_EQ(Colour(ftSQL, "Url").Style(), platform::fsUnderline);
    EXPECT_EQ(Colour(ftText, "Mail").Color(), common[5].Color);

    // JSP: only the comment brackets follow.
    TFountain& jsp = loader.GetFountain(ftJSP);
    // Without this the loop below would pass on an empty list without having checked a thing.
    ASSERT_GT(jsp.Brackets().Count(), 0);
    for (int i = 0; i < jsp.Brackets().Count(); ++i) {
        const auto& item = jsp.Brackets().Items(i);
        const bool isComment = item.LeftBracket() == "<!--" || item.LeftBracket() == "<%--";
        // Compared as two truth values, so it fails both when a comment bracket misses the colour
        // and when another bracket gets it.
        EXPECT_EQ(item.ItemColor().Color() == comment, isComment) << item.LeftBracket();
    }
    // Inno: every bracket but its two word panels.
    TFountain& iss = loader.GetFountain(ftIss);
    for (int i = 0; i < iss.Brackets().Count(); ++i) {
        const auto& item = iss.Brackets().Items(i);
        const bool panel = item.LeftBracket() == "[" || item.LeftBracket() == "{";
        EXPECT_EQ(item.ItemColor().Color() == comment, !panel) << item.LeftBracket();
    }
    // INI: its brackets take keyword colour 1.
    TFountain& ini = loader.GetFountain(ftIni);
    for (int i = 0; i < ini.Brackets().Count(); ++i)
        EXPECT_EQ(ini.Brackets().Items(i).ItemColor().Color(), common[1].Color);
    // Not one of the common colours: the values from Distinct start at 0x00100000, and black is 0.
    EXPECT_EQ(Colour(ftOra, "TagElement").Color(), platform::clBlack);
}

TEST_F(FountainColorsTest, TheCopiesFollowTheirSources) {
    Colour(ftHTML, "TagColor").SetColor(0x00ABCDEF);
    Colour(ftJSP, "Kana").SetColor(0x00112233);
    // The sources are set before this call because it makes the copies. It must also leave the
    // sources themselves alone, or the values expected below would be lost.
    ApplyCommonColors(loader, Distinct());
    EXPECT_EQ(Colour(ftSQL, "TagColor").Color(), 0x00ABCDEFu);
    // The target may bear another name than its source: TagColor of ftHTML arrives as Reserve4 in
    // ftPHP.
    EXPECT_EQ(Colour(ftPHP, "Reserve4").Color(), 0x00ABCDEFu);
    EXPECT_EQ(Colour(ftIni, "TagColor").Color(), 0x00ABCDEFu);
    EXPECT_EQ(Colour(ftMailLog, "Kana").Color(), 0x00112233u);
}

TEST_F(FountainColorsTest, TheCommonColoursReadBackFromTheSQLFountain) {
    const TCommonColors common = Distinct();
    ApplyCommonColors(loader, common);
    // Works as the inverse of ApplyCommonColors, which has to run first. Reading from one fountain
    // is enough because every common colour reaches the SQL one.
    const TCommonColors read = CommonColorsOf(loader);
    for (int i = 0; i < kCommonCount; ++i) {
        EXPECT_EQ(read[static_cast<size_t>(i)].Color, common[static_cast<size_t>(i)].Color) << i;
        EXPECT_TRUE(read[static_cast<size_t>(i)].Box) << i;
    }
}

}  // namespace
