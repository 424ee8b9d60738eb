#include "platform/core/WriteJournal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::TempFolder;

namespace {

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename());
    return names;
}

// A writer in a child process: it opens a journal, notes `target`, leaves a temporary
// beside it, tells the parent through `ready` and waits for a byte on `go` (or for the
// pipe's end) before it ends without cleaning up.
pid_t StartWriter(const std::string& journals, const std::string& target, int ready[2], int go[2]) {
    const pid_t child = fork();
    if (child != 0) return child;
    TWriteJournal journal;
    std::string temp;
    const bool ok =
        journal.Open(journals) && journal.Note(target) && CreateTemporaryBeside(target, temp) >= 0;
    char c = ok ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(go[0], &c, 1);
    _exit(0);
}

}  // namespace

TEST(WriteJournal, AStartClearsWhatKilledWritersLeftAndSparesTheLiving) {
    TempFolder dir;
    const std::string journals = dir / "journals";
    const std::string target = dir / "big.txt";
    TempFolder::Write(target, "text");
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t writer = StartWriter(journals, target, ready, go);
    ASSERT_GT(writer, 0);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    ASSERT_EQ(Names(dir.Path()).size(), 3u) << "the file, its temporary and the journals";

    // While the writer lives, its journal and temporary stay.
    EXPECT_EQ(ClearJournalsOfDeadWriters(journals), 0);
    EXPECT_EQ(Names(journals).size(), 1u);
    EXPECT_EQ(Names(dir.Path()).size(), 3u);

    // It ends without cleaning up, as a killed run does.
    ASSERT_EQ(write(go[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_EQ(ClearJournalsOfDeadWriters(journals), 1);
    EXPECT_TRUE(Names(journals).empty());
    std::vector<std::string> left = Names(dir.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.txt", "journals"})) << "the temporary went";
    EXPECT_EQ(TempFolder::Read(target), "text");
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

TEST(WriteJournal, AFinishedRunLeavesNoJournal) {
    TempFolder dir;
    {
        TWriteJournal journal;
        ASSERT_TRUE(journal.Open(dir / "j"));
        ASSERT_TRUE(journal.Note(dir / "a.txt"));
        ASSERT_TRUE(journal.Note(dir / "a.txt"));
        EXPECT_EQ(Names(dir / "j").size(), 1u);
    }
    EXPECT_TRUE(Names(dir / "j").empty());
}
