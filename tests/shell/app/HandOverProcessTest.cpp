// The editor as real processes: a first start, later starts that hand their files to it, and
// a start that meets an editor which is shutting down.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "common/LocalSocket.h"
#include "common/ProgramSandbox.h"
#include "platform/core/HandOver.h"

using namespace std::chrono_literals;
using tev::platform::THandOverClient;
using tev::platform::TInstanceLock;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;

namespace {

// Runs editors as real processes in a sandbox and checks which process opens which file, and how
// each start ends. The programs share one log beside them, and the tests read it back as kind,
// process id and detail, so nearly every check comes down to comparing process ids. Start launches
// a program, WaitFor polls until the log or the lock shows the expected state, and Opened and
// PidOf pick the entries out. A test waits for Listening before it starts a second program;
// otherwise the two would race to become the editor.
struct TLogLine {
    std::string what;
    int pid = 0;
    std::string detail;
};

class HandOverProcessTest : public ::testing::Test {
protected:
    // The test editor takes the name TevEditor2, which Start runs unless told otherwise. The docs
    // path is made canonical because the tests compare it as plain text with the paths the editor
    // logs.
    HandOverProcessTest() {
        box_.CopyProgram("tev_shell_test_editor", "TevEditor2");
        std::filesystem::create_directory(box_ / "docs");
        docs_ = std::filesystem::canonical(box_ / "docs").string();
    }
    // Members go in reverse order of declaration, so this runs while the sandbox folder still
    // exists.
    ~HandOverProcessTest() override {
        // Whatever editor is still running ends now.
        for (auto& p : programs_) {
            p->Kill(SIGKILL);
            p->Wait();
        }
    }

    std::string Doc(const std::string& name) {
        TempFolder::Write(docs_ + "/" + name, "text");
        return docs_ + "/" + name;
    }
    // The reference stays good through later starts: the vector may move its pointers when it
    // grows, but not the programs they own. Each start gets an error file numbered from 1.
    RunningProgram& Start(const std::vector<std::string>& args, const std::string& dir = "",
                          const std::string& program = "TevEditor2") {
        std::vector<std::string> argv{box_.Bin() + program};
        argv.insert(argv.end(), args.begin(), args.end());
        programs_.push_back(std::make_unique<RunningProgram>(
            argv, dir, box_ / ("editor-" + std::to_string(++started_) + ".err")));
        return *programs_.back();
    }
    // Reads the whole log afresh at each call, so a condition given to WaitFor sees lines added
    // since the last poll.
    std::vector<TLogLine> Log() {
        std::vector<TLogLine> lines;
        std::istringstream in(TempFolder::Read(box_.Bin() + "editor.log"));
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            TLogLine l;
            std::string pid;
            std::getline(fields, l.what, '\t');
            std::getline(fields, pid, '\t');
            // The rest of the line, further tabs included: "message", a pid, then "text<TAB>OK"
            // gives the detail "text<TAB>OK", whose last part is the button.
            std::getline(fields, l.detail);
            l.pid = std::atoi(pid.c_str());
            lines.push_back(l);
        }
        return lines;
    }
    // The files opened, each with the process that opened it.
    std::vector<std::pair<int, std::string>> Opened() {
        std::vector<std::pair<int, std::string>> files;
        for (const TLogLine& l : Log())
            if (l.what == "open") files.emplace_back(l.pid, l.detail);
        return files;
    }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        for (auto end = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms))
            if (done()) return true;
        // One last look after the deadline, for a condition that came true during the final sleep.
        // It also means that `done` runs at least once, even with a limit of zero.
        return done();
    }
    // The running editor takes hand-overs.
    static bool Listening() {
        // Both are needed: the lock is held for a while by an editor that no longer takes files.
        // The answer depends on this process's own environment, such as DISPLAY and
        // XDG_RUNTIME_DIR at the time of the call.
        THandOverClient probe;
        return TInstanceLock::IsHeld("TevEditor") && probe.Connect("TevEditor");
    }
    // `nth` counts from 0 and drops only on lines that match, so PidOf("start", 1) is the second
    // process that logged a start. It gives 0 when there is no such line yet, which lets the tests
    // wait for one.
    int PidOf(const std::string& what, int nth = 0) {
        for (const TLogLine& l : Log())
            if (l.what == what && nth-- == 0) return l.pid;
        return 0;
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv offscreen_{"QT_QPA_PLATFORM", "offscreen"};
    std::string docs_;
    int started_ = 0;
    std::vector<std::unique_ptr<RunningProgram>> programs_;
};

}  // namespace

