/*
 * Runs two checks on the open documents' files and starts shell workers that open a file or a
 * folder. A worker thread reports a tick each period, which runs whatever function was last set.
 * Beside it, a file system watcher gathers changed paths and, once they settle, posts the age
 * check to the windows whose document they are. StartFileAgeWatch and StopFileAgeWatch handle both
 * halves together, through function-local statics that hold the one instance of each. The file
 * watch follows the editor windows only when it is synchronised, so WatchDocumentFiles has to run
 * after their documents change.
 */
#include "shell/app/FileAgeWatch.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <set>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/ShellThreads.h"
#include "shell/app/AppState.h"
#include "shell/window/EditorWindows.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {

struct TCheckFileAge::TWait {
    std::mutex mutex;
    // The _any variant is needed because only it has waits that take a stop token.
    std::condition_variable_any wake;
};

TCheckFileAge::TCheckFileAge(std::chrono::milliseconds period, std::function<void()> tick)
    : wait_(std::make_shared<TWait>()) {
    thread_.Start([this, wait = wait_, period, tick = std::move(tick)](std::stop_token stop) {
        using Clock = std::chrono::steady_clock;
        Clock::time_point due = Clock::now() + period;
        std::unique_lock lock(wait->mutex);
        // The predicate is constantly false, so the wait ends only at the due time or on a stop
        // request, and a spurious wake goes back to sleep.
        while (!stop.stop_requested()) {
            // A stop request wakes the wait at once.
            wait->wake.wait_until(lock, stop, due, [] { return false; });
            if (stop.stop_requested()) break;
            if (Clock::now() < due) continue;
            thread_.Report(tick);
            // Counted from now, not from the old due time: after a wake 45 seconds late, the next
            // tick is still a full period away and missed ones are not made up.
            due = Clock::now() + period;
        }
    });
}

// The worker reaches thread_ through this, so it has to end before the members are destroyed.
// After StopFileAgeWatch this is the second Stop on the same thread.
TCheckFileAge::~TCheckFileAge() {
    Stop();
}

void TCheckFileAge::Stop() {
    thread_.Cancel();
    thread_.Join();
}

namespace {

// The files of the open documents, watched by the file system.
class TDocumentFileWatch : public QObject {
public:
    TDocumentFileWatch() {
        connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
                [this](const QString& path) { Changed(path); });
        settle_.setSingleShot(true);
        // A program that writes a file in several steps is checked once, after the last.
        settle_.setInterval(150);
        connect(&settle_, &QTimer::timeout, this, [this] { CheckChanged(); });
        Sync();
    }

    // Applies only the differences, so a file that stays open keeps its watch undisturbed. Two
    // windows on one document give one entry in the set, and untitled documents or names without a
    // file on disk are left out.
    void Sync() {
        std::set<QString> wanted;
        for (TBasicEditorTevForm* w : EditorWindows())
            if (!w->Destroying() && !w->IsUntitled()) {
                const QString path = QString::fromStdU16String(w->DocumentName());
                if (QFileInfo(path).isFile()) wanted.insert(path);
            }
        const QStringList held = watcher_.files();
        for (const QString& path : held)
            if (!wanted.contains(path)) watcher_.removePath(path);
        for (const QString& path : wanted)
            if (!held.contains(path)) watcher_.addPath(path);
    }

    std::vector<std::u16string> Files() const {
        std::vector<std::u16string> files;
        for (const QString& path : watcher_.files()) files.push_back(path.toStdU16String());
        return files;
    }

private:
    void Changed(const QString& path) {
        changed_.insert(path);
        // Starting a running timer restarts it: changes at 0 and 100 ms give one check at 250 ms.
        settle_.start();
    }

