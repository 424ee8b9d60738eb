/*
 * Moves slow file checks and launches to detached threads and reports their outcome on the main
 * thread. The worker's closure, and then the one posted to the main thread, holds a shared_ptr to
 * the object, so no caller has to keep it. Programs, links and editor windows are reached through
 * one mutex-guarded set of hooks, copied out when the work runs; hooks set after a worker has
 * started may therefore miss it.
 */
#include "foundation/ShellThreads.h"

#include <mutex>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "platform/core/WorkerThread.h"

namespace tev::foundation {
namespace {

struct HookStore {
    std::mutex mutex;
    TShellThreadHooks hooks;
};

HookStore& Store() {
    static HookStore store;
    return store;
}

// Returns a copy, so the lock is released before a hook runs: a slow hook holds up no other
// thread, and a hook may itself call SetShellThreadHooks without a deadlock.
TShellThreadHooks Hooks() {
    std::lock_guard lock(Store().mutex);
    return Store().hooks;
}

bool StartProgram(const TShellThreadHooks& hooks, const std::vector<std::string>& argv,
                  const std::string& dir) {
    if (hooks.StartProgram) return hooks.StartProgram(argv, dir);
    return platform::StartProcess(argv, dir);
}

bool OpenWithDesktop(const TShellThreadHooks& hooks, const std::string& target,
                     const std::string& dir) {
    if (hooks.OpenWithDesktop) return hooks.OpenWithDesktop(target, dir);
    return platform::ShellOpen(target, dir);
}

}  // namespace

void SetShellThreadHooks(TShellThreadHooks hooks) {
    std::lock_guard lock(Store().mutex);
    Store().hooks = std::move(hooks);
}

// --- TExecExe ---

TExecExe::TExecExe(std::u16string fileName, std::u16string directory, std::u16string parameters)
    : fileName_(std::move(fileName)),
      directory_(std::move(directory)),
      parameters_(std::move(parameters)) {}

std::shared_ptr<TExecExe> TExecExe::Create(std::u16string fileName, std::u16string directory,
                                           std::u16string parameters, TErrorEvent onError,
                                           std::function<void()> onTerminate) {
    // A shared_ptr must own the object before the thread starts, because Execute calls
    // shared_from_this. Both events are stored before the start as well, so the worker reads them
    // without a lock.
    std::shared_ptr<TExecExe> self(
        new TExecExe(std::move(fileName), std::move(directory), std::move(parameters)));
    self->onError_ = std::move(onError);
    self->onTerminate_ = std::move(onTerminate);
    platform::TWorkerThread::StartDetached([self] { self->Execute(); });
    return self;
}

void TExecExe::Execute() {
    bool launched = false;
    try {
        launched = Launch();
    } catch (...) {
        // An exception leaving this detached thread would end the program; a hand-over that
        // threw is reported as failed like any other.
    }
    // The posted call holds the last reference, so the worker is freed after its report.
    platform::PostToMainThread([self = shared_from_this(), launched] {
        if (!launched && self->onError_) self->onError_(*self);
        if (self->onTerminate_) self->onTerminate_();
    });
}

// Decides by what the name turns out to be, in this order: without parameters, something on the
// disk, then a link; with parameters, an executable file, another file or folder, a link, and last
// a program on PATH. False becomes onError in Execute.
bool TExecExe::Launch() {
    const TShellThreadHooks hooks = Hooks();
    const std::string dir = platform::WideToNative(directory_);
    const std::u16string expanded = ExpandFileNameIn(directory_, fileName_);
    const bool isFile = FileExistsW(expanded);
    // The name is tested as well, since an empty one could expand to the directory itself and
    // would then open that folder.
    const bool isFolder = !isFile && !fileName_.empty() && WideDirectoryExists(expanded);
    const std::string path = platform::WideToNative(expanded);

    if (parameters_.empty()) {
        if (isFile || isFolder) return OpenWithDesktop(hooks, path, dir);
        // A link of a document: only the schemes a browser or mailer handles leave the editor.
        const std::string name = platform::WideToNative(fileName_);
        // The name as given is used here, since the expanded path could have the directory in
        // front of the link.
        return platform::IsOpenableUrl(name) && OpenWithDesktop(hooks, name, dir);
    }

    std::vector<std::string> argv = platform::SplitParameters(platform::WideToNative(parameters_));
    if (isFile && !platform::FindExecutable(path).empty()) {
        argv.insert(argv.begin(), path);
        return StartProgram(hooks, argv, dir);
    }
    if (isFile || isFolder) return OpenWithDesktop(hooks, path, dir);

    // Not on the disk: a URL, or a program on PATH.
    const std::string name = platform::WideToNative(fileName_);
    // A link whose scheme is not openable ends with false here and does not go on to the PATH
    // search.
    if (platform::HasUrlScheme(name))
        return platform::IsOpenableUrl(name) && OpenWithDesktop(hooks, name, dir);
    // A name with a slash is a path, and the disk was already searched for it; only a bare name
    // such as "ls" goes on to PATH.
    if (name.find('/') != std::string::npos) return false;
    const std::string program = platform::FindExecutable(name);
    if (program.empty()) return false;
    argv.insert(argv.begin(), program);
    return StartProgram(hooks, argv, dir);
}

// --- TOpenDocument ---

TOpenDocument::TOpenDocument(TWindowId window, bool mode, std::u16string fileName)
    : window_(window), mode_(mode), fileName_(std::move(fileName)) {}

std::shared_ptr<TOpenDocument> TOpenDocument::Create(TWindowId window, bool mode,
                                                     std::u16string fileName) {
    return std::shared_ptr<TOpenDocument>(new TOpenDocument(window, mode, std::move(fileName)));
}

void TOpenDocument::Start() {
    // A second Start does nothing, so one object runs at most one worker. The flag has no lock:
    // calls must come from one thread.
    if (started_) return;
    started_ = true;
    platform::TWorkerThread::StartDetached([self = shared_from_this()] { self->Execute(); });
}

void TOpenDocument::Execute() {
    const bool named = !fileName_.empty();
    const bool exists = named && FileExistsW(fileName_);
    // Looked for here, where a slow drive keeps no window waiting.
    const std::u16string reason =
        named && !exists ? NoDocumentReason(WideExpandFileName(fileName_)) : std::u16string();
    // With an empty name nothing is opened and no error is shown, but OnTerminate still runs.
    platform::PostToMainThread([self = shared_from_this(), named, exists, reason] {
        if (named) self->OpenOnMainThread(exists, reason);
        if (self->OnTerminate) self->OnTerminate();
    });
}

void TOpenDocument::OpenOnMainThread(bool exists, const std::u16string& reason) {
    const TShellThreadHooks hooks = Hooks();
    // The window may have closed while the worker ran: then nothing is opened or shown.
    if (window_ != platform::kNoWindow && !(hooks.WindowExists && hooks.WindowExists(window_)))
        return;
    if (exists) {
        if (mode_) {
            if (hooks.OpenFileInEditorWindow)
                hooks.OpenFileInEditorWindow(window_, fileName_, false, ccAuto);
        } else if (hooks.OpenFileFromWindow) {
            hooks.OpenFileFromWindow(window_, fileName_);
        }
        return;
    }
    if (OnError) {
        OnError(*this, WideToSJIS(fileName_));
        return;
    }
    MsgErrorAbort(nullptr, fileName_ + u"\r\n" + reason);
}

}  // namespace tev::foundation