TEST_F(HandOverProcessTest, ALaterStartHandsItsFilesToTheFirstAndEnds) {
    const std::string a = Doc("a.txt"), b = Doc("b b.txt"), c = Doc("c.txt");
    RunningProgram& first = Start({a});
    ASSERT_TRUE(WaitFor(Listening));
    const int firstPid = PidOf("start");

    // One name relative to the start's own working folder and one behind "/H="; both must arrive
    // as full paths, though the first editor runs in another folder.
    RunningProgram& second = Start({"b b.txt", "/H=" + c}, docs_);
    EXPECT_EQ(second.Wait(), 0) << second.Errors();
    // The second start's end does not show that the first has logged the files yet, hence the
    // wait.
    ASSERT_TRUE(WaitFor([&] { return Opened().size() == 3; }));
    EXPECT_EQ(Opened(), (std::vector<std::pair<int, std::string>>{
                            {firstPid, a}, {firstPid, b}, {firstPid, c}}));
    // A start without files asks the running editor for a new window, and ends too.
    EXPECT_EQ(Start({}).Wait(), 0);
    EXPECT_EQ(Start({"/SILENT"}).Wait(), 0);
    EXPECT_EQ(Opened().size(), 3u);

    first.Kill(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Errors();
    EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));
}

TEST_F(HandOverProcessTest, AStartWhileTheFirstIsShuttingDownStillOpensItsFiles) {
    const std::string a = Doc("a.txt"), late = Doc("late.txt");
    TempFolder::Write(box_.Bin() + "editor.closedelay", "1500");
    RunningProgram& first = Start({a});
    ASSERT_TRUE(WaitFor(Listening));
    const int firstPid = PidOf("start");

    first.Kill(SIGTERM);
    // Without this wait the second start could still find the first accepting files, and the test
    // would pass through the ordinary hand-over.
    ASSERT_TRUE(WaitFor([&] { return PidOf("closing") == firstPid; }));
    // The first editor is asking its save question: it still holds the lock but refuses.
    RunningProgram& second = Start({late});
    EXPECT_EQ(first.Wait(), 0) << first.Errors();
    ASSERT_TRUE(WaitFor([&] { return Opened().size() == 2; }));
    const int secondPid = PidOf("start", 1);
    EXPECT_EQ(Opened(),
              (std::vector<std::pair<int, std::string>>{{firstPid, a}, {secondPid, late}}));
    // The later start has become the editor.
    ASSERT_TRUE(WaitFor(Listening));
    // Both editors run from the same folder and so share this setting; it is put back before the
    // second is told to end.
    TempFolder::Write(box_.Bin() + "editor.closedelay", "0");
    second.Kill(SIGTERM);
    EXPECT_EQ(second.Wait(), 0) << second.Errors();
}

