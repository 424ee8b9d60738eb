// The fountain loader: choosing a fountain by extension, number and name; the user's stored
// fountains and extension lists, used only while they are switched on and never trusted
// blindly; the colours the derived languages take; and the streams of settings exports.

#include "colouring/FountainLoader.h"

#include <gtest/gtest.h>

#include <map>

#include "colouring/languages/CSSFountain.h"
#include "colouring/languages/CppFountain.h"
#include "colouring/languages/IniFountain.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "colouring/languages/XMLFountain.h"
#include "common/TempFolder.h"
#include "foundation/IniFile.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/NativeText.h"

using namespace tev::colouring;
using tev::platform::WriteComponentStream;

namespace {

// The settings as a program's store would keep them, in memory.
class TMemorySettings : public IFountainSettings {
public:
    // Off by default, so a test that wants stored fountains or stored extension lists to count has
    // to switch it on.
    bool userDef = false;
    // Tells the loader whether the lists in the store are there to be read. While it is false and
    // userDef is on, the lists are made from the fountains' own extensions, written back, and this
    // flag is set.
    bool listsSaved = false;
    int defParser = ftText;
    bool sqlDelimiter = false;
    // The transparent comparator lets find take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> lists;
    std::map<std::string, std::string, std::less<>> stored;

    bool UserDefFlgFountain() const override { return userDef; }
    bool ExtListsSaved() const override { return listsSaved; }
    void SetExtListsSaved() override { listsSaved = true; }
    // A list that was never written reads as an empty list, not as nullopt. The test of stored
    // lists relies on this: a type without an entry there is found by no extension.
    std::optional<std::string> ReadExtList(std::string_view setting) const override {
        const auto it = lists.find(setting);
        return it == lists.end() ? std::optional<std::string>("") : it->second;
    }
    void WriteExtList(std::string_view setting, std::string_view text) override {
        lists[std::string(setting)] = text;
    }
    int DefParser() const override { return defParser; }
    void SetSqlDelimiterFlag(bool value) override { sqlDelimiter = value; }
    // Here a missing name does give nullopt, so a fountain that was never stored differs from one
    // stored with an empty stream.
    std::optional<std::string> ReadStoredFountain(std::string_view name) const override {
        const auto it = stored.find(name);
        return it == stored.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Always reports success, so the tests using these settings never meet a failed write.
    bool WriteStoredFountain(std::string_view name, std::string_view stream) override {
        stored[std::string(name)] = stream;
        return true;
    }
};

// A stored fountain of that type: the built-in one changed by `change`.
template <class F>
std::string StoredStream(TFountainType type, const std::function<void(F&)>& change) {
    // F must be the class that CreateBuiltInFountain makes for this type. The cast below is
    // unchecked, so a wrong pair, such as TCppFountain with ftSQL, would be undefined behaviour
    // rather than a failed test.
    std::unique_ptr<TFountain> f = CreateBuiltInFountain(type);
    change(static_cast<F&>(*f));
    return WriteComponentStream(*f);
}

// Makes a fresh fountain only to ask for its class name, so the expected name does not come from
// the loader under test.
std::string ClassOf(TFountainType type) {
    return CreateBuiltInFountain(type)->ClassName();
}

}  // namespace

TEST(FountainLoader, ChoosesByExtensionWithoutRegardToCaseAndFallsBackToTheDefaultType) {
    // Three rules are mixed in the table. Case is ignored, as .SQL and .HtM show. The match is on
    // the whole extension with its dot, so "sql", ".sq" and ".sqlx" all miss. A miss takes the
    // default type, and a default of 25 or -1 ends at SQL.
    struct TCase {
        const char* ext;
        int defParser;
        TFountainType expected;
    } cases[] = {
        {".sql", ftText, ftSQL},  {".SQL", ftText, ftSQL},   {".Cpp", ftText, ftCpp},
        {".zzz", ftText, ftText}, {".zzz", ftSQL, ftSQL},    {".zzz", 25, ftSQL},
        {".zzz", -1, ftSQL},      {".zzz", ftRuby, ftRuby},  {"sql", ftText, ftText},
        {".sq", ftText, ftText},  {".sqlx", ftText, ftText}, {"", ftText, ftText},
        {".xml", ftText, ftXML},  {".CSS", ftText, ftCSS},   {".HtM", ftText, ftHTML},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " " + std::to_string(c.defParser));
        // Settings and loader are new for each case, so a fountain made for one row cannot
        // influence the next.
        TMemorySettings settings;
        settings.defParser = c.defParser;
        TFountainLoader loader(settings);
        // Addresses are compared, not contents: the loader must hand out the very object it keeps
        // for that type, or colours set through one call would be lost to the other.
        EXPECT_EQ(&loader.FountainByExt(c.ext), &loader.GetFountain(c.expected));
    }
}

