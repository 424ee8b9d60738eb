#pragma once
// The grep tool's start: its desktop identity, Qt's translation, the message form, the
// main-thread queue, the clean-up after killed rewriting runs, the window with the program's
// arguments and its request socket; the run ends when the window closes.

#include <string>
#include <vector>

class QApplication;

namespace tev::grep {

// What the window needs of the application before it is made: its desktop identity, Qt's own texts
// in Japanese (the file and folder dialogs), the main-thread queue, the fountain and the
// message form.
void PrepareGrepApplication(QApplication& app);

// `arguments`: item 0 the program, then the command line.
int GrepStartup(QApplication& app, std::vector<std::u16string> arguments);

}  // namespace tev::grep
