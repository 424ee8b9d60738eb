// The unsaved text that a logout or a kill kept aside, as the user meets it at the next start
// of the editor on an X server that openbox manages: the start says where the text went and
// offers to open it, once; a start that only hands its file to the running editor says
// nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/ProgramOnX.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/ScopedEnv.h"
#include "common/Screenshot.h"
#include "platform/core/UserOnlyFiles.h"

using namespace std::chrono_literals;
using tev::test::ActiveWindow;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::WindowName;
using tev::test::WindowsOf;
using tev::test::Within;
using tev::test::Xdo;

namespace {

const std::string kKeptTextTitle = "保存されていなかった文章";

class KeptTextProgram : public tev::test::TProgramOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty()) GTEST_SKIP() << missing;
        if (CommandOutput("sh -c 'command -v xclip'").empty()) GTEST_SKIP() << "needs xclip";
        box_.CopyProgram("TevEditor2", "TevEditor2");
        std::filesystem::create_directories(box_ / "tmp");
    }

    std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> argv{box_.Bin() + "TevEditor2"};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<RunningProgram>(
            argv, "", box_ / ("editor-" + std::to_string(++started_) + ".err"));
    }
    // The program's windows once there are `count` of them; empty when they do not come.
    static std::vector<std::string> WindowsWhen(const RunningProgram& program, std::size_t count) {
        std::vector<std::string> windows;
        Within(30s, [&] { return (windows = WindowsOf(program.Pid())).size() == count; });
        return windows.size() == count ? windows : std::vector<std::string>{};
    }
    // Keys typed into the window, once its caption says the document changed.
    static bool TypeInto(const std::string& window, const std::string& text) {
        Xdo("windowactivate --sync " + window);
        if (!Within(5s, [&] { return ActiveWindow() == window; })) return false;
        Xdo("type --delay 50 '" + text + "'");
        return Within(10s, [&] { return WindowName(window).find("(更新)") != std::string::npos; });
    }
    // The question's window, once it is on the screen; empty when none comes within `limit`.
    static std::string Question(const RunningProgram& program, std::chrono::milliseconds limit) {
        std::string question;
        Within(limit, [&] {
            for (const std::string& w : WindowsOf(program.Pid()))
                if (WindowName(w) == kKeptTextTitle) question = w;
            return !question.empty();
        });
        return question;
    }
    // The program's window whose caption holds `name`; empty when none comes within `limit`.
    static std::string Showing(const RunningProgram& program, const std::string& name,
                               std::chrono::milliseconds limit) {
        std::string shower;
        Within(limit, [&] {
            for (const std::string& w : WindowsOf(program.Pid()))
                if (WindowName(w).find(name) != std::string::npos) shower = w;
            return !shower.empty();
        });
        return shower;
    }
    // What the active window copies with `keys` (Ctrl+C in a box, select all and copy in an
    // editor window).
    static std::string Copied(const std::string& keys) {
        std::system("xclip -selection clipboard -i < /dev/null > /dev/null 2>&1");
        std::string text;
        Within(5s, [&] {
            Xdo("key --delay 100 " + keys);
            return !(text = CommandOutput("xclip -selection clipboard -o")).empty();
        });
        return text;
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(kept_))
            if (entry.path().filename() != tev::platform::kUntoldRecordName)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
    // The folders of last resort lie in the sandbox too.
    tev::test::ScopedEnv tmp_{"TMPDIR", (box_ / "tmp").c_str()};
    const std::string kept_ = box_ / "data/KestoSoft/TevEditor/Unsaved";
    int started_ = 0;
};

