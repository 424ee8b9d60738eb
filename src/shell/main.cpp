// TevEditor2: the editor. One process per user; a later start hands its files to it.

#include <QApplication>
#include <QtGlobal>
#include <memory>

#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "shell/app/StartUp.h"
#include "shell/window/EditorForm.h"

int main(int argc, char** argv) {
    tev::shell::TStartContext context;
    for (int i = 1; i < argc; ++i)
        context.arguments.push_back(tev::platform::NativeToWide(argv[i]));
    context.currentFolder = tev::foundation::WideGetCurrentDir();
    context.windowFactory = [] { return new tev::shell::TEditorForm(); };
    // The windows' pictures reach an X server through the connection, not through a shared
    // memory segment of each window's: a segment is fresh memory in the editor and in the
    // server for every window made or shown again after it was covered, dearer than sending
    // what a paint changed, mostly a few rows (100 documents opened at once take a quarter
    // less CPU, and a third less time until their windows are up). Only the editor's own
    // connection: the programs it starts are told nothing.
    context.makeApplication = [](int& appArgc, char** appArgv) {
        const bool own = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
        if (own) qputenv("QT_XCB_NO_MITSHM", "1");
        auto app = std::make_unique<QApplication>(appArgc, appArgv);
        if (own) qunsetenv("QT_XCB_NO_MITSHM");
        return app;
    };
    context.argc = &argc;
    context.argv = argv;
    return tev::shell::StartApplication(context);
}
