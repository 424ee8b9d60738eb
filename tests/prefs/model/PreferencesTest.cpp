/*
 * Runs the settings through loading, saving, export and import against a database in a temporary
 * folder. Start() plays one program start: it puts a new store and new settings over the same
 * database file, so a second Start() sees what the first one really wrote, and deleting the file
 * in between plays another machine. Varied and ExpectSame walk the settings table, one to give the
 * fields new values and the other to compare them, so a new table entry is covered without a new
 * test unless the skip list names it. The remaining tests plant single values with Store or edit
 * an exported file and check how they are read or refused.
 */
#include "prefs/model/Preferences.h"
#include "prefs/model/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>

#include "common/AddressSpaceLimit.h"
#include "common/ChildProcess.h"
#include "common/RecordedMessages.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"
#include "foundation/IniFile.h"
#include "foundation/PathHelpers.h"
#include "foundation/RegManager.h"
#include "foundation/SystemHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"

using namespace tev::prefs;
using tev::foundation::TRegManager;
using tev::platform::TRegistryStore;
using tev::test::TempFolder;

namespace {

const std::string kMainKey = "\\Software\\Kesto\\TevEditor\\MAIN";

// A settings database and data folder of the test's own.
class PreferencesTest : public ::testing::Test {
protected:
    std::string Db() const { return dir_ / "registry.db"; }
    std::u16string File(const std::string& name) const {
        return tev::platform::NativeToWide(dir_ / name);
    }
    // Writes past TPreferences straight into the database, so a value has to be planted before the
    // Start() that should read it. The section may itself hold a backslash, as "Main\\RECENTDOC"
    // does, and then names a key one level deeper.
    void Store(const std::string& section, const std::string& name, const std::string& value) {
        TRegistryStore(Db()).WriteString("\\Software\\Kesto\\TevEditor\\" + section, name, value);
    }
    std::optional<std::string> Stored(const std::string& section, const std::string& name) {
        return TRegistryStore(Db()).ReadString("\\Software\\Kesto\\TevEditor\\" + section, name);
    }
    // A fresh program start: a new store and settings, loaded.
    std::unique_ptr<TPreferences> Start() {
        // The settings are built on this store and handed to the caller, so the fixture keeps the
        // store alive for the whole test. The vector holds pointers, so a store stays at its
        // address when a later Start() makes the vector grow.
        stores_.push_back(std::make_unique<TRegManager>());
        auto prefs = std::make_unique<TPreferences>(*stores_.back());
        prefs->LoadSettings(true);
        // The phrases have a load and a save of their own; LoadSettings and SaveSettings are not
        // relied on for them.
        prefs->LoadFixedPhrases();
        return prefs;
    }

    TempFolder dir_;
    // The initialiser calls Db(), which reads dir_, so both environment members have to stay below
    // dir_.
    tev::test::ScopedEnv registry_{"TEV_REGISTRY", Db().c_str()};
    tev::test::ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    tev::test::RecordedMessages boxes_;
    // Last member, so the stores are destroyed first, while the environment and the folder still
    // stand.
    std::vector<std::unique_ptr<TRegManager>> stores_;
};

// --- a value for every setting, different from its defaults ---

using tev::test::Sjis;

// Gives the entry's field a value that no default has, varied by `seed`.
void SetOther(const TSettingEntry& e, int seed, TSettingsVars& v) {
    const std::string n = std::to_string(seed);
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, bool TSettingsVars::*>) {
                // A bool has no room for a seed, so it is flipped. It differs from the default
                // only if v still holds the default on entry.
                v.*member = !(v.*member);
            } else if constexpr (std::is_same_v<M, int TSettingsVars::*>) {
                // These two transforms keep a code in the store and not the field's own number, so
                // they get values with a known stored form: deny-write is stored as 1, and 4 as
                // 99. Other numbers are held inside the entry's range: seed 7 gives 1007, but 100
                // where the maximum is 100.
                if (e.transform == TTransform::ShareMode)
                    v.*member = kShareDenyWrite;
                else if (e.transform == TTransform::ExitStyle)
                    v.*member = 4;
                else if (e.kind == TSettingKind::Colour || e.kind == TSettingKind::ColourInt)
                    v.*member = 0x00123400 + seed;
                else
                    v.*member = std::clamp(1000 + seed, e.min, e.max);
            } else if constexpr (std::is_same_v<M, std::string TSettingsVars::*>) {
                // The length 6 is given because the literal holds a NUL; without it the string
                // would end after "TPF0" and the test would no longer cover binary data. Other
                // text is Shift-JIS, the form these narrow fields carry.
                v.*member = e.kind == TSettingKind::Stream ? std::string("TPF0\0\x01", 6) + n
                                                           : Sjis(u"値 ") + n;
            } else if constexpr (std::is_same_v<M, std::u16string TSettingsVars::*>) {
                v.*member = u"/home/ユーザー/フォルダ " + tev::platform::NativeToWide(n);
            } else if constexpr (std::is_same_v<M, tev::platform::TStringList TSettingsVars::*>) {
                (v.*member).SetCommaText(Sjis(u"一,\"two words\",") + n);
            } else if constexpr (std::is_same_v<M,
                                                tev::platform::TWideStringList TSettingsVars::*>) {
                (v.*member).SetCommaText(u"ファイル(*.x),\"*.a b\"," +
                                         tev::platform::NativeToWide(n));
            }
        },
        e.member);
}

// Lists are compared by their comma text, so the order of the items counts as well as their
// content. An entry without a field has nothing to differ in and counts as the same.
bool SameField(const TSettingEntry& e, const TSettingsVars& a, const TSettingsVars& b) {
    return std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return true;
            } else if constexpr (std::is_same_v<M, tev::platform::TStringList TSettingsVars::*> ||
                                 std::is_same_v<M,
                                                tev::platform::TWideStringList TSettingsVars::*>) {
                return (a.*member).CommaText() == (b.*member).CommaText();
            } else {
                return a.*member == b.*member;
            }
        },
        e.member);
}

// Settings that a load sets whatever is stored, or that no save writes.
const std::set<std::string> kForcedOrNeverSaved = {
    "FTrayIcon", "FTaskbarWindows", "FShareSearch", "FRelativePath", "FShowHTMLMenu", "FTabEditor",
    "FNeoSDI", "FClientControlAll", "FClientControlAllMin", "FClientControlAllReturn",
    // Read here, written by the dialogs that change them.
    "FFixReplaceTop", "FFixReplaceLeft", "FKidoExplorer", "FWorryCheck", "FSameFileDialog",
    "FVisibleBtnList", "FCustomToolbar2", "FCustomShortCut", "FKihonHTML",
    // Written only when the key-macro recorder holds a macro.
    "FBeforeMacro"};

