// The settings database shared by the editor and the grep tool, as the user meets it on an X
// server that openbox manages: what either program stores stays, whatever the other's windows
// showed meanwhile.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/DatabaseIntegrity.h"
#include "common/ProgramOnX.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "platform/core/RegistryStore.h"

using namespace std::chrono_literals;
using tev::test::ActiveWindow;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::WindowName;
using tev::test::WindowsOf;
using tev::test::Within;
using tev::test::Xdo;

namespace {

class SettingsDatabaseOnX : public tev::test::TProgramOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty()) GTEST_SKIP() << missing;
        box_.CopyProgram("TevEditor2", "TevEditor2");
        box_.CopyProgram("TevGrep", "TevGrep");
    }

    // The program's only window, once it is there and active; empty when it does not come.
    static std::string WindowOf(const RunningProgram& program) {
        std::string window;
        Within(30s, [&] {
            const std::vector<std::string> windows = WindowsOf(program.Pid());
            if (windows.size() != 1) return false;
            window = windows.front();
            Xdo("windowactivate --sync " + window);
            return ActiveWindow() == window;
        });
        return window;
    }
    // Closes the active window as the user does, through the window manager's Alt+F4.
    static bool Closes(RunningProgram& program, const std::string& window) {
        Xdo("windowactivate --sync " + window);
        Xdo("key alt+F4");
        return program.EndsWithin(20s);
    }

    static constexpr int kGrepWidth = 777;
    // Starts the grep tool and closes its window, made `width` pixels wide first when given;
    // false when it does not come or end.
    bool RunGrep(int width) {
        RunningProgram grep({box_.Bin() + "TevGrep"}, "", box_ / "grep.err");
        const std::string grepWindow = WindowOf(grep);
        EXPECT_FALSE(grepWindow.empty()) << grep.Errors();
        if (grepWindow.empty()) return false;
        if (width > 0)
            Xdo("windowsize --sync " + grepWindow + " " + std::to_string(width) + " 500");
        if (!Closes(grep, grepWindow)) return false;
        EXPECT_EQ(grep.Wait(), 0) << grep.Errors();
        return true;
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
};

}  // namespace

// The editor's open dialog shows the database's folder while the grep tool ends; then a find
// in the editor, the grep tool again storing a new width, and the editor's end: both programs'
// settings are there after both have ended, in a sound database. The dialog once read the
// database's files for their types, which dropped the editor's locks: the grep tool's end took
// the log the editor still wrote to, and the editor's end wrote its stale log over what the
// grep tool had stored since, damaging the database.
TEST_F(SettingsDatabaseOnX, AFileDialogOnTheDatabasesFolderLosesNoProgramsSettings) {
    RunningProgram editor({box_.Bin() + "TevEditor2"}, "", box_ / "editor.err");
    const std::string window = WindowOf(editor);
    ASSERT_FALSE(window.empty()) << editor.Errors();

    Xdo("key ctrl+o");
    std::string dialog;
    ASSERT_TRUE(Within(10s, [&] {
        dialog = ActiveWindow();
        return WindowName(dialog) == "ファイルを開く";
    }));
    // Into the database's folder, as typed into the name field.
    const std::string folder = std::filesystem::path(box_.Registry()).parent_path().string();
    Xdo("type --delay 20 '" + folder + "/'");
    Xdo("key Return");
    // The folder's list is drawn, its files' types shown.
    std::this_thread::sleep_for(1s);

    // The grep tool ends while the dialog is up.
    ASSERT_TRUE(RunGrep(0));
    Xdo("windowactivate --sync " + dialog);
    Xdo("key Escape");
    ASSERT_TRUE(Within(10s, [&] { return ActiveWindow() == window; }));
    // A find, whose options the editor stores as its dialog closes.
    Xdo("key ctrl+f");
    std::string find;
    ASSERT_TRUE(Within(10s, [&] {
        find = ActiveWindow();
        return find != window && WindowsOf(editor.Pid()).size() == 2;
    }));
    Xdo("type --delay 20 abc");
    Xdo("key Return");
    std::this_thread::sleep_for(300ms);
    Xdo("windowactivate --sync " + find);
    Xdo("key Escape");
    ASSERT_TRUE(Within(10s, [&] { return WindowsOf(editor.Pid()).size() == 1; }));
    // The grep tool stores its window's new width.
    ASSERT_TRUE(RunGrep(kGrepWidth));

    ASSERT_TRUE(Closes(editor, window)) << editor.Errors();
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();

    EXPECT_EQ(tev::test::DatabaseIntegrity(box_.Registry()), "ok");
    tev::platform::TRegistryStore store(box_.Registry());
    EXPECT_EQ(store.ReadInteger("\\Software\\Kesto\\Sifter7\\MAIN", "Width"), kGrepWidth)
        << "the grep tool's window width";
    EXPECT_TRUE(store.ValueExists("\\Software\\Kesto\\TevEditor\\MAIN", "ChildWidth"))
        << "the editor's window size, stored at its end";
}
