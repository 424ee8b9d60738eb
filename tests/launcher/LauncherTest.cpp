/*
 * Tests of the launcher that hands files to a running editor or starts one, mostly as a real
 * program in a sandbox folder and, where the waits must be short, by calling LauncherMain inside
 * the test. The far end is either StandInEditor, which takes the messages on a thread of this
 * process, or a stub program copied under the editor's name, whose log the tests read back by line
 * kind. Both rest on the instance lock "TevEditor": while it is held an editor counts as running,
 * so it has to be free before a test can expect a start.
 */
#include "launcher/Launcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "common/LocalSocket.h"
#include "common/ProgramSandbox.h"
#include "platform/core/HandOver.h"
#include "platform/core/NativeText.h"

using namespace tev::platform;
using namespace std::chrono_literals;
using tev::launcher::TLauncherContext;
using tev::test::LeaveDeadSocket;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using TTime = std::chrono::steady_clock::time_point;

namespace {

// Closes every item of a command line that travels as a list. A lone existing file, also behind
// /S=, goes bare, while a single missing file or jump item already has this behind it.
const std::string kSep = "*?\\?*";

// One message, cut down to what the tests compare. bytes is the size of the whole block with its
// padding, so it can be far larger than the text needs.
struct TReceived {
    std::uint32_t kind = 0;
    std::size_t bytes = 0;
    bool zeroPadded = false;
    std::string text;  // native bytes
    TTime when;
    std::string activation;
};

// The text is UTF-16, so its terminator starts at twice its length: "abc" ends at byte 6. The two
// terminator bytes must fit into the block, and everything from there to its end must be zero.
bool ZeroPadded(const std::string& block) {
    const std::size_t nul = 2 * DecodeHandOverBlock(block).size();
    return nul + 2 <= block.size() && block.find_first_not_of('\0', nul) == std::string::npos;
}

// Plays the running editor inside the test: holds its lock, listens, records every message
// and answers it. With `dropLockInstead` it takes a message and then ends without answering
// while keeping the connection open, as an editor that crashes half-way.
class StandInEditor {
public:
    // The lock is taken and the socket listens before the constructor returns, so a launcher
    // started afterwards finds a running editor. The lambda copies both arguments, because the
    // thread goes on after the constructor's parameters are gone.
    explicit StandInEditor(std::uint32_t answer = 1, bool dropLockInstead = false) {
        EXPECT_TRUE(lock_.TryAcquire());
        EXPECT_TRUE(server_.Listen(lock_));
        thread_ = std::thread([=, this] {
            while (!stop_) {
                // The short wait lets the loop look at stop_ about every 20 ms while no launcher
                // calls; without a limit the join in the destructor could hang.
                THandOverConnection c = server_.Accept(20ms);
                THandOverMessage m;
                if (!c || !c.Read(m, 5s)) continue;
                {
                    std::lock_guard<std::mutex> guard(mutex_);
                    // Recorded before the answer goes out: once a launcher has ended with success,
                    // its message is sure to be in the list.
                    got_.push_back({m.kind, m.block.size(), ZeroPadded(m.block),
                                    WideToNative(m.Text()), std::chrono::steady_clock::now(),
                                    m.Activation()});
                }
                if (dropLockInstead) {
                    lock_.Release();
                    // Moved into a member so that the connection outlives this pass of the loop.
                    // The launcher then gets neither an answer nor a closed socket; the free lock
                    // is what shows that the editor ended.
                    kept_ = std::move(c);
                    continue;
                }
                c.Answer(answer);
            }
        });
    }
    ~StandInEditor() {
        // The thread uses the other members, so it has to be joined here, before any of them is
        // destroyed.
        stop_ = true;
        thread_.join();
    }

