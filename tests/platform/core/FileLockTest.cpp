#include "platform/core/FileLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::TempFolder;

TEST(FileLock, ASecondHolderWaitsAndGivesUpNamingTheFile) {
    TempFolder dir;
    const std::string path = dir / "s.ini";
    TFileLock first;
    ASSERT_TRUE(first.Lock(path));
    EXPECT_TRUE(std::filesystem::exists(dir / ".s.ini.lock"));
    EXPECT_FALSE(std::filesystem::exists(path));  // the file itself is not touched

    TFileLock second;  // another open file, as another process would have
    const TFileResult busy = second.Lock(path, 30);
    EXPECT_FALSE(busy);
    EXPECT_EQ(busy.error, EBUSY);
    EXPECT_NE(busy.message.find(path), std::string::npos);

    first.Unlock();
    EXPECT_TRUE(second.Lock(path, 30));
}

TEST(FileLock, TheLockStandsBesideTheFileALinkNames) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "real");
    TempFolder::Write(dir / "real/s.ini", "");
    ASSERT_EQ(symlink("real/s.ini", (dir / "link.ini").c_str()), 0);
    TFileLock byLink;
    ASSERT_TRUE(byLink.Lock(dir / "link.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir / "real/.s.ini.lock"));
    TFileLock byName;
    EXPECT_FALSE(byName.Lock(dir / "real/s.ini", 30));
}
