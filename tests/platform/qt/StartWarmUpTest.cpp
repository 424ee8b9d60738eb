#include "platform/qt/StartWarmUp.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFontDatabase>
#include <QStandardPaths>
#include <cstdlib>

#include "common/DBusStandIns.h"
#include "platform/qt/QtTestApp.h"

using namespace tev::platform;

// A start can end before it makes its application (a hand-over, a failure): the warm-up must
// then end without waiting for one. A hang here shows as the test's timeout.
TEST(StartWarmUp, EndsWhetherOrNotTheApplicationWasMade) {
    { const TStartWarmUp neverMade; }
    tev::testing::QtTestApp();
    {
        TStartWarmUp made;
        made.ApplicationMade();
        made.ApplicationMade();
    }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// The first window would connect to the session bus itself, and wait for it: the warm-up has
// connected by the time it ends. Run in a process of its own, whose bus nothing has asked for.
TEST(StartWarmUp, ConnectsToTheSessionBusWhoseAddressIsKnown) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            tev::test::PrivateBus bus;
            if (!bus.Runs()) std::_Exit(2);
            setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8().constData(), 1);
            // The parent's screens went with its application.
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            tev::testing::QtTestApp();
            {
                TStartWarmUp warmUp;
                warmUp.ApplicationMade();
            }
            QDBusConnection probe = bus.Connect();
            int others = 0;
            for (const QString& name : probe.interface()->registeredServiceNames().value())
                others += name.startsWith(QLatin1Char(':')) && name != probe.baseService();
            std::_Exit(others == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
