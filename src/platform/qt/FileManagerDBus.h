#pragma once
// The desktop's file manager over its D-Bus interface (org.freedesktop.FileManager1): the
// properties of a file shown in its own window, and the folders its windows show.

#include <QDBusConnection>
#include <string>
#include <vector>

namespace tev::platform {

// Asks the session's file manager to show the file's properties; false when none answers.
bool ShowFileProperties(const std::string& path);

// The local folders that the file manager's open windows show, as it publishes them
// (OpenWindowsWithLocations), each once, in the order given; empty when no running file
// manager publishes them. A file manager that is not running is not started for this.
std::vector<std::string> OpenFileManagerFolders(
    const QDBusConnection& bus = QDBusConnection::sessionBus());

}  // namespace tev::platform