TEST(FountainLoader, EveryBuiltInLanguageIsReachableByEachOfItsExtensions) {
    TMemorySettings settings;
    TFountainLoader loader(settings);
    for (const TFountainTypeInfo& t : FountainTypes()) {
        tev::platform::TStringList extensions;
        extensions.SetCommaText(t.DefaultExtensions);
        // Without this check a type with no extensions would pass unnoticed, since the loop below
        // would not run at all.
        ASSERT_GT(extensions.Count(), 0);
        for (int i = 0; i < extensions.Count(); ++i) {
            SCOPED_TRACE(extensions[i]);
            TFountain& f = loader.FountainByExt(extensions[i]);
            // Created is asked after FountainByExt has returned, so it must already know the
            // fountain and give the same object.
            EXPECT_EQ(&f, loader.Created(t.Type));
            EXPECT_EQ(f.ClassName(), ClassOf(t.Type));
            EXPECT_EQ(f.Name(), t.ComponentName);
        }
    }
}

TEST(FountainLoader, StoredListsMatchExactlyWhateverTheirOrderAndCase) {
    TMemorySettings settings;
    // Both flags are needed: userDef lets the store count at all, and listsSaved makes the loader
    // read the lists set below instead of replacing them.
    settings.userDef = settings.listsSaved = true;
    // The entries are out of alphabetical order and mixed in case on purpose. A search that took
    // the list as sorted, or compared case, could miss one of the three extensions tried below.
    settings.lists["SQLFountainExtList"] = ".SQL,.pkb,.abc";
    settings.lists["CppFountainExtList"] = ".cxx,.C";
    TFountainLoader loader(settings);
    TFountain& sql = loader.GetSQLFountain();
    for (const char* ext : {".sql", ".PKB", ".abc"}) EXPECT_EQ(&loader.FountainByExt(ext), &sql);
    EXPECT_EQ(&loader.FountainByExt(".c"), &loader.GetFountain(ftCpp));
    EXPECT_EQ(&loader.FountainByExt(".CXX"), &loader.GetFountain(ftCpp));
    // A list left empty in the store selects nothing; XML's is fixed.
    EXPECT_EQ(&loader.FountainByExt(".pas"), &loader.GetFountain(ftText));
    EXPECT_EQ(&loader.FountainByExt(".xml"), &loader.GetFountain(ftXML));
    EXPECT_FALSE(TFountainLoader::ExtInList(".a", tev::platform::TStringList()));
}

TEST(FountainLoader, StoredValuesAreIgnoredWhileTheUsersFountainSettingsAreOff) {
    TMemorySettings settings;
    settings.listsSaved = true;
    settings.lists["SQLFountainExtList"] = ".foo";
    // The colour serves as a marker: it must not turn up in the loader's SQL fountain while
    // userDef is off, although a readable stream holding it lies in the store.
    settings.stored["SQLFountain1"] = StoredStream<TSQLFountain3>(
        ftSQL, [](TSQLFountain3& f) { f.Reserve()->SetColor(0x123456); });
    TFountainLoader loader(settings);
    EXPECT_NE(loader.GetSQLFountain().Reserve()->Color(), 0x123456);
    // The stored .foo is not consulted either, so the lookup drops to the default type, which
    // these settings leave at ftText.
    EXPECT_EQ(&loader.FountainByExt(".foo"), &loader.GetFountain(ftText));
    // The defaults are what the store holds afterwards.
    EXPECT_EQ(settings.lists["SQLFountainExtList"], ".spc,.sql");
    EXPECT_EQ(settings.lists["CSSFountainExtList"], ".css");
    // The store began with the single .foo list, so the loader has overwritten that one and added
    // the other eighteen.
    EXPECT_EQ(settings.lists.size(), 19u);
}

