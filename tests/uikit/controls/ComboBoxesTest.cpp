// The themed combo boxes: the font-size list and the width of an open list.

#include "uikit/controls/KestoSPTBXComboBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>

#include "platform/qt/QtTestApp.h"
#include "uikit/controls/KestoSpTBXComboComboBox.h"

using namespace tev::uikit;

// Checks which sizes a font-size list offers and how wide an open list becomes, first through free
// functions and then through the widgets. A scalable face gets a fixed list whatever sizes are
// passed in, a bitmap face its own sizes. Tests that touch fonts or widgets call QtTestApp first;
// the first two work on plain numbers and need none.
TEST(FontSizeList, AScalableFaceGetsTheSixteenSizes) {
    EXPECT_EQ(FontSizeList(true, {7, 13}),
              (std::vector<int>{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
}

TEST(FontSizeList, ABitmapFaceGetsItsOwnSizesAscendingOnce) {
    // Six sizes go in, with 9 and 12 twice and out of order, and four come out.
    EXPECT_EQ(FontSizeList(false, {12, 9, 16, 9, 12, 10}), (std::vector<int>{9, 10, 12, 16}));
    EXPECT_TRUE(FontSizeList(false, {}).empty());
}

TEST(FontSizeCombo, AScalableFaceListsTheSizesAndSelectsTheText) {
    tev::testing::QtTestApp();
    QString scalable;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isSmoothlyScalable(family)) {
            scalable = family;
            break;
        }
    // The test takes whichever scalable family the machine offers, so without one there is nothing
    // to check.
    if (scalable.isEmpty()) GTEST_SKIP() << "no scalable font installed";
    TKestoSpTBXFontSizeComboBox combo;
    int clicks = 0;
    combo.OnClick = [&] { ++clicks; };
    // The text is set before the font name because filling the list looks it up: 12 follows 8, 9,
    // 10 and 11, hence index 4.
    combo.setEditText(QStringLiteral("12"));
    combo.SetFontName(scalable.toStdU16String());
    EXPECT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("8"));
    EXPECT_EQ(combo.itemText(15), QStringLiteral("72"));
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(clicks, 1);
}

TEST(FontSizeCombo, AnEmptyNameLeavesTheListEmptyAndFiresNothing) {
    tev::testing::QtTestApp();
    TKestoSpTBXFontSizeComboBox combo;
    // An item is put in beforehand to show that an empty name clears the list and does not merely
    // skip filling it.
    combo.addItem(QStringLiteral("10"));
    int clicks = 0;
    combo.OnClick = [&] { ++clicks; };
    combo.SetFontName(u"");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(clicks, 0);
}

TEST(ListWidth, TheLongestItemInShiftJisBytesWins) {
    tev::testing::QtTestApp();
    const QFontMetrics metrics(QApplication::font());
    // "WWW" is wider on screen but "あいう" has six Shift-JIS bytes.
    EXPECT_EQ(LongestItemListWidth({u"WWW", u"あいう", u"iiiiii"}, metrics, 17),
              17 + metrics.horizontalAdvance(QStringLiteral("あいう")) + 10)
        << "the first of equal length wins";
    // With no text to measure, only the bar and the margin remain: 17 + 0 + 10 = 27.
    EXPECT_EQ(LongestItemListWidth({u"", u""}, metrics, 17), 27);
    EXPECT_EQ(LongestItemListWidth({}, metrics, 17), 27);
}

TEST(ListWidth, TheUnicodeComboWithEmptyItemsAsksForTheBarAndTen) {
    tev::testing::QtTestApp();
    TKestoTntComboBox combo;
    combo.addItems({QString(), QString()});
    EXPECT_EQ(combo.DropDownWidth(), combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10);
}

TEST(ListWidth, TheHiddenListIsCappedAtItsParent) {
    tev::testing::QtTestApp();
    QWidget owner;
    owner.resize(120, 30);
    TKestoSpTBXComboComboBox list(&owner);
    // A hundred W are far wider than the 120 pixels of the parent, so the cap decides: 120 + 2 =
    // 122.
    list.SetItems({std::u16string(100, u'W')});
    EXPECT_EQ(list.DropDownWidth(), owner.contentsRect().width() + 2);
    EXPECT_EQ(list.ItemHeight(), 15);
}
