#pragma once
// The start of the editor program: one process per user runs the editor. The first start
// takes the instance lock, loads the settings, opens its command line and then takes the
// hand-overs of later starts; a later start hands its items to it and ends. A later start
// that meets an editor which is closing is refused, tries again, and becomes the editor
// itself once the closing one has gone, so no file it was given is lost.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/MessageTexts.h"
#include "platform/core/HandOver.h"
#include "shell/window/EditorWindows.h"

class QApplication;

namespace tev::shell {

struct TStartContext {
    std::vector<std::u16string> arguments;  // after the program name
    std::u16string currentFolder;
    platform::THandOverTiming timing;
    // The user's activation this start was given (see platform/core/Activation.h): it goes
    // with a hand-over, so that the window that shows the files comes forward.
    std::string activation;
    TEditorWindowFactory windowFactory;
    int* argc = nullptr;  // for the QApplication
    char** argv = nullptr;
    // Makes the application in place of a plain QApplication, when set (the start-up
    // benchmark's, which watches the paints).
    std::function<std::unique_ptr<QApplication>(int& argc, char** argv)> makeApplication;
    // The message boxes in place of the program's message form, when set (tests that run
    // the program, where nobody answers a box).
    foundation::TShowOwnedMessageFunc messageBoxes;
};

// The whole run; the process's exit code.
int StartApplication(TStartContext& context);

class TFormHidden;
// Watches for a request to end the process (SIGTERM and its kin) while it lives: one closes
// every window in order, as a quit from the menu does.
std::unique_ptr<QObject> WatchEndRequests(TFormHidden& hidden);

// From the first call on, an end of the process from within the program's loop (the
// toolkit's own, when the display goes away) keeps every window's modified text aside as an
// end from outside does: the same folder, the same words on the standard error, the same
// question at the next start.
void KeepTextsAtAnAbruptEnd();

enum class THandOverResult {
    HandedOver,   // the running editor took the text
    BecameFirst,  // no editor runs (any more): the lock is now this process's
    Failed,       // `failure` says why
};
// Hands the text to the running editor, trying again while it refuses (it is closing) or is
// not yet listening, and taking the instance lock as soon as it is free.
THandOverResult HandOverToRunningInstance(const std::u16string& text, platform::TInstanceLock& lock,
                                          const platform::THandOverTiming& timing,
                                          std::string& failure, std::string_view activation = {});

// What the user is told when a later start could not hand its items over, and when this
// editor cannot take hand-overs (an untrusted folder, a socket that cannot be made), so that
// it runs on its own: the reason in the user's words, what happens, and the box's one
// button (OK) going on with it.
std::u16string HandOverFailedMessage(const std::string& reason);
std::u16string HandOverFolderReason(const platform::THandOverFolderProblem& problem);
std::u16string RunningAloneMessage(const std::u16string& reason);
// Said by a start with "/SILENT" that cannot take files either: it ends.
std::u16string SilentStartEndsMessage(const std::u16string& reason);

}  // namespace tev::shell