TEST(FountainLoader, StoredFountainsAndTheirExtensionsAreUsedWhenSwitchedOn) {
    TMemorySettings settings;
    // Only userDef is set. With listsSaved still false, the loader has to build the extension
    // lists from the fountains, which is how the .pkb added below reaches the store.
    settings.userDef = true;
    settings.stored["SQLFountain1"] = StoredStream<TSQLFountain3>(ftSQL, [](TSQLFountain3& f) {
        f.Reserve()->SetColor(0x123456);
        f.FileExtList().Add(".pkb");
        f.SetDelimitter(true);
    });
    TFountainLoader loader(settings);
    TSQLFountain3& sql = loader.GetSQLFountain();
    EXPECT_EQ(sql.Reserve()->Color(), 0x123456);
    // The flag starts false and the test never sets it directly, so true can only have come from
    // the delimiter setting inside the stored fountain.
    EXPECT_TRUE(settings.sqlDelimiter);
    EXPECT_EQ(sql.Brackets().Count(), 2);
    EXPECT_EQ(&loader.FountainByExt(".pkb"), &sql);
    // The added .pkb joins the built-in .spc and .sql in sorted order, and the result is written
    // back to the store.
    EXPECT_EQ(settings.lists["SQLFountainExtList"], ".pkb,.spc,.sql");
    EXPECT_TRUE(settings.listsSaved);
    // Every fountain was made, and the never-stored ones were not read.
    for (const TFountainTypeInfo& t : FountainTypes()) EXPECT_NE(loader.Created(t.Type), nullptr);
}

TEST(FountainLoader, ADamagedStoredFountainKeepsItsBuiltInSettingsAndIsReportedOnce) {
    TMemorySettings settings;
    settings.userDef = true;
    // Two kinds of damage are tried: a stream whose contents are junk from early on, and below it
    // a proper one cut to half its length, which breaks off only after a good part has been
    // written.
    settings.stored["SQLFountain1"] = "TPF0garbage";
    std::string cut = StoredStream<TCppFountain>(ftCpp, [](TCppFountain&) {});
    cut.resize(cut.size() / 2);
    settings.stored["CppFountain1"] = cut;
    TFountainLoader loader(settings);
    const std::string builtIn = WriteComponentStream(*CreateBuiltInFountain(ftCpp));
    // Whole streams are compared, so a property taken from the intact first half of the cut stream
    // would show up as a difference.
    EXPECT_EQ(WriteComponentStream(loader.GetCppFountain()), builtIn);
    // Only the C++ fountain was asked for, yet SQL's problem is listed too, and first. The check
    // is an ASSERT because the next lines index both entries.
    ASSERT_EQ(loader.Problems().size(), 2u);
    EXPECT_NE(loader.Problems()[0].find("SQLFountain1"), std::string::npos);
    EXPECT_NE(loader.Problems()[1].find("CppFountain1"), std::string::npos);
}

TEST(FountainLoader, CSSFollowsTheSQLColoursItShares) {
    {
        // Without stored settings its own colour names start as the SQL verbs.
        TMemorySettings settings;
        TFountainLoader loader(settings);
        // The verb colour is changed on the loader's own SQL fountain before CSS is first asked
        // for. CSS must therefore copy from that live object and not from a fresh built-in one.
        loader.GetSQLFountain().Colour(TSQLFountain3::kVerb).SetColor(0x00DD00);
        EXPECT_EQ(loader.GetCSSFountain().CSSColor().Color(), 0x00DD00);
    }
    TMemorySettings settings;
    settings.userDef = true;
    settings.listsSaved = true;
    // Even a stored CSS fountain of other colours follows SQL.
    settings.stored["CSSFountain1"] =
        StoredStream<TCSSFountain>(ftCSS, [](TCSSFountain& f) { f.Reserve()->SetColor(0x0000AA); });
    TFountainLoader loader(settings);
    TSQLFountain3& sql = loader.GetSQLFountain();
    // These colours are set before the CSS fountain is fetched. They differ from the 0x0000AA
    // stored for CSS, so the checks below can tell which source won.
    sql.Reserve()->SetColor(0x00BB00);
    sql.Colour(TSQLFountain3::kConstant).SetColor(0x00CC00);
    TCSSFountain& css = loader.GetCSSFountain();
    // Reserve returns a pointer, so both sides are dereferenced to compare the colours themselves;
    // comparing the pointers would fail for two separate fountains.
    EXPECT_EQ(*css.Reserve(), *sql.Reserve());
    EXPECT_EQ(css.Reserve2(), sql.Colour(TSQLFountain3::kConstant));
    EXPECT_EQ(css.Str(), sql.Colour(TSQLFountain3::kStr));
    EXPECT_EQ(css.Symbol(), sql.Colour(TSQLFountain3::kSymbol));
    EXPECT_EQ(css.UrlColor(), sql.Colour(TSQLFountain3::kUrl));
    EXPECT_EQ(css.Brackets().Items(0).ItemColor(), sql.Comment());
}

