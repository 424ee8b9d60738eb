#include "platform/core/SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace tev::platform {

namespace {

bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// D-Bus runs its own copy first and then the one found on PATH.
bool LauncherInstalled() {
    if (access("/usr/bin/dbus-launch", X_OK) == 0) return true;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path dir(colon == 0 ? std::string_view(".") : rest.substr(0, colon));
        if (access((dir / "dbus-launch").c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

void SkipSessionBusLaunchThatCannotWork() {
    if (HasEnv("DBUS_SESSION_BUS_ADDRESS")) return;
    // Without a display D-Bus does not try to launch one.
    if (!HasEnv("DISPLAY")) return;
    const std::string runtime = HasEnv("XDG_RUNTIME_DIR")
                                    ? std::string(std::getenv("XDG_RUNTIME_DIR"))
                                    : "/run/user/" + std::to_string(getuid());
    const std::string socket = runtime + "/bus";
    struct stat st{};
    if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    if (LauncherInstalled()) return;
    std::string address = "unix:path=";
    for (const char c : socket) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("-_/.\\*").find(c) != std::string_view::npos;
        if (plain) {
            address += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            address += escaped;
        }
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 0);
}

}  // namespace tev::platform