    void CheckChanged() {
        // Emptied before the messages go out, so a change reported later starts a fresh set.
        const std::set<QString> changed = std::exchange(changed_, {});
        for (TBasicEditorTevForm* w : EditorWindows())
            if (!w->Destroying() &&
                changed.contains(QString::fromStdU16String(w->DocumentName())) &&
                CanMessageEditorWindow(w))
                uikit::PostAppMessage(w, uikit::Message(uikit::WM_TEV_CHECKFILEAGE));
        // A file replaced by a rename is a new file: the watch of the old one has ended.
        Sync();
    }

    QFileSystemWatcher watcher_;
    QTimer settle_;
    std::set<QString> changed_;
};

std::unique_ptr<TCheckFileAge>& Watcher() {
    static std::unique_ptr<TCheckFileAge> watcher;
    return watcher;
}

// The pointer does not own the object: StopFileAgeWatch deletes it, and QPointer then turns null
// by itself, which lets a later start create a new one.
QPointer<TDocumentFileWatch>& FileWatch() {
    static QPointer<TDocumentFileWatch> watch;
    return watch;
}

std::chrono::milliseconds& Period() {
    static std::chrono::milliseconds period = kFileAgePeriod;
    return period;
}

std::function<void()>& Tick() {
    static std::function<void()> tick;
    return tick;
}

// The worker is given this function instead of the stored tick, so a tick set or cleared later
// also takes effect on a watcher already running.
void RunFileAgeTick() {
    if (const std::function<void()>& tick = Tick()) tick();
}

}  // namespace

void SetFileAgeTick(std::function<void()> tick) {
    Tick() = std::move(tick);
}

void StartFileAgeWatch() {
    if (!AppSettings().FWatch) return;
    if (!Watcher()) Watcher() = std::make_unique<TCheckFileAge>(Period(), RunFileAgeTick);
    // Each half is tested by itself, so a repeated call adds only what is lacking. Without an
    // application object there is no file watch, only the timed worker.
    if (!FileWatch() && QCoreApplication::instance()) FileWatch() = new TDocumentFileWatch();
}

void StopFileAgeWatch() {
    if (Watcher()) {
        // Override cursors need a QApplication; under a plain QCoreApplication the cast gives null
        // and the cursor is left alone.
        const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        if (cursor) QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            Watcher()->Stop();
        } catch (const std::exception&) {
            // The worker is let go all the same.
        }
        Watcher().reset();
        if (cursor) QApplication::restoreOverrideCursor();
    }
    delete FileWatch().data();
}

void ApplyFileAgeWatch() {
    if (AppSettings().FWatch)
        StartFileAgeWatch();
    else
        StopFileAgeWatch();
}

bool FileAgeWatchRunning() {
    return Watcher() && Watcher()->Running();
}

void WatchDocumentFiles() {
    if (FileWatch()) FileWatch()->Sync();
}

std::vector<std::u16string> WatchedDocumentFiles() {
    return FileWatch() ? FileWatch()->Files() : std::vector<std::u16string>{};
}

void SetFileAgePeriod(std::chrono::milliseconds period) {
    Period() = period;
}

void StartOpenFile(const std::u16string& fileName) {
    if (fileName.empty()) return;
    foundation::TExecExe::Create(
        fileName, foundation::WideExtractFileDir(fileName), u"", [](foundation::TExecExe& self) {
            // The desktop's own failures are not reported; a missing file is.
            if (!foundation::FileExistsW(self.FileName()))
                foundation::MsgErrorAbort(nullptr,
                                          self.FileName() + u"\r\n" + u"ファイルが存在しません。");
        });
}

void StartOpenFolder(const std::u16string& folder, int check) {
    if (folder.empty()) return;
    // The check value is captured by copy because the callback may run after this function has
    // returned.
    foundation::TExecExe::Create(folder, u"", u"", [check](foundation::TExecExe& self) {
        if (check == 1 && !foundation::WideDirectoryExists(self.FileName()))
            foundation::MsgErrorAbort(nullptr,
                                      self.FileName() + u"\r\n" + u"フォルダが存在しません。");
    });
}

}  // namespace tev::shell
