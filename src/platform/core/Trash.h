#pragma once
// The user's trash in the freedesktop layout: a file moves into
// $XDG_DATA_HOME/Trash/files with a matching .trashinfo record that lets a file manager put
// it back. Only files on the volume of that trash are taken; for any other the move fails
// and the file stays where it is.

#include <string>

#include "platform/core/SafeFile.h"

namespace tev::platform {

// The trash folder of the user's home volume.
std::string HomeTrashFolder();

// Moves a file or folder into the home trash. EXDEV when it lives on another volume.
TFileResult MoveToTrash(const std::string& path);

}  // namespace tev::platform
