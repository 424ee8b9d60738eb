#pragma once
// Stand-ins of the desktop's D-Bus services for tests: a session bus of the test's own (its own
// dbus-daemon, ended with the test; none where dbus-daemon is not installed) and service
// objects that answer each call through a function of the test. A QApplication must exist.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <functional>

namespace tev::test {

// A session bus of the test's own, ended with it.
class PrivateBus {
public:
    PrivateBus() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool Runs() const { return !address_.isEmpty(); }
    QDBusConnection Connect() {
        static int count = 0;
        names_.push_back(QStringLiteral("tev-test-bus-%1").arg(++count));
        return QDBusConnection::connectToBus(address_, names_.back());
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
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
