// The user fountains as keyword files: the program's user-definable fountain class, the
// names a fountain may take, the list of fountain names, the common colours reaching a
// fountain whose definition was deferred, and a document's fountain among the user fountains
// and the program's built-in ones.

#include "prefs/model/UserFountainFiles.h"

#include <gtest/gtest.h>

#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLEFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "colouring/languages/TextFountain.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"

using namespace tev;
using namespace tev::prefs;
using tev::colouring::TSQLEFountain;
using tev::test::TempFolder;
using F = TSQLEFountain;

namespace {

// Member order matters here. The loader is built on the settings, the kind reaches the loader
// through its callback, and the list is given a pointer to the kind. Members are destroyed in
// reverse, so the list goes first, while what it refers to still exists.
class UserFountainFilesTest : public ::testing::Test {
protected:
    void SetUp() override { list.SetKind(&kind); }
    std::u16string Folder() const { return platform::NativeToWide(dir.Path()); }
    // Casting to a reference throws if the kind made some other class, so a wrong type fails the
    // test at once. The long name is the short name plus the suffix in Shift-JIS, which is the
    // form the name list shows.
    TSQLEFountain& Add(const std::string& shortName) {
        auto& f = dynamic_cast<TSQLEFountain&>(*list.Add(0, 0));
        f.SetShortName(shortName);
        f.SetLongName(shortName + foundation::WideToSJIS(kUserFountainSuffix));
        return f;
    }