// Two windows with text typed into them, then a logout (SIGTERM): the next start asks about
// the two files, naming their folder and each of them; はい (Return) opens them with the
// text as it was typed, いいえ (Esc) leaves them where they are. Either way the start after
// that asks nothing, and a start that hands its file over while the question waits says
// nothing itself.
TEST_F(KeptTextProgram, TheNextStartOffersTheTextKeptAtALogoutOnce) {
    const std::string handed = box_ / "handed.txt";
    TempFolder::Write(handed, "handed over\r\n");
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "はい" : "いいえ");
        std::filesystem::remove_all(kept_);
        auto ended = Start();
        const std::vector<std::string> first = WindowsWhen(*ended, 1);
        ASSERT_EQ(first.size(), 1u) << ended->Errors();
        ASSERT_TRUE(TypeInto(first.front(), "first text"));
        ASSERT_EQ(Start()->Wait(), 0) << "a second window, from a later start";
        std::vector<std::string> both = WindowsWhen(*ended, 2);
        ASSERT_EQ(both.size(), 2u);
        const std::string second = both.front() == first.front() ? both.back() : both.front();
        ASSERT_TRUE(TypeInto(second, "second text"));
        ended->Kill(SIGTERM);
        ASSERT_TRUE(ended->EndsWithin(10s)) << ended->Errors();
        EXPECT_EQ(ended->Wait(), 0) << ended->Errors();
        const std::vector<std::string> kept = Kept();
        ASSERT_EQ(kept.size(), 2u) << ended->Errors();
        const std::vector<std::string> bytes{TempFolder::Read(kept[0]), TempFolder::Read(kept[1])};
        std::vector<std::string> texts = bytes;
        std::sort(texts.begin(), texts.end());
        ASSERT_EQ(texts, (std::vector<std::string>{"first text", "second text"}));

        auto next = Start();
        const std::string question = Question(*next, 30s);
        ASSERT_FALSE(question.empty()) << next->Errors();
        Xdo("windowactivate --sync " + question);
        std::this_thread::sleep_for(300ms);  // the box has painted
        if (open) tev::test::SaveScreenScreenshot("kept-text-question");
        const std::string text = Copied("ctrl+c");
        EXPECT_NE(text.find("保存されていない文章がありました。"), std::string::npos) << text;
        EXPECT_NE(text.find(kept_), std::string::npos) << text;
        for (const std::string& file : kept)
            EXPECT_NE(text.find(std::filesystem::path(file).filename().string()), std::string::npos)
                << text;
        EXPECT_NE(text.find("開きますか"), std::string::npos) << text;

        // A start meanwhile hands its file to the running editor and ends without a word.
        auto handing = Start({handed});
        EXPECT_TRUE(handing->EndsWithin(30s));
        EXPECT_EQ(handing->Wait(), 0) << handing->Errors();
        EXPECT_EQ(handing->Errors(), "");

        Xdo("windowactivate --sync " + Question(*next, 10s));
        Xdo(open ? "key Return" : "key Escape");
        ASSERT_TRUE(Within(10s, [&] { return Question(*next, 0ms).empty(); }));
        EXPECT_FALSE(Showing(*next, "handed.txt", 30s).empty()) << next->Errors();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::string name = std::filesystem::path(kept[i]).filename();
            const std::string window = Showing(*next, name, open ? 30s : 1s);
            EXPECT_EQ(!window.empty(), open) << name;
            if (window.empty()) continue;
            Xdo("windowactivate --sync " + window);
            ASSERT_TRUE(Within(5s, [&] { return ActiveWindow() == window; }));
            EXPECT_EQ(Copied("ctrl+a ctrl+c"), bytes[i]) << name;
        }
        next->Kill(SIGTERM);
        ASSERT_TRUE(next->EndsWithin(10s)) << next->Errors();
        EXPECT_EQ(next->Wait(), 0) << next->Errors();

        auto after = Start();
        ASSERT_EQ(WindowsWhen(*after, 1).size(), 1u) << after->Errors();
        EXPECT_TRUE(Question(*after, 3s).empty()) << "asked once";
        after->Kill(SIGTERM);
        EXPECT_TRUE(after->EndsWithin(10s)) << after->Errors();
        ASSERT_EQ(Kept(), kept) << "the files stay, and nothing more was kept";
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(TempFolder::Read(kept[i]), bytes[i]);
    }
}

