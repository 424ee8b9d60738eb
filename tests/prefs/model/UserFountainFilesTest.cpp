// The user fountains as keyword files: the program's user-definable fountain class, the
// names a fountain may take, the list of fountain names, and the common colours reaching a
// fountain whose definition was deferred.

#include "prefs/model/UserFountainFiles.h"

#include <gtest/gtest.h>

#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLEFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"

using namespace tev;
using namespace tev::prefs;
using tev::colouring::TSQLEFountain;
using tev::test::TempFolder;
using F = TSQLEFountain;

namespace {

class UserFountainFilesTest : public ::testing::Test {
protected:
    void SetUp() override { list.SetKind(&kind); }
    std::u16string Folder() const { return platform::NativeToWide(dir.Path()); }
    TSQLEFountain& Add(const std::string& shortName) {
        auto& f = dynamic_cast<TSQLEFountain&>(*list.Add(0, 0));
        f.SetShortName(shortName);
        f.SetLongName(shortName + foundation::WideToSJIS(kUserFountainSuffix));
        return f;
    }

    TempFolder dir;
    colouring::IFountainSettings settings;
    colouring::TFountainLoader loader{settings};
    TSQLEUserFountainKind kind{[this] { return &loader.GetSQLFountain(); }};
    TUserFountainList list;
};

TEST_F(UserFountainFilesTest, ANewFountainTakesTheSQLColoursAndTheTextColourForTheRest) {
    loader.GetSQLFountain().Comment().SetColor(0x00010101);
    auto& f = dynamic_cast<TSQLEFountain&>(*list.Add(0x00ABCDEF, 0x00111111));
    EXPECT_EQ(f.Colour(F::kComment).Color(), 0x00010101u);
    EXPECT_EQ(f.Colour(F::kReserve4).Color(), 0x00ABCDEFu);
    EXPECT_EQ(f.CobolLineColor(), 0x00111111u);
    EXPECT_FALSE(f.ShowCobolLine());
}

TEST_F(UserFountainFilesTest, NamesAreComparedWithoutRegardToLetterCaseOnly) {
    Add("Foo");
    Add(foundation::WideToSJIS(u"ヂa"));  // ヂ is 83 61: its trail byte reads as "a"
    struct Case {
        std::string name;
        bool free;
    };
    const Case cases[] = {{"foo", false},
                          {"FOO", false},
                          {"Foo2", true},
                          {foundation::WideToSJIS(u"ヂA"), false},
                          {foundation::WideToSJIS(u"アa"), true}};
    for (const Case& c : cases) EXPECT_EQ(CheckUserFountainNames(list, c.name), c.free) << c.name;
    // A rename may keep its own name.
    EXPECT_TRUE(CheckUserFountainRename(list, "FOO", 0));
    EXPECT_FALSE(CheckUserFountainRename(list, "FOO", 1));
}

TEST_F(UserFountainFilesTest, TheNameListHoldsTheBuiltInNamesThenTheUserFountains) {
    Add("Foo");
    platform::TWideStringList names;
    names.Add(u"stale");
    ListFountainNames(list, names);
    ASSERT_EQ(names.Count(), colouring::kFountainTypeCount + 1);
    EXPECT_EQ(names[0], colouring::FountainTypeInfo(colouring::ftSQL).DisplayName);
    EXPECT_EQ(names[colouring::kFountainTypeCount], u"Foo用強調ファイル");
}

TEST_F(UserFountainFilesTest, ADeferredFountainIsReadAndTakesTheCommentColourOnItsBrackets) {
    {
        auto f = engine::CreateComponent<TSQLEFountain>();
        f->SetShortName("Def");
        f->SetLongName("Def");
        f->SetQuotation(1, "'");
        auto& comment = f->Brackets().Add();
        comment.SetLeftBracket("/*");
        comment.SetRightBracket("*/");
        auto& quote = f->Brackets().Add();
        quote.SetLeftBracket("'");
        quote.SetRightBracket("'");
        quote.ItemColor().SetColor(0x00000077);
        ASSERT_TRUE(f->WriteKeywordFile(Folder() + u"/Def.kwd"));
    }
    list.Load(Folder(), 0, 0);
    ASSERT_EQ(list.Count(), 1);
    auto& f = dynamic_cast<TSQLEFountain&>(list.Items(0));
    ASSERT_FALSE(f.IniLoaded());
    const std::string name = f.Name();
    loader.GetSQLFountain().Comment().SetColor(0x00445566);
    list.ApplySQLColorsToUserFountains();
    EXPECT_TRUE(f.IniLoaded());
    EXPECT_EQ(f.Name(), name);
    ASSERT_EQ(f.Brackets().Count(), 2);
    EXPECT_EQ(f.Brackets().Items(0).ItemColor().Color(), 0x00445566u);
    EXPECT_EQ(f.Brackets().Items(1).ItemColor().Color(), 0x00000077u);
}

TEST_F(UserFountainFilesTest, OnlyTouchedNamedFountainsAreWritten) {
    Add("One");
    Add("Two");
    Add("");
    ASSERT_TRUE(SaveUserFountainFiles(list, {false, true, true}, Folder()));
    list.Load(Folder(), 0, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(kind.ShortName(list.Items(0)), "Two");
}

}  // namespace
