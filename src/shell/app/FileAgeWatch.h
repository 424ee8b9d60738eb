#pragma once
// The file-age watcher: while FWatch is on, a worker wakes every 30 seconds (measured on the
// steady clock) and has the main thread post WM_TEV_CHECKFILEAGE to the hidden form, which
// asks every editor window to compare its file on disk with its document. A stop ends the
// worker at once, not at the end of its wait. Under the same setting the open documents'
// files are watched by the file system too, so that a file rewritten by another program (in
// place, or replaced by a rename) is checked by its window within a moment; the check itself
// is the same main-thread check either way.
//
// Beside it, the two shell hand-overs that open a file with its program and show a folder,
// on the program's shell workers.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WorkerThread.h"

namespace tev::shell {

inline constexpr std::chrono::milliseconds kFileAgePeriod{30000};

class TCheckFileAge {
public:
    // Starts at once; `tick` runs on the main thread after every period.
    TCheckFileAge(std::chrono::milliseconds period, std::function<void()> tick);
    // Stops and waits for the worker.
    ~TCheckFileAge();
    TCheckFileAge(const TCheckFileAge&) = delete;
    TCheckFileAge& operator=(const TCheckFileAge&) = delete;

    void Stop();
    bool Running() const { return thread_.Running(); }

private:
    struct TWait;
    std::shared_ptr<TWait> wait_;
    platform::TWorkerThread thread_;
};

// What every period of the watcher runs on the main thread (the hidden form posts itself its
// check); nothing until it is set.
void SetFileAgeTick(std::function<void()> tick);
// Creates the watcher when FWatch is on and none runs.
void StartFileAgeWatch();
// Ends the watcher and the watch of the files, when they run.
void StopFileAgeWatch();
// Starts or stops the watcher as FWatch says (the settings dialog, after it stored them).
void ApplyFileAgeWatch();
bool FileAgeWatchRunning();
// The watched files again from the editor windows' documents; nothing while no watch runs.
void WatchDocumentFiles();
// The files the watch holds now.
std::vector<std::u16string> WatchedDocumentFiles();
// The period of the next watcher started (tests shorten it).
void SetFileAgePeriod(std::chrono::milliseconds period);

// Opens the file with the desktop's program for it; a missing file is reported with its name
// and "ファイルが存在しません。".
void StartOpenFile(const std::u16string& fileName);
// Shows the folder in the file manager; with `check` 1 a missing folder is reported with its
// name and "フォルダが存在しません。" instead.
void StartOpenFolder(const std::u16string& folder, int check);

}  // namespace tev::shell
