#pragma once
// A program of the build started as the user starts it, on the screen of a TScreenUser (see
// ScreenUser.h), in the sandbox's home: its questions on the way up answered with their
// default, its windows settled before anything is timed, and ended by SIGTERM afterwards.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ScreenUser.h"
#include "common/ProgramSandbox.h"

namespace tev::bench {

// Whether a window is one of the program's message boxes (their captions).
inline bool IsMessageBox(const std::string& name) {
    for (const char* caption : {"確認", "警告", "情報", "エラー"})
        if (name == caption) return true;
    return false;
}

class TProgramAtScreen {
public:
    // Starts `program` (a file name in the build's program folder) with `arguments`, then
    // waits until a window whose name holds `windowPart` is active, has its file read and the
    // screen is still, answering each message box on the way with its default button; where
    // another window came to the front, the user brings that one forward.
    TProgramAtScreen(TScreenUser& user, const test::ProgramSandbox& box, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& windowPart) {
        std::vector<std::string> argv = {std::string(TEV_BIN_DIR) + "/" + program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        running_ = std::make_unique<test::RunningProgram>(argv, box / "home", box / "errors.txt");
        const auto ready = [&](const std::string& name) {
            return name.find(windowPart) != std::string::npos &&
                   name.find("読み込み中") == std::string::npos;
        };
        const std::int64_t end = NowNs() + 300'000'000'000;
        for (;;) {
            if (running_->EndsWithin(std::chrono::milliseconds(0)))
                throw std::runtime_error(program + " ended: " + running_->Errors());
            if (NowNs() > end) throw std::runtime_error(program + " did not show " + windowPart);
            const std::string active = user.NameOf(user.ActiveWindow());
            if (IsMessageBox(active)) {
                user.Settle();
                user.Key("Return");
            } else if (ready(active)) {
                if (user.Settle() && user.NameOf(user.ActiveWindow()) == active) break;
            } else {
                for (const TClientWindow& c : user.Clients())
                    if (ready(c.name)) user.Activate(c.id);
            }
            user.Settle();
        }
    }
    ~TProgramAtScreen() {
        if (!running_) return;
        running_->Kill(SIGTERM);
        if (!running_->EndsWithin(std::chrono::seconds(30))) running_->Kill(SIGKILL);
        running_->Wait();
    }
    TProgramAtScreen(const TProgramAtScreen&) = delete;
    TProgramAtScreen& operator=(const TProgramAtScreen&) = delete;

    pid_t Pid() const { return running_->Pid(); }

private:
    std::unique_ptr<test::RunningProgram> running_;
};

// With TEV_BENCH_PROFILE naming a file, perf records the program from before the timed part
// until the end of the scope (for a look at where the time goes), each timed run into a file
// of its own: the name, a dot and the run's number from 1; else nothing.
class TProfile {
public:
    explicit TProfile(pid_t pid) {
        const char* name = std::getenv("TEV_BENCH_PROFILE");
        if (!name || !*name || pid <= 0) return;
        static int runs = 0;
        const std::string file = std::string(name) + "." + std::to_string(++runs);
        recorder_ = std::make_unique<test::RunningProgram>(
            std::vector<std::string>{"/usr/bin/perf", "record", "--call-graph=dwarf,32768", "-F",
                                     "2000", "-o", file, "-p", std::to_string(pid)},
            "", "/dev/null");
        // Attached before the keys go.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~TProfile() {
        if (!recorder_) return;
        recorder_->Kill(SIGINT);
        recorder_->Wait();
    }
    TProfile(const TProfile&) = delete;
    TProfile& operator=(const TProfile&) = delete;

private:
    std::unique_ptr<test::RunningProgram> recorder_;
};

// Whether a window named `name` has come that was not among `before`.
inline bool HasNewWindow(TScreenUser& user, const std::vector<TClientWindow>& before,
                         const std::string& name) {
    for (const TClientWindow& c : NewClients(before, user.Clients()))
        if (c.name == name) return true;
    return false;
}

}  // namespace tev::bench
