// The user fountains: which keyword files load, how a short name already taken is renamed,
// names and tags, and the choice of a fountain for a document or a number.

#include "prefs/model/UserFountains.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "colouring/languages/COBOLFountain.h"
#include "colouring/languages/TextFountain.h"
#include "common/TempFolder.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

using namespace tev;
using namespace tev::prefs;
using colouring::TFountain;
using tev::test::TempFolder;

namespace {

// A user fountain of the test: a plain-text fountain with the fields the list reaches.
class TFakeUserFountain : public colouring::TTextFountain {
public:
    // The list writes these through the kind's setters and the tests read them back directly.
    std::string shortName, longName;
    // LoadKeywordFile sets exactly one of the two. LoadDeferred later turns loaded on and leaves
    // deferred as it was, so loaded alone tells whether the definition is there.
    bool loaded = false, deferred = false;
    // A count and not a flag, so that a test can tell colours applied once from colours applied
    // twice.
    int sqlColours = 0;
    bool cobol = false;
    platform::TColor cobolColor = 0, textColor = 0;
};

// The cast is unchecked. It holds for fountains made by TFakeKind::NewFountain; the built-in
// fountains of this test are plain TTextFountain objects and must not be passed here.
TFakeUserFountain& Fake(TFountain& f) {
    return static_cast<TFakeUserFountain&>(f);
}
const TFakeUserFountain& Fake(const TFountain& f) {
    return static_cast<const TFakeUserFountain&>(f);
}

// Reads "key=value" lines: ShortName, EXT (comma text), Sakiyomi (1 reads the definition at
// once), Cobol; a line "broken" makes the file unreadable.
class TFakeKind : public IUserFountainKind {
public:
    // Both colours are kept as given, so a test notices when the list swaps the text colour and
    // the COBOL line colour.
    std::unique_ptr<TFountain> NewFountain(platform::TColor text, platform::TColor cobol) override {
        auto f = engine::CreateComponent<TFakeUserFountain>();
        f->textColor = text;
        f->cobolColor = cobol;
        return f;
    }
    bool LoadKeywordFile(TFountain& f, std::u16string_view path) override {
        std::string bytes;
        // There are two ways to fail: false for a path that cannot be read as a regular file, and
        // an exception for a file with a "broken" line. The exception is the one that puts d.kwd
        // among the skipped files.
        if (!platform::ReadRegularFile(platform::WideToNative(path), bytes)) return false;
        platform::TStringList lines;
        lines.SetText(bytes);
        if (lines.IndexOf("broken") >= 0) throw std::runtime_error("damaged keyword file");
        // A file without a ShortName still ends in true, so leaving it out of the list is the
        // list's own decision.
        Fake(f).shortName = lines.Values("ShortName");
        f.FileExtList().SetCommaText(lines.Values("EXT"));
        Fake(f).cobol = lines.Values("Cobol") == "1";
        // Anything but "Sakiyomi=1" defers the definition, a missing line included: b.kwd of
        // LoadThree has none and starts with loaded off.
        Fake(f).deferred = lines.Values("Sakiyomi") != "1";
        Fake(f).loaded = !Fake(f).deferred;
        return true;
    }
    bool DefinitionLoaded(const TFountain& f) const override { return Fake(f).loaded; }
    // The counter runs over all fountains of this kind together. The SQL colours are not touched
    // here; the list has to apply them itself once the definition is in.
    void LoadDeferred(TFountain& f) override {
        ++deferredLoads;
        Fake(f).loaded = true;
    }
    void ApplySQLColors(TFountain& f) override { ++Fake(f).sqlColours; }
    std::string ShortName(const TFountain& f) const override { return Fake(f).shortName; }
    void SetShortName(TFountain& f, const std::string& n) override { Fake(f).shortName = n; }
    void SetLongName(TFountain& f, const std::string& n) override { Fake(f).longName = n; }
    bool ShowsCobolLine(const TFountain& f) const override { return Fake(f).cobol; }
    platform::TColor CobolLineColor(const TFountain& f) const override {
        return Fake(f).cobolColor;
    }
    int deferredLoads = 0;
};

// SQL (type 0, ".sql") and plain text (type 18, the default).
class TFakeBuiltIns : public IBuiltInFountains {
public:
    // The names must match the strings in TypeOfFountainName, because in this fake a built-in
    // fountain is tied to its number by name alone.
    TFakeBuiltIns() {
        sql->SetName("SQLFountain1");
        text->SetName("TextFountain1");
    }
    // The comparison is exact, so only a lower-case ".sql" gives the SQL fountain. A name without
    // an extension, such as Makefile, falls to plain text.
    TFountain* FountainByExt(std::u16string_view fileName) override {
        return foundation::WideExtractFileExt(fileName) == u".sql" ? sql.get() : text.get();
    }
    // Every number but 18 gives the SQL fountain; a test that expects it for type 0 therefore also
    // has to check the number that was used.
    TFountain* FountainByType(int type) override {
        return type == 18 ? static_cast<TFountain*>(text.get()) : sql.get();
    }
    int TypeOfFountainName(std::string_view name) const override {
        return name == "SQLFountain1" ? 0 : name == "TextFountain1" ? 18 : -1;
    }
    std::unique_ptr<TFountain> sql = engine::CreateComponent<colouring::TTextFountain>();
    std::unique_ptr<TFountain> text = engine::CreateComponent<colouring::TTextFountain>();
};

class UserFountainsTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.SetKind(&kind);
        list.SetBuiltIns(&builtIns);
    }
    void Keyword(const std::string& name, const std::string& text) {
        TempFolder::Write(dir / name, text);
    }
    std::u16string Folder() const { return platform::NativeToWide(dir.Path()); }
    // Leaves Web at index 0 (read at once), Log at 1 (deferred, with a COBOL line) and Cob at 2
    // (deferred), tagged 20 to 22. A failing ASSERT here only leaves this helper; the calling test
    // goes on.
    void LoadThree() {
        Keyword("a.kwd", "ShortName=Web\nEXT=.html,.htm\nSakiyomi=1\n");
        Keyword("b.kwd", "ShortName=Log\nEXT=.log\nCobol=1\n");
        Keyword("c.kwd", "ShortName=Cob\nEXT=.cbl\n");
        list.Load(Folder(), platform::clBlack, 0x00C0C0C0);
        ASSERT_EQ(list.Count(), 3);
    }

    // Members are destroyed in reverse order, so the list goes first, while the kind and the
    // built-in fountains it holds pointers to still exist.
    TempFolder dir;
    TFakeKind kind;
    TFakeBuiltIns builtIns;
    TUserFountainList list;
};

}  // namespace

