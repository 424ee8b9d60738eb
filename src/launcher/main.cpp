// TevEditor: hands files to the running editor, starting it first when needed.

#include <exception>
#include <iostream>

#include "launcher/Launcher.h"
#include "platform/core/Activation.h"
#include "platform/core/FileAccess.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/TerminationSignals.h"

int main(int argc, char** argv) {
    tev::platform::LetWritesPastTheSizeLimitFail();
    try {
        tev::launcher::TLauncherContext context;
        context.arguments.assign(argv + 1, argv + argc);
        context.programFolder = tev::platform::ExecutableFolder();
        context.currentFolder = tev::platform::CurrentDirectory();
        context.activation = tev::platform::InheritedActivation();
        context.errors = &std::cerr;
        return tev::launcher::LauncherMain(context);
    } catch (const std::exception& e) {
        std::cerr << "TevEditor: " << e.what() << '\n';
        return 1;
    }
}
