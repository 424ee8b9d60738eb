/*
 * Asks the running input method for its state over D-Bus and keeps the last answer. A refresh
 * starts one chain of asynchronous calls: fcitx5's state and then its method's name, or IBus's
 * global engine where fcitx5 cannot be asked or fails to answer. Each chain ends in Settle, which
 * lets the next refresh through and signals only a changed state. A new branch must end there too,
 * or the asking flag stays set and later refreshes do nothing. The IBus address is looked up once,
 * when the process's own watch is first made.
 */
#include "platform/qt/InputMethodState.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QVariantMap>

namespace tev::platform {

namespace {

// A chain has at most two calls in a row, so it ends after about 1,000 ms even if both time out.
constexpr int kAnswerTimeoutMs = 500;
constexpr int kPollMs = 1000;

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");
const QString kIbusService = QStringLiteral("org.freedesktop.IBus");
const QString kIbusPath = QStringLiteral("/org/freedesktop/IBus");

// A question about the state of an input method: one that is not running is not started by
// the bus for it (the user may type through another one, or none).
QDBusMessage StateQuestion(const QString& service, const QString& path, const QString& interface,
                           const QString& member) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, member);
    call.setAutoStartService(false);
    return call;
}

// fcitx5's controller state: 1 inactive, 2 active; 0 while no input context has the focus.
constexpr int kFcitxInactive = 1;
constexpr int kFcitxActive = 2;

// The engine's name from IBus's serialised engine description: the type name, the
// attachments, then the name first among the description's texts.
QString EngineName(const QDBusArgument& description) {
    // The fields must be read in the order they were written; type and attachments are read only
    // to get past them to the name.
    QString type, name;
    QVariantMap attachments;
    description.beginStructure();
    description >> type >> attachments >> name;
    description.endStructure();
    return name;
}

QString ReadMachineId() {
    // The second file is tried when the first is missing, unreadable or empty.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            // The id becomes part of a file name, so the line end has to go.
            const QString id = QString::fromLatin1(file.readAll()).trimmed();
            if (!id.isEmpty()) return id;
        }
    }
    return {};
}

}  // namespace

QString IbusAddress() {
    const QString given = qEnvironmentVariable("IBUS_ADDRESS");
    if (!given.isEmpty()) return given;
    // IBus names its address file after the machine and the display: host ("unix" for a local
    // one) and display number, or the Wayland display's name.
    QString host = QStringLiteral("unix"), number;
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        // The last colon, since a host may contain colons itself. ":0.0" keeps the host "unix" and
        // gives number "0"; "host:10.0" gives "host" and "10".
        const qsizetype colon = display.lastIndexOf(u':');
        if (colon < 0) return {};
        if (colon > 0) host = display.left(colon);
        number = display.mid(colon + 1).section(u'.', 0, 0);
    } else {
        // The default stands in only for an unset variable; one set to nothing leaves the number
        // empty, and the address with it.
        number = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    }
    const QString machine = ReadMachineId();
    if (machine.isEmpty() || number.isEmpty()) return {};
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    // For machine id "abc" and display ":0" the file is "abc-unix-0".
    QFile file(config + QStringLiteral("/ibus/bus/") + machine + u'-' + host + u'-' + number);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The prefix, 13 characters long, is cut off instead of splitting at "=", because an address
    // contains that sign itself.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("IBUS_ADDRESS=")) return QString::fromUtf8(line.mid(13)).trimmed();
    return {};
}

namespace {
// Not owned here. Instance looks at it first, so with a replacement in place from the start the
// real buses are never connected to.
TInputMethodWatch* replacement = nullptr;
}

// The caller keeps ownership and must put nullptr back before the watch is destroyed, as Instance
// hands it out unchecked.
void TInputMethodWatch::ReplaceInstance(TInputMethodWatch* watch) {
    replacement = watch;
}

TInputMethodWatch& TInputMethodWatch::Instance() {
    if (replacement) return *replacement;
    static TInputMethodWatch* watch = [] {
        const QString address = IbusAddress();
        // A connection object made from a name nobody connected is simply unconnected, which
        // AskIbus takes as no IBus.
        QDBusConnection ibus =
            address.isEmpty() ? QDBusConnection(QStringLiteral("tev-no-ibus"))
                              : QDBusConnection::connectToBus(address, QStringLiteral("tev-ibus"));
        // It lives as long as the application.
        return new TInputMethodWatch(QDBusConnection::sessionBus(), ibus, qApp);
    }();
    return *watch;
}