TEST_F(HandOverProcessTest, ASocketInAFolderOthersMayEnterIsNeverUsed) {
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        const char* reason;  // in the box the user sees
    } cases[] = {
        {"a folder others may enter", 0755, geteuid(), "他のユーザーも入れる設定になっています"},
        {"a folder of another user", 0700, 65534, "他のユーザーが作成したものです"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, so leaving one out does not affect the other.
        if (c.owner != geteuid() && geteuid() != 0) continue;  // only root can make one
        TempFolder runtime;
        tev::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
        const std::string folder = runtime / "Kesto";
        mkdir(folder.c_str(), c.mode);
        // mkdir's mode is cut by the umask: under 077, 0755 would become 0700 and the case would
        // test nothing. chmod sets it exactly.
        chmod(folder.c_str(), c.mode);
        // Someone listens where the editor's socket would be.
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const sockaddr_un address = tev::test::LocalAddress(folder + "/TevEditor");
        ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 8), 0);
        ASSERT_EQ(chown(folder.c_str(), c.owner, static_cast<gid_t>(-1)), 0);

        const std::string file = Doc("mine.txt");
        // The log runs on through the cases, so the new file is counted from here.
        const std::size_t before = Opened().size();
        RunningProgram& editor = Start({file});
        // It runs on its own, opening its file itself, and tells the user why it cannot be
        // the one editor; nothing ever connects to the stranger's socket.
        ASSERT_TRUE(WaitFor([&] { return Opened().size() == before + 1; }));
        EXPECT_EQ(Opened().back().second, file);
        // Leaves time for a late connection to show up before accept looks for one.
        std::this_thread::sleep_for(300ms);
        EXPECT_LT(accept(listener, nullptr, nullptr), 0);
        // The box says why in Japanese, that the editor goes on alone, and its one button
        // goes on.
        std::string said;
        // The process just started is the last of `started_`, so its index is one less: in the
        // second case, with two starts, it is 1. This holds because every start in this test logs
        // a "start" line.
        for (const TLogLine& l : Log())
            if (l.what == "message" && l.pid == PidOf("start", started_ - 1)) said = l.detail;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("単独で動作します"), std::string::npos) << said;
        // The internal English wording must not reach the user's box.
        EXPECT_EQ(said.find("hand-over"), std::string::npos) << said;
        EXPECT_TRUE(said.ends_with("\tOK")) << said;
        editor.Kill(SIGKILL);
        editor.Wait();
        close(listener);
        chown(folder.c_str(), geteuid(), static_cast<gid_t>(-1));
    }
}

TEST_F(HandOverProcessTest, TheProgramItselfHandsOverToTheRunningEditor) {
    // Another name, since TevEditor2 is already the test editor here; both lie in the same sandbox
    // folder.
    box_.CopyProgram("TevEditor2", "RealEditor");
    const std::string a = Doc("a.txt");
    RunningProgram& first = Start({});
    ASSERT_TRUE(WaitFor(Listening));
    RunningProgram& real = Start({a}, "", "RealEditor");
    EXPECT_EQ(real.Wait(), 0) << real.Errors();
    ASSERT_TRUE(WaitFor([&] { return Opened().size() == 1; }));
    // The pid is the first editor's, so the file was opened there and not by the program that was
    // given it.
    EXPECT_EQ(Opened()[0], std::make_pair(PidOf("start"), a));
    first.Kill(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
}

TEST_F(HandOverProcessTest, ASilentStartThatCannotListenSaysSoEndsAndLetsALaterStartWork) {
    box_.CopyProgram("TevEditor", "TevEditor");
    std::string folder;
    ASSERT_TRUE(tev::platform::HandOverFolder(folder));
    const std::string socketName = folder + "/TevEditor";
    std::filesystem::remove(socketName);
    // A directory in that place makes binding the socket fail, while the folder itself stays
    // usable.
    ASSERT_TRUE(std::filesystem::create_directory(socketName));  // blocks the socket's name
    const std::string a = Doc("a.txt");

    const auto start = std::chrono::steady_clock::now();
    RunningProgram& launcher = Start({a}, "", "TevEditor");
    EXPECT_EQ(launcher.Wait(), 1);
    // The launcher must notice that the editor has ended rather than sit out a long wait for it.
    EXPECT_LT(launcher.Ended() - start, 10s);
    EXPECT_NE(launcher.Errors().find("ended before it accepted files"), std::string::npos)
        << launcher.Errors();
    // The editor is the launcher's child, not one of `programs_`, so its end can only be seen in
    // the log.
    ASSERT_TRUE(WaitFor([&] { return PidOf("end") != 0; }, 5s));
    EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));
    int messages = 0;
    for (const TLogLine& l : Log()) messages += l.what == "message";
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(Opened().empty());

    // With the name free again the same command works, which shows that the failed start left
    // nothing behind that blocks the next.
    std::filesystem::remove(socketName);
    RunningProgram& again = Start({a}, "", "TevEditor");
    EXPECT_EQ(again.Wait(), 0) << again.Errors();
    ASSERT_TRUE(WaitFor([&] { return Opened().size() == 1; }));
    EXPECT_EQ(Opened()[0].second, a);
}

