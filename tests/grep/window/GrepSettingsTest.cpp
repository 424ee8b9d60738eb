// The grep tool's stored settings in a temporary store.

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/RegManager.h"
#include "grep/window/GrepSettings.h"
#include "platform/core/RegistryStore.h"

namespace tev::grep {
namespace {

// Checks how settings are read back, defaulted and limited, using a store file of its own for
// every test. Tests either save through the grep functions and load again, or write raw values
// into the store to imitate older, odd or damaged contents. Placement, main values and histories
// lie under the grep tool's MAIN key, while font sizes and the theme come from the editor's key.
// The final test passes no store at all.
class GrepSettings : public ::testing::Test {
protected:
    test::TempFolder tmp_;
    // Declared after tmp_, whose path it needs; being destroyed in reverse order, the store goes
    // before its folder does.
    platform::TRegistryStore store_{tmp_ / "registry.db"};
    const std::string main_ = std::string(kGrepSettingsKey) + "\\MAIN";
};

TEST_F(GrepSettings, AFirstStartPlacesTheWindowAtTheWorkAreasCorner) {
    // The four numbers are the left, top, right and bottom edges of the work area, not a width and
    // height.
    const TGrepPlacement p = LoadWindowPlacement(&store_, {0, 27, 1280, 1024});
    EXPECT_FALSE(p.Maximized);
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 27);
    EXPECT_EQ(p.Width, 740);
    EXPECT_EQ(p.Height, 600);
    EXPECT_EQ(LoadGrepMainValues(&store_).TabCount, 1);
}

TEST_F(GrepSettings, APlacementLeftOfTheWorkAreaIsClampedAndAStoredOneComesBack) {
    // The fields are Maximized, Left, Top, Width and Height. Only Left lies outside the area, so
    // -50 becomes 0 and the rest returns as saved.
    SaveWindowPlacement(&store_, {true, -50, 300, 900, 500});
    const TGrepPlacement p = LoadWindowPlacement(&store_, {0, 0, 1280, 1024});
    EXPECT_TRUE(p.Maximized);
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 300);
    EXPECT_EQ(p.Width, 900);
    // The maximised state is stored as the number 2, not as a flag.
    EXPECT_EQ(store_.ReadInteger(main_, "State"), 2);
}

TEST_F(GrepSettings, APlacementBeyondTheScreenIsFittedToTheWorkArea) {
    SaveWindowPlacement(&store_, {false, 999999, 5000, 999999, 999999});
    const TGrepPlacement p = LoadWindowPlacement(&store_, {0, 27, 1280, 1024});
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 27);
    EXPECT_EQ(p.Width, 1280);
    // The height is cut to what the area offers, 1024 - 27 = 997. At full size only the area's own
    // corner fits, which fixes Left and Top.
    EXPECT_EQ(p.Height, 997);
}

TEST_F(GrepSettings, FontSizesBelowEightReadAsEightFromTheEditorsKey) {
    const std::string key = std::string(kEditorSettingsKey) + "\\Grep";
    // One size is stored as text and the other as a number; both must be readable.
    store_.WriteString(key, "FGridFontSize", "6");
    store_.WriteInteger(key, "FPreviewFontSize", 12);
    int grid = 0, preview = 0;
    LoadGrepFontSizes(&store_, grid, preview);
    EXPECT_EQ(grid, 8);
    EXPECT_EQ(preview, 12);
    store_.DeleteKey(key);
    LoadGrepFontSizes(&store_, grid, preview);
    // grid still held 8 from the first load, so 9 shows that a missing value writes the default
    // instead of leaving the variable alone.
    EXPECT_EQ(grid, 9);
    EXPECT_EQ(LoadGrepTheme(&store_), "Office11XP");
    store_.WriteString(std::string(kEditorSettingsKey) + "\\MAIN", "FThemeString", "Aluminum");
    EXPECT_EQ(LoadGrepTheme(&store_), "Aluminum");
}

TEST_F(GrepSettings, HistoriesRoundTripAsShiftJisAndKeepTen) {
    TGrepHistories h;
    h.Find = {u"検索語", u"word"};
    // Makes "/d/a" to "/d/l". The first ten are kept, so the list read back ends with "/d/j" (i =
    // 9).
    for (int i = 0; i < 12; ++i) h.Dir.push_back(u"/d/" + std::u16string(1, char16_t(u'a' + i)));
    SaveMRULists(&store_, h);
    EXPECT_EQ(store_.ReadString(main_ + "\\MRUString", "MRU1"), foundation::WideToSJIS(u"検索語"));
    const TGrepHistories back = LoadMRULists(&store_);
    EXPECT_EQ(back.Find, h.Find);
    ASSERT_EQ(back.Dir.size(), 10u);
    EXPECT_EQ(back.Dir.back(), u"/d/j");
    // Saving empty lists has to remove the stored entries, or the ten folders would come back on
    // the next load.
    SaveMRULists(&store_, {});
    EXPECT_TRUE(LoadMRULists(&store_).Dir.empty()) << "a shorter list leaves no old entries";
}

