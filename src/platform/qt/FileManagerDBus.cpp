#include "platform/qt/FileManagerDBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace tev::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

}  // namespace

bool ShowFileProperties(const std::string& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()} << QString();
    // A file manager that is not running is started by the bus; it answers when it has the
    // request, so the wait is short either way.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

std::vector<std::string> OpenFileManagerFolders(const QDBusConnection& bus) {
    std::vector<std::string> folders;
    // Asking a file manager that does not run would have the bus start one.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return folders;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kService << QStringLiteral("OpenWindowsWithLocations");
    // One that ended since the check above is not started again either.
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return folders;
    const QVariant value = reply.arguments().front().value<QDBusVariant>().variant();
    if (!value.canConvert<QDBusArgument>()) return folders;
    const QDBusArgument windows = value.value<QDBusArgument>();
    if (windows.currentType() != QDBusArgument::MapType) return folders;
    // Each window's object path with the locations it shows.
    windows.beginMap();
    while (!windows.atEnd()) {
        QStringList locations;
        windows.beginMapEntry();
        // The key is a window's name (a string or an object path): only the locations count.
        windows.asVariant();
        windows >> locations;
        windows.endMapEntry();
        for (const QString& location : locations) {
            const QUrl url(location);
            if (!url.isLocalFile()) continue;
            const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
            if (!path.empty() && std::ranges::find(folders, path) == folders.end())
                folders.push_back(path);
        }
    }
    windows.endMap();
    return folders;
}

}  // namespace tev::platform
