#pragma once
// A window manager on the test's X server, for the tests whose fault shows only where a
// window manager decides the frames, the focus and the stacking: the one already there, else
// Debian's openbox, started here and ended with the object. Running() is false on another
// platform than xcb, or when no window manager runs and openbox is not installed or does not
// take the server within a few seconds.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <string>

extern char** environ;

namespace tev::test {

class TWindowManager {
public:
    TWindowManager() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
        if ((running_ = Managed())) return;
        char* const args[] = {const_cast<char*>("openbox"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool started = posix_spawnp(&pid_, "openbox", &actions, nullptr, args, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started) {
            pid_ = -1;
            return;
        }
        for (int tries = 0; tries < 100 && !running_; ++tries) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            running_ = Managed();
            if (!running_) QThread::msleep(50);
        }
        // It names its check window before it has taken over the screen: a window mapped in
        // between is never managed.
        if (running_) QThread::msleep(1000);
    }
    ~TWindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    bool Running() const { return running_; }
    // Why a test that drives windows through the X server under this manager (keys, clicks
    // and activations by xdotool) cannot run here; empty when it can.
    std::string Unavailable() const {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) return "needs an X server";
        if (!running_) return "needs an X server that openbox manages";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return "needs xdotool";
        return {};
    }

private:
    // A window manager names its check window on the root window, and the check window names
    // itself: a manager that has ended leaves the root's name behind it a while.
    static bool Managed() {
        const auto checkWindow = [](const QStringList& where) {
            QProcess probe;
            probe.start(QStringLiteral("xprop"), where + QStringList{"_NET_SUPPORTING_WM_CHECK"});
            if (!probe.waitForFinished(2000)) return QString();
            const QString out = QString::fromUtf8(probe.readAllStandardOutput());
            const int at = out.indexOf(QStringLiteral("window id # "));
            return at < 0 ? QString() : out.mid(at + 12).trimmed();
        };
        const QString id = checkWindow({"-root"});
        return !id.isEmpty() && checkWindow({"-id", id}) == id;
    }

    pid_t pid_ = -1;
    bool running_ = false;
};

}  // namespace tev::test
