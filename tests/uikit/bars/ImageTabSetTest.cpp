// The tab strip: where the selection rests as tabs come, go and change; the layout with its
// scroller; clicks at the edges of a tab, whose tolerance depends on the half of the row; and
// Alt with a caption's accelerator letter.

#include "uikit/bars/ImageTabSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/Screenshot.h"
#include "platform/qt/QtTestApp.h"

using namespace tev;
using namespace tev::uikit;

namespace {

constexpr int kTextWidth = 60;

// A strip whose tabs measure kTextWidth whatever their captions, so that the layout does
// not depend on the installed fonts.
struct FixedStrip {
    // Members are built in the order they stand, and a QWidget needs a running QApplication, so
    // this line has to stay above the strip.
    QApplication& app = tev::testing::QtTestApp();
    TTBXImageTabSet strip;
    std::vector<int> changes;

    // The handlers go in before the tabs, so changes would record an event raised while the tabs
    // are added. The cases that expect it empty, or starting at 1, thus also show that the
    // automatic selection of the first tab raises no OnChange.
    explicit FixedStrip(int tabs, int width = 400) {
        strip.resize(width, 23);
        strip.OnMeasureTab = [](int, int& w) { w = kTextWidth; };
        strip.OnChange = [this](int index) { changes.push_back(index); };
        // The captions end in one digit counted up from 1, which serves up to nine tabs; a tenth
        // would get the colon that follows 9 in the character table.
        for (int i = 0; i < tabs; ++i)
            strip.Items().Add()->SetCaption(u"タブ" + std::u16string(1, char16_t(u'1' + i)));
        // The strip is not shown here, so the layout is asked for outright; a case that reads
        // positions without acting first relies on this call.
        strip.UpdateLayout();
    }
};

// A row gives the strip's size and two steps: act works on a strip that is already laid out, check
// reads the result. No layout is forced between them, so an act whose check needs new positions
// calls UpdateLayout itself.
TEST(ImageTabSet, TheSelectionAndLayoutFollowTheTabsAsTheTableSays) {
    struct Case {
        const char* name;
        int tabs;
        int width;
        std::function<void(FixedStrip&)> act;
        std::function<void(FixedStrip&)> check;
    };
    const std::vector<Case> cases = {
        {"adding the first tab selects it", 0, 400, [](FixedStrip& s) { s.strip.Items().Add(); },
         [](FixedStrip& s) { EXPECT_EQ(s.strip.TabIndex(), 0); }},
        {"clearing leaves no selection", 3, 400,
         [](FixedStrip& s) {
             s.strip.SelectTab(2, false);
             s.strip.Items().Clear();
         },
         [](FixedStrip& s) { EXPECT_EQ(s.strip.TabIndex(), -1); }},
        {"disabling the selected tab moves on to the next one", 4, 400,
         [](FixedStrip& s) {
             s.strip.SelectTab(1, false);
             s.strip.Items()[1].SetEnabled(false);
         },
         [](FixedStrip& s) { EXPECT_EQ(s.strip.TabIndex(), 2); }},
        {"disabling the last selected tab goes back to the first selectable", 4, 400,
         [](FixedStrip& s) {
             // Nothing stands after tab 3, so the search starts over from the left; with tab 0
             // disabled as well it has to pass that one and stop at 1.
             s.strip.Items()[0].SetEnabled(false);
             s.strip.SelectTab(3, false);
             s.strip.Items()[3].SetEnabled(false);
         },
         [](FixedStrip& s) { EXPECT_EQ(s.strip.TabIndex(), 1); }},
        {"a disabled tab is refused without an event", 3, 400,
         [](FixedStrip& s) {
             s.strip.Items()[2].SetEnabled(false);
             s.strip.SetTabIndex(2);
         },
         [](FixedStrip& s) {
             EXPECT_EQ(s.strip.TabIndex(), 0);
             EXPECT_TRUE(s.changes.empty());
         }},
        {"OnChanging refuses a change", 3, 400,
         [](FixedStrip& s) {
             // allow comes in by reference, and false vetoes the change. The empty list in the
             // check shows that OnChange is not called for a vetoed one.
             s.strip.OnChanging = [](int, bool& allow) { allow = false; };
             s.strip.SetTabIndex(1);
         },
         [](FixedStrip& s) {
             EXPECT_EQ(s.strip.TabIndex(), 0);
             EXPECT_TRUE(s.changes.empty());
         }},
        {"ChangeOnScroll: the right arrow selects the next tab up to the last", 5, 200,
         [](FixedStrip& s) {
             s.strip.Options().ChangeOnScroll = true;
             s.strip.UpdateLayout();
             // Six clicks on five tabs: the first four move the selection from 0 to 4, and the
             // last two must change nothing, which the four entries in changes confirm. The layout
             // is renewed after each click so that the next one meets arrows that are up to date.
             for (int i = 0; i < 6; ++i) {
                 s.strip.Scroller()->RightButton()->click();
                 s.strip.UpdateLayout();
             }
         },
         [](FixedStrip& s) {
             EXPECT_EQ(s.strip.TabIndex(), 4);
             EXPECT_EQ(s.changes, (std::vector<int>{1, 2, 3, 4}));
             EXPECT_FALSE(s.strip.Scroller()->RightButton()->isEnabled());
             EXPECT_TRUE(s.strip.Scroller()->LeftButton()->isEnabled());
         }},
        {"a strip narrower than its first tab shows only the scroller", 2, 40,
         [](FixedStrip& s) { s.strip.UpdateLayout(); },
         [](FixedStrip& s) {
             EXPECT_EQ(s.strip.VisibleCount(), 0);
             // isVisibleTo asks whether the scroller would show if the strip did. Plain isVisible
             // would be false here, as the strip itself is not shown.
             EXPECT_TRUE(s.strip.Scroller()->isVisibleTo(&s.strip));
             // A width of -1 marks a tab that is not laid out, which is why other checks take zero
             // or more as the sign that a tab is in view.
             EXPECT_EQ(s.strip.Items()[0].TabWidth, -1);
         }},
        {"all tabs fitting hide the scroller", 3, 400, [](FixedStrip&) {},
         [](FixedStrip& s) {
             EXPECT_EQ(s.strip.VisibleCount(), 3);
             EXPECT_FALSE(s.strip.Scroller()->isVisibleTo(&s.strip));
         }},
        {"TabHeight 5 becomes 12", 1, 400, [](FixedStrip& s) { s.strip.SetTabHeight(5); },
         [](FixedStrip& s) { EXPECT_EQ(s.strip.TabHeight(), 12); }},
        {"TabHeight 50 on a 20-pixel strip becomes 20", 1, 400,
         [](FixedStrip& s) {
             // The requested height is held between 12 and the strip's own height: the case above
             // raises 5 to 12, and here 50 comes down to 20.
             s.strip.resize(400, 20);
             s.strip.SetTabHeight(50);
         },
         [](FixedStrip& s) { EXPECT_EQ(s.strip.TabHeight(), 20); }},
        {"selecting a tab beyond the view scrolls it in", 8, 250,
         [](FixedStrip& s) {
             s.strip.UpdateLayout();
             // Eight tabs with 60 pixels of text each need at least 480, so tab 7 lies outside a
             // 250-pixel view until the selection brings it in.
             s.strip.SelectTab(7, false);
             s.strip.UpdateLayout();
         },
         [](FixedStrip& s) {
             EXPECT_GT(s.strip.FirstVisible(), 0);
             EXPECT_GE(s.strip.Items()[7].TabWidth, 0) << "the selected tab is laid out";
         }},
        {"a tab without a hint leaves the strip's hint", 2, 400,
         [](FixedStrip& s) {
             s.strip.SetHint(u"前のヒント");
             s.strip.Items()[0].SetHint(u"");
             QTest::mouseMove(&s.strip, QPoint(20, 10));
         },
         [](FixedStrip& s) { EXPECT_EQ(s.strip.Hint(), u"前のヒント"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new strip for each case keeps selections, options and handlers from leaking into the
        // next one.
        FixedStrip s(c.tabs, c.width);
        c.act(s);
        c.check(s);
    }
}

TEST(ImageTabSet, AClickSelectsATabWithinTheToleranceOfItsHalfOfTheRow) {
    FixedStrip s(3);
    s.strip.show();
    s.strip.UpdateLayout();
    const TTabItem& second = s.strip.Items()[1];
    const TTabItem& first = s.strip.Items()[0];
    // The margin of 9 fixes the tolerances used below: 9 / 3 = 3 pixels in the upper half and 9 /
    // 2 = 4, rounded down, in the lower. If it changes, the click offsets have to change with it.
    ASSERT_EQ(second.TabLeft - (first.TabLeft + first.TabWidth), 9) << "the tab margin apart";
    const int upper = 5, lower = 18;  // the row is y 1..23; its upper half ends at 12
    struct Click {
        int x, y, expected;
    };
    // The clicks share one strip, so expected is the selection left standing after each, not the
    // tab that was hit. The second falls 4 pixels past tab 0 and 5 before tab 1, beyond the 3
    // allowed in the upper half, and leaves tab 1 selected; the same x in the lower half is within
    // 4 of tab 0 and selects it. The last click keeps tab 1 from the one before.
    const std::vector<Click> clicks = {
        {second.TabLeft - 3, upper, 1},                  // upper half: a third of the margin
        {first.TabLeft + first.TabWidth + 4, upper, 1},  // between the tabs: no tab
        {first.TabLeft + first.TabWidth + 4, lower, 0},  // lower half: half the margin
        {second.TabLeft - 4, lower, 1},
        {second.TabLeft + second.TabWidth + 4, lower, 1},
        {s.strip.Items()[2].TabLeft + 30, 23, 1},  // below the row's height: ignored
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.x);
        QTest::mouseClick(&s.strip, Qt::LeftButton, {}, QPoint(c.x, c.y));
        EXPECT_EQ(s.strip.TabIndex(), c.expected);
    }
    // ItemAtPos goes by the tab's bare extent, without the tolerance: 2 pixels left of the tab
    // gives -1, although a click 3 pixels left of it selected the tab above.
    EXPECT_EQ(s.strip.ItemAtPos(QPoint(second.TabLeft + 1, 10)), 1);
    EXPECT_EQ(s.strip.ItemAtPos(QPoint(second.TabLeft - 2, 10)), -1);
}

// Squeezed by a neighbour in a row as narrow as the row can be, the strip keeps room for its
// selected tab whole, and for the arrows that reach the other tabs when there are any.
TEST(ImageTabSet, ARowAtItsLeastWidthLeavesTheSelectedTabWholeBesideTheArrows) {
    // The row below is a widget built before FixedStrip makes its own call for the application, so
    // the application has to exist by now.
    tev::testing::QtTestApp();
    for (const int tabs : {1, 6}) {
        // With one tab both values are 0 and the same case merely runs twice; with six they are
        // the first and the last tab.
        for (const int selected : {0, tabs - 1}) {
            SCOPED_TRACE(std::to_string(tabs) + " tabs, selected " + std::to_string(selected));
            // The row must be declared before the strip. The layout makes the strip a child of the
            // row, and locals go in reverse order, so the strip leaves its parent before the row
            // deletes its children. The other way round the row would delete an object that was
            // not made with new.
            QWidget row;
            FixedStrip s(tabs);
            auto* layout = new QHBoxLayout(&row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(&s.strip, 1);
            auto* neighbour = new QWidget(&row);
            // A fixed width cannot give way, so the strip has to absorb the whole squeeze.
            neighbour->setFixedWidth(300);
            layout->addWidget(neighbour);
            s.strip.SelectTab(selected, false);
            row.show();
            // A width of 1 is less than the layout permits; Qt holds the window at its minimum,
            // and the ASSERT below confirms that this is the width being examined.
            row.resize(1, 23);
            QApplication::processEvents();
            ASSERT_EQ(row.width(), row.minimumSizeHint().width()) << "as narrow as it can be";
            s.strip.UpdateLayout();
            const QRect tab = s.strip.ItemRect(selected);
            EXPECT_GT(tab.width(), 0) << "the selected tab is laid out";
            // With several tabs the left edge of the arrows is the limit; a lone tab has the full
            // width of the strip.
            const int room = tabs > 1 ? s.strip.Scroller()->x() : s.strip.width();
            EXPECT_LE(tab.right(), room) << "whole, and clear of the arrows";
            EXPECT_EQ(s.strip.Scroller()->isVisibleTo(&s.strip), tabs > 1);
        }
    }
}

// Scrolled by its arrows, at any width: each tab shows a picture of its own colour, so the
// screen says which tab is drawn where, and the tab under every point of a picture is the tab
// drawn there. The view stays where the arrows put it, and every tab comes into sight.
TEST(ImageTabSet, TheArrowsScrollTheStripAndThePointsOfATabAnswerThatTab) {
    tev::testing::QtTestApp();
    constexpr int kImage = 10;
    // The hue step of 37 gives ten different hues for tabs 0 to 9, and the brightness cycles
    // through four levels: tab 5 gets hue 185 and brightness 160 + 1 * 30 = 190. The result is a
    // plain RGB value because screen pixels are compared with it exactly.
    auto colourOf = [](int tab) {
        return QColor::fromHsv(tab * 37 % 360, 255, 160 + tab % 4 * 30).rgb();
    };
    struct Case {
        const char* name;
        int tabs;
        int width;  // 0: as narrow as the strip can be
        int selected;
        std::function<int(int)> textWidth;
    };
    const auto even = [](int) { return 70; };
    // The selected tab the widest, so that a strip as narrow as it can be has room for any.
    const auto uneven = [](int tab) { return tab == 4 ? 70 : 26 + tab % 5 * 9; };
    // The uneven widths are 26, 35, 44, 53 and 70 for tabs 0 to 4, then 26, 35, 44, 53 and 62 for
    // tabs 5 to 9.
    const std::vector<Case> cases = {
        {"ten even tabs on a wide strip", 10, 800, 0, even},
        {"ten uneven tabs on a wide strip", 10, 480, 0, uneven},
        {"ten even tabs, the last selected", 10, 480, 9, even},
        {"ten uneven tabs, one in the middle selected", 10, 300, 4, uneven},
        {"four tabs on the narrowest strip", 4, 0, 0, even},
        {"ten uneven tabs on the narrowest strip", 10, 0, 4, uneven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTBXImageTabSet strip;
        std::vector<QPixmap> images;
        for (int i = 0; i < c.tabs; ++i) {
            QPixmap image(kImage, kImage);
            image.fill(colourOf(i));
            images.push_back(image);
            TTabItem* tab = strip.Items().Add();
            tab->SetCaption(u"t" + std::u16string(1, char16_t(u'0' + i)) + u".txt");
            tab->SetImageIndex(i);
        }
        strip.SetImages(images);
        strip.OnMeasureTab = [&](int index, int& w) { w = c.textWidth(index); };
        strip.SelectTab(c.selected, false);
        // The size is settled after the tabs, the measuring handler and the selection, because
        // minimumSizeHint makes room for the selected tab and could give another answer if asked
        // earlier.
        strip.resize(c.width ? c.width : strip.minimumSizeHint().width(), 23);
        strip.show();
        strip.UpdateLayout();
        TTBXKestoTabScroller& arrows = *strip.Scroller();
        // The rest of the case scrolls by these arrows and reads the tabs up to their left edge,
        // so it makes sense only while they are in view.
        ASSERT_TRUE(arrows.isVisibleTo(&strip)) << "not every tab fits";

        std::vector<bool> seen(static_cast<std::size_t>(c.tabs));
        // The tabs drawn from left to right, read off the screen; each point of a tab's
        // picture is asked which tab it lies on.
        auto drawn = [&](const std::string& step) {
            SCOPED_TRACE(step);
            const QImage screen = strip.grab().toImage();
            // A line through the middle of the row of tabs, counted up from the bottom edge: with
            // a tab height of 22 it is 23 - 11 - 1 = 11. It has to cross the pictures, or no tab
            // would be found.
            const int y = strip.height() - strip.TabHeight() / 2 - 1;
            std::vector<int> order;
            // The scan ends where the arrows begin, so that their pixels are not taken for a tab.
            for (int x = 0; x < arrows.x(); ++x) {
                int tab = -1;
                for (int i = 0; i < c.tabs; ++i)
                    if (screen.pixel(x, y) == colourOf(i)) tab = i;
                // Points that match none of the colours, such as captions and gaps, are passed
                // over and not asked.
                if (tab < 0) continue;
                EXPECT_EQ(strip.ItemAtPos(QPoint(x, y)), tab) << "at x " << x;
                // A picture covers up to ten points in a row, which count once: points reading 3,
                // 3, 3, 4, 4 give the order 3, 4.
                if (order.empty() || order.back() != tab) order.push_back(tab);
                seen[static_cast<std::size_t>(tab)] = true;
            }
            return order;
        };
        std::vector<int> order = drawn("as opened");
        // front() and back() are undefined on an empty vector, so the case stops here if nothing
        // was drawn.
        ASSERT_FALSE(order.empty());
        EXPECT_NE(std::ranges::find(order, c.selected), order.end()) << "the selected tab shows";
        // To the last tab by ▸, one tab a click, then back to the first by ◂.
        for (int click = 1; arrows.RightButton()->isEnabled() && click <= c.tabs; ++click) {
            const int first = order.front();
            arrows.RightButton()->click();
            order = drawn("▸ " + std::to_string(click));
            ASSERT_FALSE(order.empty()) << "a tab is drawn";
            EXPECT_EQ(order.front(), first + 1) << "the strip moved on by one tab";
            EXPECT_EQ(strip.FirstVisible(), order.front());
            EXPECT_TRUE(arrows.LeftButton()->isEnabled());
        }
        // The loop also stops after as many clicks as there are tabs, so an arrow that stayed
        // enabled could not run it forever; this line tells the two endings apart.
        EXPECT_FALSE(arrows.RightButton()->isEnabled());
        EXPECT_EQ(order.back(), c.tabs - 1) << "▸ goes as far as the last tab";
        for (int click = 1; arrows.LeftButton()->isEnabled() && click <= c.tabs; ++click) {
            const int first = order.front();
            arrows.LeftButton()->click();
            order = drawn("◂ " + std::to_string(click));
            ASSERT_FALSE(order.empty());
            EXPECT_EQ(order.front(), first - 1) << "the strip moved back by one tab";
        }
        EXPECT_EQ(order.front(), 0) << "◂ goes back to the first tab";
        EXPECT_TRUE(std::ranges::all_of(seen, [](bool s) { return s; }))
            << "every tab came into sight";
        // The strip is back at its first tab here, so two clicks put tab 2 in front for the
        // picture. Done last, this disturbs none of the checks.
        if (c.width == 0 && c.tabs == 4) {
            arrows.RightButton()->click();
            arrows.RightButton()->click();
            ASSERT_TRUE(test::SaveScreenshot(strip, "tab-strip-narrowest-scrolled"));
        }
    }
}

// The steps build on one another: a key that is refused shows in TabIndex staying at 4 and in
// changes gaining no entry.
TEST(ImageTabSet, AltAndACaptionsAcceleratorSelectItsTabAsTheChangeHandlerAllows) {
    tev::testing::QtTestApp();
    QWidget window;
    auto* strip = new TTBXImageTabSet(&window);
    (new QVBoxLayout(&window))->addWidget(strip);
    for (const char16_t* caption : {u"一(&A)", u"二(&B)", u"三(&C)", u"四&&五", u"R&D.txt"})
        strip->Items().Add()->SetCaption(caption);
    std::vector<int> changes;
    // The handler reads this variable at the moment of the call, so flipping it below turns the
    // refusal on and off without a new handler.
    bool allow = true;
    strip->OnChanging = [&](int, bool& a) { a = allow; };
    strip->OnChange = [&](int index) { changes.push_back(index); };
    window.show();
    window.activateWindow();
    // Accelerators act in the active window, so keys sent earlier might reach nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto alt = [&](Qt::Key key) { QTest::keyClick(&window, key, Qt::AltModifier); };

    alt(Qt::Key_B);
    EXPECT_EQ(strip->TabIndex(), 1);
    alt(Qt::Key_D);
    EXPECT_EQ(strip->TabIndex(), 4) << "the letter after the ampersand, wherever it stands";
    alt(Qt::Key_5);
    EXPECT_EQ(strip->TabIndex(), 4) << "a doubled ampersand is no accelerator";
    strip->Items()[2].SetEnabled(false);
    alt(Qt::Key_C);
    EXPECT_EQ(strip->TabIndex(), 4) << "a disabled tab is not selected";
    allow = false;
    alt(Qt::Key_A);
    EXPECT_EQ(strip->TabIndex(), 4) << "the change handler refused";
    // Five keys were pressed and two of them changed the selection; the disabled tab and the
    // refused change raised no event.
    EXPECT_EQ(changes, (std::vector<int>{1, 4}));

    allow = true;
    strip->Items()[0].SetCaption(u"一");
    alt(Qt::Key_A);
    EXPECT_EQ(strip->TabIndex(), 4) << "a caption without the accelerator no longer has it";
    // Tab 0 gave up the letter A just above, so it can go to tab 3 without two tabs claiming the
    // same key.
    strip->Items()[3].SetCaption(u"四(&A)");
    alt(Qt::Key_A);
    EXPECT_EQ(strip->TabIndex(), 3);
}

TEST(ImageTabSet, TheScreenshotShowsJapaneseTabsWithTheSecondSelected) {
    tev::testing::QtTestApp();
    TTBXImageTabSet strip;
    strip.resize(420, 26);
    strip.SetTabHeight(24);
    for (const char16_t* caption : {u"無題", u"メモ.txt", u"設定ファイル.ini", u"DIFF"})
        strip.Items().Add()->SetCaption(caption);
    strip.SelectTab(1, false);
    ASSERT_TRUE(test::SaveScreenshot(strip, "tab-strip"));
    // At 180 pixels the four captions no longer fit beside one another, so selecting the last one
    // has to scroll the strip and bring out the arrows.
    strip.resize(180, 26);
    strip.SelectTab(3, false);
    ASSERT_TRUE(test::SaveScreenshot(strip, "tab-strip-scrolled"));
    EXPECT_GE(strip.Items()[3].TabWidth, 0) << "the selected tab is shown";
    EXPECT_TRUE(strip.Scroller()->isVisibleTo(&strip));
    EXPECT_GT(strip.FirstVisible(), 0);
}

}  // namespace
