// The real TevGrep program: it starts from an argument vector and takes the editor's
// request on the socket named by its process id.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/ProgramSandbox.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "grep/window/GrepSettings.h"
#include "grep/window/GrepStart.h"
#include "platform/core/HandOver.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/SafeFile.h"
#include "platform/core/WriteJournal.h"

namespace tev::grep {
namespace {

using namespace std::chrono_literals;

// The name of the socket a grep window of the sandbox listens on, once it does; empty when
// none came within 20 s.
std::string GrepSocket() {
    std::string folder;
    if (!platform::HandOverFolder(folder)) return {};
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("TevGrep-", 0) == 0 && entry.is_socket()) return file;
        }
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

TEST(GrepProgram, ListensOnItsProcessSocketAndAnswersARequestWithOne) {
    test::ProgramSandbox sandbox;
    test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    sandbox.CopyProgram("TevGrep", "TevGrep");
    std::filesystem::create_directories(sandbox / "tree");
    test::RunningProgram grep({sandbox.Bin() + "TevGrep", sandbox / "tree", "*.txt", "word"},
                              sandbox / "tree", sandbox / "errors.txt");
    const std::string name = GrepSocket();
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

// The desktop entry offers the grep tool for text files: started on one, its window is set to
// the file's folder and a mask of its extension, which it keeps in its histories on closing.
TEST(GrepProgram, TheDesktopEntrysCommandOnAFileSearchesItsFolderForItsKindOfFile) {
    std::ifstream entry(std::filesystem::path(TEV_FIXTURES_DIR).parent_path().parent_path() /
                        "packaging/tev-grep.desktop");
    std::string line, exec;
    while (std::getline(entry, line))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    ASSERT_FALSE(exec.empty());
    test::ProgramSandbox sandbox;
    test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    sandbox.CopyProgram("TevGrep", "TevGrep");
    const std::string folder = sandbox / "Café 한 😀";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/メモ.txt";
    test::TempFolder::Write(file, "text\r\n");
    // The command as a launcher makes it: the file for %f, other field codes dropped.
    std::vector<std::string> argv;
    std::istringstream words(exec);
    for (std::string word; words >> word;) {
        if (word == "%f")
            argv.push_back(file);
        else if (word.size() != 2 || word[0] != '%')
            argv.push_back(word);
    }
    ASSERT_EQ(argv.size(), 2u) << exec;
    ASSERT_EQ(argv[0], "TevGrep");
    argv[0] = sandbox.Bin() + "TevGrep";
    test::RunningProgram grep(argv, sandbox / "home", sandbox / "errors.txt");
    // At once: whoever sees the socket may ask the program to end.
    ASSERT_FALSE(GrepSocket().empty()) << grep.Errors();
    grep.Kill(SIGTERM);
    EXPECT_EQ(grep.Wait(), 0) << "ended by the signal instead of closing its window";
    platform::TRegistryStore store;
    const TGrepHistories histories = LoadMRULists(&store);
    ASSERT_FALSE(histories.Dir.empty()) << grep.Errors();
    EXPECT_EQ(histories.Dir.front(), test::W(folder));
    ASSERT_FALSE(histories.File.empty());
    EXPECT_EQ(histories.File.front(), u"*.txt");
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
