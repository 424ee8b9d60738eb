/*
 * Checks how a backup's name is made from a path, a date and a number, and how a backup takes the
 * first name that nothing holds. The first test is string work alone; the second writes real files
 * in a temporary folder. Both use one fixed date, so the expected names are constants.
 */
#include "grep/core/GrepBackup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TempFolder.h"

namespace tev::grep {
namespace {

using tev::test::TempFolder;

const platform::TLocalDateTime kMarch5{2024, 3, 5, 10, 0, 0};

TEST(GrepBackup, NamesCarryTheDateAndANumberWhenTaken) {
    struct Case {
        std::string path;
        int n;
        std::string name;
    } cases[] = {
        {"/d/a.txt", 0, "/d/a_20240305.bak"},
        {"/d/a.txt", 1, "/d/a_20240305_1.bak"},
        {"/d/a.txt", 2, "/d/a_20240305_2.bak"},
        {"/d/Makefile", 0, "/d/Makefile_20240305.bak"},
        {"/d/.profile", 0, "/d/.profile_20240305.bak"},
        {"/d.x/readme", 0, "/d.x/readme_20240305.bak"},  // a dot in a folder is no extension
        {"/d/a.tar.gz", 0, "/d/a.tar_20240305.bak"},
    };
    for (const Case& c : cases) EXPECT_EQ(BackupFileName(c.path, kMarch5, c.n), c.name);
}

TEST(GrepBackup, TakesTheFirstFreeNameAndNeverAnExistingOne) {
    TempFolder dir;
    const std::string file = dir / "a.txt";
    TempFolder::Write(file, "new");
    // Number 0 is held by this file and number 1 by the link below, so the first free number is 2.
    TempFolder::Write(dir / "a_20240305.bak", "first");
    // A dangling link still holds its name.
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "a_20240305_1.bak").c_str()), 0);
    platform::TFileStatus status;
    ASSERT_TRUE(platform::GetFileStatus(file, status));
    std::string written;
    ASSERT_TRUE(BackupBeforeWrite(file, "old bytes", status, kMarch5, &written));
    EXPECT_EQ(written, dir / "a_20240305_2.bak");
    EXPECT_EQ(TempFolder::Read(written), "old bytes");
    EXPECT_EQ(TempFolder::Read(dir / "a_20240305.bak"), "first");
    // A backup written through the dangling link would have made this file.
    EXPECT_NE(access((dir / "nowhere").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace tev::grep