TEST(FountainLoader, TheNeverStoredLanguagesTakeTheSQLUrlColourAsItWasMade) {
    TMemorySettings settings;
    settings.userDef = true;
    settings.listsSaved = true;
    settings.stored["SQLFountain1"] = StoredStream<TSQLFountain3>(ftSQL, [](TSQLFountain3& f) {
        f.Colour(TSQLFountain3::kUrl).SetColor(0x123456);
        f.Colour(TSQLFountain3::kUrl).SetStyle(tev::platform::fsBold);
    });
    TFountainLoader loader(settings);
    TIniFountain& ini = loader.GetIniFountain();
    for (int part : {TIniFountain::kUrl, TIniFountain::kMail}) {
        // Only the colour number is carried over. The stored SQL URL colour is also bold, but the
        // style here has to stay 0.
        EXPECT_EQ(ini.Colour(part).Color(), 0x123456);
        EXPECT_EQ(ini.Colour(part).Style(), 0);
    }
    // The subject colour, in contrast, equals the SQL reserve colour as a whole.
    EXPECT_EQ(ini.Colour(TIniFountain::kSubject), *loader.GetSQLFountain().Reserve());
}

TEST(FountainLoader, XMLTakesItsColoursFromHTMLAndSQL) {
    TMemorySettings settings;
    TFountainLoader loader(settings);
    TKestoHTMLFountain& html = loader.GetHTMLFountain();
    html.Colour(TKestoHTMLFountain::kTagColor).SetColor(0x010203);
    html.Colour(TKestoHTMLFountain::kComment).SetColor(0x040506);
    loader.GetXMLFountain().FileExtList().Add(".xsl");
    // The sync resets the extension list along with the colours: the .xsl added above is gone
    // again afterwards, leaving .xml alone.
    loader.SyncXMLFountain();
    TXMLFountain& xml = loader.GetXMLFountain();
    EXPECT_EQ(xml.FileExtList().ToVector(), std::vector<std::string>{".xml"});
    EXPECT_EQ(xml.Colour(TXMLFountain::kTagColor).Color(), 0x010203);
    // One HTML colour feeds two XML ones, the tag and the tag element.
    EXPECT_EQ(xml.Colour(TXMLFountain::kTagElement).Color(), 0x010203);
    EXPECT_EQ(xml.Colour(TXMLFountain::kSymbol),
              loader.GetSQLFountain().Colour(TSQLFountain3::kSymbol));
    // Stops the test here if items are missing, since the lines below reach for items 0 and 1.
    ASSERT_GE(xml.Brackets().Count(), 2);
    EXPECT_EQ(xml.Brackets().Items(0).ItemColor().Style(), tev::platform::fsBold);
    EXPECT_EQ(xml.Brackets().Items(1).ItemColor().Color(), 0x040506);
}

TEST(FountainLoader, FindsTypesByNumberAndByExactComponentName) {
    TMemorySettings settings;
    TFountainLoader loader(settings);
    // Zero, a number as high as 20 and a negative one all give the SQL fountain, so a caller may
    // pass any of them without checking for null.
    EXPECT_EQ(&loader.FountainByType(0), &loader.GetSQLFountain());
    EXPECT_EQ(&loader.FountainByType(20), &loader.GetSQLFountain());
    EXPECT_EQ(&loader.FountainByType(-3), &loader.GetSQLFountain());
    EXPECT_EQ(loader.FountainByType(ftMailLog).Name(), "MailLogFountain1");
    // JSP's component name ends in 2, so a name put together by adding 1 to the language would not
    // be found. A name that matches nothing, or differs only in case, gives -1.
    EXPECT_EQ(TFountainLoader::TypeOfFountainName("JSPFountain2"), ftJSP);
    EXPECT_EQ(TFountainLoader::TypeOfFountainName("JSPFountain1"), -1);
    EXPECT_EQ(TFountainLoader::TypeOfFountainName("jspfountain2"), -1);
}