// The load order is F.KWD, a, b, c, d, e: the upper-case name sorts first and its upper-case
// extension counts. Files that drop out use up no number, so e.kwd follows b.kwd as USER3Fountain
// with tag 23, although c.kwd and d.kwd lie between them.
TEST_F(UserFountainsTest, KeywordFilesLoadInNameOrderAndATakenShortNameIsNumbered) {
    Keyword("a.kwd", "ShortName=Web\nEXT=.html\nSakiyomi=1\n");
    Keyword("b.kwd", "ShortName=Web\nEXT=.htm\n");
    Keyword("c.kwd", "EXT=.noname\n");
    Keyword("d.kwd", "ShortName=Bad\nbroken\n");
    Keyword("e.kwd", "ShortName=Web\n");
    Keyword("F.KWD", "ShortName=SQL2\n");
    Keyword("notes.txt", "ShortName=NotAKeywordFile\n");
    // A folder whose name matches must be neither loaded nor reported; the check for a single
    // skipped file below depends on that.
    std::filesystem::create_directory(dir / "folder.kwd");
    list.Load(Folder(), platform::clRed, 0x00123456);

    // Only a renamed fountain gets a long name, built from the new short name and a Shift_JIS
    // suffix. The first Web keeps its short name, and its long name stays empty.
    struct Want {
        std::string shortName, longName, component;
        int tag;
        int sqlColours;
    } want[] = {
        {"SQL2", "", "USER0Fountain", 20, 0},
        {"Web", "", "USER1Fountain", 21, 1},
        {"Web(2)", "Web(2)" + foundation::WideToSJIS(u"用強調ファイル"), "USER2Fountain", 22, 0},
        {"Web(3)", "Web(3)" + foundation::WideToSJIS(u"用強調ファイル"), "USER3Fountain", 23, 0},
    };
    // Stops the test here, since the loop below reaches for four items by index.
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TFakeUserFountain& f = Fake(list.Items(i));
        SCOPED_TRACE(want[i].shortName);
        EXPECT_EQ(f.shortName, want[i].shortName);
        EXPECT_EQ(f.longName, want[i].longName);
        EXPECT_EQ(f.Name(), want[i].component);
        EXPECT_EQ(f.Tag(), want[i].tag);
        // Only a definition read at once takes the SQL colours now.
        EXPECT_EQ(f.sqlColours, want[i].sqlColours);
        EXPECT_EQ(f.textColor, platform::clRed);
        EXPECT_EQ(f.cobolColor, 0x00123456);
    }
    // The damaged file is reported; the one without a name is left out quietly.
    ASSERT_EQ(list.SkippedFiles().size(), 1u);
    EXPECT_EQ(foundation::WideExtractFileName(list.SkippedFiles()[0]), u"d.kwd");

    // A second load starts afresh.
    std::filesystem::remove(dir / "d.kwd");
    // Still four and not eight: a load replaces the fountains of the one before, and the report of
    // skipped files is emptied with them.
    list.Load(Folder(), platform::clRed, 0);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.SkippedFiles().empty());
    // A folder that does not exist ends in an empty list, not in an exception or in the old
    // fountains.
    list.Load(Folder() + u"/missing", platform::clRed, 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(UserFountainsTest, ADocumentTakesAUserFountainBeforeTheBuiltInOnes) {
    LoadThree();
    TFountain* web = &list.Items(0);
    TFountain* log = &list.Items(1);
    // The extension is matched without regard to case: ".HTM" finds the ".htm" of a.kwd.
    EXPECT_EQ(list.FountainForFile(u"/x/index.HTM"), web);
    EXPECT_EQ(kind.deferredLoads, 0);
    // The deferred definition is read on the first use, with the SQL colours after it.
    EXPECT_EQ(list.FountainForFile(u"/x/server.log"), log);
    EXPECT_EQ(kind.deferredLoads, 1);
    EXPECT_EQ(Fake(*log).sqlColours, 1);
    // The definition is in by now, so a second document of the same type causes no further read.
    EXPECT_EQ(list.FountainForFile(u"/x/again.log"), log);
    EXPECT_EQ(kind.deferredLoads, 1);

    EXPECT_EQ(list.FountainForFile(u"/x/query.sql"), builtIns.sql.get());
    EXPECT_EQ(list.FountainForFile(u"/x/Makefile"), builtIns.text.get());
}

TEST_F(UserFountainsTest, NumbersOfFountainsAndFountainsOfNumbers) {
    LoadThree();
    // Passed to FountainIndex as the answer for a fountain it cannot number, and to FountainByTag
    // as a variable that may be changed.
    int defParser = 18;
    EXPECT_EQ(list.FountainIndex(nullptr, defParser), 18);
    EXPECT_EQ(list.FountainIndex(builtIns.sql.get(), defParser), 0);
    EXPECT_EQ(list.FountainIndex(&list.Items(0), defParser), 20);
    EXPECT_EQ(list.FountainIndex(&list.Items(2), defParser), 22);
    // A fountain that is neither in the list nor known by name to the built-in ones: the lookup
    // gives -1 and the default comes back.
    auto stranger = engine::CreateComponent<colouring::TTextFountain>();
    stranger->SetName("Elsewhere");
    EXPECT_EQ(list.FountainIndex(stranger.get(), defParser), 18);

    // A tag of 20 or more counts into the user fountains, so 22 is index 2, and 23, one past the
    // last, gives null without touching the default. The negative tag sets the default to 0 and
    // returns the fountain of that type.
    struct Case {
        int tag;
        TFountain* want;
        int defParserAfter;
    } cases[] = {
        {18, builtIns.text.get(), 18}, {0, builtIns.sql.get(), 18},
        {20, &list.Items(0), 18},  // the first user fountain
        {22, &list.Items(2), 18},      {23, nullptr, 18},
        {-5, builtIns.sql.get(), 0},
    };
    for (const Case& c : cases) {
        // Set again for each case, since the case with -5 leaves it at 0.
        defParser = 18;
        EXPECT_EQ(list.FountainByTag(c.tag, defParser), c.want) << c.tag;
        EXPECT_EQ(defParser, c.defParserAfter) << c.tag;
    }
    // Chosen by number, a deferred definition is read too.
    EXPECT_TRUE(Fake(list.Items(2)).loaded);
}

TEST_F(UserFountainsTest, COBOLFramesOfBuiltInAndUserFountains) {
    LoadThree();
    // LoadThree gave the fountains the same colour that is passed below as the fallback. Without a
    // colour of its own here, the check could not tell the two sources apart.
    Fake(list.Items(1)).cobolColor = 0x00ABCDEF;
    auto cobol = engine::CreateComponent<colouring::TCOBOLFountain>();
    EXPECT_TRUE(list.IsCobolFountain(cobol.get()));
    EXPECT_TRUE(list.IsCobolFountain(&list.Items(1)));
    EXPECT_FALSE(list.IsCobolFountain(&list.Items(0)));
    EXPECT_FALSE(list.IsCobolFountain(builtIns.sql.get()));
    EXPECT_FALSE(list.IsCobolFountain(nullptr));
    EXPECT_EQ(list.CobolLineColor(&list.Items(1), 0x00C0C0C0), 0x00ABCDEF);
    EXPECT_EQ(list.CobolLineColor(&list.Items(0), 0x00C0C0C0), 0x00C0C0C0);
    // The built-in COBOL fountain has the line too, but its colour comes from the caller.
    EXPECT_EQ(list.CobolLineColor(cobol.get(), 0x00C0C0C0), 0x00C0C0C0);
}

TEST_F(UserFountainsTest, ANewFountainIsNamedAndTaggedAfterTheOthers) {
    LoadThree();
    // Name and tag follow from the number of fountains already there: three are loaded, so the new
    // one is USER3Fountain with tag 20 + 3.
    TFountain* added = list.Add(platform::clBlue, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name(), "USER3Fountain");
    EXPECT_EQ(added->Tag(), 23);
    EXPECT_EQ(Fake(*added).textColor, platform::clBlue);

    // Without a kind nothing can be created, so Add gives null and Load leaves the list empty
    // although the folder holds keyword files. Without built-in fountains a lookup has nothing to
    // fall back on.
    TUserFountainList noKind;
    EXPECT_EQ(noKind.Add(0, 0), nullptr);
    Keyword("a.kwd", "ShortName=Web\n");
    noKind.Load(Folder(), 0, 0);
    EXPECT_EQ(noKind.Count(), 0);
    EXPECT_EQ(noKind.FountainForFile(u"/a.sql"), nullptr);
}