TEST_F(GrepSettings, FoldersAndMasksKeepEveryCharacterAndOlderShiftJisHistoriesStillRead) {
    const std::u16string folder = u"/home/u/Café 한 😀";
    TGrepHistories h;
    h.Dir = {folder, u"/srv/C++"};
    h.File = {u"*😀.txt", u"*.txt"};
    h.Find = {u"検索語"};
    SaveMRULists(&store_, h);
    const TGrepHistories back = LoadMRULists(&store_);
    EXPECT_EQ(back.Dir, h.Dir);
    EXPECT_EQ(back.File, h.File);
    EXPECT_EQ(store_.ReadString(main_ + "\\MRUString", "MRU1"), foundation::WideToSJIS(u"検索語"))
        << "the search text stays Shift-JIS, as the search is";

    // Sections an earlier version wrote hold Shift-JIS text and no mark.
    for (const char* section : {"MRUDir", "MRUFile"}) {
        const std::string key = main_ + "\\" + section;
        // The save above stored this section in its newer form. The whole key is deleted, so that
        // no mark is left beside the Shift-JIS text written next.
        store_.DeleteKey(key);
        store_.WriteString(key, "MRU1", foundation::WideToSJIS(u"/srv/検索+テスト"));
    }
    EXPECT_EQ(LoadMRUList(&store_, "MRUDir"), std::vector<std::u16string>{u"/srv/検索+テスト"});
    EXPECT_EQ(LoadMRUList(&store_, "MRUFile"), std::vector<std::u16string>{u"/srv/検索+テスト"});
}

// A find or replace text that Shift-JIS cannot hold (one a run refused) comes back whole,
// to be refused again, never as a search for "?"; the others stay Shift-JIS.
TEST_F(GrepSettings, AFindTextBeyondShiftJisComesBackWholeFromTheHistory) {
    TGrepHistories h;
    // One text Shift-JIS cannot hold and one it can, in the same list: both must return unchanged
    // and in order.
    h.Find = {u"한국", u"検索語"};
    h.Replace = {u"¥100"};
    SaveMRULists(&store_, h);
    const TGrepHistories back = LoadMRULists(&store_);
    EXPECT_EQ(back.Find, h.Find);
    EXPECT_EQ(back.Replace, h.Replace);
    // With only Shift-JIS text left, the section must go back to plain Shift-JIS, and nothing from
    // the previous save may make it read otherwise.
    h.Find = {u"検索語"};
    SaveMRULists(&store_, h);
    EXPECT_EQ(store_.ReadString(main_ + "\\MRUString", "MRU1"), foundation::WideToSJIS(u"検索語"));
    EXPECT_EQ(LoadMRULists(&store_).Find, h.Find);
}

TEST_F(GrepSettings, MainValuesKeepGIsSQLYusenAndRefuseABadTabIndex) {
    store_.WriteInteger(main_, "GIsSQLYusen", 5);
    store_.WriteInteger(main_, "TABCOUNT", 9);
    const TGrepMainValues v = LoadGrepMainValues(&store_);
    EXPECT_EQ(v.GIsSQLYusen, 5);
    // 9 is not accepted as a tab index and gives 1, whereas the 3 saved below comes back.
    EXPECT_EQ(v.TabCount, 1);
    SaveGrepMainValues(&store_, {5, 3});
    EXPECT_EQ(LoadGrepMainValues(&store_).TabCount, 3);
}

// Values longer than the editor's settings take, as damage or another program leaves them,
// read as absent without being loaded; each gives its default, and the others load.
TEST_F(GrepSettings, ValuesLongerThanTheStoreTakesReadAsAbsentAndTheOthersLoad) {
    // One byte past the limit, the shortest length that is refused.
    const std::size_t over = foundation::kMaxSettingValueBytes + 1;
    // Read whole, each of these would make sense.
    auto number = [over](std::string_view digits) {
        // Pads with leading zeros to exactly that length. number("5") would still mean 5 if it
        // were read whole, so getting the default proves that the length was what ruled it out.
        return std::string(over - digits.size(), '0') + std::string(digits);
    };
    const std::string editorGrep = std::string(kEditorSettingsKey) + "\\Grep";
    store_.WriteString(main_ + "\\MRUString", "MRU1", std::string(over, 'x'));
    store_.WriteString(main_ + "\\MRUString", "MRU2", "kept");
    store_.WriteString(main_, "Left", number("5"));
    store_.WriteString(main_, "Top", "40");
    store_.WriteString(main_, "TABCOUNT", number("3"));
    store_.WriteString(main_, "GIsSQLYusen", "3");
    store_.WriteString(editorGrep, "FGridFontSize", number("12"));
    store_.WriteString(editorGrep, "FPreviewFontSize", "12");
    store_.WriteString(std::string(kEditorSettingsKey) + "\\MAIN", "FThemeString",
                       std::string(over, 'x'));

    // The overlong MRU1 is skipped without ending the list, so MRU2 becomes the first entry.
    EXPECT_EQ(LoadMRULists(&store_).Find, std::vector<std::u16string>{u"kept"});
    const TGrepPlacement p = LoadWindowPlacement(&store_, {0, 0, 1280, 1024});
    // The left edge of the area, not the padded 5; Top beside it is still taken from the store.
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 40);
    const TGrepMainValues v = LoadGrepMainValues(&store_);
    EXPECT_EQ(v.TabCount, 1);
    EXPECT_EQ(v.GIsSQLYusen, 3);
    int grid = 0, preview = 0;
    LoadGrepFontSizes(&store_, grid, preview);
    EXPECT_EQ(grid, 9);
    EXPECT_EQ(preview, 12);
    EXPECT_EQ(LoadGrepTheme(&store_), "Office11XP");
}

TEST(GrepSettingsWithoutStore, LeaveTheDefaults) {
    EXPECT_EQ(LoadWindowPlacement(nullptr, {10, 20, 1280, 1024}).Left, 10);
    EXPECT_TRUE(LoadMRULists(nullptr).Find.empty());
    // Has no expectation of its own: the test passes if saving without a store simply returns.
    SaveMRULists(nullptr, {});
}

}  // namespace
}  // namespace tev::grep
