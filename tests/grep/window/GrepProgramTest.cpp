// The real TevGrep program: it starts from an argument vector and takes the editor's
// request on the socket named by its process id.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/ProgramSandbox.h"
#include "common/TempFolder.h"
#include "grep/window/GrepStart.h"
#include "platform/core/HandOver.h"
#include "platform/core/SafeFile.h"
#include "platform/core/WriteJournal.h"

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
    std::string name, folder;
    ASSERT_TRUE(platform::HandOverFolder(folder));
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (name.empty() && std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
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

TEST(GrepProgram, AStartRemovesWhatAKilledRewriteLeftBesideItsFiles) {
    test::ProgramSandbox sandbox;
    test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    sandbox.CopyProgram("TevGrep", "TevGrep");
    std::filesystem::create_directories(sandbox / "tree");
    const std::string target = sandbox / "tree/a.txt";
    test::TempFolder::Write(target, "text\r\n");
    // A run that noted the file in its journal and was killed while writing it.
    const std::string journals = sandbox / "data/KestoSoft/KestoSifter/journal";
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        platform::TWriteJournal journal;
        std::string temp;
        const bool ok = journal.Open(journals) && journal.Note(target) &&
                        platform::CreateTemporaryBeside(target, temp) >= 0;
        _exit(ok ? 9 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_EQ(WEXITSTATUS(status), 9);
    auto entries = [](const std::string& folder) {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
        return n;
    };
    ASSERT_EQ(entries(sandbox / "tree"), 2u);
    ASSERT_EQ(entries(journals), 1u);

    test::RunningProgram grep({sandbox.Bin() + "TevGrep"}, sandbox / "tree",
                              sandbox / "errors.txt");
    const auto end = std::chrono::steady_clock::now() + 20s;
    while ((entries(sandbox / "tree") > 1 || entries(journals) > 0) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(entries(sandbox / "tree"), 1u) << grep.Errors();
    EXPECT_EQ(entries(journals), 0u);
    EXPECT_EQ(test::TempFolder::Read(target), "text\r\n");
    grep.Kill(SIGTERM);
    grep.Wait();
}

}  // namespace
}  // namespace tev::grep
