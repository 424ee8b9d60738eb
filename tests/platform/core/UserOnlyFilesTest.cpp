#include "platform/core/UserOnlyFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/FileSizeLimit.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::TempFolder;
namespace fs = std::filesystem;

namespace {

unsigned LinkModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void MakeFolderWithMode(const std::string& folder, mode_t mode) {
    fs::create_directories(folder);
    chmod(folder.c_str(), mode);
}

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// What may stand at the kept text's folder: the text goes there only when it is a folder of
// the user's own, closed to others; anything else is left as it was and the next folder
// takes the text.
TEST(UserOnlyFiles, TheTextGoesToTheFirstFolderThatIsTheUsersAloneAndNothingElseIsTouched) {
    const bool root = geteuid() == 0;
    const struct Case {
        const char* what;
        std::function<void(const TempFolder&)> plant;
        bool kept;  // in the first folder
    } cases[] = {
        {"missing", [](const TempFolder&) {}, true},
        {"open to others",
         [](const TempFolder& d) { MakeFolderWithMode(d / "data/Unsaved", 0755); }, true},
        {"open to all", [](const TempFolder& d) { MakeFolderWithMode(d / "data/Unsaved", 0777); },
         true},
        {"a file at its name",
         [](const TempFolder& d) {
             fs::create_directories(d / "data");
             TempFolder::Write(d / "data/Unsaved", "mine");
         },
         false},
        {"a link that leads nowhere",
         [](const TempFolder& d) {
             fs::create_directories(d / "data");
             fs::create_directory_symlink(d / "nowhere", d / "data/Unsaved");
         },
         false},
        {"a link to a folder elsewhere",
         [](const TempFolder& d) {
             fs::create_directories(d / "data");
             MakeFolderWithMode(d / "elsewhere", 0700);
             fs::create_directory_symlink(d / "elsewhere", d / "data/Unsaved");
         },
         false},
        {"a file at its parent's name",
         [](const TempFolder& d) { TempFolder::Write(d / "data", "x"); }, false},
        {"another user's folder",
         [root](const TempFolder& d) {
             MakeFolderWithMode(d / "data/Unsaved", 0777);
             // Only the superuser can give a folder to another user.
             if (root) {
                 ASSERT_EQ(chown((d / "data/Unsaved").c_str(), 65534, 65534), 0);
             }
         },
         !root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder d;
        c.plant(d);
        const std::string first = d / "data/Unsaved", second = d / "fallback";
        const auto before = fs::symlink_status(first).type();
        const TKeptFile kept = KeepUserOnlyFile({first, second}, "memo_1", ".txt", "text");
        const std::string folder = c.kept ? first : second;
        EXPECT_EQ(kept.path, folder + "/memo_1.txt");
        EXPECT_EQ(TempFolder::Read(kept.path), "text");
        EXPECT_EQ(LinkModeOf(kept.path), 0600u);
        EXPECT_EQ(LinkModeOf(folder), 0700u);
        EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{kUntoldRecordName, "memo_1.txt"}))
            << "no temporary left";
        EXPECT_EQ(kept.refused.size(), c.kept ? 0u : 1u);
        if (c.kept) continue;
        EXPECT_NE(kept.refused.front().message.find(first), std::string::npos)
            << kept.refused.front().message;
        EXPECT_EQ(fs::symlink_status(first).type(), before) << "left as it was";
        EXPECT_FALSE(fs::exists(d / "nowhere"));
        EXPECT_TRUE(EntriesOf(d / "elsewhere").empty());
        if (fs::is_regular_file(first)) {
            EXPECT_EQ(TempFolder::Read(first), "mine");
        }
        if (root && fs::is_directory(first) && !fs::is_symlink(first)) {
            EXPECT_TRUE(EntriesOf(first).empty());
            EXPECT_EQ(LinkModeOf(first), 0777u) << "another user's folder is theirs to change";
        }
    }
}

// A folder the user may not write, or a missing one whose parent the user may not write:
// tried as an ordinary user, for whom permissions hold (the superuser writes anywhere).
TEST(UserOnlyFiles, AFolderTheUserMayNotWriteGivesTheTextToTheNextOne) {
    TempFolder d;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(d.Path().c_str(), 65534, 65534), 0);
    }
    const struct {
        const char* what;
        const char* closed;  // made read-only, below the test's folder
    } cases[] = {{"the folder", "data/Unsaved"}, {"its parent", "data"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = d / c.what;
        const int status = tev::test::RunInChild(
            [&] {
                MakeFolderWithMode(base + "/" + c.closed, 0500);
                const TKeptFile kept = KeepUserOnlyFile(
                    {base + "/data/Unsaved", base + "/fallback"}, "memo", ".txt", "text");
                if (kept.path != base + "/fallback/memo.txt") return 1;
                if (kept.refused.size() != 1) return 2;
                return EntriesOf(base + "/data/Unsaved").empty() ? 0 : 3;
            },
            true);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(TempFolder::Read(base + "/fallback/memo.txt"), "text");
    }
}

