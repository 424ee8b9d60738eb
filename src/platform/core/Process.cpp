/*
 * Starts child programs from argument vectors and reports how they end. Spawn does the actual
 * start; SpawnProcess, StartProcess, ShellOpen and RunProcessCaptured build on it and differ in
 * who reaps the child and where its output goes. A started pid has to be reaped once, through
 * WaitProcess or a ProcessEnded call that returns true, after which its status is gone. Each child
 * leads its own session, which lets RunProcessCaptured kill the child and its helpers as one
 * group. The remaining functions are independent checks on text, paths and files that start
 * nothing themselves.
 */
#include "platform/core/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/core/SafeFile.h"
#include "platform/core/WorkerThread.h"

extern char** environ;

namespace tev::platform {
namespace {

// Owns the posix_spawn attribute and file-action objects for one call.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    // A copy would destroy the same two objects twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Only the 26 ASCII capitals change ('A' is 65, 65 + 32 = 97 is 'a'), so the result doesn't depend
// on the locale.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// stat follows symbolic links, so a link to a program counts here. The regular-file test is needed
// because folders carry execute bits too and would pass access.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A wait status as the callers see it: the exit code, or 128 + the ending signal.
int ExitStatus(int status) {
    // A child ended by SIGKILL (9) gives 137, which can't be told apart from a program that itself
    // exits with 137.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A pipe's two descriptors, closed when they go; both close on exec, so a child gets only
// what it is handed explicitly.
struct TPipe {
    int Read = -1, Write = -1;
    bool Open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        Read = fds[0];
        Write = fds[1];
        return true;
    }
    // Setting the descriptor to -1 makes a second call harmless, so the destructor can run after
    // an explicit close. RunProcessCaptured also reads -1 as "this stream is finished".
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~TPipe() {
        Close(Read);
        Close(Write);
    }
};

// This process's environment with `settings` ("NAME=value") in place of its own of those
// names; empty when there is nothing to change.
std::vector<char*> ChildEnvironment(const std::vector<std::string>& settings) {
    // The pointers are borrowed from `environ` and from `settings`, so both must stay unchanged
    // while the result is in use.
    std::vector<char*> env;
    if (settings.empty()) return env;
    // With LANG=C in the settings, an inherited LANG=ja is left out and LANGUAGE=ja stays, since
    // whole names are compared. An entry without "=" counts as all name.
    const auto name = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& s : settings) replaced = replaced || name(*e) == name(s);
        if (!replaced) env.push_back(*e);
    }
    for (const std::string& s : settings) env.push_back(const_cast<char*>(s.c_str()));
    // The closing null also makes any real result non-empty, which is how Spawn tells it from "use
    // `environ` unchanged".
    env.push_back(nullptr);
    return env;
}

// Starts a child; `outFd` and `errFd` (when not -1) become its standard output and error.
bool Spawn(const std::vector<std::string>& argv, const std::string& workingDir, int outFd,
           int errFd, int& pid, std::string* error,
           const std::vector<std::string>& environment = {}) {
    // A failed start leaves -1 behind, which WaitProcess and ProcessEnded turn away without
    // waiting.
    pid = -1;
    if (argv.empty() || argv[0].empty()) {
        if (error) *error = "no program given";
        return false;
    }
    if (!workingDir.empty()) {
        // Checked up front so that the message can name the folder; a failing chdir in the child
        // would come back only as an error number.
        struct stat st {};
        if (::stat(workingDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (error) *error = "working folder not found: " + workingDir;
            return false;
        }
    }
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The file actions run in the order they are added. The duplicates onto 1 and 2 must come
    // before the closing of everything from 3 up, which would otherwise close the pipe ends first.
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&setup.actions, outFd, STDOUT_FILENO);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&setup.actions, errFd, STDERR_FILENO);
    // The editor's own descriptors (locked files, sockets) stay with the editor.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (!workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, workingDir.c_str());

    // Blocked and ignored signals are inherited across exec. The empty mask and the default
    // actions keep this process's own signal setup from leaking into the child.
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    // The editor's own writes fail past the file-size limit; another program ends as it would.
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&setup.attr, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    // The new session makes the child's pid its process group id as well; the kill(-pid) calls in
    // RunProcessCaptured depend on that.
    posix_spawnattr_setflags(&setup.attr,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to the strings in `argv`, which outlive the call; the cast only satisfies
    // the parameter type.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    std::vector<char*> env = ChildEnvironment(environment);
    pid_t child = -1;
    const int rc = posix_spawnp(&child, argv[0].c_str(), &setup.actions, &setup.attr, args.data(),
                                env.empty() ? environ : env.data());
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        if (error) *error = "「" + argv[0] + "」を起動できません。" + SystemErrorText(rc);
        return false;
    }
    pid = child;
    return true;
}

}  // namespace

