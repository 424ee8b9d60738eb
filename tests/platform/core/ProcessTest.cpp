/*
 * Checks how command lines are split, URLs recognised, children started, watched and captured, and
 * program files judged by type, owner and mode. The process tests run real programs such as sh,
 * touch and yes. Files in a temporary folder tell a child when to go on or show afterwards what it
 * did, and polling loops have an upper bound, so a failure ends the test instead of hanging it.
 */
#include "platform/core/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::TempFolder;

namespace {

// Puts a folder in front of PATH for one test.
class PathPrefix {
public:
    // The old value is copied before setenv, since changing the variable may invalidate the
    // pointer getenv returned. The folder goes first, so its programs hide those of the same name
    // further along.
    explicit PathPrefix(const std::string& dir) {
        const char* old = std::getenv("PATH");
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv("PATH", (dir + ":" + old_).c_str(), 1);
    }
    ~PathPrefix() {
        if (had_)
            setenv("PATH", old_.c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    // Tells an unset PATH from an empty one; old_ is empty in both cases.
    bool had_ = false;
    std::string old_;
};

// The first line has the kernel run the body with /bin/sh, which needs the execute bits set here.
// An empty body still makes a valid script.
void WriteScript(const std::string& path, const std::string& body) {
    TempFolder::Write(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

}  // namespace

// Quotes group text and may begin inside a word: x"y z"w is the one argument xy zw. Within quotes
// a doubled quote gives one quote, a pair on its own gives an empty argument, and an unclosed
// quote runs to the end. A backslash is an ordinary character and does not escape the quote after
// it.
TEST(Process, SplitsParametersWithoutInterpretingThem) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"\"", {""}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"x\"y z\"w", {"xy zw"}},
        {"$(rm -rf ~) `id` ; | > *", {"$(rm", "-rf", "~)", "`id`", ";", "|", ">", "*"}},
        {"\\\"a b\\\"", {"\\a b\\"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitParameters(c.text), c.args) << c.text;
}

TEST(Process, TellsUrlsAndTheOpenableOnes) {
    struct Case {
        const char* text;
        bool scheme, openable;
    } cases[] = {
        {"http://a", true, true},         {"HTTPS://a", true, true},
        {"ftp://a", true, true},          {"MailTo:x@y", true, true},
        {"file:///etc", true, false},     {"javascript:x", true, false},
        {"/home/user/a:b", false, false}, {"dir/file.txt", false, false},
        {"c++:x", true, false},           {"1http://a", false, false},
        {"http", false, false},           {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasUrlScheme(c.text), c.scheme) << c.text;
        EXPECT_EQ(IsOpenableUrl(c.text), c.openable) << c.text;
    }
}

TEST(Process, SpawnPassesArgumentsLiterallyInTheWorkingFolder) {
    TempFolder folder;
    // A shell would split or expand this name. One entry with exactly these characters shows that
    // touch got it as a single argument and, the name being relative, ran in the given folder.
    const std::string name = "a;b $(echo x) `id` *";
    int pid = -1;
    std::string error;
    ASSERT_TRUE(SpawnProcess({"touch", name}, folder.Path(), pid, &error)) << error;
    EXPECT_EQ(WaitProcess(pid), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / name));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    ASSERT_TRUE(SpawnProcess({"false"}, "", pid));
    EXPECT_EQ(WaitProcess(pid), 1);
    // A failed start leaves -1 as the pid, and waitpid would take -1 to mean any child, so it has
    // to be turned away.
    EXPECT_EQ(WaitProcess(-1), -1);
}

TEST(Process, AChildIsSeenToEndWithoutWaitingForIt) {
    TempFolder folder;
    const std::string go = folder / "go";
    int pid = -1;
    // The argument after the script becomes $0, so the path needs no quoting inside it. The child
    // loops until that file exists and is therefore still running at the first ProcessEnded.
    ASSERT_TRUE(SpawnProcess({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; exit 3", go},
                             "", pid));
    int status = 0;
    EXPECT_FALSE(ProcessEnded(pid, status));
    TempFolder::Write(go, "");
    // Waits at most about five seconds, 500 times 10 ms. The call that returns true also reaps the
    // child and sets status, so the loop has to stop there: one more call would replace 3 with -1.
    for (int i = 0; i < 500 && !ProcessEnded(pid, status); ++i) usleep(10000);
    EXPECT_EQ(status, 3);
    // Reaped: nothing is left to wait for.
    EXPECT_TRUE(ProcessEnded(pid, status));
    EXPECT_EQ(status, -1);
}

TEST(Process, AProcessThatEndedDoesNotRunBeforeItIsReaped) {
    TempFolder folder;
    const std::string go = folder / "go";
    int pid = -1;
    ASSERT_TRUE(
        SpawnProcess({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done", go}, "", pid));
    EXPECT_TRUE(ProcessRuns(pid));
    EXPECT_TRUE(ProcessRuns(getpid()));
    TempFolder::Write(go, "");
    // Not reaped yet: the process is a zombie, which runs no more.
    for (int i = 0; i < 500 && ProcessRuns(pid); ++i) usleep(10000);
    EXPECT_FALSE(ProcessRuns(pid));
    int status = 0;
    // ProcessRuns leaves the zombie in place, so it is reaped here.
    for (int i = 0; i < 500 && !ProcessEnded(pid, status); ++i) usleep(10000);
    // To kill, pid 0 means the caller's own process group, so a plain existence probe would
    // succeed.
    EXPECT_FALSE(ProcessRuns(0));
}

TEST(Process, FailuresToStartAreReported) {
    TempFolder folder;
    TempFolder::Write(folder / "plain.txt", "not a program");
    // Starts at 0, so the -1 expected below can only come from the failed call.
    int pid = 0;
    std::string error;
    EXPECT_FALSE(SpawnProcess({"no-such-program-tev"}, "", pid, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(pid, -1);
    EXPECT_FALSE(SpawnProcess({"true"}, folder / "missing-folder", pid));
    EXPECT_FALSE(SpawnProcess({folder / "plain.txt"}, "", pid));
    EXPECT_FALSE(SpawnProcess({}, "", pid));
    EXPECT_FALSE(StartProcess({"no-such-program-tev"}, ""));
    EXPECT_TRUE(StartProcess({"true"}, folder.Path()));

    EXPECT_EQ(FindExecutable("no-such-program-tev"), "");
    EXPECT_EQ(FindExecutable(folder / "plain.txt"), "");
    EXPECT_NE(FindExecutable("true"), "");
}

TEST(Process, ShellOpenHandsTheTargetToXdgOpen) {
    TempFolder bin, work;
    // Stands in for the real xdg-open: it appends each argument as a line to args.txt in its
    // working folder and exits with 2 when the target contains "fail".
    WriteScript(bin / "xdg-open",
                "printf '%s\\n' \"$@\" >> args.txt\n"
                "case \"$1\" in *fail*) exit 2;; esac\n");
    PathPrefix path(bin.Path());
    std::string error;
    EXPECT_TRUE(ShellOpen("https://example.com/a b", work.Path(), &error)) << error;
    // Handed over as ./-name, since a leading dash would read as an option.
    EXPECT_TRUE(ShellOpen("-name", work.Path()));
    EXPECT_FALSE(ShellOpen("will fail", work.Path(), &error));
    EXPECT_NE(error.find("will fail"), std::string::npos);
    EXPECT_FALSE(ShellOpen("", work.Path()));
    // Three lines for four calls: the empty target never reached the script, which would have
    // added a blank line.
    EXPECT_EQ(TempFolder::Read(work / "args.txt"), "https://example.com/a b\n./-name\nwill fail\n");
}

TEST(Process, ACapturedRunKeepsOutputAndErrorApartWithItsExitStatus) {
    const TCaptureResult r =
        RunProcessCaptured({"sh", "-c", "printf 'out\\n'; printf 'err' >&2; cat; exit 3"}, {});
    ASSERT_TRUE(r.Started) << r.Error;
    EXPECT_EQ(r.Output, "out\n");  // standard input is empty: cat adds nothing
    EXPECT_EQ(r.ErrorOutput, "err");
    EXPECT_EQ(r.ExitStatus, 3);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_TRUE(RunProcessCaptured({"true"}, {}).Succeeded());
}

TEST(Process, ACapturedRunIsStoppedByItsLimitsAndLeavesNoHelperBehind) {
    TempFolder folder;
    const std::string mark = folder / "helper-ran";
    // The helper would write the mark after the run has been stopped, were it still alive.
    const std::string script = "(sleep 1; touch \"$0\") & sleep 30";
    TCaptureLimits timeout;
    timeout.Timeout = std::chrono::milliseconds(200);
    const auto begin = std::chrono::steady_clock::now();
    // The stop comes at 200 ms, while the helper is still in its one-second sleep. Ending only the
    // shell would leave the helper to write the mark.
    const TCaptureResult slow = RunProcessCaptured({"sh", "-c", script, mark}, timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_TRUE(slow.TimedOut);
    EXPECT_FALSE(slow.Succeeded());

    TCaptureLimits small;
    small.MaxOutputBytes = 1000;
    small.MaxErrorBytes = 10;
    // Both streams are flooded without end, so only the limits can finish this run.
    const TCaptureResult flood = RunProcessCaptured({"sh", "-c", "yes error >&2 & yes"}, small);
    EXPECT_TRUE(flood.TooMuchOutput);
    EXPECT_LE(flood.Output.size(), 1000u);
    EXPECT_LE(flood.ErrorOutput.size(), 10u);

    std::stop_source stop;
    // Requested before the run begins, so a stop that is already pending has to count too.
    stop.request_stop();
    EXPECT_TRUE(RunProcessCaptured({"sleep", "30"}, {}, stop.get_token()).Cancelled);

    // Longer than the helper's sleep, so a survivor would have written the mark by now.
    usleep(1300000);
    EXPECT_FALSE(std::filesystem::exists(mark));
}

TEST(Process, ACapturedRunOfAMissingProgramIsNotStarted) {
    const TCaptureResult r = RunProcessCaptured({"/no/such/program-tev"}, {});
    // A program that cannot be executed is told apart from one that ran and failed.
    EXPECT_FALSE(r.Started);
    EXPECT_NE(r.Error.find("/no/such/program-tev"), std::string::npos);
    EXPECT_FALSE(RunProcessCaptured({}, {}).Started);
}

TEST(Process, ACapturedRunThatClosesItsOutputIsStillTimed) {
    TCaptureLimits limits;
    limits.Timeout = std::chrono::milliseconds(200);
    const auto begin = std::chrono::steady_clock::now();
    const TCaptureResult r =
        RunProcessCaptured({"sh", "-c", "echo done; exec >&- 2>&-; sleep 30"}, limits);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_TRUE(r.TimedOut);
    EXPECT_EQ(r.Output, "done\n");
}

TEST(TrustedProgramFile, OnlyARegularExecutableOfThisUserOrRootThatNoOneElseMayChangePasses) {
    TempFolder dir;
    const std::string program = dir / "TevEditor";
    TempFolder outside;
    TempFolder::Write(outside / "elsewhere", "#!/bin/sh\n");
    // The target is itself an executable of this user with mode 0755, so the link case can fail
    // only because of the link.
    chmod((outside / "elsewhere").c_str(), 0755);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool trusted;
    } cases[] = {
        {"a program of this user", [&] { WriteScript(program, ""); }, true},
        {"missing", [] {}, false},
        {"not executable",
         [&] {
             WriteScript(program, "");
             chmod(program.c_str(), 0644);
         },
         false},
        {"writable by others",
         [&] {
             WriteScript(program, "");
             chmod(program.c_str(), 0757);
         },
         false},
        {"writable by the group",
         [&] {
             WriteScript(program, "");
             chmod(program.c_str(), 0775);
         },
         false},
        {"a symbolic link out of the folder",
         [&] { symlink((outside / "elsewhere").c_str(), program.c_str()); }, false},
        {"a folder", [&] { mkdir(program.c_str(), 0755); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the name free; for a link this removes the link and not its
        // target.
        std::filesystem::remove_all(program);
        c.setUp();
        std::string reason;
        EXPECT_EQ(IsTrustedProgramFile(program, &reason), c.trusted) << reason;
        // A reason is given exactly when the file is refused.
        EXPECT_EQ(reason.empty(), c.trusted);
    }
}

TEST(TrustedProgramFile, AProgramOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempFolder dir;
    const std::string program = dir / "TevEditor";
    WriteScript(program, "");
    // Only the owner changes; the mode stays at the 0755 that passes for a program of this user.
    ASSERT_EQ(chown(program.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(IsTrustedProgramFile(program));
    // Root's own programs are trusted.
    ASSERT_EQ(chown(program.c_str(), 0, 0), 0);
    EXPECT_TRUE(IsTrustedProgramFile(program));
}
