/*
 * Tests the naming and making of backups, and the rescue of unsaved text. The name tests compute
 * paths from a fixed time and need no file, except where an existing backup folder matters. The
 * copy tests work in a temporary folder and compare bytes, time and error message. The last test
 * writes an editor's text into the first usable of two folders and follows the flag in the
 * application state that reports a loss; that flag is shared by the whole process, so it is reset
 * around each case.
 */
#include "shell/documents/Backup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "colouring/EditorFountain.h"
#include "common/TempFolder.h"
#include "editorctl/document/KestoEditors2.h"
#include "foundation/CharCode.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "shell/app/AppState.h"

namespace tev::shell {
namespace {

// Appears in names as 20240305-101500123: date, a hyphen, then hours, minutes, seconds and three
// digits of milliseconds.
const platform::TLocalDateTime kTime{2024, 3, 5, 10, 15, 0, 123};

// Without a folder the backup is expected beside its file.
TBackupOptions Options(bool keepExt, bool date, std::u16string folder = {}) {
    TBackupOptions o;
    o.keepExtension = keepExt;
    o.dateTimeName = date;
    o.folder = std::move(folder);
    return o;
}

TEST(BackupName, TheBackupCarriesTheWholeNameOfItsFileInItsFolder) {
    // The name is built by appending to the whole file name: first "_" and the time if asked for,
    // then ".bak", then the extension once more if it is to be kept. Only the last extension is
    // repeated, so x.tar.gz ends in ".bak.gz", and Makefile, having none, ends in ".bak".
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
            // The awkward pair: the backup of "a" is "a.bak", the very name of the other file,
            // whose own backup must therefore be longer.
            EXPECT_NE(BackupFileName(u"/d/a", o, kTime), BackupFileName(u"/d/a.bak", o, kTime));
            EXPECT_NE(BackupFileName(u"/d/a.txt", o, kTime), u"/d/a.txt") << "never the file";
        }
}

TEST(BackupName, ANameThatIsNotUtf8StaysTheSameBytes) {
    // A lone E9 byte is not valid UTF-8. It has to survive the way into the wide string and back,
    // or the backup would get a name different from its file's.
    const std::string native = "/d/caf\xE9.txt";  // Latin-1 on disk
    const std::u16string backup =
        BackupFileName(platform::NativeToWide(native), Options(false, false), kTime);
    EXPECT_EQ(platform::WideToNative(backup), native + ".bak");
}

TEST(BackupName, TheBackupFolderIsUsedOnlyWhenItExists) {
    test::TempFolder box;
    const std::u16string folder = platform::NativeToWide(box.Path());
    // Blanks around the folder and the slash at its end are removed before it is used. A folder
    // that does not exist, or one made of blanks only, falls back to the file's own folder.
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
    // The first entry is the access time, the second the modification time. Only the second is
    // checked, in whole seconds.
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
    // A folder cannot be overwritten by a file, so the copy fails whatever rights the test runs
    // with. The original must come through unchanged.
    mkdir((file + ".bak").c_str(), 0700);  // the backup's name is taken by a folder
    std::u16string name;
    const platform::TFileResult r =
        MakeBackup(platform::NativeToWide(file), Options(false, false), kTime, &name);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("a.txt"), std::string::npos) << r.message;
    EXPECT_EQ(test::TempFolder::Read(file), "old");
}

// The unsaved text of a window ended from outside goes, as a new file of the user's alone
// and in the document's encoding and line breaks, into the first folder that takes it; a
// link planted at its name is neither followed nor replaced, and only when no folder takes
// it does the program's exit status say so.
TEST(KeepUnsavedText, TheTextGoesToTheFirstFolderThatTakesItAsANewFileOfTheUsersAlone) {
    colouring::RegisterEditorFountain();
    auto editor = engine::TEditor::Create<editorctl::TKestoEditors2>();
    // The editor takes its text as Shift JIS bytes. It is assigned with CRLF but the document is
    // set to LF, so the expected file shows that the document's own line break is applied on
    // writing.
    editor->AssignText(foundation::WideToSJIS(u"日本語\r\n二行目"));
    editor->SetCharCode(foundation::ccSJIS);
    editor->SetLineBreak(foundation::lbLF);
    const std::string expected = foundation::WideToSJIS(u"日本語\n二行目");
    // Made from the document's name without extension and kTime; the extension follows at the end.
    const std::string name = "memo_20240305-101500123";
    const struct {
        const char* what;
        const char* plantAtFirst;  // "link": a link to a file of the user's at the file's name
        const char* kept;          // the file written, under the test's folder; "" for none
    } cases[] = {
        {"a free folder", "", "data/Unsaved/memo_20240305-101500123.txt"},
        {"a link at the file's name", "link", "data/Unsaved/memo_20240305-101500123-2.txt"},
        {"a link at the folder's name", "folder link", "fallback/memo_20240305-101500123.txt"},
        {"no folder takes it", "files", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App().UnsavedTextLost = false;
        test::TempFolder box;
        // Neither folder exists yet, only the parent of the first. The plain case and the folder
        // link case therefore also show that a missing folder is created.
        const std::string first = box / "data/Unsaved", second = box / "fallback";
        std::filesystem::create_directories(box / "data");
        test::TempFolder::Write(box / "precious", "precious");
        const std::string plant = c.plantAtFirst;
        if (plant == "link") {
            mkdir(first.c_str(), 0700);
            // The wanted name is taken, so the text goes to the same folder with "-2" added before
            // the extension.
            std::filesystem::create_symlink(box / "precious", first + "/" + name + ".txt");
        } else if (plant == "folder link") {
            // The link leads to a real, writable folder, yet it is not accepted as the target, and
            // the text goes to the second one.
            std::filesystem::create_directory_symlink(box / "data", first);
        } else if (plant == "files") {
            // Plain files stand where both folders should be, so neither can be created or
            // entered.
            test::TempFolder::Write(first, "");
            test::TempFolder::Write(second, "");
        }
        const std::u16string kept =
            KeepUnsavedText(*editor, u"/home/u/memo.txt", kTime, {first, second});
        // Holds in all cases: had the planted link been followed, this content would have been
        // replaced.
        EXPECT_EQ(test::TempFolder::Read(box / "precious"), "precious");
        if (*c.kept == 0) {
            EXPECT_EQ(kept, u"");
            EXPECT_TRUE(App().UnsavedTextLost);
            continue;
        }
        EXPECT_EQ(kept, platform::NativeToWide(box / c.kept));
        EXPECT_EQ(test::TempFolder::Read(box / c.kept), expected);
        struct stat st {};
        // lstat looks at the entry itself rather than at what a link points to. Mode 0600 means
        // that only the owner may read or write the file.
        ASSERT_EQ(lstat((box / c.kept).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_FALSE(App().UnsavedTextLost);
    }
    // The last case leaves the flag set; clearing it keeps that from reaching later tests in the
    // process.
    App().UnsavedTextLost = false;
}

}  // namespace
}  // namespace tev::shell
