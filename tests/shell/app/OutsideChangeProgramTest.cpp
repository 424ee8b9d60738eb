// The editor program asking about a file that another program changed, on an X server that
// openbox manages, as the user meets it: the question answered キャンセル is not asked again
// for the same change, neither on coming back to the window nor on saving, and a question
// that arises while a dialog waits for its answer waits for the dialog.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/ProgramOnX.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/WindowManager.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/QtTestApp.h"
#include "prefs/model/Preferences.h"

using namespace std::chrono_literals;
using tev::test::ActiveWindow;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::WindowName;
using tev::test::Within;
using tev::test::Xdo;

namespace {

const std::string kQuestionTitle = "警告が発生しました";

class OutsideChangeProgram : public tev::test::TProgramOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty()) GTEST_SKIP() << missing;
        for (const char* program : {"xmessage", "xclip"})
            if (CommandOutput(std::string("sh -c 'command -v ") + program + "'").empty())
                GTEST_SKIP() << "needs " << program;
        box_.CopyProgram("TevEditor2", "TevEditor2");
    }
    void TearDown() override {
        if (other_) other_->Kill(SIGKILL);
    }

    // The settings the user chose in the settings dialog.
    void Store(bool watchActive, bool watchFiles) {
        tev::platform::TRegistryStore store(box_.Registry());
        const std::string main = std::string(tev::prefs::kSettingsKey) + "\\MAIN";
        store.WriteString(main, "UserDefFlgEx", "1");
        store.WriteString(main, "FWatchAcitive", watchActive ? "1" : "0");
        store.WriteString(main, "FWatch", watchFiles ? "1" : "0");
    }
    // The editor on `file`; its one window, active.
    std::string Start(const std::string& file) {
        editor_ = std::make_unique<RunningProgram>(
            std::vector<std::string>{box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        std::vector<std::string> windows;
        if (!Within(30s,
                    [&] { return (windows = tev::test::WindowsOf(editor_->Pid())).size() == 1; }))
            return {};
        Xdo("windowactivate --sync " + windows.front());
        Within(5s, [&] { return ActiveWindow() == windows.front(); });
        return windows.front();
    }
    // Another program's window, as the user goes to it.
    void ToAnotherProgram() {
        if (!other_) {
            other_ = std::make_unique<RunningProgram>(
                std::vector<std::string>{"/usr/bin/xmessage", "-name", "other-program",
                                         "another program"},
                "", box_ / "other.err");
        }
        // xmessage names no process on its window: it is found by its name.
        std::string window;
        ASSERT_TRUE(Within(10s, [&] {
            window = Xdo("search --onlyvisible --classname '^other-program$'");
            return !(window = window.substr(0, window.find('\n'))).empty();
        }));
        Xdo("windowactivate --sync " + window);
        ASSERT_TRUE(Within(5s, [&] { return ActiveWindow() == window; }));
        // Qt takes a loss of the focus in only after a moment, lest a quick return flicker.
        std::this_thread::sleep_for(500ms);
    }
    // Another program writes the file anew: another length, so that its stamp differs whatever
    // the clock's grain.
    static void ChangeOnDisk(const std::string& file, const std::string& text) {
        TempFolder::Write(file, text);
    }
    // The question's window, once it is the active one; empty when none comes within `limit`.
    static std::string Question(std::chrono::milliseconds limit) {
        return tev::test::ActiveWindowNamed(kQuestionTitle, limit);
    }
    // The text of the question on the screen, as its Ctrl+C copies it.
    static std::string QuestionText() { return tev::test::ActiveBoxText(); }
    // Answers the question on the screen with Esc (キャンセル), and waits until it has gone.
    static void Cancel(const std::string& question) {
        Xdo("key Escape");
        Within(5s, [&] { return ActiveWindow() != question; });
    }
    // Ctrl+S in the window; true when the file holds `expected` afterwards and no question
    // came meanwhile.
    bool SavesWithoutQuestion(const std::string& window, const std::string& file,
                              const std::string& expected) {
        Xdo("key ctrl+s");
        bool asked = false;
        const bool saved = Within(10s, [&] {
            asked = asked || WindowName(ActiveWindow()) == kQuestionTitle;
            return TempFolder::Read(file) == expected;
        });
        return saved && !asked && Question(500ms).empty();
    }
    static void Type(const std::string& keys) {
        Xdo("type --delay 50 " + keys);
        std::this_thread::sleep_for(300ms);
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
    std::unique_ptr<RunningProgram> editor_;
    std::unique_ptr<RunningProgram> other_;
};

// Edits kept over a file changed elsewhere (キャンセル, asked on coming back to the window):
// Ctrl+S then writes them without asking again; a later change is asked about again, and so
// is one that only the save notices, once.
TEST_F(OutsideChangeProgram, KeptEditsAreAskedAboutOncePerChangeOnComingBackAndOnSaving) {
    Store(true, false);
    const std::string file = box_ / "a.txt";
    TempFolder::Write(file, "first\r\n");
    const std::string window = Start(file);
    ASSERT_FALSE(window.empty()) << editor_->Errors();
    Type("x");
    ASSERT_TRUE(Within(5s, [&] { return WindowName(window).find("(更新)") != std::string::npos; }));

    std::string expected = "xfirst\r\n";
    for (const char* change : {"changed once\r\n", "changed twice, longer\r\n"}) {
        SCOPED_TRACE(change);
        ToAnotherProgram();
        ChangeOnDisk(file, change);
        Xdo("windowactivate --sync " + window);
        const std::string question = Question(10s);
        ASSERT_FALSE(question.empty()) << "asked on coming back";
        const std::string text = QuestionText();
        EXPECT_NE(text.find("他のアプリケーションで変更されている可能性があります。"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("編集中の内容をすべて破棄して、再度ファイルを読み直しますか？"),
                  std::string::npos)
            << text;
        Cancel(question);
        EXPECT_TRUE(Question(1500ms).empty()) << "asked once";
        EXPECT_TRUE(SavesWithoutQuestion(window, file, expected)) << TempFolder::Read(file);
        Type("y");
        expected.insert(expected.find("first"), "y");
    }

    // Noticed only by the save: the save asks, キャンセル writes the edits, and the next save
    // asks nothing.
    ChangeOnDisk(file, "changed a third time, longer still\r\n");
    Xdo("key ctrl+s");
    const std::string question = Question(10s);
    ASSERT_FALSE(question.empty()) << "asked before the save";
    EXPECT_NE(QuestionText().find("保存作業を中止し、"), std::string::npos);
    Cancel(question);
    EXPECT_TRUE(Within(10s, [&] { return TempFolder::Read(file) == expected; }))
        << TempFolder::Read(file);
    Type("z");
    expected.insert(expected.find("first"), "z");
    EXPECT_TRUE(SavesWithoutQuestion(window, file, expected)) << TempFolder::Read(file);
}

// The open dialog waits for its answer while the file changes elsewhere and the check comes
// (on coming back to the window, or from the watch of the files): nothing is asked over the
// dialog, which stays the active window; once it is closed with Esc the question comes, once.
TEST_F(OutsideChangeProgram, AQuestionThatArisesWhileTheOpenDialogWaitsComesOnceItIsClosed) {
    const struct {
        const char* name;
        bool watchActive;
        bool watchFiles;
        bool goAway;
    } cases[] = {
        {"on-coming-back", true, false, true},
        {"from-the-watch-of-the-files", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.watchActive, c.watchFiles);
        const std::string file = box_ / (std::string(c.name) + ".txt");
        TempFolder::Write(file, "first\r\n");
        const std::string window = Start(file);
        ASSERT_FALSE(window.empty()) << editor_->Errors();
        Xdo("key ctrl+o");
        std::string dialog;
        ASSERT_TRUE(Within(10s, [&] {
            dialog = ActiveWindow();
            return WindowName(dialog) == "ファイルを開く";
        }));
        if (c.goAway) ToAnotherProgram();
        ChangeOnDisk(file, "changed elsewhere\r\n");
        // Back to the window, as a click on its task bar entry.
        if (c.goAway) Xdo("windowactivate " + window);
        EXPECT_TRUE(Question(2s).empty()) << "nothing asked over the dialog";
        EXPECT_EQ(ActiveWindow(), dialog) << WindowName(ActiveWindow());

        Xdo("key Escape");
        const std::string question = Question(10s);
        ASSERT_FALSE(question.empty()) << "asked once the dialog closed";
        std::this_thread::sleep_for(300ms);  // the box has painted
        const std::filesystem::path shots =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(shots);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
            (shots / ("outside-change-after-dialog-" + std::string(c.name) + ".png")).string()));
        EXPECT_NE(QuestionText().find("編集中の内容をすべて破棄して"), std::string::npos);
        Cancel(question);
        EXPECT_TRUE(Question(2s).empty()) << "asked once";
        editor_->Kill(SIGTERM);
        EXPECT_TRUE(editor_->EndsWithin(10s)) << editor_->Errors();
        editor_.reset();
    }
}

}  // namespace
