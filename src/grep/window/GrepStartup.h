#pragma once
// The grep tool's start: the application's title, the message form, the main-thread queue,
// the window with the program's arguments and its request socket; the run ends when the
// window closes.

#include <string>
#include <vector>

class QApplication;

namespace tev::grep {

// `arguments`: item 0 the program, then the command line.
int GrepStartup(QApplication& app, std::vector<std::u16string> arguments);

}  // namespace tev::grep
