// The spinner: its range, the edit it writes into and the repeat of a held button.

#include "uikit/controls/TBXKestoUpDown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include "platform/qt/QtTestApp.h"
#include "uikit/controls/TBXKestoNumberEdit.h"

using namespace tev::uikit;

// Tests a spinner at its maximum, under a held button and together with the edit tied to it. After
// SetAssociate the spinner writes its position into the edit, and the mouse over a spinner button
// makes the edit hot. Steps stop at the maximum, and a position beyond it leaves the old one
// standing.
TEST(UpDown, AtMaxTheUpButtonIsDisabledAndAStepDoesNothing) {
    tev::testing::QtTestApp();
    TTBXKestoNumberEdit edit;
    TTBXKestoUpDown spinner;
    std::vector<TUDBtnType> clicks;
    spinner.OnUpDownClick = [&](TUDBtnType b) { clicks.push_back(b); };
    spinner.SetAssociate(&edit);
    spinner.SetMax(5);
    spinner.SetPosition(5);
    EXPECT_EQ(edit.text().toStdString(), "5");
    EXPECT_EQ(edit.Value(), 5);
    EXPECT_FALSE(spinner.UpButton()->isEnabled());
    EXPECT_TRUE(spinner.DownButton()->isEnabled());
    spinner.StepUp();
    EXPECT_EQ(spinner.Position(), 5);
    // Neither SetPosition(5) nor the step refused at the maximum is reported; the callback hears
    // of a step that moves the position.
    EXPECT_TRUE(clicks.empty());
    spinner.StepDown();
    EXPECT_EQ(spinner.Position(), 4);
    EXPECT_EQ(clicks, std::vector{TUDBtnType::btPrev});
    spinner.SetPosition(7);
    EXPECT_EQ(spinner.Position(), 4) << "outside Min..Max is not taken";
}

TEST(UpDown, AHeldButtonStepsOnceThenRepeatsUntilReleased) {
    tev::testing::QtTestApp();
    TTBXKestoUpDown spinner;
    spinner.show();
    TTBXKestoUpDownButton* up = spinner.UpButton();
    EXPECT_EQ(up->autoRepeatDelay(), 400);
    EXPECT_EQ(up->autoRepeatInterval(), 100);
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    EXPECT_EQ(spinner.Position(), 1) << "the press steps at once";
    // The press gives 1, the first repeat 2 after 400 ms and the next 3 after 500 ms, so 5000 ms
    // leaves plenty of room on a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner.Position() >= 3; }, 5000));
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    const int released = spinner.Position();
    // Longer than two repeat intervals of 100 ms, so a repeat still running would show.
    QTest::qWait(250);
    EXPECT_EQ(spinner.Position(), released);
}

TEST(UpDown, TheButtonsLightTheAssociatedEdit) {
    tev::testing::QtTestApp();
    TTBXKestoEdit edit;
    TTBXKestoUpDown spinner;
    spinner.SetAssociate(&edit);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(spinner.DownButton(), &enter);
    EXPECT_TRUE(edit.Hot());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(spinner.DownButton(), &leave);
    EXPECT_FALSE(edit.Hot());
}
