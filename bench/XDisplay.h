#pragma once
// The display a window benchmark runs on, made before its first window: an X server of the
// benchmark's own (Xvfb, 1280x1024) managed by openbox, as a desktop is, when both are
// installed; else the offscreen platform. It sets DISPLAY and QT_QPA_PLATFORM for the
// process and the programs it starts, and ends the server and its window manager with itself.
// Given a folder, the server keeps its screen's picture in a file there ("Xvfb_screen0", an
// XWD image), so that a watcher can read it without asking the server. The server takes the
// first free display number, or the one TEV_BENCH_DISPLAY names (on a machine whose users
// share out the numbers).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace tev::bench {

class TXDisplay {
public:
    explicit TXDisplay(const std::string& pictureFolder = {}) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            Offscreen();
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argv = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                         "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
        if (const char* number = std::getenv("TEV_BENCH_DISPLAY"); number && *number)
            argv.insert(argv.begin() + 1, std::string(":") + number);
        if (!pictureFolder.empty()) {
            argv.push_back("-fbdir");
            argv.push_back(pictureFolder);
        }
        // The write end must stay open in the server: it is not close-on-exec there.
        server_ = Spawn(argv, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (server_ > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (server_ > 0 && !number.empty()) {
            setenv("DISPLAY", (":" + number).c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            name_ = "xcb on Xvfb :" + number;
        }
        // On a bare X server a window is never maximised and a window that waits for its
        // manager's word waits for ever: only a managed server stands for a desktop.
        if (server_ > 0 && !number.empty() && StartWindowManager()) {
            name_ += " with openbox";
        } else {
            Stop();
            Offscreen();
        }
    }
    ~TXDisplay() { Stop(); }
    TXDisplay(const TXDisplay&) = delete;
    TXDisplay& operator=(const TXDisplay&) = delete;

    const std::string& Name() const { return name_; }
    bool Real() const { return server_ > 0; }

private:
    void Offscreen() {
        unsetenv("DISPLAY");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        name_ = "offscreen (no Xvfb with openbox)";
    }

    // Starts argv quietly; `keep` is a descriptor the program keeps (-1: none).
    static pid_t Spawn(const std::vector<std::string>& argv, int keep = -1) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (keep >= 0) posix_spawn_file_actions_adddup2(&actions, keep, keep);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // openbox on the server, once it manages it (it names its check window on the root).
    bool StartWindowManager() {
        wm_ = Spawn({"openbox"});
        if (wm_ < 0) return false;
        for (int tries = 0; tries < 100; ++tries) {
            if (waitpid(wm_, nullptr, WNOHANG) == wm_) {
                wm_ = -1;
                return false;
            }
            FILE* probe = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
            char line[256] = {};
            const bool read = probe && std::fgets(line, sizeof line, probe);
            if (probe) pclose(probe);
            if (read && std::strstr(line, "window id")) return true;
            poll(nullptr, 0, 50);
        }
        End(wm_);
        return false;
    }
    static void End(pid_t& pid) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        pid = -1;
    }
    void Stop() {
        End(wm_);
        End(server_);
    }

    pid_t server_ = -1;
    pid_t wm_ = -1;
    std::string name_;
};

// The machine's load average as /proc tells it, for the benchmarks' reports.
inline std::string LoadAverage() {
    std::ifstream load("/proc/loadavg");
    std::string line;
    std::getline(load, line);
    return line;
}

}  // namespace tev::bench
