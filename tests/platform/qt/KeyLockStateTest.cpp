#include "platform/qt/KeyLockState.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/QtTestApp.h"

using namespace tev::platform;

// The X server is asked once, and again only after what may change the state: a lock key
// pressed or released in the program, or the program coming back to the front.
TEST(KeyLockWatch, AsksAgainOnlyAfterALockKeyOrAReturnToTheFront) {
    tev::testing::QtTestApp();
    int asked = 0;
    bool caps = false;
    TKeyLockWatch watch([&]() -> std::optional<TKeyLockState> {
        ++asked;
        return TKeyLockState{caps, false};
    });
    QWidget target;
    auto key = [&](QEvent::Type type, int code) {
        QKeyEvent e(type, code, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &e);
    };

    EXPECT_FALSE(watch.State()->capsLock);
    EXPECT_FALSE(watch.State()->capsLock);
    key(QEvent::KeyPress, Qt::Key_A);
    key(QEvent::KeyRelease, Qt::Key_A);
    EXPECT_FALSE(watch.State()->capsLock);
    EXPECT_EQ(asked, 1);

    caps = true;
    key(QEvent::KeyPress, Qt::Key_CapsLock);
    EXPECT_TRUE(watch.State()->capsLock);
    EXPECT_EQ(asked, 2);
    key(QEvent::KeyRelease, Qt::Key_NumLock);
    watch.State();
    EXPECT_EQ(asked, 3);

    caps = false;
    QApplicationStateChangeEvent front(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &front);
    EXPECT_FALSE(watch.State()->capsLock);
    EXPECT_EQ(asked, 4);
}
