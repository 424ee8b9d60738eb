#pragma once
// Starting other programs. A program always starts from an argument vector, never from a
// command line that a shell would interpret, so no file name or URL taken from a document can
// smuggle a command in. "open" and "explore" hand the target to the desktop (xdg-open).

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tev::platform {

// Starts argv[0] (looked up on PATH when it holds no "/") with its arguments, in
// `workingDir` when that is not empty, with standard input from /dev/null, in a session of
// its own. Returns false with `error` set when it could not be started (missing program,
// no permission, bad folder). The child is reaped in the background; the caller does not
// wait for it.
bool StartProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                  std::string* error = nullptr);

// The same, but the caller waits for the child with WaitProcess. `environment` holds
// "NAME=value" settings that the child gets in place of this process's own of those names.
bool SpawnProcess(const std::vector<std::string>& argv, const std::string& workingDir, int& pid,
                  std::string* error = nullptr, const std::vector<std::string>& environment = {});
// Waits for a child started by SpawnProcess: its exit status, 128 + the signal that ended it,
// or -1 when it cannot be waited for.
int WaitProcess(int pid);
// Whether a child started by SpawnProcess has ended, without waiting for it: true, with its
// status as WaitProcess gives it, once it has (it is then reaped); false while it runs.
bool ProcessEnded(int pid, int& status);
// Whether a process of that id runs, whoever started it; one that has ended but was not yet
// reaped does not.
bool ProcessRuns(long long pid);

// Limits of a run whose output is collected.
struct TCaptureLimits {
    // The run is stopped (its whole process group killed) after this long; zero: no limit.
    std::chrono::milliseconds Timeout{0};
    // Standard output beyond this stops the run: a converter gone wild must not fill memory.
    std::size_t MaxOutputBytes = std::size_t{64} << 20;
    // Error output beyond this is dropped; the run goes on.
    std::size_t MaxErrorBytes = std::size_t{64} << 10;
};

struct TCaptureResult {
    bool Started = false;        // false: `Error` says why it could not be started
    int ExitStatus = -1;         // as WaitProcess gives it
    bool TimedOut = false;       // stopped by the timeout
    bool TooMuchOutput = false;  // stopped by the output limit
    bool Cancelled = false;      // stopped by the caller's stop token
    std::string Output;          // standard output
    std::string ErrorOutput;     // standard error (up to its limit)
    std::string Error;

    // Ran to its end by itself and exited with 0.
    bool Succeeded() const {
        return Started && !TimedOut && !TooMuchOutput && !Cancelled && ExitStatus == 0;
    }
};

// Runs argv[0] (looked up on PATH when it holds no "/") with standard input from /dev/null
// and collects its standard output and error apart, until it ends and both are closed, the
// timeout passes, the output limit is crossed or `stop` turns; the last three kill the
// child's process group (it runs in a session of its own), so no helper it started keeps
// running. Blocks: it belongs on a worker thread.
TCaptureResult RunProcessCaptured(const std::vector<std::string>& argv,
                                  const TCaptureLimits& limits, std::stop_token stop = {});

// Opens a file, folder or URL with the desktop's handler (xdg-open) and waits until the
// handler has taken it: false when the handler could not be started or reported a failure.
// Blocks, so it belongs on a worker thread.
bool ShellOpen(const std::string& target, const std::string& workingDir,
               std::string* error = nullptr);

// True for "scheme:" text (a letter, then letters, digits, "+", "-" or ".", then ":"),
// the shape of a URL rather than a file name.
bool HasUrlScheme(std::string_view text);
// The only URLs opened from document text: http, https, ftp and mailto (any letter case).
bool IsOpenableUrl(std::string_view text);

// Splits a parameter text into arguments: blanks separate them, double quotes group blanks
// into one, and "" inside quotes stands for one quote. Nothing else is interpreted.
std::vector<std::string> SplitParameters(std::string_view parameters);

// Whether a program of our own may be started from `path`: a regular executable file under
// that very name (a symbolic link is refused), owned by this user or by root and writable
// by no one else, so that no other user can have put or changed it. False with `reason` set
// otherwise.
bool IsTrustedProgramFile(const std::string& path, std::string* reason = nullptr);

// The path of an executable file: `name` itself when it holds a "/", else the first match
// on PATH; empty when there is none.
std::string FindExecutable(const std::string& name);

// The user's terminal emulator: the desktop's default (x-terminal-emulator), else the program
// $TERMINAL names; empty when there is neither.
std::string FindTerminalEmulator();

}  // namespace tev::platform