    // Returns a copy made under the mutex, as the thread may be adding a message at the same
    // moment.
    std::vector<TReceived> Messages() {
        std::lock_guard<std::mutex> guard(mutex_);
        return got_;
    }

private:
    TInstanceLock lock_{"TevEditor"};
    THandOverServer server_;
    THandOverConnection kept_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::vector<TReceived> got_;
    std::thread thread_;
};

// A line of the stub's log, split at its tabs. An empty line gives no fields, and Kind then throws
// std::out_of_range.
struct TStubLine {
    std::vector<std::string> fields;
    const std::string& Kind() const { return fields.at(0); }
};

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        box_.CopyProgram("TevEditor", "TevEditor");
        // The stub stands beside the launcher under the name of the real editor, so a launcher
        // that starts an editor runs the stub.
        box_.CopyProgram("tev_stub_editor", "TevEditor2");
        std::filesystem::create_directory(box_ / "docs");
        // Made canonical because the tests compare whole paths as text: a symbolic link in the
        // temporary folder's path would make a name completed from the working directory differ
        // from docs_.
        docs_ = std::filesystem::canonical(box_ / "docs").string();
    }
    ~LauncherTest() override {
        // Ask the stand-in editor that a launcher started to end, and let it go.
        TempFolder::Write(box_.Bin() + "stub.quit", "");
        // Waits at most 500 times 10 ms, five seconds, while the sandbox still exists, since box_
        // is destroyed after this body. With no editor running the lock is free and the loop ends
        // at once.
        for (int i = 0; i < 500 && TInstanceLock::IsHeld("TevEditor"); ++i) usleep(10000);
    }

    // A file in the documents folder.
    std::string Doc(const std::string& name) {
        const std::string path = docs_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TempFolder::Write(path, "text");
        return path;
    }

    RunningProgram Launch(const std::vector<std::string>& args,
                          const std::string& workingDir = "") {
        std::vector<std::string> argv{box_.Bin() + "TevEditor"};
        argv.insert(argv.end(), args.begin(), args.end());
        // A number of its own for each start keeps launchers that run at the same time from
        // sharing one error file.
        return RunningProgram(argv, workingDir,
                              box_ / ("launcher-" + std::to_string(++launched_) + ".err"));
    }

    std::vector<TStubLine> StubLog() {
        std::vector<TStubLine> lines;
        std::istringstream in(TempFolder::Read(box_.Bin() + "stub.log"));
        for (std::string line; std::getline(in, line);) {
            TStubLine l;
            std::istringstream fields(line);
            // An empty field between two tabs is kept, but std::getline yields none for an empty
            // one at the end: "start", a tab, "5" and a final tab give two fields.
            for (std::string f; std::getline(fields, f, '\t');) l.fields.push_back(f);
            lines.push_back(l);
        }
        return lines;
    }
    std::vector<TStubLine> StubLines(const std::string& kind) {
        std::vector<TStubLine> lines;
        for (TStubLine& l : StubLog())
            if (l.Kind() == kind) lines.push_back(l);
        return lines;
    }
    static TTime StubTime(const TStubLine& line) {
        // Field 1 holds nanoseconds of the steady clock. On Linux that clock is common to all
        // processes, so the stub's times can be set against the end of a launcher measured here.
        return TTime(std::chrono::nanoseconds(std::stoll(line.fields.at(1))));
    }

    // The launcher run inside the test, with short waits.
    int LaunchHere(const std::vector<std::string>& args, std::string& errors) {
        std::ostringstream err;
        TLauncherContext c;
        c.arguments = args;
        c.programFolder = box_.Bin();
        c.currentFolder = docs_;
        // Twenty tries 5 ms apart make a wait of about 100 ms, so the tests of an editor that
        // never lets go stay quick.
        c.timing.tries = 20;
        c.timing.interval = 5ms;
        c.lingerAfterHandOver = 0ms;
        c.errors = &err;
        const int rc = tev::launcher::LauncherMain(c);
        errors = err.str();
        return rc;
    }

    ProgramSandbox box_;
    std::string docs_;
    int launched_ = 0;
};

}  // namespace

TEST_F(LauncherTest, HandsTheRunningEditorOneMessagePerStart) {
    const std::string a = Doc("a.txt");
    Doc("rel.txt");
    const std::string blanks = Doc("My Documents/a b.txt");
    const std::string result = Doc("result.tmp");
    // 300 characters in all.
    const std::string longName =
        Doc(std::string(150, 'd') + "/" + std::string(300 - docs_.size() - 152, 'f'));
    // The 152 are the 150 letters and two slashes: with a docs_ of 20 characters, 128 letters f
    // are left. Two parts are needed because one file name may not exceed 255 bytes on the usual
    // file systems; docs_ has to stay below 148 characters.
    ASSERT_EQ(longName.size(), 300u);
    const std::string jump = "/G=" + a + "->\\<-abc->\\<-x->\\<-101->\\<-12->\\<-->\\<-5";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string workingDir;
        std::string text;
        // 300 characters take 300 * 2 + 2 = 602 bytes with the terminator. The shorter texts
        // arrive in a block of 522 bytes whatever their length, even the empty one.
        std::size_t bytes;
    } cases[] = {
        {"one existing file", {a}, "", a, 522},
        {"a relative name", {"rel.txt"}, docs_, docs_ + "/rel.txt", 522},
        {"a name with blanks as three arguments",
         {docs_ + "/My", "Documents/a", "b.txt"},
         "",
         blanks,
         522},
        {"two files", {a, "rel.txt"}, docs_, a + kSep + docs_ + "/rel.txt" + kSep, 522},
        {"a switch before an existing file", {"/S=" + result}, "", "/S=" + result, 522},
        {"a missing file", {docs_ + "/missing.txt"}, "", docs_ + "/missing.txt" + kSep, 522},
        {"a jump item", {jump}, "", jump + kSep, 522},
        {"a name of 300 characters", {longName}, "", longName, 602},
        {"no argument", {}, "", "", 522},
    };

    // Has to exist before the first launch; otherwise the launchers would find no editor and start
    // the stub.
    StandInEditor editor;
    // Each start stays two seconds after its hand-over: start them all at once.
    std::vector<RunningProgram> runs;
    for (const Case& c : cases) runs.push_back(Launch(c.args, c.workingDir));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].Wait(), 0) << cases[i].what;
        EXPECT_EQ(runs[i].Errors(), "") << cases[i].what;
    }
    std::map<std::string, TReceived> byText;
    // Launchers running side by side deliver in no fixed order, so messages are found by their
    // text. That needs a different text in each case, and the count below uses the raw list, since
    // the map would hide a message sent twice.
    for (const TReceived& r : editor.Messages()) byText[r.text] = r;
    EXPECT_EQ(editor.Messages().size(), std::size(cases));
    for (const Case& c : cases) {
        const auto it = byText.find(c.text);
        ASSERT_NE(it, byText.end()) << c.what << ": nothing arrived as " << c.text;
        EXPECT_EQ(it->second.kind, COPYDATA_TEV_COMMANDLINE) << c.what;
        EXPECT_EQ(it->second.bytes, c.bytes) << c.what;
        EXPECT_TRUE(it->second.zeroPadded) << c.what;
    }
}

