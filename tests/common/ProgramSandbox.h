#pragma once
// For tests that start the real programs: a fresh home (HOME, the XDG folders and
// TEV_REGISTRY point into a folder of the test's own while it lives), copies of the built
// programs, and a started program whose standard error is kept. Nothing started from a
// sandbox outlives it: a program the test started, and whatever that one started in turn.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/core/UserOnlyFiles.h"

extern char** environ;

namespace tev::test {

namespace sandbox_detail {

inline bool ProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // A zombie has ended; its reaping is its parent's business.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Ends `pids`: a polite SIGTERM first, then SIGKILL for what is left after `grace`.
inline void EndProcesses(const std::vector<pid_t>& pids, std::chrono::milliseconds grace) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        for (const pid_t pid : pids)
            if (!ProcessGone(pid)) ::kill(pid, signal);
        const auto end = std::chrono::steady_clock::now() + grace;
        auto allGone = [&] {
            for (const pid_t pid : pids)
                if (!ProcessGone(pid)) return false;
            return true;
        };
        while (!allGone() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (allGone()) return;
    }
}

}  // namespace sandbox_detail

class ProgramSandbox {
public:
    ProgramSandbox() {
        for (const char* sub : {"home", "config", "data", "cache", "run", "bin"})
            mkdir((dir_ / sub).c_str(), 0700);
    }
    // A program of the sandbox may have started others in sessions of their own (the
    // launcher starts the editor so), out of reach of the test's process group: they are
    // found by the sandbox folder in their environment or their program file.
    ~ProgramSandbox() { sandbox_detail::EndProcesses(StartedHere(), std::chrono::seconds(3)); }
    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    // The running processes started from this sandbox.
    std::vector<pid_t> StartedHere() const {
        const std::string folder = dir_.Path() + "/";
        std::vector<pid_t> found;
        DIR* proc = opendir("/proc");
        if (!proc) return found;
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0 || pid == getpid() || sandbox_detail::ProcessGone(pid)) continue;
            const std::string base = std::string("/proc/") + entry->d_name;
            std::error_code ec;
            const std::string exe = std::filesystem::read_symlink(base + "/exe", ec).string();
            std::ifstream in(base + "/environ", std::ios::binary);
            const std::string environment{std::istreambuf_iterator<char>(in), {}};
            if (exe.rfind(folder, 0) == 0 || environment.find("=" + folder) != std::string::npos)
                found.push_back(pid);
        }
        closedir(proc);
        return found;
    }

    std::string operator/(const std::string& name) const { return dir_ / name; }
    // Where the copied programs are, with a final "/".
    std::string Bin() const { return dir_ / "bin/"; }
    std::string Registry() const { return dir_ / "config/Kesto/registry.db"; }
    // Where the editor keeps unsaved text at an end by a signal.
    std::string Unsaved() const { return dir_ / "data/KestoSoft/TevEditor/Unsaved"; }
    // Forgets the text an earlier editor kept at its end, so that the next start does not ask
    // about it over its window (the files themselves stay).
    void ForgetKeptText() const {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(Unsaved()) / platform::kUntoldRecordName, ec);
    }

    // Copies a program of the build into the sandbox's program folder under `name`: a
    // program finds its siblings beside its own file, so a copy meets the sandbox's ones.
    void CopyProgram(const std::string& built, const std::string& name) const {
        std::filesystem::copy_file(std::string(TEV_BIN_DIR) + "/" + built, Bin() + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

private:
    TempFolder dir_;
    ScopedEnv home_{"HOME", (dir_ / "home").c_str()};
    ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").c_str()};
    ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    ScopedEnv cache_{"XDG_CACHE_HOME", (dir_ / "cache").c_str()};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", (dir_ / "run").c_str()};
    ScopedEnv registry_{"TEV_REGISTRY", Registry().c_str()};
};

// A program started with an argument vector in a folder, its standard error going to a file,
// in a process group of its own. Its end is waited for when it goes out of scope; one that
// does not end by itself then (a test that failed half-way) is ended with its group.
class RunningProgram {
public:
    // `descriptor3`, when given, is the program's descriptor 3.
    RunningProgram(const std::vector<std::string>& argv, const std::string& workingDir,
                   const std::string& errorFile, int descriptor3 = -1)
        : errorFile_(errorFile) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (descriptor3 >= 0) posix_spawn_file_actions_adddup2(&actions, descriptor3, 3);
        if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        if (posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        group_ = pid_;
    }
    ~RunningProgram() {
        if (group_ <= 0) return;
        if (!EndsWithin(std::chrono::seconds(10))) {
            for (const int signal : {SIGTERM, SIGKILL}) {
                ::kill(-group_, signal);
                if (EndsWithin(std::chrono::seconds(3))) break;
            }
        }
        Wait();
        // What it started in its own group goes with it.
        ::kill(-group_, SIGKILL);
    }
    RunningProgram(RunningProgram&& other) noexcept
        : pid_(other.pid_),
          group_(other.group_),
          status_(other.status_),
          ended_(other.ended_),
          errorFile_(std::move(other.errorFile_)) {
        other.pid_ = -1;
        other.group_ = -1;
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The exit code (128 + the signal that ended it; -1 when it never started).
    int Wait() {
        if (pid_ > 0) {
            int raw = 0;
            while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
            }
            Reaped(raw);
        }
        return status_;
    }
    std::chrono::steady_clock::time_point Ended() const { return ended_; }
    // Waits at most `limit` for the program to end; false when it still runs.
    bool EndsWithin(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int raw = 0;
            const pid_t r = waitpid(pid_, &raw, WNOHANG);
            if (r == pid_) {
                Reaped(raw);
                break;
            }
            if (r < 0 && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() >= end) return false;
            usleep(20000);
        }
        return true;
    }
    // Sends a signal while the program has not been waited for (its id cannot be reused
    // before that).
    void Kill(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    std::string Errors() const { return TempFolder::Read(errorFile_); }
    // The process id while the program has not been waited for, else -1.
    pid_t Pid() const { return pid_; }

private:
    void Reaped(int raw) {
        ended_ = std::chrono::steady_clock::now();
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    pid_t group_ = -1;
    int status_ = -1;
    std::chrono::steady_clock::time_point ended_;
    std::string errorFile_;
};

}  // namespace tev::test