TInputMethodWatch::TInputMethodWatch(QDBusConnection session, QDBusConnection ibus, QObject* parent)
    : QObject(parent), session_(std::move(session)), ibus_(std::move(ibus)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &TInputMethodWatch::Refresh);
    // Without a GUI application there is no polling, and only explicit calls of Refresh ask.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) {
                        // Asks at once, so that a switch made while another program was active
                        // shows without waiting for the timer.
                        Refresh();
                        poll_.start();
                    } else {
                        poll_.stop();
                    }
                });
        // No signal comes for a state reached before the connection was made, so the timer is
        // started here; its first question follows one interval later.
        if (gui->applicationState() == Qt::ApplicationActive) poll_.start();
    }
}

void TInputMethodWatch::Refresh() {
    // One question at a time: a slow bus does not pile them up.
    if (asking_) return;
    asking_ = true;
    AskFcitx();
}

void TInputMethodWatch::AskFcitx() {
    if (!session_.isConnected()) return AskIbus();
    const QDBusMessage call =
        StateQuestion(kFcitxService, kFcitxPath, kFcitxInterface, QStringLiteral("State"));
    // The call returns at once. The watcher is a child of this watch, so an answer still under way
    // when the watch goes reaches nobody.
    auto* watcher = new QDBusPendingCallWatcher(session_.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<int> state = *w;
        // An absent service, a timeout and a reply of another type all count as errors and lead on
        // to IBus.
        if (state.isError()) return AskIbus();
        // Here fcitx5 is running but has no usable state, so IBus is not asked in its place.
        if (state.value() != kFcitxActive && state.value() != kFcitxInactive)
            return Settle(std::nullopt);
        const bool open = state.value() == kFcitxActive;
        // A second call: the method may be switched between the two answers, and a later poll then
        // corrects the pair.
        const QDBusMessage which = StateQuestion(kFcitxService, kFcitxPath, kFcitxInterface,
                                                 QStringLiteral("CurrentInputMethod"));
        auto* next = new QDBusPendingCallWatcher(session_.asyncCall(which, kAnswerTimeoutMs), this);
        connect(next, &QDBusPendingCallWatcher::finished, this,
                [this, open](QDBusPendingCallWatcher* n) {
                    n->deleteLater();
                    const QDBusPendingReply<QString> name = *n;
                    // A failed name does not void the state already known; it is reported with an
                    // empty name.
                    Settle(TInputMethodState{
                        open, name.isError() ? std::u16string() : name.value().toStdU16String()});
                });
    });
}

void TInputMethodWatch::AskIbus() {
    if (!ibus_.isConnected()) return Settle(std::nullopt);
    QDBusMessage call =
        StateQuestion(kIbusService, kIbusPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                      QStringLiteral("Get"));
    // Get takes an interface and a property; the interface has the same name as the service, hence
    // the constant.
    call << kIbusService << QStringLiteral("GlobalEngine");
    auto* watcher = new QDBusPendingCallWatcher(ibus_.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> engine = *w;
        if (engine.isError()) return Settle(std::nullopt);
        const QVariant value = engine.value().variant();
        // Qt hands over a structure it has no registered type for as a QDBusArgument; other values
        // cannot be taken apart here.
        if (!value.canConvert<QDBusArgument>()) return Settle(std::nullopt);
        const QString name = EngineName(value.value<QDBusArgument>());
        // Without this an empty name would count as switched on, since it lacks the layout prefix
        // tested below: "xkb:us::eng" gives off, "anthy" gives on.
        if (name.isEmpty()) return Settle(std::nullopt);
        // A keyboard layout's engine types the keys as they are.
        Settle(TInputMethodState{!name.startsWith(QStringLiteral("xkb:")), name.toStdU16String()});
    });
}

void TInputMethodWatch::Settle(std::optional<TInputMethodState> state) {
    // Cleared before the signal, so that a slot may call Refresh again.
    asking_ = false;
    // Two unknown states are equal, while a new name counts as a change even if on or off stays
    // the same.
    if (state == state_) return;
    // Stored before the signal, so that slots reading State see the new value.
    state_ = std::move(state);
    emit Changed();
}

}  // namespace tev::platform
