#pragma once
// Where the program and the user's files live: the folder of the running executable (the
// program folder, read-only when installed) and the user's folders after the XDG base
// directory rules. Paths are native byte strings; folders end without "/" unless stated.

#include <string>

namespace tev::platform {

// The folder of the running executable, with a final "/".
std::string ExecutableFolder();
// The file name of the running executable.
std::string ExecutableName();

std::string HomeFolder();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
std::string UserDataHome();
// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::string UserConfigHome();
// $XDG_CACHE_HOME, or ~/.cache when it is unset or not absolute.
std::string UserCacheHome();
// $XDG_RUNTIME_DIR (the user's own folder for sockets and locks, gone at logout); empty when
// it is unset or not absolute.
std::string UserRuntimeHome();
// A user folder of user-dirs.dirs ("DESKTOP", "DOCUMENTS", ...); ~/Desktop and
// ~/Documents when the file does not name them; empty for an unknown kind.
std::string UserDirectory(const std::string& kind);

// Creates a folder with all missing parents (mode 0777 less the umask); true when it
// exists afterwards.
bool ForceDirectories(const std::string& folder);
// The same, the last folder made for the owner alone (0700) when it is missing.
bool ForcePrivateFolder(const std::string& folder);

}  // namespace tev::platform
