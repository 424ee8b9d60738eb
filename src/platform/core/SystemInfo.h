#pragma once
// Who and where the program runs: the login name, the machine's name and the operating
// system's description for the About box.

#include <string>

namespace tev::platform {

std::string UserLoginName();
std::string MachineName();
// The distribution's name when it tells one, then the kernel release and machine, e.g.
// "Debian GNU/Linux 12 (bookworm) [Linux 6.1.0 x86_64]"; empty when nothing is known.
std::string OperatingSystemText();

}  // namespace tev::platform
