// The fountain loader inside the settings: made when they first load, its stored fountains and
// extension lists kept between starts only while the user's fountain settings are on, its
// part of an export and an import, and the reset to the built-in colouring.

#include "prefs/model/FountainPeers.h"

#include <gtest/gtest.h>

#include "colouring/languages/SQLFountain3.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "foundation/IniFile.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "prefs/model/Preferences.h"

using namespace tev::prefs;
using tev::colouring::TFountainLoader;
using tev::foundation::TRegManager;
using tev::platform::TRegistryStore;
using tev::test::TempFolder;

namespace {

// The settings' MAIN key, read straight from the database so that a check sees what was really
// stored and not what an object holds in memory.
const std::string kMainSettingsKey = "\\Software\\Kesto\\TevEditor\\MAIN";

// One program start: its store, settings and fountain peers.
struct TStart {
    // Declared first and so destroyed last: prefs and peers are both constructed from it.
    TRegManager store;
    std::unique_ptr<TPreferences> prefs;
    std::unique_ptr<TFountainPeers> peers;

    // The order is fixed: the peers must be set before the load, because the load is what makes
    // the loader, and Loader() dereferences it without a check.
    TStart() {
        prefs = std::make_unique<TPreferences>(store);
        peers = std::make_unique<TFountainPeers>(store, prefs->Vars);
        prefs->SetPeers(peers.get());
        prefs->LoadSettings(true);
    }
    TFountainLoader& Loader() { return *peers->FountainLoader(); }
};

class FountainPeersTest : public ::testing::Test {
protected:
    std::string Db() const { return dir_ / "registry.db"; }
    std::u16string File(const std::string& name) const {
        return tev::platform::NativeToWide(dir_ / name);
    }
    std::optional<std::string> Stored(const std::string& name) {
        return TRegistryStore(Db()).ReadString(kMainSettingsKey, name);
    }
    // The user's own SQL colouring: a colour, an extension, stored as the dialog stores it.
    void CustomiseSQL(TStart& s) {
        // Turned on before anything is saved, since a later start brings the user's fountains back
        // only with this switch on.
        s.prefs->Vars.UserDefFlgFountain = true;
        TFountainLoader& loader = s.Loader();
        loader.GetSQLFountain().Reserve()->SetColor(0x00123456);
        loader.GetSQLFountain().FileExtList().Add(".pkb");
        // The new extension sits in the fountain's own list, so the loader takes the lists over
        // first and then stores them. A failed ASSERT below leaves this helper only; the calling
        // test goes on.
        loader.TakeExtListsFromFountains();
        loader.SaveExtLists();
        ASSERT_TRUE(loader.WriteRegAll());
        ASSERT_TRUE(s.prefs->SaveSettings());
    }
    // Asks for the extension in capitals, though .pkb was added, so the look-up must ignore case.
    // An extension that no fountain claims gives the text fountain, which makes the comparison
    // false.
    static bool IsCustomised(TFountainLoader& loader) {
        return loader.GetSQLFountain().Reserve()->Color() == 0x00123456 &&
               &loader.FountainByExt(".PKB") == &loader.GetSQLFountain();
    }

    TempFolder dir_;
    // Must stay below dir_: members are initialised in order of declaration, and Db() reads dir_.
    tev::test::ScopedEnv registry_{"TEV_REGISTRY", Db().c_str()};
    tev::test::ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
};

}  // namespace

TEST_F(FountainPeersTest, LoadingTheSettingsMakesTheLoaderAndStoresTheDefaultLists) {
    TStart s;
    ASSERT_NE(s.peers->FountainLoader(), nullptr);
    EXPECT_NE(s.Loader().Created(tev::colouring::ftSQL), nullptr);
    // The test saves nothing itself; the load alone must have written these values.
    EXPECT_EQ(Stored("SQLFountainExtList"), ".spc,.sql");
    EXPECT_EQ(Stored("CSSFountainExtList"), ".css");
    EXPECT_TRUE(s.prefs->Vars.FFountainLoader);
    EXPECT_EQ(Stored("FFountainLoader"), "1");
}

// The editors draw with the loader's fountains: a later load of the settings (every apply of
// the settings dialog) keeps the loader and each fountain as they are.
TEST_F(FountainPeersTest, ALaterLoadKeepsTheLoaderAndTheFountainsInUse) {
    TStart s;
    CustomiseSQL(s);
    tev::colouring::TSQLFountain3& inUse = s.Loader().GetSQLFountain();
    // As an editor drawing with it hears of its end.
    bool freed = false;
    inUse.AddFreeNotification(&freed, [&freed] { freed = true; });
    s.prefs->LoadSettings(true);
    // An ASSERT, and ahead of the address check: a freed fountain leaves inUse dangling, and a new
    // one could take the same address.
    ASSERT_FALSE(freed);
    EXPECT_EQ(&s.Loader().GetSQLFountain(), &inUse);
    EXPECT_TRUE(IsCustomised(s.Loader()));
    // Needed because freed dies before s does, and the fountain's end would then write to it.
    inUse.RemoveFreeNotification(&freed);
}

