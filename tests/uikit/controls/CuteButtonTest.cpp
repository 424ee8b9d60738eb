// The colour button: clicks queued during a slow handler, the drop-down menu and its click.

#include "uikit/controls/CuteButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/qt/QtTestApp.h"

using namespace tev::uikit;

namespace {

// Sends real mouse and key events to a shown button and checks the clicks, menu openings and
// bevels that result. QTest delivers its events at once, whereas PostClick leaves its events in
// the queue until it is next processed; the tests of queued clicks rest on that difference. The
// handlers raise the shared count clicks, which starts at 0 for each test.
class CuteButtonTest : public ::testing::Test {
protected:
    CuteButtonTest() : app_(tev::testing::QtTestApp()) { button.show(); }

    void PostClick() {
        const QPointF at(5, 5);
        // The queue takes over posted events and deletes them, so they must come from new and not
        // from the stack.
        QCoreApplication::postEvent(
            &button, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                     Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            &button, new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton,
                                     Qt::NoButton, Qt::NoModifier));
    }
    // A handler that takes long enough for three more clicks to queue up.
    void SlowHandler() {
        // Only the first call posts clicks. Replayed ones add no more, so the count can reach 1 +
        // 3 = 4 and the queue runs dry.
        button.OnClick = [this] {
            ++clicks;
            if (clicks == 1)
                for (int i = 0; i < 3; ++i) PostClick();
        };
    }

    // Members are built in the order declared, and the button needs the application to exist, so
    // app_ must stay before it.
    QApplication& app_;
    TCuteButton button;
    int clicks = 0;
};

}  // namespace

TEST_F(CuteButtonTest, ClicksQueuedDuringTheHandlerAreDropped) {
    button.SetEgnoreContClick(true);
    SlowHandler();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Runs whatever is still queued, so a count of 1 shows that the three clicks were dropped and
    // are not merely waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2) << "the handler is back once the queue is drained";
}

TEST_F(CuteButtonTest, WithoutTheOptionQueuedClicksRunAfterwards) {
    SlowHandler();
    QTest::mouseClick(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 4);
}

TEST_F(CuteButtonTest, AMenuWithoutDelayOpensOnThePressAndDropsTheClick) {
    QMenu menu;
    menu.addAction(QStringLiteral("既定の色"));
    int opened = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        ++opened;
        // The zero timer closes the menu as soon as an event loop turns, so a press that waits for
        // the menu to finish still returns.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    button.SetDropDownMenu(&menu);
    button.OnClick = [this] { ++clicks; };
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
}

TEST_F(CuteButtonTest, AShortClickWithADelayedMenuIsAClick) {
    QMenu menu;
    menu.addAction(QStringLiteral("既定の色"));
    int opened = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] { ++opened; });
    button.SetDropDownMenu(&menu);
    button.SetDropDownDelay(500);
    button.OnClick = [this] { ++clicks; };
    // QTest releases right after the press, well before the delay of 500 has run out, so the menu
    // stays shut.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opened, 0);
}

TEST_F(CuteButtonTest, MarginsBelowMinusOneBecomeMinusOne) {
    button.SetMarginX(-5);
    button.SetMarginY(-2);
    EXPECT_EQ(button.MarginX(), -1);
    EXPECT_EQ(button.MarginY(), -1);
    button.SetMarginX(3);
    EXPECT_EQ(button.MarginX(), 3);
}

TEST_F(CuteButtonTest, TheBevelFollowsThePressAndTheKeys) {
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.BevelOuter(), TBevelCut::bvLowered);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(button.BevelOuter(), TBevelCut::bvRaised);
    // Set only after the mouse part, so the single click counted below is the one made with the
    // space key.
    button.OnClick = [this] { ++clicks; };
    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_EQ(button.BevelOuter(), TBevelCut::bvLowered);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    button.SetFlat(true);
    EXPECT_EQ(button.BevelInner(), TBevelCut::bvNone);
}