TEST_F(HandOverProcessTest, EachDisplayOfTheUserHasItsOwnEditorAndTheLauncherFindsItsDisplays) {
    box_.CopyProgram("TevEditor", "TevEditor");
    // Unset so that DISPLAY alone tells the editors apart.
    tev::test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const std::string a = Doc("a.txt"), b = Doc("b.txt"), c = Doc("c.txt"), d = Doc("d.txt");
    std::unique_ptr<tev::test::ScopedEnv> display;
    const auto onDisplay = [&](const char* name) {
        // The old value must be put back before the new one is set. Assigning directly would build
        // the new object first, and the old one's destructor would then undo its setting.
        display.reset();
        display = std::make_unique<tev::test::ScopedEnv>("DISPLAY", name);
    };

    onDisplay(":91");
    RunningProgram& first = Start({a});
    ASSERT_TRUE(WaitFor(Listening));
    const int firstPid = PidOf("start");

    // A start on another display becomes that display's editor instead of handing over.
    onDisplay(":92");
    RunningProgram& second = Start({b});
    ASSERT_TRUE(WaitFor(Listening));
    const int secondPid = PidOf("start", 1);
    ASSERT_NE(secondPid, firstPid);
    // Started while DISPLAY is :92, so its file must go to the second editor.
    RunningProgram& launcher = Start({d}, "", "TevEditor");
    EXPECT_EQ(launcher.Wait(), 0) << launcher.Errors();

    // The same display with its screen number written out; it must lead to the editor started on
    // :91.
    onDisplay(":91.0");
    EXPECT_EQ(Start({c}).Wait(), 0);
    ASSERT_TRUE(WaitFor([&] { return Opened().size() == 4; }));
    const std::vector<std::pair<int, std::string>> expected{
        {firstPid, a}, {secondPid, b}, {secondPid, d}, {firstPid, c}};
    EXPECT_EQ(Opened(), expected);

    for (RunningProgram* editor : {&first, &second}) {
        editor->Kill(SIGTERM);
        EXPECT_EQ(editor->Wait(), 0) << editor->Errors();
    }
}

// The launcher starts the editor in a session of its own, so that it outlives the launcher;
// it must not outlive the test that caused it.
TEST(ProgramSandboxTest, AnEditorTheLauncherStartedEndsWithTheSandbox) {
    // Declared outside the block, because the process is checked after the sandbox has gone.
    std::vector<pid_t> left;
    {
        ProgramSandbox box;
        tev::test::ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
        box.CopyProgram("TevEditor", "TevEditor");
        box.CopyProgram("tev_shell_test_editor", "TevEditor2");
        const std::string doc = box / "a.txt";
        TempFolder::Write(doc, "text");
        RunningProgram launcher({box.Bin() + "TevEditor", doc}, "", box / "launcher.err");
        ASSERT_EQ(launcher.Wait(), 0) << launcher.Errors();
        // Asked after the launcher has ended, so the one process left is the editor it started.
        left = box.StartedHere();
        ASSERT_EQ(left.size(), 1u) << "the editor, started by the launcher, runs on";
    }
    EXPECT_TRUE(tev::test::sandbox_detail::ProcessGone(left[0]));
}
