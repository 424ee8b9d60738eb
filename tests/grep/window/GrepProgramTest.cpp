// The real TevGrep program: it starts from an argument vector and takes the editor's
// request on the socket named by its process id.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/ProgramSandbox.h"
#include "grep/window/GrepStart.h"
#include "platform/core/HandOver.h"

namespace tev::grep {
namespace {

using namespace std::chrono_literals;

TEST(GrepProgram, ListensOnItsProcessSocketAndAnswersARequestWithOne) {
    test::ProgramSandbox sandbox;
    test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    sandbox.CopyProgram("TevGrep", "TevGrep");
    std::filesystem::create_directories(sandbox / "tree");
    test::RunningProgram grep({sandbox.Bin() + "TevGrep", sandbox / "tree", "*.txt", "word"},
                              sandbox / "tree", sandbox / "errors.txt");
    std::string name;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (name.empty() && std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(sandbox / "run/Kesto", ec)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("TevGrep-", 0) == 0 && entry.is_socket()) name = file;
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(name.empty()) << grep.Errors();

    platform::THandOverClient client;
    ASSERT_TRUE(client.Connect(name));
    std::uint32_t answer = 0;
    const std::u16string request = u"\"TevGrep\"*?\\?*\"\"0\"\"\"*?\\?*\"*.md\"*?\\?*\"x\"";
    EXPECT_TRUE(client.Send(
        kGrepRequestKind, platform::EncodeHandOverBlock(request), answer, [] { return true; },
        20ms));
    EXPECT_EQ(answer, 1u);
    grep.Kill(SIGTERM);
    grep.Wait();
}

}  // namespace
}  // namespace tev::grep