    TempFolder dir;
    colouring::IFountainSettings settings;
    colouring::TFountainLoader loader{settings};
    // The callback asks the loader when it is called, not when the kind is built.
    TSQLEUserFountainKind kind{[this] { return &loader.GetSQLFountain(); }};
    TUserFountainList list;
};

TEST_F(UserFountainFilesTest, ANewFountainTakesTheSQLColoursAndTheTextColourForTheRest) {
    // The SQL colour is set before Add because a new fountain takes its colours while it is being
    // made.
    loader.GetSQLFountain().Comment().SetColor(0x00010101);
    auto& f = dynamic_cast<TSQLEFountain&>(*list.Add(0x00ABCDEF, 0x00111111));
    EXPECT_EQ(f.Colour(F::kComment).Color(), 0x00010101u);
    // The SQL fountain provides no colour for this item, so it gets the first argument of Add, the
    // text colour. The second argument becomes the COBOL line colour, while showing that line
    // starts switched off.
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
    // Folding byte by byte would turn 83 61 into 83 41, which is ア, and "アa" would then clash with
    // the stored "ヂa". Only whole single-byte letters may be folded, so "アa" is free while "ヂA" is
    // taken.
    const Case cases[] = {{"foo", false},
                          {"FOO", false},
                          {"Foo2", true},
                          {foundation::WideToSJIS(u"ヂA"), false},
                          {foundation::WideToSJIS(u"アa"), true}};
    for (const Case& c : cases) EXPECT_EQ(CheckUserFountainNames(list, c.name), c.free) << c.name;
    // A rename may keep its own name.
    EXPECT_TRUE(CheckUserFountainRename(list, "FOO", 0));
    // The index names the entry being renamed, which is left out of the comparison. Renaming entry
    // 1 to "FOO" still meets "Foo" at entry 0 and is refused.
    EXPECT_FALSE(CheckUserFountainRename(list, "FOO", 1));
}

TEST_F(UserFountainFilesTest, TheNameListHoldsTheBuiltInNamesThenTheUserFountains) {
    Add("Foo");
    platform::TWideStringList names;
    // This entry must be gone afterwards: the names replace what the list held, so the count below
    // is the built-in names plus one.
    names.Add(u"stale");
    ListFountainNames(list, names);
    ASSERT_EQ(names.Count(), colouring::kFountainTypeCount + 1);
    EXPECT_EQ(names[0], colouring::FountainTypeInfo(colouring::ftSQL).DisplayName);
    // User fountains start right after the last built-in name, so their position is
    // kFountainTypeCount plus their index in the list.
    EXPECT_EQ(names[colouring::kFountainTypeCount], u"Foo用強調ファイル");
}

TEST_F(UserFountainFilesTest, ADeferredFountainIsReadAndTakesTheCommentColourOnItsBrackets) {
    {
        auto f = engine::CreateComponent<TSQLEFountain>();
        f->SetShortName("Def");
        f->SetLongName("Def");
        f->SetQuotation(1, "'");
        // The comment bracket gets no colour of its own, while the quote bracket below is given
        // 0x77. That difference shows later which of them was recoloured.
        auto& comment = f->Brackets().Add();
        comment.SetLeftBracket("/*");
        comment.SetRightBracket("*/");
        auto& quote = f->Brackets().Add();
        quote.SetLeftBracket("'");
        quote.SetRightBracket("'");
        quote.ItemColor().SetColor(0x00000077);
        ASSERT_TRUE(f->WriteKeywordFile(Folder() + u"/Def.kwd"));
    }
    // Loading lists the fountain but puts off reading its definition, as the check of IniLoaded
    // confirms.
    list.Load(Folder(), 0, 0);
    ASSERT_EQ(list.Count(), 1);
    auto& f = dynamic_cast<TSQLEFountain&>(list.Items(0));
    ASSERT_FALSE(f.IniLoaded());
    const std::string name = f.Name();
    // Changed after the load, so the new colour can reach the brackets only through the call that
    // follows.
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
    // The flags run parallel to the list. "One" is not flagged and the third fountain has no name
    // to make a file from, so only "Two" is written, and the reload, which replaces the list,
    // finds one file.
    ASSERT_TRUE(SaveUserFountainFiles(list, {false, true, true}, Folder()));
    list.Load(Folder(), 0, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(kind.ShortName(list.Items(0)), "Two");
}

TEST_F(UserFountainFilesTest, AUserFountainIsChosenByExtensionBeforeTheBuiltInOnes) {
    TLoaderBuiltInFountains builtIns([this] { return &loader; });
    // With the built-ins attached, the list can answer for files that no user fountain claims.
    list.SetBuiltIns(&builtIns);
    const auto extensions = [](const char* commaText) {
        platform::TStringList list;
        list.SetCommaText(commaText);
        return list;
    };
    Add("myk").SetFileExtList(extensions(".myk"));
    Add("sql2").SetFileExtList(extensions(".sql,.q"));
    ASSERT_TRUE(SaveUserFountainFiles(list, {true, true}, Folder()));
    list.Load(Folder(), 0, 0);
    ASSERT_EQ(list.Count(), 2);
    // Taken after Load, because the list then holds fountains made from the files and not the ones
    // added above.
    colouring::TFountain* myk = &list.Items(0);
    colouring::TFountain* sql2 = &list.Items(1);
    // Makes sure of the order in the list, on which both pointers rely.
    ASSERT_EQ(kind.ShortName(*myk), "myk");

    // Addresses are compared, so a row passes only for that very fountain and not for a similar
    // one. The last row has its dot in the folder name, which must not be read as the file's
    // extension.
    const struct {
        std::u16string file;
        colouring::TFountain* want;
    } cases[] = {
        {u"/d/e.myk", myk},
        {u"/d/E.MYK", myk},
        // A user fountain claims an extension of a built-in one.
        {u"/d/a.sql", sql2},
        {u"/d/a.pl", &loader.GetFountain(colouring::ftPerl)},
        {u"/d/A.PL", &loader.GetFountain(colouring::ftPerl)},
        // Nobody's extension, or none: the default.
        {u"/d/a.zzq", &loader.GetTextFountain()},
        {u"/d/Makefile", &loader.GetTextFountain()},
        {u"/d.myk/notes", &loader.GetTextFountain()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.FountainForFile(c.file), c.want) << platform::WideToNative(c.file);

    // Without a loader, user fountains are still matched, but there is neither a built-in one nor
    // a default text fountain to fall back on. The result is then null, which callers have to
    // expect.
    TLoaderBuiltInFountains none([]() -> colouring::TFountainLoader* { return nullptr; });
    list.SetBuiltIns(&none);
    EXPECT_EQ(list.FountainForFile(u"/d/e.myk"), myk);
    EXPECT_EQ(list.FountainForFile(u"/d/a.pl"), nullptr) << "no loader yet";
}

}  // namespace
