// Starts of one file at once, as a double-click twice in a file manager or a script makes them:
// the real editor, under openbox on an X server of the test's own, shows the file in one
// window and asks the same-file question (動作選択) once, which copies itself with Ctrl+C and
// which the user answers with a key (Return pressing the focused button);
// with the question off it only brings that window forward. Every start ends once answered.
//
// Starts of many files at once, each handing its own file to the running editor (the test's
// own windows, under openbox): once every start has been answered, each window's tab strip
// lists every window.

#include <gtest/gtest.h>
#include <signal.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/WindowManager.h"
#include "platform/core/HandOver.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/QtTestApp.h"
#include "prefs/model/Preferences.h"
#include "shell/bars/TabStrips.h"
#include "shell/window/OpenboxWindowFixture.h"

namespace {

using namespace std::chrono_literals;
using tev::test::RunningProgram;

// What xdotool prints, one line an item.
std::vector<std::string> Xdotool(const QStringList& args) {
    QProcess run;
    run.start(QStringLiteral("xdotool"), args);
    run.waitForFinished(20000);
    std::vector<std::string> lines;
    std::istringstream out(run.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> SameFileDialogs() {
    return Xdotool({"search", "--onlyvisible", "--name", QStringLiteral("動作選択")});
}

// The process has a connected local socket. A start that hands its file over has no other:
// it has reached the editor and waits for the answer.
bool HasConnectedSocket(pid_t pid) {
    std::set<std::string> inodes;
    std::error_code ec;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode;
        fields >> num >> refs >> protocol >> flags >> type >> state >> inode;
        if (state == "03" && inodes.count(inode)) return true;
    }
    return false;
}

class HandOverBurstOnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tev::testing::QtTestApp();
        manager_ = std::make_unique<tev::test::TWindowManager>();
    }
    static void TearDownTestSuite() { manager_.reset(); }
    void TearDown() override { EndAll(); }
    void SetUp() override {
        if (const std::string missing = manager_->Unavailable(); !missing.empty())
            GTEST_SKIP() << missing;
        box_.CopyProgram("TevEditor2", "TevEditor2");
        file_ = box_ / "burst.txt";
        tev::test::TempFolder::Write(file_, "日本語の一行\r\n");
    }

    RunningProgram* Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv{box_.Bin() + "TevEditor2"};
        argv.insert(argv.end(), args.begin(), args.end());
        started_.push_back(std::make_unique<RunningProgram>(
            argv, "", box_ / ("start-" + std::to_string(started_.size()) + ".err")));
        return started_.back().get();
    }
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
        return QTest::qWaitFor(done, static_cast<int>(limit.count()));
    }
    // The editor's windows on the screen, its dialogs left out.
    static std::vector<std::string> EditorWindows(pid_t editor) {
        const std::vector<std::string> dialogs = SameFileDialogs();
        std::vector<std::string> windows;
        for (const std::string& w :
             Xdotool({"search", "--onlyvisible", "--pid", QString::number(editor), "."}))
            if (std::find(dialogs.begin(), dialogs.end(), w) == dialogs.end()) windows.push_back(w);
        return windows;
    }
    // Ends whatever is still running, at once: a start left waiting would hold the test.
    void EndAll() {
        for (const auto& p : started_)
            if (!p->EndsWithin(0ms)) p->Kill(SIGKILL);
        for (const auto& p : started_) p->Wait();
        started_.clear();
    }

    tev::test::ProgramSandbox box_;
    std::string file_;
    std::vector<std::unique_ptr<RunningProgram>> started_;
    static inline std::unique_ptr<tev::test::TWindowManager> manager_;
};

