// What the program reads of the desktop over D-Bus, against stand-ins of the desktop's
// services on a bus of the test's own: the input method's state (fcitx5, IBus) and the
// folders of the file manager's windows.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <chrono>
#include <functional>

#include "common/DBusStandIns.h"
#include "platform/qt/FileManagerDBus.h"
#include "platform/qt/InputMethodState.h"
#include "platform/qt/QtTestApp.h"

namespace tev::platform {
namespace {

using test::FakeService;
using test::PrivateBus;

bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The next answer of the watch, after a refresh.
std::optional<TInputMethodState> Ask(TInputMethodWatch& watch) {
    bool changed = false;
    const QMetaObject::Connection c =
        QObject::connect(&watch, &TInputMethodWatch::Changed, [&] { changed = true; });
    watch.Refresh();
    WaitFor([&] { return changed; });
    QObject::disconnect(c);
    return watch.State();
}

// IBus's description of an engine as it sends it: type name, attachments, then the texts.
QVariant EngineDescription(const QString& name) {
    QDBusArgument description;
    description.beginStructure();
    description << QStringLiteral("IBusEngineDesc") << QVariantMap() << name
                << QStringLiteral("long name") << QStringLiteral("description");
    description.endStructure();
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(description)));
}

TEST(InputMethodWatch, ReadsFcitxThenIbusAndClaimsNothingWhereNeitherAnswers) {
    testing::QtTestApp();
    PrivateBus bus;
    if (!bus.Runs()) GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection services = bus.Connect();
    QDBusConnection ibusServices = bus.Connect();
    int fcitxState = 2;
    QString fcitxMethod = QStringLiteral("mozc");
    FakeService fcitx([&](const QDBusMessage& m) -> QVariant {
        if (m.interface() != QStringLiteral("org.fcitx.Fcitx.Controller1")) return {};
        if (m.member() == QStringLiteral("State")) return fcitxState;
        if (m.member() == QStringLiteral("CurrentInputMethod")) return fcitxMethod;
        return {};
    });
    QString engine = QStringLiteral("anthy");
    FakeService ibus([&](const QDBusMessage& m) -> QVariant {
        if (m.member() != QStringLiteral("Get") ||
            m.arguments().value(1).toString() != QStringLiteral("GlobalEngine"))
            return {};
        return EngineDescription(engine);
    });
    ASSERT_TRUE(services.registerVirtualObject(QStringLiteral("/controller"), &fcitx));
    ASSERT_TRUE(services.registerService(QStringLiteral("org.fcitx.Fcitx5")));
    ASSERT_TRUE(ibusServices.registerVirtualObject(QStringLiteral("/org/freedesktop/IBus"), &ibus));
    ASSERT_TRUE(ibusServices.registerService(QStringLiteral("org.freedesktop.IBus")));

    // Both stand-ins are on the test's bus, which the watch reaches as its session bus and as
    // IBus's.
    TInputMethodWatch watch(bus.Connect(), bus.Connect());
    EXPECT_EQ(watch.State(), std::nullopt) << "nothing is claimed before an answer";
    EXPECT_EQ(Ask(watch), (TInputMethodState{true, u"mozc"}));
    fcitxState = 1;
    fcitxMethod = QStringLiteral("keyboard-us");
    EXPECT_EQ(Ask(watch), (TInputMethodState{false, u"keyboard-us"}));
    // With no input context focused fcitx5 knows no state.
    fcitxState = 0;
    EXPECT_EQ(Ask(watch), std::nullopt);

    // Without fcitx5, IBus's global engine tells: a keyboard layout is off.
    services.unregisterService(QStringLiteral("org.fcitx.Fcitx5"));
    EXPECT_EQ(Ask(watch), (TInputMethodState{true, u"anthy"}));
    engine = QStringLiteral("xkb:jp::jpn");
    EXPECT_EQ(Ask(watch), (TInputMethodState{false, u"xkb:jp::jpn"}));

    // Neither: the state is unknown again.
    ibusServices.unregisterService(QStringLiteral("org.freedesktop.IBus"));
    EXPECT_EQ(Ask(watch), std::nullopt);
}