// Every setting given a value of its own; UserDefFlgEx on so that a load reads them.
TSettingsVars Varied(TSettingsVars v) {
    // The seed goes up once for each entry with a field, so two number or text settings stored
    // under each other's name would show up as different, unless their ranges cut both to the same
    // number.
    int seed = 0;
    for (const TSettingEntry& e : SettingsTable())
        if (!std::holds_alternative<std::monostate>(e.member)) SetOther(e, ++seed, v);
    // Set after the loop, which has flipped these two like other bools. With either one off, the
    // next load would pass over stored values and the comparison would fail for that reason alone.
    v.UserDefFlgEx = true;
    v.UserDefFlgFountain = true;
    // Plain names take the place of the seeded text, because a load may rewrite a theme name, as
    // it turns "AthenX" into "Athen".
    v.FThemeString = "Eos";
    v.FThemeString2 = "Ruvev";
    v.RecentDocs.SetCommaText(u"/a/最近.txt,/b/c.txt");
    v.RecentDirs.SetCommaText(u"/a,/b/フォルダ");
    return v;
}

void ExpectSame(const TSettingsVars& want, const TSettingsVars& got,
                const std::set<std::string>& skip) {
    int compared = 0;
    for (const TSettingEntry& e : SettingsTable()) {
        // A skipped entry is not counted, so a skip list that grows too far is caught by the count
        // at the end.
        if (std::holds_alternative<std::monostate>(e.member) || skip.count(std::string(e.name)))
            continue;
        ++compared;
        EXPECT_TRUE(SameField(e, want, got)) << e.name;
    }
    // Guards against a pass that compared next to nothing, for example with an empty table or with
    // most names skipped.
    EXPECT_GT(compared, 150);
}

}  // namespace

// --- the table ---

TEST(SettingsTableTest, NamesAreUniqueAndStoredUnderTheirOwnNameButTwo) {
    std::set<std::string> seen;
    for (const TSettingEntry& e : SettingsTable()) {
        // The section is part of the key, so the same name may stand in two sections but not twice
        // in one. insert gives false in second for a repeat.
        EXPECT_TRUE(seen.insert(std::string(e.section) + "/" + std::string(e.name)).second)
            << e.name;
        // The stored name of these two is part of the file format: changing ident to match the
        // name would make a load miss the values that users already have.
        if (e.name == "FAutoWrap")
            EXPECT_EQ(e.ident, "FAutoWrap3");
        else if (e.name == "FAfterCopyClear")
            EXPECT_EQ(e.ident, "ReadBool");
        else
            EXPECT_EQ(e.ident, e.name);
    }
    // An ASSERT, because the next line dereferences the result. The look-up ignores case but hands
    // back the table's own spelling.
    ASSERT_NE(FindSetting("fneosdi"), nullptr);
    EXPECT_EQ(FindSetting("fneosdi")->name, "FNeoSDI");
}

TEST_F(PreferencesTest, TheRegisteredTableAnswersNamesWithoutRegardToCase) {
    TRegManager store;
    TPreferences prefs(store);
    prefs.LoadSettings(true);
    EXPECT_EQ(store.Items("fneosdi").CurrentItem()->Name(), "FNeoSDI");
    // An unknown name throws and does not give an empty item, so a mistyped setting name cannot
    // pass unnoticed.
    EXPECT_THROW(store.Items("FNoSuchSetting"), tev::foundation::ERegManagerError);
    // The hidden form's four items come first, then the recent lists.
    EXPECT_EQ(store.RegItems().Items(0).Name(), "FDefParser");
    EXPECT_EQ(store.RegItems().Items(4).Section(), "Main\\RECENTDOC");
}

// --- loading: the edge cases of the stored values ---

