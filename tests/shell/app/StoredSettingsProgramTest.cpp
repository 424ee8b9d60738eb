// The editor program over a settings database that no writer of ours leaves: it starts, takes
// what it can of the damaged values, and ends in order when asked.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/ProgramSandbox.h"
#include "foundation/RegManager.h"
#include "platform/core/HandOver.h"
#include "platform/core/RegistryStore.h"
#include "prefs/model/Preferences.h"

using namespace std::chrono_literals;
using tev::platform::THandOverClient;
using tev::platform::TInstanceLock;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;

namespace {

class StoredSettingsProgram : public ::testing::Test {
protected:
    StoredSettingsProgram() { box_.CopyProgram("TevEditor2", "TevEditor2"); }

    ProgramSandbox box_;
    tev::test::ScopedEnv offscreen_{"QT_QPA_PLATFORM", "offscreen"};
};

// The program's resident memory in bytes; 0 once it has gone.
long long ResidentBytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

// A favourites list of "a+AAA-b" (UTF-7 for a NUL between "a" and "b") and a list longer than
// the store takes: the editor's first window is up within 10 s, without the memory a reading
// that never ended would take, SIGTERM ends it within 3 s, and what it stores at its end holds
// the two favourites.
TEST_F(StoredSettingsProgram, DamagedListsStartTheEditorWhichEndsOnASignal) {
    const std::string main = std::string(tev::prefs::kSettingsKey) + "\\MAIN";
    std::filesystem::create_directories(std::filesystem::path(box_.Registry()).parent_path());
    {
        tev::platform::TRegistryStore store(box_.Registry());
        store.WriteString(main, "UnicodeHistory", "1");
        store.WriteString(main, "FFavoriteList", "a+AAA-b");
        store.WriteString(main, "FSpecialDocList2",
                          std::string(tev::foundation::kMaxSettingValueBytes + 1, ','));
    }
    RunningProgram editor({box_.Bin() + "TevEditor2"}, "", box_ / "editor.err");
    // It takes hand-overs once its first window is made.
    bool up = false;
    long long resident = 0;
    for (const auto end = std::chrono::steady_clock::now() + 10s;
         !up && std::chrono::steady_clock::now() < end && resident < (1LL << 30);
         std::this_thread::sleep_for(20ms)) {
        THandOverClient probe;
        up = TInstanceLock::IsHeld("TevEditor") && probe.Connect("TevEditor");
        resident = ResidentBytes(editor.Pid());
    }
    if (!up) editor.Kill(SIGKILL);
    ASSERT_TRUE(up) << "no window within 10 s; " << (resident >> 20) << " MiB resident\n"
                    << editor.Errors();

    editor.Kill(SIGTERM);
    const bool ended = editor.EndsWithin(3s);
    if (!ended) editor.Kill(SIGKILL);
    ASSERT_TRUE(ended) << editor.Errors();
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
    EXPECT_EQ(tev::platform::TRegistryStore(box_.Registry()).ReadString(main, "FFavoriteList"),
              "a,b");
}