bool SpawnProcess(const std::vector<std::string>& argv, const std::string& workingDir, int& pid,
                  std::string* error, const std::vector<std::string>& environment) {
    // With -1 for both descriptors the child shares this process's standard output and error.
    return Spawn(argv, workingDir, -1, -1, pid, error, environment);
}

TCaptureResult RunProcessCaptured(const std::vector<std::string>& argv,
                                  const TCaptureLimits& limits, std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    TCaptureResult r;
    TPipe out, err;
    if (!out.Open() || !err.Open()) {
        r.Error = "プログラムとのパイプを作成できません。" + SystemErrorText(errno);
        return r;
    }
    int pid = -1;
    if (!Spawn(argv, "", out.Write, err.Write, pid, &r.Error)) return r;
    r.Started = true;
    // Only the child writes now: its end of file comes when it (and what it started) closes.
    TPipe::Close(out.Write);
    TPipe::Close(err.Write);

    const bool timed = limits.Timeout.count() > 0;
    const Clock::time_point deadline = timed ? Clock::now() + limits.Timeout : Clock::time_point{};
    bool killed = false;
    // Each call comes before the child has been reaped, so the pid can't yet belong to another
    // process. Keep it that way when changing the loops below.
    auto killGroup = [&] {
        if (!killed) ::kill(-pid, SIGKILL);
        killed = true;
    };
    // Whether the run must stop now (cancelled or out of time); kills it when so. Otherwise
    // how long the next wait may take.
    auto mustStop = [&](int& waitMs) {
        // The stop token can't wake poll, so no wait is longer than 100 ms. With 250 ms left the
        // wait is 100, with 30 ms left it is 30.
        waitMs = 100;
        if (stop.stop_requested()) r.Cancelled = true;
        if (timed && !r.Cancelled) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The cast drops fractions, so less than a whole millisecond left already counts as
            // timed out. A cancelled run skips this test and is never marked as timed out too.
            if (left.count() <= 0) r.TimedOut = true;
            waitMs = static_cast<int>(std::min<long long>(waitMs, left.count()));
        }
        if (r.Cancelled || r.TimedOut) killGroup();
        return killed;
    };

    char buffer[16384];
    int waitMs = 0;
    while ((out.Read >= 0 || err.Read >= 0) && !mustStop(waitMs)) {
        // poll ignores negative descriptors, so a finished stream can keep its slot while the
        // other one is still read.
        pollfd fds[2] = {{out.Read, POLLIN, 0}, {err.Read, POLLIN, 0}};
        const int n = ::poll(fds, 2, waitMs);
        if (n < 0 && errno != EINTR) {
            r.Error = "プログラムの出力を待てません。" + SystemErrorText(errno);
            killGroup();
        }
        // After a timeout or an interrupted wait (n <= 0) there is nothing to read. The test of
        // `killed` keeps the second stream from being read once the first has crossed its limit.
        for (int i = 0; i < 2 && n > 0 && !killed; ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up without data shows up as a
            // read of 0 bytes, which closes the stream below.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            int& fd = i == 0 ? out.Read : err.Read;
            // One read per reported event: the pipes are blocking, so a second read could hang
            // past the timeout.
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {
                TPipe::Close(fd);
                continue;
            }
            const auto size = static_cast<std::size_t>(got);
            if (i == 1) {
                // ErrorOutput never grows past its limit, so this can't wrap. With a limit of
                // 65536 and 60000 bytes held, a read of 16384 adds 5536. Later data is still read
                // and dropped, or the child would block on a full pipe.
                const std::size_t room = limits.MaxErrorBytes - r.ErrorOutput.size();
                r.ErrorOutput.append(buffer, std::min(size, room));
            } else if (r.Output.size() + size > limits.MaxOutputBytes) {
                // The block that would cross the limit is not added, so Output stays within it;
                // output of exactly the limit is accepted.
                r.TooMuchOutput = true;
                killGroup();
            } else {
                r.Output.append(buffer, size);
            }
        }
    }
    // A child that closed its output may still run: the limits hold until it ends.
    int status = -1;
    // ProcessEnded reaps the child and fills in `status`, so WaitProcess is needed only on the
    // killed path. The pause of at most 10 ms keeps this from spinning.
    while (!killed && !ProcessEnded(pid, status))
        if (!mustStop(waitMs)) ::poll(nullptr, 0, std::min(waitMs, 10));
    if (killed) {
        status = WaitProcess(pid);
        // A helper the child left behind must not outlive a run that was stopped.
        ::kill(-pid, SIGKILL);
    }
    r.ExitStatus = status;
    return r;
}

