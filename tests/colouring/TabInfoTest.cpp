// Tab captions and the exit style as stored.

#include "colouring/TabInfo.h"

#include <gtest/gtest.h>

using namespace tev::colouring;

namespace {

// Gives the services back to their defaults when a test ends.
struct TServicesReset {
    // Runs however the test ends, a failed assertion included, so services installed by one test
    // do not reach the next.
    ~TServicesReset() { SetTabCaptionServices(nullptr, nullptr); }
};

}  // namespace

// The kind decides before the names are looked at: three names are set and none shows.
TEST(TabCaption, ACompareWindowIsDIFFWhateverItsNamesHold) {
    TTabInfo info;
    info.Kind = kTabCompare;
    info.DisplayName = u"a.txt";
    info.FileName = u"/x/a.txt";
    info.FileName2 = u"/x/b.txt";
    EXPECT_EQ(GetTabCaption(info), u"DIFF");
}

TEST(TabCaption, AnUntitledEntryTakesTheProgramsUntitledCaptionAndEveryCaptionIsShortened) {
    TServicesReset reset;
    TTabInfo info;
    info.UntitledNo = u"3";
    // Without services the caption is the bare word, and the number 3 does not appear.
    EXPECT_EQ(GetTabCaption(info), u"無題");
    SetTabCaptionServices([](const TTabInfo& i) { return u"無題" + i.UntitledNo; },
                          [](std::u16string_view text) {
                              // The limit is four UTF-16 units: "無題3" has three and passes whole,
                              // while the long file name keeps four and gains the dots.
                              return text.size() > 4 ? std::u16string(text.substr(0, 4)) + u"..."
                                                     : std::u16string(text);
                          });
    EXPECT_EQ(GetTabCaption(info), u"無題3");
    info.DisplayName = u"長いファイル名.txt";
    EXPECT_EQ(GetTabCaption(info), u"長いファ...");
}

TEST(ExitStyle, MapsBetweenMemoryAndStore) {
    // Only 4 changes on its way to the store, as 99. Values outside 0 to 4 become 0, and a stored
    // 4 also reads as 0.
    const std::pair<int, int> toStore[] = {{0, 0},  {1, 1}, {2, 2},  {3, 3},
                                           {4, 99}, {5, 0}, {-1, 0}, {99, 0}};
    for (const auto& [style, stored] : toStore) EXPECT_EQ(ExitStyleToInt(style), stored) << style;
    const std::pair<int, int> fromStore[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {99, 4}, {100, 0}};
    for (const auto& [stored, style] : fromStore)
        EXPECT_EQ(IntToExitStyle(stored), style) << stored;
    EXPECT_EQ(ExitStyleToInt(IntToExitStyle(99)), 99);
}
