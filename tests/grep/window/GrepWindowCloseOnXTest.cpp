// The real TevGrep's window closed through the window manager (the title bar's close button, a
// pager) while one of its boxes waits for an answer, on an X server that openbox manages: the
// close is carried out once the box has been answered, and the program ends as at any close,
// its settings stored; an end by a signal meanwhile ends it in the same order.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/CloseRequests.h"
#include "common/ProgramOnX.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "platform/core/RegistryStore.h"

using namespace std::chrono_literals;
using tev::test::ActiveWindow;
using tev::test::ActiveWindowNamed;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::WindowsOf;
using tev::test::Within;
using tev::test::Xdo;

namespace {

const std::string kOriginal = "needle\r\n";

class GrepWindowCloseOnX : public tev::test::TProgramOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty()) GTEST_SKIP() << missing;
    }

    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
};

// The window, given its size, asks whether to replace "needle" in every file (Grep&Replace,
// 置換開始); a close of the window comes meanwhile. キャンセル, and the window closes; OK, and
// it closes too, stopping the replacement the answer started where it stands; an end by a
// signal before any answer ends it. Each time the program ends with 0, its window's size
// stored (at its close, as ever), and each file whole: replaced only after an OK.
TEST_F(GrepWindowCloseOnX, ACloseThatComesWhileABoxIsUpIsCarriedOutAfterIt) {
    constexpr int kFiles = 200, kWidth = 801, kHeight = 577;
    const struct {
        const char* what;
        const char* answer;  // keys to the box; none: a SIGTERM ends the program
        bool replaces;
    } cases[] = {
        {"キャンセル", "Escape", false},
        {"OK", "Return", true},
        {"a SIGTERM", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A store of its own each time: the size stored by one case is no start for the next.
        ProgramSandbox box;
        box.CopyProgram("TevGrep", "TevGrep");
        std::filesystem::create_directories(box / "tree");
        const std::string tree = std::filesystem::canonical(box / "tree").string();
        // Many: the replacement that an OK starts still runs as the close that waited comes.
        for (int i = 0; i < kFiles; ++i)
            TempFolder::Write(tree + "/f" + std::to_string(i) + ".txt", kOriginal);
        RunningProgram grep({box.Bin() + "TevGrep", tree, "*.txt", "needle"}, tree,
                            box / "grep.err");
        std::string window;
        ASSERT_TRUE(Within(30s, [&] {
            const std::vector<std::string> windows = WindowsOf(grep.Pid());
            if (windows.size() != 1) return false;
            window = windows.front();
            Xdo("windowactivate --sync " + window);
            return ActiveWindow() == window;
        })) << grep.Errors();
        Xdo("windowsize --sync " + window + " " + std::to_string(kWidth) + " " +
            std::to_string(kHeight));
        Xdo("key ctrl+Tab");
        Xdo("key alt+r");
        const std::string question = ActiveWindowNamed("警告", 20s);
        ASSERT_FALSE(question.empty()) << grep.Errors();

        ASSERT_TRUE(tev::test::AskWindowManagerToClose({window}));
        // The close reaches the program before the answer does.
        ASSERT_TRUE(tev::test::WindowManagerHasCaughtUp());
        ASSERT_FALSE(grep.EndsWithin(0ms)) << "the box still waits";
        if (c.answer)
            Xdo(std::string("key ") + c.answer);
        else
            grep.Kill(SIGTERM);
        ASSERT_TRUE(grep.EndsWithin(20s)) << "the window closes, and the program ends";
        EXPECT_EQ(grep.Wait(), 0) << grep.Errors();

        tev::platform::TRegistryStore store(box.Registry());
        EXPECT_EQ(store.ReadInteger("\\Software\\Kesto\\Sifter7\\MAIN", "Width"), kWidth);
        EXPECT_EQ(store.ReadInteger("\\Software\\Kesto\\Sifter7\\MAIN", "Height"), kHeight);
        int files = 0, replaced = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tree)) {
            const std::string bytes = TempFolder::Read(entry.path());
            EXPECT_TRUE(bytes == kOriginal || bytes == "\r\n") << entry.path() << ": " << bytes;
            ++files;
            replaced += bytes != kOriginal;
        }
        EXPECT_EQ(files, kFiles) << "nothing left beside the files";
        if (!c.replaces) {
            EXPECT_EQ(replaced, 0);
        }
    }
}

}  // namespace