int WaitProcess(int pid) {
    // waitpid takes 0 and negative values as "any child" or a whole group and could reap a child
    // that someone else waits for.
    if (pid <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r == pid ? ExitStatus(status) : -1;
}

bool ProcessRuns(long long pid) {
    // kill would take 0 or a negative number as a process group.
    if (pid <= 0) return false;
    // The state follows the command name, which is in parentheses and may hold blanks.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // Without a readable stat line, signal 0 asks whether the process exists and sends nothing.
    if (!std::getline(stat, line)) return ::kill(static_cast<pid_t>(pid), 0) == 0;
    // The name may itself hold ")", so the last one counts: in "42 (a) b) S 1" the state "S"
    // stands two characters after it. A line too short to hold a state counts as running.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return true;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

bool ProcessEnded(int pid, int& status) {
    status = -1;
    if (pid <= 0) return true;
    int raw = 0;
    pid_t r;
    do {
        // With WNOHANG a result of 0 means the child is still running. Once this has returned the
        // pid the child is reaped, and asking again gives -1 as the status.
        r = ::waitpid(pid, &raw, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    // Not our child (any more): nothing runs that this process could wait for.
    if (r == pid) status = ExitStatus(raw);
    return true;
}

bool StartProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                  std::string* error) {
    int pid = -1;
    if (!SpawnProcess(argv, workingDir, pid, error)) return false;
    // Reaped in the background so that no zombie stays behind; nobody waits for the result.
    TWorkerThread::StartDetached([pid] { WaitProcess(pid); });
    return true;
}

bool ShellOpen(const std::string& target, const std::string& workingDir, std::string* error) {
    if (target.empty()) {
        if (error) *error = "nothing to open";
        return false;
    }
    // xdg-open takes a leading "-" for an option.
    const std::string arg = target[0] == '-' ? std::string("./").append(target) : target;
    int pid = -1;
    if (!SpawnProcess({"xdg-open", arg}, workingDir, pid, error)) return false;
    const int status = WaitProcess(pid);
    // Besides a non-zero exit this catches an ending signal (128 and up) and -1, when the wait
    // itself failed.
    if (status != 0) {
        if (error) *error = "xdg-open failed (" + std::to_string(status) + "): " + target;
        return false;
    }
    return true;
}

bool HasUrlScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char may hold
        // for non-ASCII bytes. "a/b:c" fails at the slash, "readme" for lack of a colon, while
        // "C:" passes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':') return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

bool IsOpenableUrl(std::string_view text) {
    // Only the text is folded, so prefixes must be given in lower case. The colon belongs to them:
    // "httpx:" matches none.
    auto startsWith = [&](std::string_view prefix) {
        if (text.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (LowerAscii(text[i]) != prefix[i]) return false;
        return true;
    };
    return startsWith("http:") || startsWith("https:") || startsWith("ftp:") ||
           startsWith("mailto:");
}

// The text a "b c" "d""e" gives three arguments: a, b c and d"e. A quote may also open inside a
// word, and one that is never closed runs to the end of the text.
std::vector<std::string> SplitParameters(std::string_view parameters) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = parameters.size();
    auto blank = [&](std::size_t k) { return parameters[k] == ' ' || parameters[k] == '\t'; };
    while (i < n) {
        while (i < n && blank(i)) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        for (; i < n && (quoted || !blank(i)); ++i) {
            if (parameters[i] != '"') {
                arg += parameters[i];
            } else if (quoted && i + 1 < n && parameters[i + 1] == '"') {
                arg += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        }
        // Added even when empty, so that "" on its own passes an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

bool IsTrustedProgramFile(const std::string& path, std::string* reason) {
    const auto refuse = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and the next test could never hold.
    if (lstat(path.c_str(), &st) != 0) return refuse("it does not exist");
    if (S_ISLNK(st.st_mode)) return refuse("it is a symbolic link");
    if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file");
    if (st.st_uid != geteuid() && st.st_uid != 0) return refuse("it belongs to another user");
    // Mode 0755 passes here, 0775 and 0757 do not.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refuse("others may change it");
    if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0 || access(path.c_str(), X_OK) != 0)
        return refuse("it is not executable");
    return true;
}

std::string FindExecutable(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        // PATH "/a::/b" tries /a, the current folder and /b in turn. The loop ends on a missing
        // colon rather than on empty text, so a trailing colon still gives its empty last entry.
        const std::size_t colon = dirs.find(':');
        // An empty PATH entry means the current folder.
        const std::string_view dir = dirs.substr(0, colon);
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate.append("/").append(name);
        if (IsExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

std::string FindTerminalEmulator() {
    std::string found = FindExecutable("x-terminal-emulator");
    if (!found.empty()) return found;
    const char* terminal = std::getenv("TERMINAL");
    // $TERMINAL is looked up as one name or path and is not split into arguments.
    return terminal && *terminal ? FindExecutable(terminal) : std::string();
}

}  // namespace tev::platform
