/*
 * Checks version texts, program and user folders, the trash, and the shell and help calls against
 * exact expected values. Tests that touch user folders first point HOME or the XDG variables into
 * a fresh TempFolder through ScopedEnv, so the resulting paths are known in advance. The trash
 * tests then look at the disk as well as at the returned bool, since a refused delete must leave
 * the file where it was.
 */
#include "foundation/SystemHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "platform/core/NativeText.h"

using namespace tev::foundation;
using tev::test::ScopedEnv;
using tev::test::TempFolder;

namespace {
using tev::test::W;
}  // namespace

TEST(SystemHelpers, VersionTextSplitsTheLastNumber) {
    EXPECT_EQ(VersionTextOf(u"1.2.3.4", false), u"r.1.2.3 Build 4");
    EXPECT_EQ(VersionTextOf(u"1.2.3.4", true), u"r.1.2.3 Beta 4");
    EXPECT_EQ(VersionTextOf(u"2.0", false), u"r.2 Build 0");
    EXPECT_EQ(VersionText(false), u"r.2.0.0 Build 0");
    EXPECT_EQ(ExeVersionValue(u"FileVersion"), u"2.0.0.0");
    EXPECT_EQ(ExeVersionValue(u"NoSuchValue"), u"");
}

TEST(SystemHelpers, VersionTestsAnswerAsTheNewestSystem) {
    EXPECT_TRUE(IsXPOrLater());
    EXPECT_TRUE(IsXPOrLaterNT());
    EXPECT_TRUE(IsVistaOrLater());
    EXPECT_TRUE(IsWindows7OrLater());
    EXPECT_FALSE(WindowsVersionText().empty());
    const std::u16string who = UserAndComputerText();
    EXPECT_EQ(who.rfind(u"USERNAME: ", 0), 0u);
    EXPECT_NE(who.find(u"  PCNAME: "), std::u16string::npos);
}

TEST(SystemHelpers, ProgramAndUserFolders) {
    const std::u16string exe = ExeFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), u'/');
    struct stat st;
    EXPECT_EQ(stat(tev::platform::WideToNative(exe + u"tev_tests_foundation").c_str(), &st), 0);
    // The base name stays TevEditor although the running binary is tev_tests_foundation, so the
    // settings file is not named after the running program.
    EXPECT_EQ(ExeBaseFileName(), u"TevEditor");
    EXPECT_EQ(SettingsIniFileName(), exe + u"TevEditor.ini");
    EXPECT_EQ(ExeFolderIniName(u"grep.cfg"), exe + u"grep.ini");

    TempFolder dir;
    {
        ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(MakerAppDataFolder(), W(dir / "data") + u"/KestoSoft");
        EXPECT_EQ(SpecialFolderPath(26), W(dir / "data"));
    }
    {
        ScopedEnv home("HOME", dir.Path().c_str());
        // A relative XDG_DATA_HOME does not count, so the data folder falls back to .local/share
        // under HOME.
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(MakerAppDataFolder(), W(dir.Path()) + u"/.local/share/KestoSoft");
        // Must run before user-dirs.dirs is written: it checks the fallback below HOME, and the
        // same call after the write has to give the path from the file instead.
        EXPECT_EQ(SpecialFolderPath(5), W(dir.Path()) + u"/Documents");
        std::filesystem::create_directories(dir / ".config");
        TempFolder::Write(dir / ".config/user-dirs.dirs",
                          "# written by xdg-user-dirs-update\n"
                          "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"
                          "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
        EXPECT_EQ(SpecialFolderPath(0), W(dir.Path()) + u"/デスクトップ");
        EXPECT_EQ(SpecialFolderPath(5), u"/srv/docs");
    }
    EXPECT_EQ(SpecialFolderPath(99), u"");
}

TEST(SystemHelpers, RecycleBinIsTheFreedesktopTrash) {
    TempFolder dir;
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    const std::string file = dir / "ゴミ 1%.txt";
    TempFolder::Write(file, "first");
    EXPECT_FALSE(DeleteToRecycleBin(W(dir / "missing.txt")));
    // A refused delete must not even create the trash folders.
    EXPECT_FALSE(std::filesystem::exists(dir / "data/Trash/files"));

    ASSERT_TRUE(DeleteToRecycleBin(W(file)));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(TempFolder::Read(dir / "data/Trash/files/ゴミ 1%.txt"), "first");
    const std::string info = TempFolder::Read(dir / "data/Trash/info/ゴミ 1%.txt.trashinfo");
    // The comparison ends at "DeletionDate=" because the time varies. In the path the slashes
    // stay, while the space becomes %20 and the percent sign %25.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + dir.Path() +
                             "/%E3%82%B4%E3%83%9F%201%25.txt\nDeletionDate=",
                         0),
              0u);

    // A second file of the same name gets a name of its own in the trash.
    TempFolder::Write(file, "second");
    ASSERT_TRUE(DeleteToRecycleBin(W(file)));
    EXPECT_EQ(TempFolder::Read(dir / "data/Trash/files/ゴミ 1%.txt.2"), "second");
    EXPECT_TRUE(std::filesystem::exists(dir / "data/Trash/info/ゴミ 1%.txt.2.trashinfo"));
}

TEST(SystemHelpers, AFileOnAnotherVolumeStaysWhereItIs) {
    struct stat shm, tmp;
    TempFolder dir;
    // Needs /dev/shm on another device than the temporary folder that will hold the trash; with
    // equal st_dev a plain rename would do and the refusal could not be tested.
    if (stat("/dev/shm", &shm) != 0 || stat(dir.Path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second volume";
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    char name[] = "/dev/shm/tev-trash-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_FALSE(DeleteToRecycleBin(W(name)));
    EXPECT_TRUE(std::filesystem::exists(name));
    std::filesystem::remove(name);
}

TEST(SystemHelpers, ShellAndHelpServicesAreNotAvailable) {
    EXPECT_FALSE(ShowFileProperties(nullptr, u"/etc/hostname"));
    EXPECT_FALSE(ShowHelpContents(u"TevEditor.chm"));
    THTMLHelp help;
    EXPECT_TRUE(help.AutoInstall());
    EXPECT_FALSE(help.HelpHandler(3, 0));
    // The call returns false but still stores the position: the second argument carries y in its
    // upper 16 bits and x in the lower, so (20 << 16) | 10 gives x 10 and y 20.
    EXPECT_FALSE(help.HelpHandler(13, (20 << 16) | 10));
    EXPECT_EQ(help.PopupX(), 10);
    EXPECT_EQ(help.PopupY(), 20);
}
