#pragma once
// Two short-lived workers that keep the windows responsive while the desktop or the file
// system is slow: TExecExe hands a file, folder, program or URL to the desktop, and
// TOpenDocument checks that a file exists before an editor window opens it. Each keeps
// itself alive until its last report has run on the main thread, then frees itself; nobody
// waits for either. Their events always run on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "platform/core/WindowId.h"

namespace tev::foundation {

using platform::TWindowId;

// How the workers reach the desktop and the editor windows. Each member may be left empty:
// the launchers then use the platform's process start and xdg-open, and the window calls
// count as unavailable (a window id whose existence cannot be confirmed counts as gone).
struct TShellThreadHooks {
    // Starts a program from an argument vector; false when it could not be started.
    std::function<bool(const std::vector<std::string>& argv, const std::string& dir)> StartProgram;
    // Opens a file, folder or URL with the desktop's handler; false on failure.
    std::function<bool(const std::string& target, const std::string& dir)> OpenWithDesktop;
    // The GUI layer's window lookup and its two open routines (main thread only).
    std::function<bool(TWindowId window)> WindowExists;
    std::function<void(TWindowId window, const std::u16string& fileName)> OpenFileFromWindow;
    std::function<void(TWindowId window, const std::u16string& fileName, bool allowDuplicate,
                       TCharCode charCode)>
        OpenFileInEditorWindow;
};
void SetShellThreadHooks(TShellThreadHooks hooks);

class TExecExe : public std::enable_shared_from_this<TExecExe> {
public:
    using TErrorEvent = std::function<void(TExecExe& sender)>;

    // Starts at once. With no parameters an existing file or folder, or an http, https, ftp
    // or mailto URL, is opened by the desktop; with parameters a program is started with them
    // (or a file or URL opened).
    // `onError` runs when the file is missing or the start failed; `onTerminate` after the
    // worker has finished, in both cases on the main thread.
    static std::shared_ptr<TExecExe> Create(std::u16string fileName, std::u16string directory,
                                            std::u16string parameters, TErrorEvent onError = {},
                                            std::function<void()> onTerminate = {});

    const std::u16string& FileName() const { return fileName_; }
    const std::u16string& Directory() const { return directory_; }
    const std::u16string& Parameters() const { return parameters_; }

private:
    TExecExe(std::u16string fileName, std::u16string directory, std::u16string parameters);
    void Execute();
    bool Launch();

    std::u16string fileName_, directory_, parameters_;
    TErrorEvent onError_;
    std::function<void()> onTerminate_;
};

class TOpenDocument : public std::enable_shared_from_this<TOpenDocument> {
public:
    using TErrorEvent = std::function<void(TOpenDocument& sender, const std::string& fileName)>;

    // Created suspended: set the events, then Start. `window` may be kNoWindow. With
    // `mode` set the file opens through OpenFileInEditorWindow, else OpenFileFromWindow.
    static std::shared_ptr<TOpenDocument> Create(TWindowId window, bool mode,
                                                 std::u16string fileName);
    void Start();

    // A missing file: called with the name as Shift-JIS bytes; without it an error box.
    TErrorEvent OnError;
    std::function<void()> OnTerminate;

    TWindowId Window() const { return window_; }
    bool Mode() const { return mode_; }
    const std::u16string& FileName() const { return fileName_; }

private:
    TOpenDocument(TWindowId window, bool mode, std::u16string fileName);
    void Execute();
    void OpenOnMainThread(bool exists, const std::u16string& reason);

    TWindowId window_;
    bool mode_;
    std::u16string fileName_;
    bool started_ = false;
};

}  // namespace tev::foundation