TEST_F(LauncherTest, StartsTheEditorSilentlyAndHandsItTheFileOnceItListens) {
    const std::string file = Doc("a.txt");
    TempFolder::Write(box_.Bin() + "stub.delay", "0 300");
    RunningProgram run = Launch({file});
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(run.Errors(), "");

    const auto starts = StubLines("start");
    ASSERT_EQ(starts.size(), 1u);
    // The time is copied from the log into the expected value, so only the kind and the arguments
    // count: /SILENT and nothing more.
    EXPECT_EQ(starts[0].fields,
              (std::vector<std::string>{"start", starts[0].fields[1], "/SILENT"}));
    const auto messages = StubLines("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].fields.at(5), file);
    // The grep tool deletes a handed-over file once the launcher has ended.
    EXPECT_GE(run.Ended() - StubTime(messages[0]), 2s);
}

// Started for the user by a program that says so (a desktop, the grep tool), the launcher
// hands that on: with its files to a running editor, and to an editor it starts as well.
TEST_F(LauncherTest, TheUserActivationGoesWithTheFilesAndToAnEditorItStarts) {
    const std::string file = Doc("a.txt");
    const std::string token = "TevGrep-7-1_TIME4242";
    // Set in the test's own environment, which the launchers started below inherit.
    const tev::test::ScopedEnv given("DESKTOP_STARTUP_ID", token.c_str());
    {
        StandInEditor editor;
        RunningProgram run = Launch({file});
        EXPECT_EQ(run.Wait(), 0) << run.Errors();
        ASSERT_EQ(editor.Messages().size(), 1u);
        EXPECT_EQ(editor.Messages()[0].text, file);
        EXPECT_EQ(editor.Messages()[0].activation, token);
    }
    RunningProgram run = Launch({file});
    EXPECT_EQ(run.Wait(), 0) << run.Errors();
    const auto activation = StubLines("activation");
    ASSERT_EQ(activation.size(), 1u);
    // In an activation line field 1 is the token, not a time as in message lines, so StubTime does
    // not fit it.
    EXPECT_EQ(activation[0].fields.at(1), token);
    const auto messages = StubLines("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].fields.at(6), token);
}

TEST_F(LauncherTest, WithoutArgumentsStartsThePlainEditorAndEndsOnceItAccepts) {
    TempFolder::Write(box_.Bin() + "stub.delay", "0 300");
    RunningProgram run = Launch({});
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(run.Errors(), "");

    const auto starts = StubLines("start");
    ASSERT_EQ(starts.size(), 1u);
    // The kind and the time alone; each argument would add a field.
    EXPECT_EQ(starts[0].fields.size(), 2u) << "started with arguments";
    EXPECT_TRUE(StubLines("message").empty());
    const auto listening = StubLines("listening");
    ASSERT_EQ(listening.size(), 1u);
    // Well short of the two seconds a launcher with arguments stays.
    EXPECT_LT(run.Ended() - StubTime(listening[0]), 1900ms);
}

TEST_F(LauncherTest, TwentyLaunchersAtOnceStartOneEditorAndEveryFileArrives) {
    // An editor slow to take its lock: launchers that did not take turns would each start one.
    TempFolder::Write(box_.Bin() + "stub.delay", "400 100");
    std::vector<std::string> files;
    std::vector<RunningProgram> runs;
    for (int i = 0; i < 20; ++i) files.push_back(Doc(std::to_string(i) + ".txt"));
    // A loop of its own, after all files are written, so that the starts follow each other closely
    // and really compete.
    for (const std::string& f : files) runs.push_back(Launch({f}));
    for (RunningProgram& r : runs) {
        EXPECT_EQ(r.Wait(), 0);
        EXPECT_EQ(r.Errors(), "");
    }
    EXPECT_EQ(StubLines("start").size(), 1u);
    EXPECT_TRUE(StubLines("second").empty());
    // A multiset leaves the order free but still shows a file that is lost or arrives twice.
    std::multiset<std::string> arrived;
    for (const TStubLine& m : StubLines("message")) arrived.insert(m.fields.at(5));
    EXPECT_EQ(arrived, std::multiset<std::string>(files.begin(), files.end()));
}

TEST_F(LauncherTest, LocksAndASocketLeftByAnEditorThatEndedDoNotBlock) {
    std::string folder;
    ASSERT_TRUE(HandOverFolder(folder));
    // The editor's lock and the one launchers take turns by. Only a lock that somebody holds
    // counts; the mere file must not pass for a running editor or launcher.
    TempFolder::Write(folder + "/TevEditor.lock", "");
    TempFolder::Write(folder + "/TevEditorA.lock", "");
    LeaveDeadSocket(folder + "/TevEditor");
    const std::string file = Doc("a.txt");

    RunningProgram run = Launch({file});
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(run.Errors(), "");
    const auto messages = StubLines("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].fields.at(5), file);
}

TEST_F(LauncherTest, AnEditorThatCannotStartOrEndsAtOnceIsReportedWithoutWaiting) {
    const std::string file = Doc("a b.txt");
    struct Case {
        const char* what;
        const char* editor;  // the script put in place of the editor; nullptr: none at all
        const char* reason;
    } cases[] = {
        {"no editor beside the launcher", nullptr, "cannot start the editor"},
        {"an editor that fails", "#!/bin/sh\nexit 3\n", "ended before it accepted files"},
    };
    for (const Case& c : cases) {
        // Done in each pass, so the first case has no editor at all and the second puts its script
        // where the stub was.
        std::filesystem::remove(box_.Bin() + "TevEditor2");
        if (c.editor) {
            TempFolder::Write(box_.Bin() + "TevEditor2", c.editor);
            // Without the execute bit the script could not be started, and the case would not
            // reach its exit with 3.
            chmod((box_.Bin() + "TevEditor2").c_str(), 0700);
        }
        const auto start = std::chrono::steady_clock::now();
        RunningProgram run = Launch({file});
        EXPECT_EQ(run.Wait(), 1) << c.what;
        EXPECT_LT(run.Ended() - start, 10s) << c.what;
        const std::string errors = run.Errors();
        // One line break means that the whole failure is told in a single line, with both file and
        // reason.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("not opened: " + file), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    }
}

TEST_F(LauncherTest, GivesUpWithinItsBoundsWhenTheEditorOrAnotherLauncherNeverLetsGo) {
    const std::string file = Doc("a.txt");
    struct Case {
        const char* what;
        const char* heldLock;
        const char* reason;
    } cases[] = {
        {"an editor that holds its lock but never listens", "TevEditor",
         "did not accept files within"},
        {"a launcher that keeps its turn", "TevEditorA", "another launcher kept its turn"},
    };
    for (const Case& c : cases) {
        // The test holds the lock itself and nobody listens. It is released at the end of each
        // pass, so the second case meets only the launchers' turn lock.
        TInstanceLock held(c.heldLock);
        ASSERT_TRUE(held.TryAcquire());
        std::string errors;
        EXPECT_EQ(LaunchHere({file}, errors), 1) << c.what;
        EXPECT_NE(errors.find("not opened: " + file), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    }
    EXPECT_TRUE(StubLog().empty()) << "an editor was started";
}

TEST_F(LauncherTest, AnEditorThatRefusesOrEndsBeforeAnsweringIsNoSuccess) {
    const std::string file = Doc("a.txt");
    struct Case {
        const char* what;
        std::uint32_t answer;
        bool dropLock;
        const char* reason;
    } cases[] = {
        {"an editor that is closing", 0, false, "did not take them"},
        {"an editor that ends half-way", 1, true, "応答する前に終了しました"},
    };
    for (const Case& c : cases) {
        StandInEditor editor(c.answer, c.dropLock);
        std::string errors;
        EXPECT_EQ(LaunchHere({file}, errors), 1) << c.what;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.what << ": " << errors;
        // Exactly one message: neither a refusal nor a missing answer makes the launcher send the
        // files again.
        EXPECT_EQ(editor.Messages().size(), 1u) << c.what;
    }
}
