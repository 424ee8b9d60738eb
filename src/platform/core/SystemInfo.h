#pragma once
// Who, where and when the program runs: the login name, the machine's name, the operating
// system's description for the About box, the user's locale and the local time.

#include <string>

namespace tev::platform {

std::string UserLoginName();
std::string MachineName();
// The distribution's name when it tells one, then the kernel release and machine, e.g.
// "Debian GNU/Linux 12 (bookworm) [Linux 6.1.0 x86_64]"; empty when nothing is known.
std::string OperatingSystemText();

// True when the user's locale (LC_ALL, else LC_MESSAGES, else LANG) is a Japanese one.
bool UserLocaleIsJapanese();

// The local date and time of day.
struct TLocalDateTime {
    int Year = 0;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};
TLocalDateTime LocalDateTimeNow();

}  // namespace tev::platform