TEST_F(PreferencesTest, LoadGivesEachStoredValueItsMeaning) {
    // Each case plants its stored triples in an empty database, starts once and lets check look at
    // the result. A case that needs saved settings to count must plant UserDefFlgEx itself.
    struct Case {
        const char* what;
        std::vector<std::array<std::string, 3>> stored;  // section, value name, value
        std::function<void(const TPreferences&)> check;
    } cases[] = {
        {"nothing stored: the built-in defaults",
         {},
         [](const TPreferences& p) {
             // These are the values for a user who has saved nothing. They differ from the
             // registered defaults in the next case, so the two sets must not be merged.
             EXPECT_EQ(p.Vars.FSizeTate, 600);
             EXPECT_EQ(p.Vars.FSizeYoko, 800);
             EXPECT_EQ(p.Vars.FTabFontColor, 0x00FFFFFF);
             EXPECT_EQ(p.Vars.FTabBackColor, 0x00008000);
             EXPECT_EQ(p.Vars.FDefaultCr, "CR + LF");
             EXPECT_EQ(p.Vars.FOpenDefMoji, Sjis(u"自動判別"));
             EXPECT_EQ(p.Vars.FSaveName, u"無題");
             EXPECT_EQ(p.Vars.FDefParser, 18);
             EXPECT_EQ(p.Vars.ChildWidth, 800);
             EXPECT_EQ(p.Vars.FDialogExtList.Count(), 6);
             EXPECT_TRUE(p.Vars.FClipboardHook);
             EXPECT_TRUE(p.ClipboardWatchState);
             EXPECT_FALSE(p.LoadFailed);
         }},
        {"saved settings without FSizeTate: its registered default",
         {{"MAIN", "UserDefFlgEx", "1"}},
         [](const TPreferences& p) {
             // With UserDefFlgEx on, a missing value falls back to the default registered for its
             // entry: FSizeTate is 700 here and 600 without the flag. FDefaultCr differs too,
             // "CR+LF" against "CR + LF".
             EXPECT_EQ(p.Vars.FSizeTate, 700);
             EXPECT_EQ(p.Vars.FSizeYoko, 900);
             EXPECT_EQ(p.Vars.FTabFontColor, tev::platform::clRed);
             EXPECT_EQ(p.Vars.FDefaultCr, "CR+LF");
         }},
        {"saved values are ignored without UserDefFlgEx",
         {{"MAIN", "FSizeTate", "321"}, {"MAIN", "FWatch", "1"}},
         [](const TPreferences& p) {
             // The stored 321 is passed over and the built-in 600 stays, because the flag that
             // makes saved values count is missing.
             EXPECT_EQ(p.Vars.FSizeTate, 600);
             EXPECT_FALSE(p.Vars.FWatch);
         }},
        {"FAutoWrap under FAutoWrap3, FAfterCopyClear under ReadBool",
         {{"MAIN", "UserDefFlgEx", "1"},
          {"MAIN", "FAutoWrap", "1"},
          {"MAIN", "FAfterCopyClear", "1"},
          {"MAIN", "ReadBool", "0"}},
         [](const TPreferences& p) {
             // The "1" under each setting's own name is a decoy. FAutoWrap has nothing under
             // FAutoWrap3 and stays off; FAfterCopyClear takes the "0" under ReadBool.
             EXPECT_FALSE(p.Vars.FAutoWrap);
             EXPECT_FALSE(p.Vars.FAfterCopyClear);
         }},
        {"FAutoWrap3 read",
         {{"MAIN", "UserDefFlgEx", "1"}, {"MAIN", "FAutoWrap3", "1"}},
         [](const TPreferences& p) { EXPECT_TRUE(p.Vars.FAutoWrap); }},
        {"FExitStyle stored 99 reads 4, stored 5 reads 0",
         {{"MAIN", "UserDefFlgEx", "1"},
          {"MAIN", "FExitStyle", "99"},
          {"MAIN", "FExitStyleDefault", "5"}},
         [](const TPreferences& p) {
             // 99 is the stored form of 4, so a save and a load agree on it. The stored 5 is not
             // taken as it stands and reads as 0.
             EXPECT_EQ(p.Vars.FExitStyle, 4);
             EXPECT_EQ(p.Vars.FExitStyleDefault, 0);
         }},
        {"ShareMode stored 1 is deny-write",
         {{"MAIN", "UserDefFlgEx", "1"}, {"MAIN", "ShareMode", "1"}},
         [](const TPreferences& p) { EXPECT_EQ(p.Vars.ShareMode, kShareDenyWrite); }},
        {"ShareMode stored 2 is deny-none",
         {{"MAIN", "UserDefFlgEx", "1"}, {"MAIN", "ShareMode", "2"}},
         [](const TPreferences& p) { EXPECT_EQ(p.Vars.ShareMode, kShareDenyNone); }},
        {"the forced values, whatever is stored",
         {{"MAIN", "UserDefFlgEx", "1"},
          {"MAIN", "FNeoSDI", "0"},
          {"MAIN", "FTabEditor", "1"},
          {"MAIN", "FTrayIcon", "1"},
          {"MAIN", "FTaskbarWindows", "1"},
          {"MAIN", "FShareSearch", "1"},
          {"MAIN", "FRelativePath", "1"},
          {"MAIN", "FShowHTMLMenu", "1"},
          {"MAIN", "FClientControlAll", "1"}},
         [](const TPreferences& p) {
             // Each of these is stored with the opposite of what the load must give, so a load
             // that let the store win would fail here even with UserDefFlgEx on.
             EXPECT_TRUE(p.Vars.FNeoSDI);
             EXPECT_FALSE(p.Vars.FTabEditor);
             EXPECT_FALSE(p.Vars.FTrayIcon);
             EXPECT_FALSE(p.Vars.FTaskbarWindows);
             EXPECT_FALSE(p.Vars.FShareSearch);
             EXPECT_FALSE(p.Vars.FRelativePath);
             EXPECT_EQ(p.Vars.FShowHTMLMenu, 0);
             EXPECT_FALSE(p.Vars.FClientControlAll);
         }},
        {"an empty FIEPath reads as the browser default",
         {{"MAIN", "UserDefFlgEx", "1"}, {"MAIN", "FIEPath", ""}},
         [](const TPreferences& p) { EXPECT_EQ(p.Vars.FIEPath, DefaultBrowserPath()); }},
        {"the highlight values only with UserDefFlgFountain",
         {{"MAIN", "FKakkoColor", "255"}, {"MAIN", "FCobolColor", "1"}, {"MAIN", "FKakko", "0"}},
         [](const TPreferences& p) {
             // Nothing turns UserDefFlgFountain on, so the stored "0" for FKakko and "1" for
             // FCobolColor are passed over and the defaults stay.
             EXPECT_TRUE(p.Vars.FKakko);
             EXPECT_EQ(p.Vars.FCobolColor, 0x00C0C0C0);
         }},
        {"a colour that makes no sense keeps its default",
         {{"MAIN", "UserDefFlgEx", "1"}, {"MAIN", "FHintColor", "clNoSuchColour"}},
         [](const TPreferences& p) { EXPECT_EQ(p.Vars.FHintColor, tev::platform::clGreen); }},
        {"the grep font sizes keep at least 8",
         {{"MAIN", "UserDefFlgEx", "1"}, {"Grep", "FGridFontSize", "5"}},
         [](const TPreferences& p) {
             // The stored 5 is raised to 8. The preview size has nothing stored and comes out as
             // 9, so the lower limit does not replace a default above it.
             EXPECT_EQ(p.GridFontSize, 8);
             EXPECT_EQ(p.PreviewFontSize, 9);
         }},
        {"an empty find-history entry is dropped",
         {{"MAIN", "FFindStrList", "a,,b"}},
         [](const TPreferences& p) { EXPECT_EQ(p.Vars.FFindStrList.CommaText(), "a,b"); }},
        {"a stored theme of the old name is renamed",
         {{"MAIN", "FThemeString", "AthenX"}},
         [](const TPreferences& p) { EXPECT_EQ(p.Vars.FThemeString, "Athen"); }},
        {"the recent lists as plain text without the Unicode marker",
         {{"Main\\RECENTDOC", "DOC1", "/a.txt"}, {"Main\\RECENTDOC", "DOC3", "/c.txt"}},
         [](const TPreferences& p) { EXPECT_EQ(p.Vars.RecentDocs.CommaText(), u"/a.txt,/c.txt"); }},
        {"the phrases' defaults",
         {},
         [](const TPreferences& p) {
             // The array counts from 0 and the stored names from 1: Phrases[0] is KeySQL1. An
             // entry with no built-in text, such as the last one, is simply empty.
             EXPECT_EQ(p.Phrases[0], "%D");
             EXPECT_EQ(p.Phrases[2], Sjis(u"次回は、%Dの予定です。"));
             EXPECT_EQ(p.Phrases[9], "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a database without the values of the one before. A leftover UserDefFlgEx
        // alone would change how the next case reads.
        std::remove(Db().c_str());
        for (const auto& [section, name, value] : c.stored) Store(section, name, value);
        // The settings live until the end of this statement, so a check may look at them but must
        // not keep a reference.
        c.check(*Start());
    }
}

// --- save and load ---

TEST_F(PreferencesTest, EverySettingSurvivesASaveAndTheNextStart) {
    auto first = Start();
    // Kept as a separate copy, so that the comparison is with what was set and not with whatever
    // the save may leave in first->Vars.
    const TSettingsVars want = Varied(first->Vars);
    first->Vars = want;
    // A member of TPreferences and not of Vars, so neither Varied nor ExpectSame reaches it; it is
    // set and checked by hand.
    first->GridFontSize = 12;
    ASSERT_TRUE(first->SaveSettings());

    auto second = Start();
    ExpectSame(want, second->Vars, kForcedOrNeverSaved);
    EXPECT_EQ(second->Vars.RecentDocs.CommaText(), want.RecentDocs.CommaText());
    EXPECT_EQ(second->Vars.RecentDirs.CommaText(), want.RecentDirs.CommaText());
    EXPECT_EQ(second->GridFontSize, 12);
    // The stored forms of the transformed values.
    EXPECT_EQ(Stored("MAIN", "ShareMode"), "1");
    EXPECT_EQ(Stored("MAIN", "FExitStyle"), "99");
    // These two markers tell the next load that the recent lists are stored in the wide form.
    // Without them the entries are read as plain text, as the load cases show.
    EXPECT_EQ(Stored("MAIN", "UnicodeHistory"), "1");
    EXPECT_EQ(Stored("MAIN", "UnicodeDirectory"), "1");
    EXPECT_EQ(Stored("MAIN", "FTabMouseDown"), "0");
    EXPECT_EQ(Stored("WIZARG", "EditHead"), "wk_");
}

TEST_F(PreferencesTest, TheUserEditorPropertiesSurviveASave) {
    auto first = Start();
    EXPECT_EQ(first->UserProp().MaxReadSize(), 5) << "files of 5 MB or more ask before a load";
    // Without this flag the next start would pass over what is saved here.
    first->Vars.UserDefFlgEx = true;
    first->UserProp().SetColor(0x00123456);
    first->UserProp().Caret().SetTabSpaceCount(6);
    first->UserProp().SetMaxReadSize(40);
    ASSERT_TRUE(first->SaveSettings());
    auto second = Start();
    EXPECT_EQ(second->UserProp().Color(), 0x00123456);
    EXPECT_EQ(second->UserProp().Caret().TabSpaceCount(), 6);
    EXPECT_EQ(second->UserProp().MaxReadSize(), 40);
    // The forced image bar.
    EXPECT_EQ(second->UserProp().Imagebar().DigitWidth(), 8);
    EXPECT_EQ(second->UserProp().Imagebar().LeftMargin(), 0);
}

TEST_F(PreferencesTest, FixedPhrasesSurviveAStoreWithTheirLineBreaksAndEmptyOnes) {
    auto first = Start();
    // Holds a blank line in the middle and a line break at the end, the two places where a store
    // that works line by line would lose something.
    first->Phrases[0] = Sjis(u"一行目\r\n\r\n三行目\r\n");
    // This phrase has a default text. Emptied by the user, it has to stay empty at the next start,
    // so it is stored as an empty value and not left out, which would bring the default back.
    first->Phrases[2] = "";
    first->Phrases[9] = "%D %T";
    ASSERT_TRUE(first->SaveFixedPhrases());
    EXPECT_EQ(Stored("TEIKEI", "KeySQL3"), "");
    auto second = Start();
    EXPECT_EQ(second->Phrases, first->Phrases);
}

// Values that no writer of ours leaves, as damage or another program gives them: a list
// holding a NUL (the favourites "a+AAA-b" in UTF-7), values longer than the store takes and
// lists of more items than the program keeps. Each reads as far as it makes sense, and every
// other setting loads beside them.
TEST_F(PreferencesTest, DamagedValuesReadAtStartLeaveTheOtherSettingsLoaded) {
    // One byte past the limit, the shortest value that is too long.
    const std::string tooLong(tev::foundation::kMaxSettingValueBytes + 1, 'x');
    Store("MAIN", "UserDefFlgEx", "1");
    Store("MAIN", "UnicodeHistory", "1");
    Store("MAIN", "FFavoriteList", "a+AAA-b");
    Store("MAIN", "FSpecialDocList2", tooLong);
    Store("MAIN", "FDblClickBrowser", tooLong);
    // 500000 commas make 500001 empty items, far more than either list keeps. The two lists then
    // differ: the find history drops empty items and ends with none, while FDialogExtList keeps
    // them up to kMaxSettingListItems.
    Store("MAIN", "FFindStrList", std::string(500000, ','));
    Store("MAIN", "FDialogExtList", std::string(500000, ','));
    Store("MAIN", "FWatch", "1");
    Store("MAIN", "FStrExtention", "log");
    Store("TEIKEI", "KeySQL1", tooLong);
    Store("TEIKEI", "KeySQL2", "kept");
    auto prefs = Start();
    // The NUL parts the text like a separator, so what comes out is two items and neither holds a
    // NUL.
    EXPECT_EQ(prefs->Vars.FFavoriteList.ToVector(), (std::vector<std::u16string>{u"a", u"b"}));
    // A value that is too long counts as not readable: the list comes out empty, the path below is
    // empty, and the first phrase falls back to its default "%D".
    EXPECT_EQ(prefs->Vars.FSpecialDocList2.Count(), 0);
    EXPECT_EQ(prefs->Vars.FDblClickBrowser, u"");
    EXPECT_EQ(prefs->Vars.FFindStrList.Count(), 0) << "ten empty entries, dropped";
    EXPECT_EQ(prefs->Vars.FDialogExtList.Count(), int(kMaxSettingListItems));
    EXPECT_EQ(prefs->Phrases[0], "%D");
    EXPECT_EQ(prefs->Phrases[1], "kept");
    EXPECT_TRUE(prefs->Vars.FWatch);
    EXPECT_EQ(prefs->Vars.FStrExtention, "log");
    // Damage in single values is not a failed load; LoadFailed stays false.
    EXPECT_FALSE(prefs->LoadFailed);

    // What is kept would not read back: the phrase is refused, and the one stored stays.
    prefs->Phrases[1] = tooLong;
    // The refusal names the stored entry, KeySQL2 for Phrases[1], so the user can tell which
    // phrase to shorten. The old value must survive the failed save.
    const tev::platform::TFileResult saved = prefs->SaveFixedPhrases();
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.message.find("KeySQL2"), std::string::npos) << saved.message;
    EXPECT_EQ(Stored("TEIKEI", "KeySQL2"), "kept");
}

TEST_F(PreferencesTest, AFolderWithJapaneseCharactersSurvivesSaveAndLoad) {
    auto first = Start();
    first->Vars.StdDir = u"/home/ユーザー/文書 ①";
    // This character lies outside Shift-JIS and takes two UTF-16 units, so it tests both the
    // encoding and the handling of surrogate pairs.
    first->Vars.FLastDialogDir = u"/tmp/𠮷";
    ASSERT_TRUE(first->SaveSettings());
    auto second = Start();
    EXPECT_EQ(second->Vars.StdDir, u"/home/ユーザー/文書 ①");
    EXPECT_EQ(second->Vars.FLastDialogDir, u"/tmp/𠮷");
}

TEST_F(PreferencesTest, ProgramPathsBeyondShiftJisSurviveAndOldListsStillRead) {
    // Lists of a store that was not written wide are Shift-JIS.
    Store("MAIN", "UserDefFlgEx", "1");
    // Planted without any sign of the wide form, so the first start must take the bytes as
    // Shift-JIS. The save below then writes the same list wide, and the second start must tell the
    // two forms apart.
    Store("GFILE", "FGFILE", Sjis(u"=表.txt=/home/u/表.txt"));
    Store("MAIN", "FOtherProcessList", "gedit");
    auto first = Start();
    EXPECT_EQ(first->Vars.FGFILE.CommaText(), u"=表.txt=/home/u/表.txt");
    EXPECT_EQ(first->Vars.FOtherProcessList.CommaText(), u"gedit");

    // Letters such as é and ü and the Hangul below have no Shift-JIS form; one step through that
    // encoding on the way to the store or back would lose them.
    first->Vars.FDblClickBrowser = u"/opt/navigateur-é/firefox";
    first->Vars.FXdoc2txtExe = u"/opt/конвертер/xdoc2txt";
    first->Vars.FDosFolder = u"/home/u/dossier-é";
    first->Vars.FGFILE.SetCommaText(u"=ü.txt=/home/u/ü.txt,=표.txt=/home/u/표.txt");
    first->Vars.FOtherProcessList.SetCommaText(u"/opt/éditeur/bin/ed");
    ASSERT_TRUE(first->SaveSettings());
    auto second = Start();
    EXPECT_EQ(second->Vars.FDblClickBrowser, u"/opt/navigateur-é/firefox");
    EXPECT_EQ(second->Vars.FXdoc2txtExe, u"/opt/конвертер/xdoc2txt");
    EXPECT_EQ(second->Vars.FDosFolder, u"/home/u/dossier-é");
    EXPECT_EQ(second->Vars.FGFILE.CommaText(), first->Vars.FGFILE.CommaText());
    EXPECT_EQ(second->Vars.FOtherProcessList.CommaText(), u"/opt/éditeur/bin/ed");
}

TEST_F(PreferencesTest, TheHistoriesAreEmptyAfterAnExitWithClearHistoryOn) {
    auto first = Start();
    first->Vars.FClearHistoryOnExit = true;
    // Also needed for the final check: the next start should read the saved settings and still
    // find the histories empty.
    first->Vars.UserDefFlgEx = true;
    first->Vars.FFindStrList.SetCommaText("find");
    first->Vars.RecentDocs.SetCommaText(u"/a.txt");
    ASSERT_TRUE(first->SaveSettings());
    // A save while the program runs keeps them.
    EXPECT_EQ(first->Vars.RecentDocs.Count(), 1);
    // A start made while the first one is still open finds the entry, so an ordinary save does not
    // clear, even with the option on. The clearing belongs to SaveStateOnExit.
    EXPECT_EQ(Start()->Vars.FFindStrList.CommaText(), "find");
    ASSERT_TRUE(first->SaveStateOnExit());
    auto second = Start();
    EXPECT_EQ(second->Vars.FFindStrList.Count(), 0);
    EXPECT_EQ(second->Vars.RecentDocs.Count(), 0);
}

TEST_F(PreferencesTest, ShortcutListsComeFromTheirStores) {
    const std::string key = "\\Software\\Kesto\\TevEditor\\FCustomShortCut";
    {
        TRegistryStore db(Db());
        // Count says 3 but entry 1 is missing. The load goes on past the gap and closes it up, so
        // ActionOpen, stored as "2", ends at index 1. A stored entry is the command, a tab and the
        // key.
        db.WriteInteger(key, "Count", 3);
        db.WriteString(key, "0", "ActionSave\tCtrl+S");
        db.WriteString(key, "2", "ActionOpen\tCtrl+O");
    }
    auto prefs = Start();
    // Without the customised flag: the list of the program folder's default file.
    const tev::foundation::TMemIniFile defaults(tev::platform::WideToNative(GetDefaultIniPath()));
    // Works whether or not the default file is there: a missing file or Count gives 0, and max
    // keeps a negative count from being expected.
    EXPECT_EQ(prefs->ShortcutCommands.Count(),
              std::max(0, defaults.ReadInteger("ShortcutList", "Count", 0)));
    prefs->LoadShortcutsFromRegistry();
    ASSERT_EQ(prefs->ShortcutCommands.Count(), 2);
    EXPECT_EQ(prefs->ShortcutCommands[1], "ActionOpen");
    EXPECT_EQ(prefs->ShortcutKeys[1], "Ctrl+O");

    ASSERT_TRUE(prefs->SaveShortcutsToIni(File("keys.ini")));
    // Emptied so that the commands can only come from the file.
    prefs->ShortcutCommands.Clear();
    prefs->LoadShortcutsFromIni(File("keys.ini"));
    EXPECT_EQ(prefs->ShortcutCommands.CommaText(), "ActionSave,ActionOpen");
    // A file that is not there leaves the lists as they are; the user does not lose the shortcuts
    // through a wrong path.
    prefs->LoadShortcutsFromIni(File("missing.ini"));
    EXPECT_EQ(prefs->ShortcutCommands.Count(), 2);

    prefs->ShortcutCommands.Clear();
    prefs->ShortcutKeys.Clear();
    // Saving empty lists leaves the key in place but takes Count away, so no old count remains to
    // be read back.
    prefs->SaveShortcutsToRegistry();
    EXPECT_TRUE(TRegistryStore(Db()).KeyExists(key));
    EXPECT_FALSE(TRegistryStore(Db()).ValueExists(key, "Count"));
}

// --- export and import ---

TEST_F(PreferencesTest, ExportThenImportGivesTheSameSettings) {
    auto prefs = Start();
    const TSettingsVars want = Varied(prefs->Vars);
    prefs->Vars = want;
    prefs->Phrases[0] = Sjis(u"一行目\r\n二行目");
    prefs->UserProp().SetColor(0x00654321);
    prefs->UserProp().SetMaxReadSize(64);
    ASSERT_TRUE(prefs->SaveSettings());
    ASSERT_TRUE(prefs->ExportSettingsFile(File("prefs.ini")));

    const tev::foundation::TMemIniFile ini(dir_ / "prefs.ini");
    // An INI value has to fit on one line, so the export writes each line break of a phrase as
    // *?\?* and the import turns it back.
    EXPECT_EQ(ini.ReadString("TEIKEI", "KeySQL1", ""), Sjis(u"一行目*?\\?*二行目"));
    EXPECT_EQ(ini.ReadString("DocumentType", "DocumentType", ""), "PREFS");
    EXPECT_EQ(ini.ReadString("DocumentType", "Application", ""), "TevEditor");
    EXPECT_TRUE(ini.ValueExists("UserProp", "prop_c"));
    // The recent lists hold the files of this machine and do not go into an export.
    EXPECT_FALSE(ini.ValueExists("Main\\RECENTDOC", "DOC1"));

    // Another machine: everything back at its defaults.
    std::remove(Db().c_str());
    auto other = Start();
    std::vector<TProgramSetting> asked;
    // The callback is given the settings that name programs, and the import goes on only if it
    // returns true. The list is kept to check how many were put to the user.
    const TImportResult r =
        other->ImportSettingsFile(File("prefs.ini"), [&](const std::vector<TProgramSetting>& p) {
            asked = p;
            return true;
        });
    ASSERT_TRUE(r) << tev::platform::WideToNative(r.message);
    // The recent lists, favourites and the HTML skeleton stay the machine's own.
    std::set<std::string> skip = kForcedOrNeverSaved;
    skip.insert({"FFavoriteList", "FSpecialDocList2"});
    // An ordinary save does not write these two, but an import does carry them over, so here they
    // are compared after all.
    skip.erase("FCustomToolbar2");
    skip.erase("FCustomShortCut");
    ExpectSame(want, other->Vars, skip);
    EXPECT_EQ(other->Vars.RecentDocs.Count(), 0);
    EXPECT_EQ(other->Phrases[0], Sjis(u"一行目\r\n二行目"));
    EXPECT_EQ(other->UserProp().Color(), 0x00654321);
    EXPECT_EQ(other->UserProp().MaxReadSize(), 64);
    EXPECT_EQ(asked.size(), 7u);

    // And it is what the next start reads.
    auto next = Start();
    // The test calls no SaveSettings after the import; the import itself must have written the
    // values to the database.
    ExpectSame(want, next->Vars, skip);
    EXPECT_TRUE(next->Vars.UserDefFlgEx);
    EXPECT_EQ(next->Phrases[0], Sjis(u"一行目\r\n二行目"));
}

TEST_F(PreferencesTest, AnImportThatIsRefusedOrCancelledWritesNothing) {
    auto prefs = Start();
    prefs->Vars = Varied(prefs->Vars);
    ASSERT_TRUE(prefs->ExportSettingsFile(File("prefs.ini")));
    const std::string settingsBytes = TempFolder::Read(dir_ / "prefs.ini");
    // The checks after each case look for values that must be absent, so nothing may be left from
    // the start above.
    std::remove(Db().c_str());

    // Writes a changed copy of the good export under its own name and gives back its path. Each
    // case begins from the same valid bytes, so its one edit is the reason for the refusal.
    auto variant = [&](const std::string& name, const std::function<void(std::string&)>& edit) {
        std::string bytes = settingsBytes;
        edit(bytes);
        TempFolder::Write(dir_ / name, bytes);
        return File(name);
    };
    // Captures by value, because the returned function outlives the arguments. If the text is no
    // longer in the export, find gives npos and replace throws, so an outdated pattern cannot turn
    // into a case that edits nothing.
    auto replace = [](std::string from, std::string to) {
        return [=](std::string& s) { s.replace(s.find(from), from.size(), to); };
    };
    // Cuts from the section's header up to the next "[". If the section is the last one, the count
    // runs past the end and erase stops at the end of the text.
    auto dropSection = [](std::string& s) {
        const std::size_t at = s.find("[DocumentType]");
        s.erase(at, s.find('[', at + 1) - at);
    };
    // Each refusal in the user's words: the import's failure, and why below it.
    const auto failed = [&](const std::string& file, const char16_t* why) {
        return u"設定の読み込みに失敗しました。\r\n\r\n「" +
               tev::platform::NativeToWide(file.starts_with("/") ? file : dir_ / file) + u"」" +
               why;
    };
    // Nobody ever writes to this pipe, so an import that opened it for ordinary blocking reading
    // would hang here and not fail.
    ASSERT_EQ(mkfifo((dir_ / "fifo.ini").c_str(), 0600), 0);
    // Saved again as UTF-8 with a mark, and a value given an "é", which Shift-JIS lacks.
    const std::string cafe = tev::foundation::ConvertText(settingsBytes, tev::foundation::cvSJIS,
                                                          tev::foundation::cvUTF8BOM)
                                 .text +
                             "[Cafe]\r\nName=caf\xC3\xA9\r\n";
    // The last two members have defaults, so a case names them only if the user refuses or
    // something happens to the file during the question.
    struct Case {
        const char* what;
        std::u16string file;
        TImportResult::TOutcome outcome;
        std::u16string message;
        bool confirm = true;
        std::function<void()> whileAsked = {};  // done while the question about programs stands
    } cases[] = {
        {"a missing file", File("missing.ini"), TImportResult::Rejected,
         failed("missing.ini", u"を開けません。ファイルまたはフォルダが見つかりません。")},
        {"a FIFO", File("fifo.ini"), TImportResult::Rejected,
         failed("fifo.ini",
                u"は名前付きパイプ（FIFO）で、通常のファイルではないため、読み込めません。")},
        {"a device", u"/dev/null", TImportResult::Rejected,
         failed("/dev/null", u"はデバイスで、通常のファイルではないため、読み込めません。")},
        {"a file of no text encoding",
         variant("binary.ini", [](std::string& s) { s.insert(s.size() / 2, 1, '\0'); }),
         TImportResult::Rejected,
         failed("binary.ini", u"は読み込める文字コードのiniファイルではありません。")},
        {"UTF-8 with a character the settings cannot keep",
         variant("cafe.ini", [&](std::string& s) { s = cafe; }), TImportResult::Rejected,
         failed("cafe.ini", u"は、設定に保存できない文字を含んでいます。")},
        {"no section of the settings",
         variant("other.ini", [](std::string& s) { s = "[Window]\r\nLeft=10\r\n"; }),
         TImportResult::Rejected,
         failed("other.ini", u"には、このソフトの設定がひとつもありません。")},
        {"a favourites file", variant("fav.ini", replace("DocumentType=PREFS", "DocumentType=FAV")),
         TImportResult::Rejected, u"設定ファイルが異なります。読込に失敗しました。"},
        {"another program's file",
         variant("grep.ini", replace("Application=TevEditor", "Application=Sifter7")),
         TImportResult::Rejected, u"異なるソフトの設定ファイルです。読込に失敗しました。"},
        {"a damaged user-properties stream",
         variant("prop.ini", replace("prop_d0=5450", "prop_d0=ZZ50")), TImportResult::Rejected,
         u"設定ファイルが壊れているため、何も読み込みませんでした。\r\n[UserProp]"},
        {"a value longer than the settings take",
         variant("long.ini",
                 [](std::string& s) {
                     // The long value stands in a second [MAIN] section at the end of the file,
                     // and the import still has to find it and name it.
                     s += "[MAIN]\r\nFDblClickBrowser=" +
                          std::string(tev::foundation::kMaxSettingValueBytes, 'x') + "\r\n";
                 }),
         TImportResult::Rejected,
         u"設定ファイルに長すぎる値があるため、何も読み込みませんでした。\r\n[MAIN] "
         u"FDblClickBrowser"},
        {"the user refuses the programs", File("prefs.ini"), TImportResult::Cancelled, u"", false},
        {"a file removed while the user is asked", variant("gone.ini", [](std::string&) {}),
         TImportResult::Rejected,
         failed("gone.ini",
                u"は読み込んでいる間に削除または移動されたため、読み込めませんでした。"),
         true, [&] { std::remove((dir_ / "gone.ini").c_str()); }},
        {"a file emptied while the user is asked", variant("emptied.ini", [](std::string&) {}),
         TImportResult::Rejected,
         failed("emptied.ini", u"は読み込んでいる間に変更されたため、読み込めませんでした。"), true,
         [&] { TempFolder::Write(dir_ / "emptied.ini", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = Start();
        const TImportResult r =
            fresh->ImportSettingsFile(c.file, [&](const std::vector<TProgramSetting>&) {
                // Runs in the middle of the import, after the file has been read far enough to
                // know its programs. The removed and the emptied file are refused only if the
                // import looks at the file again once the user has answered.
                if (c.whileAsked) c.whileAsked();
                return c.confirm;
            });
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
        // These two stand for the rest: the exported file turns both on, so an import that wrote
        // its values before it had finished checking would leave them here.
        EXPECT_FALSE(TRegistryStore(Db()).ValueExists(kMainKey, "UserDefFlgEx"));
        EXPECT_FALSE(TRegistryStore(Db()).ValueExists(kMainKey, "FWatch"));
    }

    // A file without the identification section is taken.
    auto fresh = Start();
    EXPECT_TRUE(
        fresh->ImportSettingsFile(variant("plain.ini", dropSection),
                                  [](const std::vector<TProgramSetting>&) { return true; }));
    EXPECT_TRUE(Start()->Vars.UserDefFlgEx);
}

// A settings file followed by lines that only start with "[" imports within a few times its
// size, where room for a section was made for each line; one that needs more memory than there
// is is refused with the reason, where the program ended.
TEST_F(PreferencesTest, AnImportUnderALimitOfMemoryIsTakenOrRefusedWithTheReason) {
    if (tev::test::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's memory fills any limit";
    auto prefs = Start();
    prefs->Vars = Varied(prefs->Vars);
    ASSERT_TRUE(prefs->ExportSettingsFile(File("prefs.ini")));
    // No database open across the fork: the child opens its own.
    prefs.reset();
    // The settings go first and their store after them, as the settings are built on it.
    stores_.clear();
    std::remove(Db().c_str());
    constexpr std::size_t kSize = 16u << 20;
    std::string text = TempFolder::Read(dir_ / "prefs.ini");
    while (text.size() < kSize) text += "[x\r\n";
    // Each added line is 4 bytes, which gives about four million lines that start with "[" but
    // close no header.
    TempFolder::Write(dir_ / "brackets.ini", text);
    // Sixteen bytes a section beside its four: more than the limit holds.
    text = TempFolder::Read(dir_ / "prefs.ini");
    while (text.size() < 2 * kSize) text += "[]\r\n";
    TempFolder::Write(dir_ / "headers.ini", text);
    text = std::string();

    const std::string told = tev::test::TextFromChild([&] {
        auto fresh = Start();
        // Set after Start(), so that only the imports run short, and in the child, so that the
        // test program keeps its memory. The limit is 7 * 16 = 112 MiB. The 32 MiB file of "[]"
        // lines holds about 8 million sections, and sixteen bytes for each come to 128 MiB, too
        // much even without the text.
        const tev::test::AddressSpaceLimit limit(7 * kSize);
        std::string out;
        for (const char* file : {"brackets.ini", "headers.ini"}) {
            const TImportResult r =
                fresh->ImportSettingsFile(File(file), [](const auto&) { return true; });
            // One line for each file, in the order of the loop, so the parent can tell which of
            // the two was imported and which refused.
            out += r ? std::string("imported") : tev::platform::WideToNative(r.message);
            out += "\n";
        }
        return out;
    });
    // The second line also shows that the child lived on after running short, since it could not
    // have sent its text otherwise.
    EXPECT_EQ(told, "imported\n" +
                        tev::platform::WideToNative(ImportMemoryMessage(File("headers.ini"))) +
                        "\n");
    // Spells the message out once, because the check above compares it only with the function's
    // own result.
    EXPECT_EQ(ImportMemoryMessage(File("headers.ini")),
              u"設定の読み込みに失敗しました。\r\n\r\n「" + File("headers.ini") +
                  u"」を読み込むためのメモリが足りません。");
}

TEST_F(PreferencesTest, NumbersBeyondWhatTheirPageAllowsAreReadIntoItsRange) {
    // Each number outside the range is moved to the nearer end: 999999 becomes 2000 and -5 becomes
    // 0. The 80 lies inside its range and must come back unchanged.
    const struct {
        const char* name;
        const char* stored;
        int read;
    } cases[] = {
        {"FShiteiByte", "999999", 2000},     {"FRowMargin", "-5", 0},
        {"FPreFontSize", "100000", 100},     {"FMouseWheelGyo", "0", 1},
        {"FDropFileCount", "1", 3},          {"FPreSize", "2147483647", 10240},
        {"FStandardLinePosition", "80", 80},
    };
    auto prefs = Start();
    prefs->Vars.UserDefFlgEx = true;
    // UserDefFlgEx has to be in the store and in the exported file before the numbers are planted,
    // or the load would not look at them.
    ASSERT_TRUE(prefs->SaveSettings());
    ASSERT_TRUE(prefs->ExportSettingsFile(File("prefs.ini")));
    tev::foundation::TMemIniFile ini(dir_ / "prefs.ini");
    for (const auto& c : cases) {
        // The same number goes into the store and into the file, as the two ways in have to end
        // with the same range.
        Store("MAIN", c.name, c.stored);
        ini.WriteString("MAIN", c.name, c.stored);
    }
    ASSERT_TRUE(ini.UpdateFile());
    // Read at a start, and taken from an imported file.
    auto started = Start();
    auto imported = Start();
    ASSERT_TRUE(imported->ImportSettingsFile(File("prefs.ini"), [](const auto&) { return true; }));
    for (const auto& c : cases) {
        // std::get throws if the setting is not an int, so a wrong name in the table above cannot
        // compare some other field.
        const int TSettingsVars::*field =
            std::get<int TSettingsVars::*>(FindSetting(c.name)->member);
        EXPECT_EQ(started->Vars.*field, c.read) << c.name << "=" << c.stored;
        EXPECT_EQ(imported->Vars.*field, c.read) << c.name << "=" << c.stored;
    }
}

TEST(ImportProgramsQuestionTest, ShowsALongValueOnlyInPart) {
    const std::u16string question =
        ImportProgramsQuestion({{"FDblClickBrowser", std::u16string(5000, u'x')}});
    // The name stays in front and the count gives the full length, so the user sees that text was
    // left out and how much of it.
    EXPECT_LT(question.size(), 500u);
    EXPECT_NE(question.find(u"FDblClickBrowser: xxx"), std::u16string::npos);
    EXPECT_NE(question.find(u"…(5000文字)"), std::u16string::npos);
}

TEST_F(PreferencesTest, AnImportSettingNoProgramsAsksNothing) {
    auto prefs = Start();
    prefs->Vars.UserDefFlgEx = true;
    prefs->Vars.FWatch = true;
    ASSERT_TRUE(prefs->ExportSettingsFile(File("prefs.ini")));
    int asked = 0;
    ASSERT_TRUE(prefs->ImportSettingsFile(File("prefs.ini"), [&](const auto&) {
        ++asked;
        // The answer is a refusal, so an import that did ask would be cancelled and the ASSERT
        // would fail as well as the count.
        return false;
    }));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(Start()->Vars.FWatch);
}

// --- user folders ---

TEST_F(PreferencesTest, UserFoldersFollowTheirLocationNumber) {
    const std::u16string data = tev::platform::NativeToWide(dir_ / "data");
    struct Case {
        // 0 is the program's own folder, 1 the program's data folder and 2 the folder common to
        // the user's programs. A number without a meaning, such as 7, gives the same folder as 1.
        // The data folder is the one the fixture sets in XDG_DATA_HOME.
        int location;
        std::u16string macro;
    } cases[] = {
        {0, tev::foundation::ExeFolder() + u"Macro/"},
        {1, data + u"/KestoSoft/TevEditor/Macro/"},
        {2, data + u"/KestoSoft/UserCommon/Macro/"},
        {7, data + u"/KestoSoft/TevEditor/Macro/"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetMacroFolder(c.location), c.macro) << c.location;
    EXPECT_EQ(GetTemplateFolder(2), data + u"/KestoSoft/UserCommon/Template/");
    EXPECT_EQ(EnsureKeywordsFolder(1), data + u"/KestoSoft/TevEditor/Keywords/");
    // Asking for the keywords folder has to create it, as nothing else in this test makes it.
    EXPECT_TRUE(tev::foundation::WideDirectoryExists(data + u"/KestoSoft/TevEditor/Keywords/"));
}

TEST_F(PreferencesTest, DialogFolderCaretHistoryAndFolderEntries) {
    const std::u16string data = tev::platform::NativeToWide(dir_ / "data");
    // Asking for the path also creates its folder. The steps below depend on that: the data folder
    // now exists, and the two files can be written into its subfolder.
    EXPECT_EQ(RowColHistoryPath(), data + u"/TevEditor/FileRowColHistry.ini");
    EXPECT_TRUE(tev::foundation::WideDirectoryExists(data + u"/TevEditor"));

    EXPECT_EQ(DefaultDialogFolder(data), data);
    // A folder that is gone and an empty one both give way to the same standard folder, so the
    // dialog does not open on a path that leads nowhere.
    EXPECT_EQ(DefaultDialogFolder(data + u"/gone"), tev::foundation::SpecialFolderPath(5));
    EXPECT_EQ(DefaultDialogFolder(u""), tev::foundation::SpecialFolderPath(5));

    TempFolder::Write(dir_ / "data/TevEditor/b.txt", "b");
    TempFolder::Write(dir_ / "data/TevEditor/a.txt", "a");
    std::vector<std::u16string> folders, files;
    // Gives bare names without their path, with folders and files kept apart.
    FolderEntries(data, folders, files);
    EXPECT_EQ(folders, std::vector<std::u16string>{u"TevEditor"});
    EXPECT_TRUE(files.empty());
    // The vectors still hold the result of the call before, so this also checks that they are
    // replaced and not added to. The files were written b before a and come back sorted.
    FolderEntries(data + u"/TevEditor", folders, files);
    EXPECT_TRUE(folders.empty());
    EXPECT_EQ(files, (std::vector<std::u16string>{u"a.txt", u"b.txt"}));
    // A folder that does not exist gives two empty lists, so old names do not stay behind.
    FolderEntries(data + u"/none", folders, files);
    EXPECT_TRUE(folders.empty() && files.empty());
}

namespace {

// Every key and value under the program's settings, one line each, in the store's order.
void DumpStore(TRegistryStore& store, const std::string& key, std::string& out) {
    // Writes a key's values before it goes down into the keys below it. Each line carries the full
    // key, so equal text means equal stores, and a value that is not text still leaves a line.
    for (const std::string& name : store.ValueNames(key))
        out += key + "|" + name + "=" + store.ReadString(key, name).value_or("<not text>") + "\n";
    for (const std::string& sub : store.KeyNames(key)) DumpStore(store, key + "\\" + sub, out);
}

}  // namespace

// The export read back as it was written, among stray sections, and saved again as UTF-8 with a
// byte-order mark as Windows' Notepad saves it: each stores the same, where the UTF-8 file's
// text was stored as its own bytes (the default encoding, the filters and the phrases no
// longer Shift-JIS) under a success.
TEST_F(PreferencesTest, AnImportOfTheExportAmongStraySectionsOrInUtf8StoresWhatTheExportDoes) {
    auto prefs = Start();
    prefs->Vars = Varied(prefs->Vars);
    prefs->Phrases[0] = Sjis(u"一行目\r\n二行目");
    // Conversion tables disagree on the Unicode form of these Shift-JIS characters, so a UTF-8
    // file read with a different table from the one that wrote it would change them.
    prefs->Phrases[1] = Sjis(u"―～∥－￢");
    ASSERT_TRUE(prefs->SaveSettings());
    ASSERT_TRUE(prefs->ExportSettingsFile(File("prefs.ini")));
    std::string big = TempFolder::Read(dir_ / "prefs.ini");
    // Later sections of the settings' own names are never the ones read.
    big += "[main]\r\nFDiffMax=7\r\n[TEIKEI]\r\nKeySQL1=other\r\n";
    char line[64];
    // Each section has a number of its own and takes 17 bytes, so about 1 MB of them follows the
    // settings.
    for (int i = 0; i < 60000; ++i) {
        std::snprintf(line, sizeof line, "[S%07d]\r\na=1\r\n", i);
        big += line;
    }
    TempFolder::Write(dir_ / "big.ini", big);
    const tev::foundation::TConvertResult utf8 = tev::foundation::ConvertText(
        TempFolder::Read(dir_ / "prefs.ini"), tev::foundation::cvSJIS, tev::foundation::cvUTF8BOM);
    ASSERT_TRUE(utf8);
    ASSERT_TRUE(utf8.text.starts_with("\xEF\xBB\xBF"));
    TempFolder::Write(dir_ / "utf8.ini", utf8.text);

    // Begins without a database each time, so the dump holds what this import and its start have
    // written and nothing of the file before.
    const auto importedStore = [&](const std::string& file) {
        std::remove(Db().c_str());
        auto fresh = Start();
        const TImportResult r =
            fresh->ImportSettingsFile(File(file), [](const auto&) { return true; });
        EXPECT_TRUE(r) << file << ": " << tev::platform::WideToNative(r.message);
        std::string dump;
        TRegistryStore store(Db());
        DumpStore(store, "\\Software\\Kesto\\TevEditor", dump);
        return dump;
    };
    const std::string alone = importedStore("prefs.ini");
    // The two checks on the plain import come first: without them, three dumps that all lacked the
    // settings would still be equal to each other.
    EXPECT_NE(alone.find("FDiffMax="), std::string::npos);
    EXPECT_NE(alone.find(Sjis(u"―～∥－￢")), std::string::npos);
    EXPECT_EQ(importedStore("big.ini"), alone);
    EXPECT_EQ(importedStore("utf8.ini"), alone);
}
