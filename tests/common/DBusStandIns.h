#pragma once
// Stand-ins of the desktop's D-Bus services for tests: a session bus of the test's own (its own
// dbus-daemon, ended with the test; none where dbus-daemon is not installed) and service
// objects that answer each call through a function of the test. A QApplication must exist.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include <signal.h>
#include <sys/prctl.h>

namespace tev::test {

// A session bus of the test's own, ended with it. Its configuration is the fixture's: no
// standard service folders, so that nothing asked on it can start a real program of the
// machine (an installed fcitx5 would take over the name a stand-in holds and kill its
// owner, the test). `services`, when given, is the only folder of activatable services.
// The daemon is the test process's child and dies with it, however the test ends.
class PrivateBus {
public:
    explicit PrivateBus(const QString& services = {}) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty() || !folder_.isValid()) return;
        QString config = QStringLiteral(
                             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=%1</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n")
                             .arg(folder_.path().toHtmlEscaped());
        if (!services.isEmpty())
            config +=
                QStringLiteral("  <servicedir>%1</servicedir>\n").arg(services.toHtmlEscaped());
        config += QStringLiteral("</busconfig>\n");
        const QString configFile = folder_.filePath(QStringLiteral("bus.conf"));
        QFile file(configFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) return;
        file.close();
        daemon_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        daemon_.start(program, {QStringLiteral("--config-file=") + configFile,
                                QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Runs() const { return !address_.isEmpty(); }
    const QString& Address() const { return address_; }
    QDBusConnection Connect() {
        static int count = 0;
        names_.push_back(QStringLiteral("tev-test-bus-%1").arg(++count));
        return QDBusConnection::connectToBus(address_, names_.back());
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// Activatable services in a folder for a private bus, whose start only leaves a mark:
// Started() tells whether anything had the bus start one of them.
class ActivatableStandIns {
public:
    explicit ActivatableStandIns(const QStringList& names) {
        const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
        mark_ = folder_.filePath(QStringLiteral("started"));
        for (const QString& name : names) {
            QFile file(folder_.filePath(name + QStringLiteral(".service")));
            if (touch.isEmpty() || !file.open(QIODevice::WriteOnly)) continue;
            file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 %3\n")
                           .arg(name, touch, mark_)
                           .toUtf8());
        }
    }
    QString Folder() const { return folder_.path(); }
    bool Started() const { return QFile::exists(mark_); }

private:
    QTemporaryDir folder_;
    QString mark_;
};

// A service object that answers each call through a function of the test.
class FakeService : public QDBusVirtualObject {
public:
    using Answer = std::function<QVariant(const QDBusMessage&)>;
    explicit FakeService(Answer answer) : answer_(std::move(answer)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QVariant value = answer_(message);
        if (!value.isValid()) return false;
        connection.send(message.createReply(value));
        return true;
    }

private:
    Answer answer_;
};

}  // namespace tev::test