// Kept files whose names hold a line break or a tab: the question, as its Ctrl+C copies it,
// shows each name on a line of its own, the control character by its name. Such names
// once broke the question's lines.
TEST_F(KeptTextProgram, NamesHoldingLineBreaksAreEachShownOnOneLine) {
    const struct {
        std::string stem;
        std::string shown;
    } cases[] = {
        {"first\nline", "    first<LF>line.txt\n"},
        {"cr\r\nlf", "    cr<CR><LF>lf.txt\n"},
        {"tab\there", "    tab<TAB>here.txt\n"},
    };
    for (const auto& c : cases)
        ASSERT_FALSE(tev::platform::KeepUserOnlyFile({kept_}, c.stem, ".txt", "text").path.empty());
    auto next = Start();
    const std::string question = Question(*next, 30s);
    ASSERT_FALSE(question.empty()) << next->Errors();
    Xdo("windowactivate --sync " + question);
    std::this_thread::sleep_for(300ms);  // the box has painted
    tev::test::SaveScreenScreenshot("kept-text-question-control-names");
    const std::string text = Copied("ctrl+c");
    for (const auto& c : cases) EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + kept_ + "\n"), std::string::npos) << text;
    Xdo("windowactivate --sync " + question);
    Xdo("key Escape");
    ASSERT_TRUE(Within(10s, [&] { return Question(*next, 0ms).empty(); }));
    next->Kill(SIGTERM);
    ASSERT_TRUE(next->EndsWithin(10s)) << next->Errors();
    EXPECT_EQ(next->Wait(), 0) << next->Errors();
    EXPECT_EQ(Kept().size(), std::size(cases)) << "the files stay";
}

// Thirty files left by ends from outside: the question names the folder and the first ten and
// says how many there are, and はい opens the newest twenty, a few at a time, the oldest ten
// staying in the folder. The program answers meanwhile: a SIGTERM as the first of them shows
// ends it at once, and every file stays as it was.
TEST_F(KeptTextProgram, ManyKeptFilesOpenTheNewestAFewAtATimeWhileTheProgramAnswers) {
    constexpr int kFiles = 30, kOpened = 20;
    const auto Name = [](int i) {
        char name[16];
        std::snprintf(name, sizeof name, "kept-%02d", i);
        return std::string(name);
    };
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "SIGTERM while they open" : "all open");
        std::filesystem::remove_all(kept_);
        const auto base = std::filesystem::file_time_type::clock::now() - 1h;
        for (int i = 1; i <= kFiles; ++i) {
            const std::string path =
                tev::platform::KeepUserOnlyFile({kept_}, Name(i), ".txt", Name(i)).path;
            ASSERT_FALSE(path.empty());
            std::filesystem::last_write_time(path, base + std::chrono::seconds(i));
        }
        const std::vector<std::string> kept = Kept();

        auto next = Start();
        const std::string question = Question(*next, 30s);
        ASSERT_FALSE(question.empty()) << next->Errors();
        Xdo("windowactivate --sync " + question);
        const std::string text = Copied("ctrl+c");
        for (const std::string& part :
             {kept_, Name(1) + ".txt", Name(10) + ".txt", std::string("ほか20個のファイル"),
              std::string("全部で30個あります。このうち新しい20個を開きますか")})
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
        EXPECT_EQ(text.find(Name(11)), std::string::npos) << text;
        Xdo("windowactivate --sync " + question);
        Xdo("key Return");

        if (ended) {
            ASSERT_FALSE(Showing(*next, Name(kFiles - kOpened + 1) + ".txt", 30s).empty())
                << next->Errors();
            next->Kill(SIGTERM);
            EXPECT_TRUE(next->EndsWithin(3s)) << next->Errors();
        } else {
            // The captions of the program's windows, once every one of the newest shows.
            std::set<std::string> shown;
            const bool all = Within(60s, [&] {
                shown.clear();
                for (const std::string& w : WindowsOf(next->Pid())) shown.insert(WindowName(w));
                int newest = 0;
                for (int i = kFiles - kOpened + 1; i <= kFiles; ++i)
                    newest += std::any_of(shown.begin(), shown.end(), [&](const std::string& c) {
                        return c.find(Name(i) + ".txt") != std::string::npos;
                    });
                return newest == kOpened;
            });
            EXPECT_TRUE(all) << next->Errors();
            for (const std::string& caption : shown)
                for (int i = 1; i <= kFiles - kOpened; ++i)
                    EXPECT_EQ(caption.find(Name(i) + ".txt"), std::string::npos) << caption;
            next->Kill(SIGTERM);
            ASSERT_TRUE(next->EndsWithin(10s)) << next->Errors();
        }
        EXPECT_EQ(next->Wait(), 0) << next->Errors();
        ASSERT_EQ(Kept(), kept) << "the files stay, and nothing more was kept";
        for (int i = 1; i <= kFiles; ++i) EXPECT_EQ(TempFolder::Read(kept[i - 1]), Name(i));
    }
}

}  // namespace

