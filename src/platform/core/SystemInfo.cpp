/*
 * Asks the system for the user, the machine, the operating system, the locale and the local time;
 * the functions share no state. A text that cannot be found out comes back empty, not as an error.
 */
#include "platform/core/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace tev::platform {

std::string UserLoginName() {
    // The effective user's entry in the password database goes before USER, which the environment
    // may set to anything.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

std::string MachineName() {
    // A name cut to fit may come without its NUL; the zeroed buffer and the byte held back supply
    // one.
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
        // Drops the 12 characters of PRETTY_NAME=, so PRETTY_NAME="Debian" leaves "Debian" in its
        // quotes, which go next.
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

bool UserLocaleIsJapanese() {
    // The same precedence as the C library's own locale lookup, without changing it.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides alone: LC_ALL=C gives false even
        // with LANG=ja_JP.UTF-8.
        if (v && *v) return v[0] == 'j' && v[1] == 'a';
    }
    return false;
}

TLocalDateTime LocalDateTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    localtime_r(&now.tv_sec, &tm);
    return {tm.tm_year + 1900,
            tm.tm_mon + 1,
            tm.tm_mday,
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<int>(now.tv_nsec / 1'000'000)};
}

}  // namespace tev::platform
