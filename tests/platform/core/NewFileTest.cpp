/*
 * Checks that WriteNewFile puts a whole file under a free name or nothing at all. Each test works
 * in its own temporary folder and looks at the name afterwards. The last one forks, because it
 * takes a writer that dies midway to leave a temporary for RemoveDeadWritersTemporaries.
 */
#include "platform/core/NewFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::FileSizeLimit;
using tev::test::TempFolder;

TEST(NewFile, WritesTheBytesWithTheGivenModeAndTime) {
    TempFolder dir;
    const std::string path = dir / "a_20240305.bak";
    const timespec when{1700000000, 0};
    ASSERT_TRUE(WriteNewFile(path, "old text\r\n", 0640, when));
    EXPECT_EQ(TempFolder::Read(path), "old text\r\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
}

TEST(NewFile, NeverWritesOverAnExistingNameOrLink) {
    TempFolder dir;
    const std::string file = dir / "taken.bak";
    TempFolder::Write(file, "keep");
    const TFileResult r = WriteNewFile(file, "new", 0644, {0, 0});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, EEXIST);
    EXPECT_EQ(TempFolder::Read(file), "keep");

    // A dangling link would otherwise let the copy land wherever it points.
    const std::string link = dir / "link.bak";
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), link.c_str()), 0);
    // The link's target does not exist, so a check that follows links would call the name free;
    // EEXIST has to come from the link itself.
    EXPECT_EQ(WriteNewFile(link, "new", 0644, {0, 0}).error, EEXIST);
    EXPECT_NE(access((dir / "elsewhere").c_str(), F_OK), 0);
}

TEST(NewFile, AFailedWriteLeavesNoPartialFile) {
    TempFolder dir;
    const std::string path = dir / "big.bak";
    {
        // 10000 bytes against a limit of 4096 make the write fail after it has begun, so there is
        // a partial file to clean up.
        FileSizeLimit limit(4096);
        const TFileResult r = WriteNewFile(path, std::string(10000, 'x'), 0644, {0, 0});
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, EFBIG);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(NewFile, AKilledWriteLeavesNothingUnderTheNameAndItsTemporaryGoesLater) {
    TempFolder dir;
    const std::string path = dir / "big_20261213.bak";
    const std::string bytes(1 << 20, 'x');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed once every byte is written, before the file takes its name.
        (void)WriteNewFile(path, bytes, 0600, {0, 0}, [] { _exit(9); });
        // Reached only if the callback did not run; status 0 then fails the parent's check for 9.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "no partial or whole copy under the name";
    // Reads the folder anew at each call. The iterator skips . and .. but yields other dot files,
    // so the hidden temporary is counted.
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(e.path().filename());
        return names;
    };
    ASSERT_EQ(entries().size(), 1u) << "the killed write's hidden temporary";
    // The temporary's name carries the writer's pid, here the child's, which waitpid has already
    // reaped.
    EXPECT_EQ(entries()[0].rfind(".big_20261213.bak.tev-" + std::to_string(child) + "-", 0), 0u);
    RemoveDeadWritersTemporaries(path);
    EXPECT_TRUE(entries().empty());
    // The name is free for the next run, which takes it whole.
    ASSERT_TRUE(WriteNewFile(path, bytes, 0600, {0, 0}));
    EXPECT_EQ(TempFolder::Read(path), bytes);
}
