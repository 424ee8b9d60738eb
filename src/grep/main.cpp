// TevGrep: the grep tool's window, started by the user, by the editor or by itself.

#include <QApplication>
#include <exception>
#include <iostream>

#include "grep/window/GrepStartup.h"
#include "platform/core/NativeText.h"
#include "platform/core/SessionBus.h"
#include "platform/core/TerminationSignals.h"

int main(int argc, char** argv) {
    tev::platform::LetWritesPastTheSizeLimitFail();
    try {
        // The arguments as the file system names them, whatever the locale says.
        std::vector<std::u16string> arguments;
        for (int i = 0; i < argc; ++i) arguments.push_back(tev::platform::NativeToWide(argv[i]));
        tev::platform::SkipSessionBusLaunchThatCannotWork();
        QApplication app(argc, argv);
        return tev::grep::GrepStartup(app, std::move(arguments));
    } catch (const std::exception& e) {
        std::cerr << "TevGrep: " << e.what() << '\n';
        return 1;
    }
}
