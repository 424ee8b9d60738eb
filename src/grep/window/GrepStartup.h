#pragma once
// The grep tool's start: the application's title, the message form, the main-thread queue,
// the window with the program's arguments and its request socket; the run ends when the
// window closes.

class QApplication;

namespace tev::grep {

int GrepStartup(QApplication& app);

}  // namespace tev::grep