namespace {

// An X server of the test's own with openbox on it, which the test can end under a program.
class TOwnDisplay {
public:
    explicit TOwnDisplay(const ProgramSandbox& box) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        server_ = std::make_unique<RunningProgram>(
            std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp", "-noreset"},
            "", box / "xvfb.err", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        for (char c = 0; poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n';)
            number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        const tev::test::ScopedEnv on("DISPLAY", name_.c_str());
        manager_ = std::make_unique<RunningProgram>(std::vector<std::string>{"/usr/bin/openbox"},
                                                    "", box / "openbox.err");
        // It manages the screen once it names its check window on the root.
        if (!Within(10s, [] {
                return CommandOutput("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                       std::string::npos;
            }))
            name_.clear();
    }
    ~TOwnDisplay() { End(); }
    TOwnDisplay(const TOwnDisplay&) = delete;
    TOwnDisplay& operator=(const TOwnDisplay&) = delete;

    // ":N", or empty when the server or its window manager did not start.
    const std::string& Name() const { return name_; }
    // The server goes at once, as a crashed desktop's does.
    void End() {
        for (std::unique_ptr<RunningProgram>* p : {&server_, &manager_})
            if (*p) {
                (*p)->Kill(SIGKILL);
                (*p)->Wait();
                p->reset();
            }
    }

private:
    std::unique_ptr<RunningProgram> server_, manager_;
    std::string name_;
};

}  // namespace

// Text typed into a window, then the program ended from outside: by a logout's SIGTERM, or
// by its X server going away (a crashed desktop, a dropped remote display). Either way the
// text is kept in the same folder, the standard error says where, and the next start asks
// about it; the display's end ends the program with a non-zero status. The display's end
// once ended the program at once, keeping nothing.
TEST_F(KeptTextProgram, TextIsKeptWhenTheDisplayGoesAsAtALogout) {
    for (const bool displayGoes : {false, true}) {
        SCOPED_TRACE(displayGoes ? "the display goes" : "a logout");
        std::filesystem::remove_all(kept_);
        std::unique_ptr<RunningProgram> ended;
        {
            TOwnDisplay display(box_);
            ASSERT_FALSE(display.Name().empty()) << "an X server of the test's own";
            const tev::test::ScopedEnv on("DISPLAY", display.Name().c_str());
            ended = Start();
            const std::vector<std::string> windows = WindowsWhen(*ended, 1);
            ASSERT_EQ(windows.size(), 1u) << ended->Errors();
            ASSERT_TRUE(TypeInto(windows.front(), "typed before the end"));
            if (displayGoes)
                display.End();
            else
                ended->Kill(SIGTERM);
            ASSERT_TRUE(ended->EndsWithin(20s)) << ended->Errors();
        }
        const int status = ended->Wait();
        if (displayGoes)
            EXPECT_NE(status, 0) << ended->Errors();
        else
            EXPECT_EQ(status, 0) << ended->Errors();
        const std::vector<std::string> kept = Kept();
        ASSERT_EQ(kept.size(), 1u) << ended->Errors();
        EXPECT_EQ(TempFolder::Read(kept.front()), "typed before the end");
        EXPECT_NE(ended->Errors().find("was kept in \"" + kept.front() + "\""), std::string::npos)
            << ended->Errors();

        auto next = Start();
        const std::string question = Question(*next, 30s);
        EXPECT_FALSE(question.empty()) << next->Errors();
        next->Kill(SIGTERM);
        ASSERT_TRUE(next->EndsWithin(10s)) << next->Errors();
    }
}