// The names the file may take are tried in turn; what stands at one (a file, a link that
// leads nowhere, a link to the user's file) is neither followed nor replaced.
TEST(UserOnlyFiles, AFileIsCreatedNewUnderTheFirstFreeNameNeverThroughALinkOrOverAFile) {
    TempFolder d;
    const std::string folder = d / "kept";
    MakeFolderWithMode(folder, 0700);
    TempFolder::Write(folder + "/memo.txt", "older");
    fs::create_symlink(d / "planted", folder + "/memo-2.txt");
    TempFolder::Write(d / "precious", "precious");
    fs::create_symlink(d / "precious", folder + "/memo-3.txt");
    const mode_t mask = umask(0);  // a loose umask gives no wider mode
    const TKeptFile kept = KeepUserOnlyFile({folder}, "memo", ".txt", "text");
    umask(mask);
    EXPECT_EQ(kept.path, folder + "/memo-4.txt");
    EXPECT_EQ(TempFolder::Read(kept.path), "text");
    EXPECT_EQ(LinkModeOf(kept.path), 0600u);
    EXPECT_EQ(TempFolder::Read(folder + "/memo.txt"), "older");
    EXPECT_FALSE(fs::exists(d / "planted"));
    EXPECT_EQ(TempFolder::Read(d / "precious"), "precious");
    EXPECT_EQ(EntriesOf(folder),
              (std::vector<std::string>{kUntoldRecordName, "memo-2.txt", "memo-3.txt", "memo-4.txt",
                                        "memo.txt"}));

    // A name longer than a file name may be is cut at a character's start.
    std::string stem;
    while (stem.size() < 300) stem += "\xE6\x97\xA5";  // 日
    const TKeptFile longer = KeepUserOnlyFile({folder}, stem, ".txt", "text");
    const std::string name = fs::path(longer.path).filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".txt");
    EXPECT_EQ((name.size() - 4) % 3, 0u) << "whole characters";
    EXPECT_EQ(TempFolder::Read(longer.path), "text");
}

// A full disk (here: a limit on the size of this process's files) in every folder: nothing
// is kept, nothing is left half written, and each folder says why.
TEST(UserOnlyFiles, WhenNoFolderTakesTheTextEachSaysWhyAndNothingIsLeft) {
    TempFolder d;
    const std::vector<std::string> folders{d / "data/Unsaved", d / "tmp", d / "run"};
    TKeptFile kept;
    {
        tev::test::FileSizeLimit full(4096);
        kept = KeepUserOnlyFile(folders, "memo", ".txt", std::string(10000, 'x'));
    }
    EXPECT_TRUE(kept.path.empty());
    ASSERT_EQ(kept.refused.size(), folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(kept.refused[i].error, EFBIG);
        EXPECT_NE(kept.refused[i].message.find(folders[i]), std::string::npos);
        EXPECT_TRUE(EntriesOf(folders[i]).empty()) << folders[i];
    }
}

// Each file kept is named by its folder's record until the user has been told: the names
// come back in the order kept, each once, only while they are still the user's regular files
// in that folder, and not at all from a folder others could have written. Forgetting them
// leaves the files.
TEST(UserOnlyFiles, TheFilesKeptAreToldUntilForgottenAndOnlyWhileTheyAreTheUsersOwn) {
    TempFolder d;
    const std::string folder = d / "kept";
    const std::string first = KeepUserOnlyFile({folder}, "a\nb", ".txt", "1").path;
    const std::string second = KeepUserOnlyFile({folder}, "memo", ".txt", "2").path;
    const std::string third = KeepUserOnlyFile({folder}, "memo", ".txt", "3").path;
    EXPECT_EQ(UntoldFiles(folder), (std::vector<std::string>{first, second, third}));
    EXPECT_EQ(UntoldFiles(folder + "/"), UntoldFiles(folder));

    // What the record names besides: a file gone, a link, a folder, names leading out.
    fs::remove(second);
    TempFolder::Write(d / "outside", "x");
    fs::create_symlink(d / "outside", folder + "/link.txt");
    fs::create_directory(folder + "/sub");
    TempFolder::Write(folder + "/sub/inner.txt", "x");
    {
        std::ofstream record(folder + "/" + kUntoldRecordName, std::ios::app | std::ios::binary);
        for (const char* name :
             {"link.txt", "sub", "sub/inner.txt", "../outside", "..", "", "memo-2.txt"})
            record << name << '\0';
        record << "memo-3";  // a name cut short as it was written
    }
    EXPECT_EQ(UntoldFiles(folder), (std::vector<std::string>{first, third}));

    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(UntoldFiles(folder).empty()) << "others may have written the record";
    chmod(folder.c_str(), 0700);
    fs::create_directory_symlink(folder, d / "link");
    EXPECT_TRUE(UntoldFiles(d / "link").empty());
    EXPECT_TRUE(UntoldFiles(d / "missing").empty());
    EXPECT_FALSE(fs::exists(d / "missing"));

    ForgetUntoldFiles(folder);
    EXPECT_TRUE(UntoldFiles(folder).empty());
    EXPECT_EQ(TempFolder::Read(first), "1");
    EXPECT_EQ(TempFolder::Read(third), "3");
    const std::string later = KeepUserOnlyFile({folder}, "later", ".txt", "4").path;
    EXPECT_EQ(UntoldFiles(folder), std::vector<std::string>{later});
}

TEST(UserOnlyFiles, TheFoldersOfLastResortAreTheTemporaryFoldersThenTheRuntimeFolders) {
    TempFolder d;
    tev::test::ScopedEnv tmp("TMPDIR", (d / "tmp").c_str());
    {
        tev::test::ScopedEnv run("XDG_RUNTIME_DIR", (d / "run").c_str());
        EXPECT_EQ(
            UserOnlyFallbackFolders("TevEditor-Unsaved"),
            (std::vector<std::string>{d / "tmp/TevEditor-Unsaved-" + std::to_string(geteuid()),
                                      d / "run/TevEditor-Unsaved"}));
    }
    tev::test::ScopedEnv none("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(UserOnlyFallbackFolders("x").size(), 1u);
}
