#include "platform/core/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::FileSizeLimit;
using tev::test::TempFolder;

namespace {

int LeftoverCount(const TempFolder& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++n;
    }
    return n;
}

}  // namespace

TEST(SafeFile, ReplacesContentKeepingModeAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "old content that is longer");
    chmod(path.c_str(), 0640);
    const std::string bytes("new\0bytes", 9);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    EXPECT_EQ(TempFolder::Read(path), bytes);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(LeftoverCount(dir), 1);
}

TEST(SafeFile, NewFileGetsTheUsualModeAndEmptyContentIsWritten) {
    TempFolder dir;
    const std::string path = dir / "new.txt";
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST(SafeFile, WritesThroughASymbolicLinkAndKeepsTheLink) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "real");
    TempFolder::Write(dir / "real/target.txt", "old");
    ASSERT_EQ(symlink("real/target.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "link.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(TempFolder::Read(dir / "real/target.txt"), "new");

    std::string target;
    ASSERT_EQ(symlink("loop2", (dir / "loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", (dir / "loop2").c_str()), 0);
    const TFileResult loop = WriteFileAtomically(dir / "loop1", "x");
    EXPECT_FALSE(loop);
    EXPECT_EQ(loop.error, ELOOP);
}

TEST(SafeFile, AFullDiskLeavesTheOriginalAndReportsTheError) {
    TempFolder dir;
    const std::string path = dir / "keep.txt";
    TempFolder::Write(path, "original");
    TFileResult r;
    {
        FileSizeLimit limit(4096);
        r = WriteFileAtomically(path, std::string(100000, 'x'));
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, EFBIG);
    EXPECT_NE(r.message.find(path), std::string::npos);
    EXPECT_EQ(TempFolder::Read(path), "original");
    EXPECT_EQ(LeftoverCount(dir), 1);
}

TEST(SafeFile, AReadOnlyFolderLeavesTheOriginal) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder dir;
    std::filesystem::create_directory(dir / "ro");
    const std::string path = dir / "ro/keep.txt";
    TempFolder::Write(path, "original");
    chmod((dir / "ro").c_str(), 0555);
    const TFileResult r = WriteFileAtomically(path, "new");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, EACCES);
    EXPECT_EQ(TempFolder::Read(path), "original");
}

TEST(SafeFile, RefusesWhatIsNotARegularFile) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "sub");
    EXPECT_EQ(WriteFileAtomically(dir / "sub", "x").error, EISDIR);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(WriteFileAtomically(dir / "fifo", "x").error, EINVAL);
    EXPECT_EQ(WriteFileAtomically(dir / "missing/x.txt", "x").error, ENOENT);
}

TEST(SafeFile, AnAbortedWriterLeavesNothingBehind) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "original");
    {
        TAtomicFile file;
        ASSERT_TRUE(file.Begin(path));
        ASSERT_TRUE(file.Write("partial"));
    }
    EXPECT_EQ(TempFolder::Read(path), "original");
    EXPECT_EQ(LeftoverCount(dir), 1);
}
