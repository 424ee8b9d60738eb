/*
 * Works out where the program and the user's files live, and creates folders. The executable's
 * folder and name are cut from one cached path, while the user folders come from environment
 * variables with fallbacks below HomeFolder. UserDirectory builds on UserConfigHome to find the
 * desktop's list of folders. Both folder-creating functions share MakeFolders, which calls back
 * into ForceDirectories for missing parents.
 */
#include "platform/core/ProgramFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace tev::platform {
namespace {

// A relative value is treated like an unset one, so callers need only test for empty.
std::string EnvAbsolute(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string ReadExecutablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return std::string();
        // readlink cuts a long path without an error and adds no final null. A result that fills
        // the buffer may be cut, so 4096 bytes in a buffer of 4096 means another try with 8192.
        if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

// The program's file is the one it was started from for as long as it runs: read once, not
// again for every window that looks for a file beside it.
const std::string& ExecutablePath() {
    static const std::string path = ReadExecutablePath();
    return path;
}

}  // namespace

std::string ExecutableFolder() {
    const std::string exe = ExecutablePath();
    const auto slash = exe.find_last_of('/');
    // For /opt/tev/bin/tev this gives /opt/tev/bin/; when the path could not be read it falls back
    // to the current folder.
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string ExecutableName() {
    const std::string exe = ExecutablePath();
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

// Trailing slashes are cut, since callers append "/...", but a lone "/" is kept.
std::string HomeFolder() {
    std::string home = EnvAbsolute("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::string UserDataHome() {
    const std::string v = EnvAbsolute("XDG_DATA_HOME");
    return v.empty() ? HomeFolder() + "/.local/share" : v;
}

std::string UserCacheHome() {
    const std::string v = EnvAbsolute("XDG_CACHE_HOME");
    return v.empty() ? HomeFolder() + "/.cache" : v;
}

std::string UserConfigHome() {
    const std::string v = EnvAbsolute("XDG_CONFIG_HOME");
    return v.empty() ? HomeFolder() + "/.config" : v;
}

std::string UserRuntimeHome() {
    std::string v = EnvAbsolute("XDG_RUNTIME_DIR");
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v;
}

std::string UserDirectory(const std::string& kind) {
    std::string fallback;
    if (kind == "DESKTOP")
        fallback = HomeFolder() + "/Desktop";
    else if (kind == "DOCUMENTS")
        fallback = HomeFolder() + "/Documents";
    std::ifstream file(UserConfigHome() + "/user-dirs.dirs");
    const std::string key = "XDG_" + kind + "_DIR=";
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // "$HOME" is five characters, so "$HOME/Desk" becomes the home folder plus "/Desk".
        if (v.rfind("$HOME", 0) == 0) v = HomeFolder() + v.substr(5);
        // An entry that is still not absolute is passed over, and a later line for the same key
        // may supply the folder.
        if (!v.empty() && v[0] == '/') return v;
    }
    return fallback;
}

namespace {

// `mode` applies only to the last folder, and only when it is created here; an existing folder
// keeps its mode.
bool MakeFolders(const std::string& folder, mode_t mode) {
    if (folder.empty()) return false;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = folder;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const auto slash = parent.find_last_of('/');
    // For /a/b/c this first makes /a/b, which in turn makes /a. The recursion ends at the root or
    // at a relative name without a slash.
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(parent.substr(0, slash)))
        return false;
    // Another process may have created the folder since the first stat, so EEXIST is no failure.
    // The final stat makes sure that it is a folder and not a file.
    if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return false;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool ForceDirectories(const std::string& folder) {
    return MakeFolders(folder, 0777);
}

bool ForcePrivateFolder(const std::string& folder) {
    return MakeFolders(folder, 0700);
}

}  // namespace tev::platform
