#include "platform/core/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tev::platform {

std::string UserLoginName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

std::string MachineName() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return std::string();
    return buf;
}

std::string OperatingSystemText() {
    std::string pretty;
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        pretty = line.substr(12);
        if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'') &&
            pretty.back() == pretty.front())
            pretty = pretty.substr(1, pretty.size() - 2);
    }
    utsname u{};
    if (uname(&u) != 0) return pretty;
    const std::string kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
    return pretty.empty() ? kernel : pretty + " [" + kernel + "]";
}

}  // namespace tev::platform
