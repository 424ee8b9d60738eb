// The dialogs' push buttons that their mnemonic clicks at once.

#include "uikit/controls/PromptPushButton.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "platform/qt/QtTestApp.h"

using namespace tev::uikit;

namespace {

// Shows a dialog with three buttons and sends it Alt+letter: a letter that one button has clicks
// it within the key event, while a letter that two share clicks neither and puts the focus on one
// of them.
TEST(PromptPushButton, ItsMnemonicClicksItBeforeTheKeyIsOverAndASharedOneOnlyFocuses) {
    tev::testing::QtTestApp();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* all = new TPromptPushButton(QStringLiteral("すべて置換(&A)"), &dialog);
    auto* first = new TPromptPushButton(QStringLiteral("置換(&R)"), &dialog);
    auto* second = new TPromptPushButton(QStringLiteral("連続置換(&R)"), &dialog);
    int clicks = 0, shared = 0;
    QObject::connect(all, &QPushButton::clicked, [&] { ++clicks; });
    for (QPushButton* b : {first, second})
        QObject::connect(b, &QPushButton::clicked, [&] { ++shared; });
    for (QWidget* w :
         {static_cast<QWidget*>(all), static_cast<QWidget*>(first), static_cast<QWidget*>(second)})
        layout->addWidget(w);
    dialog.show();
    dialog.activateWindow();
    // Qt matches a mnemonic only in the active window, so without this wait the key presses below
    // could go unanswered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "clicked as the key goes down, no event loop run";
    EXPECT_FALSE(all->isDown());
    // Qt's own animated click lets the button up after about 100 ms, so a second, late click would
    // arrive within these 150 ms.
    QTest::qWait(150);
    EXPECT_EQ(clicks, 1) << "once";

    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(150);
    EXPECT_EQ(shared, 0);
    EXPECT_TRUE(first->hasFocus() || second->hasFocus());

    all->setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "not when disabled";
}

}  // namespace