TEST_F(FountainPeersTest, TheUsersFountainsComeBackOnlyWhileTheirSwitchIsOn) {
    {
        TStart s;
        CustomiseSQL(s);
    }
    TStart on;
    EXPECT_TRUE(IsCustomised(on.Loader()));

    on.prefs->Vars.UserDefFlgFountain = false;
    ASSERT_TRUE(on.prefs->SaveSettings());
    TStart off;
    EXPECT_NE(off.Loader().GetSQLFountain().Reserve()->Color(), 0x00123456);
    EXPECT_EQ(&off.Loader().FountainByExt(".pkb"),
              &off.Loader().GetFountain(tev::colouring::ftText));
    // By now the default list has replaced the .pkb,.spc,.sql that CustomiseSQL stored, so turning
    // the switch off also drops the user's extension from the store.
    EXPECT_EQ(Stored("SQLFountainExtList"), ".spc,.sql");
}

TEST_F(FountainPeersTest, ExportThenImportRestoresTheFountainsAndTheirLists) {
    {
        TStart s;
        CustomiseSQL(s);
        ASSERT_TRUE(s.prefs->ExportSettingsFile(File("prefs.ini")));
        const tev::foundation::TMemIniFile ini(dir_ / "prefs.ini");
        EXPECT_EQ(ini.ReadString("MAIN", "SQLFountainExtList", ""), ".pkb,.spc,.sql");
        EXPECT_TRUE(ini.ValueExists("Fountain", "SQLFountain1_c"));
        // This fountain was not customised, yet the export holds it too.
        EXPECT_TRUE(ini.ValueExists("Fountain", "MailLogFountain1_c"));
    }
    // Another machine.
    std::remove(Db().c_str());
    TStart other;
    EXPECT_FALSE(IsCustomised(other.Loader()));
    ASSERT_TRUE(
        other.prefs->ImportSettingsFile(File("prefs.ini"), [](const auto&) { return true; }));
    EXPECT_TRUE(IsCustomised(other.Loader()));
    EXPECT_EQ(Stored("SQLFountainExtList"), ".pkb,.spc,.sql");
    // And the next start reads it back.
    TStart next;
    EXPECT_TRUE(IsCustomised(next.Loader()));
}

TEST_F(FountainPeersTest, AnExportWithoutListsGivesEachFountainItsOwnExtensions) {
    {
        TStart s;
        CustomiseSQL(s);
        ASSERT_TRUE(s.prefs->ExportSettingsFile(File("prefs.ini")));
    }
    // The Windows version's exports hold no lists.
    {
        tev::foundation::TMemIniFile ini(dir_ / "prefs.ini");
        // Types whose ExtListSetting is empty have no list to delete.
        for (const auto& t : tev::colouring::FountainTypes())
            if (!t.ExtListSetting.empty()) ini.DeleteKey("MAIN", t.ExtListSetting);
        ASSERT_TRUE(ini.UpdateFile());
    }
    std::remove(Db().c_str());
    TStart other;
    ASSERT_TRUE(
        other.prefs->ImportSettingsFile(File("prefs.ini"), [](const auto&) { return true; }));
    // No list names .pkb any more, so the loader has to find it among the extensions that travel
    // with the fountain itself.
    EXPECT_TRUE(IsCustomised(other.Loader()));
    // HTML's own extensions are in capitals, and still found.
    EXPECT_EQ(&other.Loader().FountainByExt(".html"),
              &other.Loader().GetFountain(tev::colouring::ftHTML));
}

TEST_F(FountainPeersTest, AnImportWithADamagedFountainIsRefusedWhole) {
    {
        TStart s;
        CustomiseSQL(s);
        ASSERT_TRUE(s.prefs->ExportSettingsFile(File("prefs.ini")));
    }
    {
        tev::foundation::TMemIniFile ini(dir_ / "prefs.ini");
        // Only CppFountain1 is damaged. The SQL fountain in the same file is left whole, so the
        // checks below show that none of it was taken.
        ini.WriteString("Fountain", "CppFountain1_d0", "5450");
        ASSERT_TRUE(ini.UpdateFile());
    }
    std::remove(Db().c_str());
    TStart other;
    const TImportResult r =
        other.prefs->ImportSettingsFile(File("prefs.ini"), [](const auto&) { return true; });
    EXPECT_EQ(r.outcome, TImportResult::Rejected);
    EXPECT_NE(r.message.find(u"[Fountain] CppFountain1"), std::u16string::npos);
    EXPECT_FALSE(IsCustomised(other.Loader()));
    EXPECT_FALSE(TRegistryStore(Db()).ValueExists(kMainSettingsKey, "SQLFountain1"));
}

TEST_F(FountainPeersTest, AResetBringsBackTheBuiltInColouringAndTellsTheWindows) {
    TStart s;
    CustomiseSQL(s);
    int told = 0;
    // Inside the call the colouring must already be the built-in one, so that a window redrawing
    // at once gets the right colours.
    tev::colouring::SetColorsChangedBroadcast([&] {
        ++told;
        EXPECT_FALSE(IsCustomised(*s.peers->FountainLoader()));
    });
    s.peers->ResetFountainLoader();
    // The handler captures locals of this test, so it is taken away before they go.
    tev::colouring::SetColorsChangedBroadcast(nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(s.prefs->Vars.UserDefFlgFountain);
    EXPECT_EQ(Stored("UserDefFlgFountain"), "0");
    EXPECT_EQ(Stored("SQLFountainExtList"), ".spc,.sql");
    TStart next;
    EXPECT_FALSE(IsCustomised(next.Loader()));
}
