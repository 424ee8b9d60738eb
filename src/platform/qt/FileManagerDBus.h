#pragma once
// The desktop's file manager over its D-Bus interface (org.freedesktop.FileManager1): the
// properties of a file shown in its own window.

#include <string>

namespace tev::platform {

// Asks the session's file manager to show the file's properties; false when none answers.
bool ShowFileProperties(const std::string& path);

}  // namespace tev::platform