TEST(FountainLoader, EveryFountainClassReadsBackFromItsOwnStream) {
    for (const TFountainTypeInfo& t : FountainTypes()) {
        SCOPED_TRACE(t.ComponentName);
        std::unique_ptr<TFountain> a = CreateBuiltInFountain(t.Type);
        TFountainColor odd;
        odd.SetColor(0x123456);
        odd.SetBkColor(0x654321);
        odd.SetStyle(tev::platform::fsItalic);
        // The mask 7 copies all three parts. Mask 6 takes colour and style but leaves the
        // background, and the remaining bit adds it.
        a->ApplyColorToAll(*a, odd, 7);
        a->FileExtList().Add(".zz");
        a->SetTabCount(7);
        // The word lists are found through the property table, not by name, so the lists peculiar
        // to each language are changed as well.
        for (const tev::platform::TPropertyInfo& p : a->Properties().Items())
            if (p.Kind == tev::platform::TPropertyKind::StringList)
                p.MutableStringList(*a).Add("zzword");
        const std::string stream = WriteComponentStream(*a);
        std::unique_ptr<TFountain> b = CreateBuiltInFountain(t.Type);
        std::string error;
        ASSERT_TRUE(tev::platform::ReadComponentStream(*b, stream, &error)) << error;
        // Writing the second fountain again compares every streamed property in one step, without
        // a list of them for each class.
        EXPECT_EQ(WriteComponentStream(*b), stream);
    }
}

TEST(FountainLoader, AnExportReadBackRestoresEveryFountainAndRefusesADamagedOne) {
    tev::test::TempFolder dir;
    const std::u16string file = tev::platform::NativeToWide(dir / "export.ini");
    TMemorySettings settings;
    TFountainLoader a(settings);
    // The three edits touch a colour, a list and a plain number, and keep the later comparison
    // from being met by built-in values alone.
    a.GetSQLFountain().Reserve()->SetColor(0x0A0B0C);
    a.GetSQLFountain().FileExtList().Add(".pkb");
    a.GetFountain(ftRuby).SetTabCount(2);
    ASSERT_TRUE(a.WriteIniAll(file));

    // The loaders share the settings, but userDef is off, so stored fountains do not count and a's
    // edits can reach b only through the export file.
    TFountainLoader b(settings);
    EXPECT_TRUE(
        TFountainLoader::CheckIniAll(tev::foundation::TMemIniFile(dir / "export.ini")).empty());
    b.ReadIniAll(file);
    EXPECT_TRUE(b.Problems().empty());
    for (const TFountainTypeInfo& t : FountainTypes())
        EXPECT_EQ(WriteComponentStream(b.GetFountain(t.Type)),
                  WriteComponentStream(a.GetFountain(t.Type)))
            << t.ComponentName;

    // One damaged stream: the check names it, and a read leaves that fountain alone.
    {
        tev::foundation::TMemIniFile ini(dir / "export.ini");
        ini.WriteString("Fountain", "RubyFountain1_d0", "ZZ");
        // The change is held in memory until this call writes it out, and both the check and the
        // read below open the file afresh.
        ASSERT_TRUE(ini.UpdateFile());
    }
    TFountainLoader c(settings);
    EXPECT_EQ(TFountainLoader::CheckIniAll(tev::foundation::TMemIniFile(dir / "export.ini")),
              std::vector<std::string>{"RubyFountain1"});
    c.ReadIniAll(file);
    // Four is the built-in tab count; the export held 2. The SQL colour below still arrives, so
    // one refused fountain does not stop the others.
    EXPECT_EQ(c.GetFountain(ftRuby).TabCount(), 4);
    EXPECT_EQ(c.GetSQLFountain().Reserve()->Color(), 0x0A0B0C);
    ASSERT_EQ(c.Problems().size(), 1u);
}

TEST(FountainLoader, TheColoursChangedBroadcastGoesWhereTheShellSetsIt) {
    BroadcastColorsChanged();  // nothing set: nothing happens
    int sent = 0;
    SetColorsChangedBroadcast([&sent] { ++sent; });
    BroadcastColorsChanged();
    // The callback is held outside the test and refers to the local counter, so it has to be
    // removed before the counter goes out of scope.
    SetColorsChangedBroadcast(nullptr);
    BroadcastColorsChanged();
    EXPECT_EQ(sent, 1);
}