// On a desktop where the user types through one input method (or none), asking for the state
// must not have the bus start another one that is merely installed.
TEST(InputMethodWatch, AskingStartsNoInputMethodThatIsNotRunning) {
    testing::QtTestApp();
    const QString fcitxName = QStringLiteral("org.fcitx.Fcitx5");
    test::ActivatableStandIns installed({fcitxName, QStringLiteral("org.freedesktop.IBus")});
    PrivateBus bus(installed.Folder());
    if (!bus.Runs()) GTEST_SKIP() << "no dbus-daemon";
    // A running fcitx5 gives the watch a state to lose, so that its next answer is seen.
    QDBusConnection services = bus.Connect();
    FakeService fcitx([](const QDBusMessage& m) -> QVariant {
        if (m.member() == QStringLiteral("State")) return 2;
        if (m.member() == QStringLiteral("CurrentInputMethod")) return QStringLiteral("mozc");
        return {};
    });
    ASSERT_TRUE(services.registerVirtualObject(QStringLiteral("/controller"), &fcitx));
    ASSERT_TRUE(services.registerService(fcitxName));
    TInputMethodWatch watch(bus.Connect(), bus.Connect());
    ASSERT_EQ(Ask(watch), (TInputMethodState{true, u"mozc"}));

    services.unregisterService(fcitxName);
    EXPECT_EQ(Ask(watch), std::nullopt) << "neither runs";
    EXPECT_FALSE(installed.Started());

    // The stand-ins are what the bus would start for a call that allows it.
    const QDBusMessage allowing = QDBusMessage::createMethodCall(
        fcitxName, QStringLiteral("/controller"), QStringLiteral("org.fcitx.Fcitx.Controller1"),
        QStringLiteral("State"));
    bus.Connect().call(allowing, QDBus::Block, 5000);
    EXPECT_TRUE(WaitFor([&] { return installed.Started(); }));
}

TEST(InputMethodWatch, WithoutABusTheStateIsUnknown) {
    testing::QtTestApp();
    TInputMethodWatch watch(QDBusConnection(QStringLiteral("tev-test-none")),
                            QDBusConnection(QStringLiteral("tev-test-none-either")));
    watch.Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.State(), std::nullopt);
}

TEST(OpenFileManagerFolders, ListsTheLocalFoldersOfTheFileManagersWindowsOnce) {
    testing::QtTestApp();
    PrivateBus bus;
    if (!bus.Runs()) GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection client = bus.Connect();
    EXPECT_TRUE(OpenFileManagerFolders(client).empty()) << "no file manager runs";

    // The program asks and waits: the file manager answers from a thread of its own.
    QThread thread;
    bool publishes = true;
    FakeService manager([&](const QDBusMessage& m) -> QVariant {
        if (m.member() != QStringLiteral("Get")) return {};
        if (!publishes) return QVariant::fromValue(QDBusVariant(QVariant(0)));
        QDBusArgument windows;
        windows.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QStringList>());
        const std::pair<QString, QStringList> shown[] = {
            {QStringLiteral("/org/fm/window/1"),
             {QStringLiteral("file:///home/u/a"), QStringLiteral("file:///home/u/b")}},
            {QStringLiteral("/org/fm/window/2"),
             {QStringLiteral("file:///home/u/a"), QStringLiteral("sftp://host/x"),
              QStringLiteral("file:///tmp/with%20blank/%E6%97%A5%E6%9C%AC")}},
        };
        for (const auto& [window, locations] : shown) {
            windows.beginMapEntry();
            windows << window << locations;
            windows.endMapEntry();
        }
        windows.endMap();
        return QVariant::fromValue(QDBusVariant(QVariant::fromValue(windows)));
    });
    manager.moveToThread(&thread);
    thread.start();
    QDBusConnection service = bus.Connect();
    ASSERT_TRUE(
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    EXPECT_EQ(OpenFileManagerFolders(client),
              (std::vector<std::string>{"/home/u/a", "/home/u/b", "/tmp/with blank/日本"}));
    // A file manager that answers with something else lists nothing.
    publishes = false;
    EXPECT_TRUE(OpenFileManagerFolders(client).empty());

    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    thread.quit();
    thread.wait();
}

}  // namespace
}  // namespace tev::platform
