// The preference panel and radio group: clamping, clearing the choice, the button layout and
// a group that refuses changes.

#include "uikit/controls/SpTBXKestoPrefsPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QtTest/QTest>
#include <stdexcept>

#include "common/Screenshot.h"
#include "platform/qt/QtTestApp.h"

using namespace tev::uikit;

namespace {

// Changes the process-wide default locale for one scope. The destructor puts the old one back even
// when a test returns early, so later tests are not laid out by a foreign language.
class LocaleScope {
public:
    explicit LocaleScope(QLocale locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

class RadioGroupTest : public ::testing::Test {
protected:
    RadioGroupTest() : app_(tev::testing::QtTestApp()) {
        group.resize(200, 120);
        group.SetItems({u"一", u"二", u"三"});
    }
    QApplication& app_;
    TSpTBXKestoPrefsRadioGroup group;
};

// Looks at the buttons themselves and not at ItemIndex(), so a test can catch the two disagreeing.
// Gives -1 when none is checked.
int CheckedButton(const TSpTBXKestoPrefsRadioGroup& group) {
    for (std::size_t i = 0; i < group.Buttons().size(); ++i)
        if (group.Buttons()[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(RadioGroupTest, ColumnsAreKeptInOneToSixteen) {
    struct Case {
        int set, expected;
    };
    // Covers both sides of the range and its upper edge: 0 and -4 come up to 1, 20 comes down to
    // 16, and 16 itself stays.
    for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{20, 16}, Case{16, 16}, Case{3, 3}}) {
        group.SetColumns(c.set);
        EXPECT_EQ(group.Columns(), c.expected) << c.set;
    }
}

TEST_F(RadioGroupTest, ItemIndexIsClampedAndMinusOneClearsTheChoice) {
    group.SetItemIndex(5);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(CheckedButton(group), 2);
    // Anything below -1 also means no choice. Qt does not let the checked button of an exclusive
    // group be unchecked by a plain setChecked(false), so the control has to do more than that to
    // clear it.
    group.SetItemIndex(-3);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(CheckedButton(group), -1) << "an exclusive group must still be cleared";
    group.SetItemIndex(1);
    EXPECT_EQ(CheckedButton(group), 1);
}

TEST_F(RadioGroupTest, RemovingItemsPastTheIndexSelectsTheNewLast) {
    group.SetItemIndex(2);
    // The index was 2 and the last item is now 1, so the choice moves there and is not cleared.
    group.SetItems({u"一", u"二"});
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(CheckedButton(group), 1);
    EXPECT_EQ(group.Buttons().size(), 2u);
}

TEST_F(RadioGroupTest, SevenItemsInTwoColumnsPlaceFourAndThree) {
    // The margin above and below the buttons depends on the default locale; Japanese gives the 8
    // used below. It must stay in force until the geometry has been read.
    LocaleScope japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    group.resize(210, 200);
    group.SetItems({u"a", u"b", u"c", u"d", u"e", u"f", u"g"});
    group.SetColumns(2);
    const int tm = QFontMetrics(group.font()).height();
    const int margin = 8;
    // Seven items in two columns need four rows. With a font 14 pixels high, space is 200 - 14 -
    // 16 = 170, each row gets 42, and half of the two pixels left over goes above the first: 1 +
    // 14 + 1 = 16.
    const int space = 200 - tm - 2 * margin;
    const int first = (space % 4) / 2 + tm + 1;
    const int height = space / 4;
    const int width = (210 - 10) / 2;
    for (int i = 0; i < 7; ++i) {
        // Buttons fill a column downwards before the next begins. Number 5 is in column 1, row 1,
        // so it starts at 100 + 8 = 108 from the left and, with that same font, at 42 + 16 + 8 =
        // 66 from the top.
        const QRect at = group.Buttons()[static_cast<std::size_t>(i)]->geometry();
        EXPECT_EQ(at.left(), (i / 4) * width + 8) << i;
        EXPECT_EQ(at.top(), (i % 4) * height + first + margin) << i;
        EXPECT_EQ(at.width(), width);
        EXPECT_EQ(at.height(), height);
    }
}

TEST_F(RadioGroupTest, WithoutTheCaptionButtonsStartFourPixelsDown) {
    group.SetCaptionVisible(false);
    group.ArrangeButtons();
    EXPECT_EQ(group.Buttons()[0]->y(), 4);
    // Three rows share the height less one margin, taken from whatever locale the test runs under:
    // a margin of 8 gives 112 / 3 + 4 = 41, one of 2 gives 118 / 3 + 4 = 43.
    EXPECT_EQ(group.Buttons()[1]->y(), (120 - RadioGroupTopMargin(QLocale(), false)) / 3 + 4);
}

TEST(RadioGroupMargin, FollowsTheLanguageOfTheLocale) {
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(RadioGroupTopMargin(japanese, false), 8);
    // The second argument halves the Japanese margin but leaves the English one as it is.
    EXPECT_EQ(RadioGroupTopMargin(japanese, true), 4);
    EXPECT_EQ(RadioGroupTopMargin(english, false), 2);
    EXPECT_EQ(RadioGroupTopMargin(english, true), 2);
}

TEST_F(RadioGroupTest, AClickSelectsAndReports) {
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    group.Buttons()[1]->click();
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // Code that moves the choice must not raise OnClick, or a handler that sets the index itself
    // would be called again.
    group.SetItemIndex(0);
    EXPECT_EQ(clicks, 1) << "setting the index is no click";
}

namespace {
// The group asks this virtual method before it lets the user change the choice.
class LockedGroup : public TSpTBXKestoPrefsRadioGroup {
public:
    bool CanModify() const override { return false; }
};
}  // namespace

TEST(LockedRadioGroup, SpaceAndClicksChangeNothing) {
    tev::testing::QtTestApp();
    LockedGroup group;
    group.resize(200, 120);
    group.SetItems({u"一", u"二"});
    // The lock holds for the user only: the index set from code is still in force at the end.
    group.SetItemIndex(0);
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    group.show();
    QTest::keyClick(group.Buttons()[1], Qt::Key_Space);
    group.Buttons()[1]->click();
    EXPECT_EQ(group.ItemIndex(), 0);
    // Both buttons are checked because checking one in an exclusive group unchecks the other. A
    // refused click must neither mark button 1 nor leave button 0 blank.
    EXPECT_FALSE(group.Buttons()[1]->isChecked());
    EXPECT_TRUE(group.Buttons()[0]->isChecked());
    EXPECT_EQ(clicks, 0);
}

TEST(PrefsPanel, NoFrameRemovesTheFrameForGood) {
    tev::testing::QtTestApp();
    TSpTBXKestoPrefsPanel panel;
    EXPECT_NE(panel.frameWidth(), 0);
    panel.SetNoFrame(true);
    EXPECT_EQ(panel.frameWidth(), 0);
    // The flag goes back to false but the frame does not return, so a panel that needs its frame
    // must never have NoFrame set.
    panel.SetNoFrame(false);
    EXPECT_FALSE(panel.NoFrame());
    EXPECT_EQ(panel.frameWidth(), 0);
}

TEST(PrefsPanel, TheCaptionBarShowsTheCaption) {
    tev::testing::QtTestApp();
    TSpTBXKestoPrefsPanel panel;
    panel.resize(150, 80);
    panel.SetCaption(u"表示");
    EXPECT_EQ(panel.CaptionBar()->Caption(), u"表示");
    EXPECT_EQ(panel.CaptionBar()->height(), TSpTBXKestoPrefsPanel::kCaptionHeight);
    panel.SetCaptionVisible(false);
    EXPECT_FALSE(panel.CaptionVisible());
}

TEST_F(RadioGroupTest, AThrowingHandlerStaysInsideTheControl) {
    // Qt does not support exceptions passing through its event handling, so the control has to
    // catch what the handler throws. The choice of item 2 must stand all the same.
    group.OnClick = [] { throw std::runtime_error("handler"); };
    EXPECT_NO_THROW(group.Buttons()[2]->click());
    EXPECT_EQ(group.ItemIndex(), 2);
}