TEST_F(HandOverBurstOnX, StartsOfOneFileAtOnceGiveOneWindowAndOneQuestion) {
    const struct {
        const char* name;
        bool editorRunning;  // else one of the starts becomes the editor
        int starts;
        bool question;    // FSameFileDialog
        const char* key;  // the user's answer
        const char* screenshot;
    } cases[] = {
        {"two starts", true, 2, true, "alt+n", nullptr},
        {"two starts, answered by Return on the focused button", true, 2, true, "Return", nullptr},
        {"ten starts", true, 10, true, "alt+l", "handover-burst-decision"},
        {"a hundred starts", true, 100, true, "Escape", nullptr},
        {"a hundred starts without the question", true, 100, false, nullptr, nullptr},
        {"ten starts, one of them the editor", false, 10, true, "alt+n", nullptr},
        {"ten starts, one of them the editor, without the question", false, 10, false, nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            tev::platform::TRegistryStore settings(box_.Registry());
            const std::string main = std::string(tev::prefs::kSettingsKey) + "\\MAIN";
            settings.WriteString(main, "UserDefFlgEx", "1");
            settings.WriteString(main, "FSameFileDialog", c.question ? "1" : "0");
        }
        RunningProgram* editor = nullptr;
        if (c.editorRunning) {
            editor = Start({});
            ASSERT_TRUE(WaitFor([&] { return EditorWindows(editor->Pid()).size() == 1; }))
                << editor->Errors();
        }
        const std::size_t first = started_.size();
        for (int i = 0; i < c.starts; ++i) Start({file_});
        const auto arrived = [&] {
            for (std::size_t i = first; i < started_.size(); ++i)
                if (!started_[i]->EndsWithin(0ms) && !HasConnectedSocket(started_[i]->Pid()))
                    return false;
            return true;
        };
        std::set<std::string> dialogsSeen;
        const auto lookForDialogs = [&] {
            for (const std::string& d : SameFileDialogs()) dialogsSeen.insert(d);
        };
        if (c.question) {
            // The question is asked, and every start has reached the editor before the user
            // answers it.
            ASSERT_TRUE(WaitFor([&] { return !SameFileDialogs().empty() && arrived(); }));
            lookForDialogs();
            QTest::qWait(300);
            if (c.screenshot) {
                const std::filesystem::path folder =
                    std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
                std::filesystem::create_directories(folder);
                QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
                    (folder / (std::string(c.screenshot) + ".png")).string()));
            }
            Xdotool({"windowactivate", "--sync", QString::fromStdString(*dialogsSeen.begin())});
            // The question copies itself with Ctrl+C, as every box does.
            const std::string copied = tev::test::ActiveBoxText();
            for (const char* part : {"動作選択", "開いているファイルを再度開こうとしています。",
                                     "閉じてから開く(L)   アクティブにする(A)   何もしない(N)"})
                EXPECT_NE(copied.find(part), std::string::npos) << part << "\n" << copied;
            Xdotool({"key", c.key});
        }
        // Every start ends, one of them going on as the editor when none ran.
        std::size_t running = 0;
        WaitFor([&] {
            lookForDialogs();
            running = 0;
            for (std::size_t i = first; i < started_.size(); ++i)
                running += !started_[i]->EndsWithin(0ms);
            return running == (c.editorRunning ? 0u : 1u);
        });
        EXPECT_EQ(running, c.editorRunning ? 0u : 1u);
        for (std::size_t i = first; i < started_.size(); ++i) {
            if (!started_[i]->EndsWithin(0ms)) {
                if (!editor) editor = started_[i].get();
                continue;
            }
            EXPECT_EQ(started_[i]->Wait(), 0) << started_[i]->Errors();
        }
        ASSERT_TRUE(editor);
        // Nothing more is asked, and the file is in one window.
        QTest::qWait(1000);
        lookForDialogs();
        EXPECT_EQ(dialogsSeen.size(), c.question ? 1u : 0u);
        EXPECT_EQ(EditorWindows(editor->Pid()).size(), 1u);
        const std::vector<std::string> shown =
            Xdotool({"search", "--onlyvisible", "--name", QStringLiteral("burst\\.txt")});
        EXPECT_EQ(shown.size(), 1u);
        editor->Kill(SIGTERM);
        EXPECT_TRUE(editor->EndsWithin(10s)) << editor->Errors();
        EndAll();
    }
}

class HandOverTabStripsOnX : public tev::test::OpenboxWindowFixture {};

TEST_F(HandOverTabStripsOnX, EveryTabStripListsEveryFileThatManyStartsAtOnceHandedOver) {
    auto lock = std::make_unique<tev::platform::TInstanceLock>(tev::shell::kInstanceLockName);
    ASSERT_TRUE(lock->TryAcquire());
    ASSERT_TRUE(Hidden().AcceptHandOvers(std::move(lock)));
    box_.CopyProgram("TevEditor2", "TevEditor2");
    ASSERT_NE(OpenForm(File("前から.txt", "開いていた\r\n")), nullptr);
    constexpr int kStarts = 30;
    std::vector<std::unique_ptr<RunningProgram>> starts;
    for (int i = 0; i < kStarts; ++i) {
        const std::string name = "渡す" + std::to_string(i);
        starts.push_back(std::make_unique<RunningProgram>(
            std::vector<std::string>{box_.Bin() + "TevEditor2", File(name + ".txt", "一行\r\n")},
            "", box_ / (name + ".err")));
    }
    // The editor is this test: its events run while the starts hand their files over.
    EXPECT_TRUE(WaitFor(
        [&] {
            return std::all_of(starts.begin(), starts.end(),
                               [](const auto& start) { return start->EndsWithin(0ms); });
        },
        180000));
    for (const auto& start : starts) EXPECT_EQ(start->Wait(), 0) << start->Errors();
    ASSERT_EQ(tev::shell::EditorWindowCount(), kStarts + 1);
    EXPECT_TRUE(WaitFor([] { return tev::test::TabStripsThatMissWindows().empty(); }))
        << tev::test::TabStripsThatMissWindows();
    Settle();
    SaveScreen("handover-burst-tab-strips.png");
}

}  // namespace
