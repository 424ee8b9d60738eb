// Stands in for TevEditor2 in the tests that run the editor as real processes: the program's
// own start-up, hidden form and hand-over, with editor windows that record what they do in
// "editor.log" beside the program, one tab-separated line each:
//   start    <pid>
//   open     <pid>  <file>        (a window loaded a file)
//   closing  <pid>                (a window's save question began)
//   message  <pid>  <text>  <buttons>  (a message box, answered with its default button;
//                                      its buttons as "OK", "Abort", "Yes/No/Cancel"...)
//   end      <pid>  <exit code>
// "editor.closedelay" beside it, when it is there, holds how many milliseconds each save
// question takes, as a user who thinks before answering; the event loop runs meanwhile.

#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <fstream>
#include <string>
#include <utility>

#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "shell/app/StartUp.h"

using namespace tev;

namespace {

void Log(const std::string& what, const std::string& detail = "") {
    std::ofstream log(platform::ExecutableFolder() + "editor.log", std::ios::app);
    log << what << '\t' << getpid();
    if (!detail.empty()) log << '\t' << detail;
    log << std::endl;
}

class TLoggingWindow : public shell::TBasicEditorTevForm {
public:
    void LoadDocument(const shell::TOpenRequest& request) override {
        TBasicEditorTevForm::LoadDocument(request);
        Log("open", platform::WideToNative(request.fileName));
    }
    bool QuerySaveChanges() override {
        Log("closing");
        int delayMs = 0;
        std::ifstream(platform::ExecutableFolder() + "editor.closedelay") >> delayMs;
        if (delayMs > 0) {
            QEventLoop wait;
            QTimer::singleShot(delayMs, &wait, &QEventLoop::quit);
            wait.exec();
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Log("start");
    shell::TStartContext context;
    for (int i = 1; i < argc; ++i) context.arguments.push_back(platform::NativeToWide(argv[i]));
    context.currentFolder = foundation::WideGetCurrentDir();
    context.windowFactory = [] { return new TLoggingWindow(); };
    context.argc = &argc;
    context.argv = argv;
    context.messageBoxes = [](foundation::TMessageOwner, std::u16string_view text,
                              foundation::TMsgDlgType, foundation::TMsgDlgButtons buttons) {
        std::string line = platform::WideToNative(text);
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        std::string names;
        for (const auto& [bit, name] :
             {std::pair{foundation::mbYes, "Yes"}, std::pair{foundation::mbNo, "No"},
              std::pair{foundation::mbOK, "OK"}, std::pair{foundation::mbCancel, "Cancel"},
              std::pair{foundation::mbAbort, "Abort"}})
            if (buttons & bit) names += (names.empty() ? "" : "/") + std::string(name);
        Log("message", line + '\t' + names);
        return foundation::DefaultButtonResult(buttons);
    };
    const int rc = shell::StartApplication(context);
    Log("end", std::to_string(rc));
    return rc;
}
