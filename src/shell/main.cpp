// TevEditor2: the editor. One process per user; a later start hands its files to it.

#include "foundation/PathHelpers.h"
#include "platform/core/Activation.h"
#include "platform/core/NativeText.h"
#include "shell/app/StartUp.h"
#include "shell/window/EditorForm.h"

int main(int argc, char** argv) {
    tev::shell::TStartContext context;
    for (int i = 1; i < argc; ++i)
        context.arguments.push_back(tev::platform::NativeToWide(argv[i]));
    context.currentFolder = tev::foundation::WideGetCurrentDir();
    context.activation = tev::platform::InheritedActivation();
    context.windowFactory = [] { return new tev::shell::TEditorForm(); };
    context.argc = &argc;
    context.argv = argv;
    return tev::shell::StartApplication(context);
}
