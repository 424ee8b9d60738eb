#include "shell/documents/Backup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/TempFolder.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

namespace tev::shell {
namespace {

const platform::TLocalDateTime kTime{2024, 3, 5, 10, 15, 0, 123};

TBackupOptions Options(bool keepExt, bool date, std::u16string folder = {}) {
    TBackupOptions o;
    o.keepExtension = keepExt;
    o.dateTimeName = date;
    o.folder = std::move(folder);
    return o;
}

TEST(BackupName, TheBackupCarriesTheWholeNameOfItsFileInItsFolder) {
    struct Case {
        std::u16string file;
        bool keepExt, date;
        std::u16string backup;
    } cases[] = {
        {u"/d/a.txt", false, false, u"/d/a.txt.bak"},
        {u"/d/a.html", false, false, u"/d/a.html.bak"},
        {u"/d/a.txt", true, false, u"/d/a.txt.bak.txt"},
        {u"/d/a.html", true, false, u"/d/a.html.bak.html"},
        {u"/d/a.txt", false, true, u"/d/a.txt_20240305-101500123.bak"},
        {u"/d/a.txt", true, true, u"/d/a.txt_20240305-101500123.bak.txt"},
        {u"/d/Makefile", true, false, u"/d/Makefile.bak"},
        {u"/d/.profile", false, false, u"/d/.profile.bak"},
        {u"/d/x.tar.gz", true, false, u"/d/x.tar.gz.bak.gz"},
        {u"/データ/日本語 ファイル.sql", false, false, u"/データ/日本語 ファイル.sql.bak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupFileName(c.file, Options(c.keepExt, c.date), kTime), c.backup)
            << platform::WideToNative(c.file);
}

TEST(BackupName, FilesThatDifferOnlyInTheirExtensionNeverShareABackup) {
    for (bool keepExt : {false, true})
        for (bool date : {false, true}) {
            const TBackupOptions o = Options(keepExt, date);
            EXPECT_NE(BackupFileName(u"/d/a.txt", o, kTime),
                      BackupFileName(u"/d/a.html", o, kTime));
            EXPECT_NE(BackupFileName(u"/d/a", o, kTime), BackupFileName(u"/d/a.bak", o, kTime));
            EXPECT_NE(BackupFileName(u"/d/a.txt", o, kTime), u"/d/a.txt") << "never the file";
        }
}

TEST(BackupName, ANameThatIsNotUtf8StaysTheSameBytes) {
    const std::string native = "/d/caf\xE9.txt";  // Latin-1 on disk
    const std::u16string backup =
        BackupFileName(platform::NativeToWide(native), Options(false, false), kTime);
    EXPECT_EQ(platform::WideToNative(backup), native + ".bak");
}

TEST(BackupName, TheBackupFolderIsUsedOnlyWhenItExists) {
    test::TempFolder box;
    const std::u16string folder = platform::NativeToWide(box.Path());
    EXPECT_EQ(BackupFileName(u"/d/a.txt", Options(false, false, u" " + folder + u"/ "), kTime),
              folder + u"/a.txt.bak");
    EXPECT_EQ(BackupFileName(u"/d/a.txt", Options(false, false, folder + u"/gone"), kTime),
              u"/d/a.txt.bak");
    EXPECT_EQ(BackupFileName(u"/d/a.txt", Options(false, false, u"  "), kTime), u"/d/a.txt.bak");
}

TEST(Backup, TheCopyHoldsTheOldBytesWithTheFilesTimeUnderANativeName) {
    test::TempFolder box;
    const std::string file = box / "n\xE9.txt";
    test::TempFolder::Write(file, "old bytes");
    const timespec times[2] = {{1000, 0}, {1'600'000'000, 5}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);

    std::u16string name;
    ASSERT_TRUE(MakeBackup(platform::NativeToWide(file), Options(false, false), kTime, &name));
    EXPECT_EQ(platform::WideToNative(name), file + ".bak");
    EXPECT_EQ(test::TempFolder::Read(file + ".bak"), "old bytes");
    platform::TFileStatus status;
    ASSERT_TRUE(platform::GetFileStatus(file + ".bak", status));
    EXPECT_EQ(status.modified.tv_sec, 1'600'000'000);
}

TEST(Backup, ACopyThatCannotBeMadeFailsWithAMessageNamingTheFile) {
    test::TempFolder box;
    const std::string file = box / "a.txt";
    test::TempFolder::Write(file, "old");
    mkdir((file + ".bak").c_str(), 0700);  // the backup's name is taken by a folder
    std::u16string name;
    const platform::TFileResult r =
        MakeBackup(platform::NativeToWide(file), Options(false, false), kTime, &name);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("a.txt"), std::string::npos) << r.message;
    EXPECT_EQ(test::TempFolder::Read(file), "old");
}

}  // namespace
}  // namespace tev::shell
