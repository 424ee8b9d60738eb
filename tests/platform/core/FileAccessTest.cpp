/*
 * Checks probing, reading, status, listing, copying, path resolution and private temporary files
 * against real files, nearly always inside a temporary folder made by the test itself. Calls that
 * can fail return a TFileResult that is tested as a bool and carries an errno value and a message
 * for the user, while the data comes back through reference arguments. Several tests seed those
 * arguments with old content, because a refused call must leave them empty. Locks of other
 * programs are played by HeldLock, and a write that fails by FileSizeLimit. Some expectations
 * depend on whether the tests run as root.
 */
#include "platform/core/FileAccess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "common/FileSizeLimit.h"
#include "common/HeldLock.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "common/WithinTimeout.h"

using namespace tev::platform;
using tev::test::FileSizeLimit;
using tev::test::HeldLock;
using tev::test::TempFolder;
using tev::test::WithinTimeout;

namespace {

// Lets a reader that is stuck opening the FIFO go on, since such an open waits for a writer. With
// O_NONBLOCK this side does not wait itself: when nobody is reading, open fails at once and there
// is nothing to close.
void OpenFifoForWriting(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
}

}  // namespace

TEST(FileAccess, ProbeHonoursLocksOfOtherEditors) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "text");
    // 0 means the file may be opened for reading and writing, 1 for reading only, and 9 not at
    // all.
    EXPECT_EQ(ProbeOpenMode(path), 0);
    {
        // A shared lock still admits other readers, so the mode falls from 0 to 1 and not to 9.
        HeldLock reader(path, F_RDLCK);  // an editor that holds the file against writers
        EXPECT_EQ(ProbeOpenMode(path), 1);
        EXPECT_EQ(ProbeOpenForWriting(path).error, EBUSY);
    }
    {
        HeldLock writer(path, F_WRLCK);  // held exclusively
        EXPECT_EQ(ProbeOpenMode(path), 9);
    }
    // A missing name and a folder give the same 9 as an exclusively locked file, so the mode alone
    // does not tell the cause.
    EXPECT_EQ(ProbeOpenMode(dir / "missing.txt"), 9);
    EXPECT_EQ(ProbeOpenMode(dir.Path()), 9);
}

TEST(FileAccess, AReadOnlyFileProbesAsReadable) {
    if (geteuid() == 0) GTEST_SKIP() << "root opens read-only files for writing";
    TempFolder dir;
    const std::string path = dir / "ro.txt";
    TempFolder::Write(path, "text");
    // Nobody holds a lock here; the missing write permission alone brings the answer down to 1.
    chmod(path.c_str(), 0444);
    EXPECT_EQ(ProbeOpenMode(path), 1);
}

TEST(FileAccess, AFifoIsRefusedWithoutBlocking) {
    TempFolder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Handed to WithinTimeout along with each call, so that a call which does block on the FIFO
    // can be released and the test fails without hanging.
    const auto unblock = [&] { OpenFifoForWriting(fifo); };
    // The refusal has to come from the kind of file. An ordinary blocking open for reading would
    // wait here, as the FIFO has no writer.
    EXPECT_EQ(WithinTimeout([&] { return ProbeOpenMode(fifo); }, unblock), 9);
    std::string bytes;
    const TFileResult r = WithinTimeout([&] { return ReadRegularFile(fifo, bytes); }, unblock);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, EINVAL);
    const TFileResult start =
        WithinTimeout([&] { return ReadRegularFileStart(fifo, bytes, 16); }, unblock);
    EXPECT_EQ(start.error, EINVAL);
    // The mask looks at two flags only: the FIFO must carry faSysFile and must not carry
    // faArchive, which regular files get.
    EXPECT_EQ(FileAttributes(fifo) & (faSysFile | faArchive), faSysFile);
    // The refusal says what stands at the name, which "invalid argument" would not.
    EXPECT_EQ(
        r.message,
        "「" + fifo + "」は名前付きパイプ（FIFO）で、通常のファイルではないため、読み込めません。");
    TFileStatus status;
    // A device is refused with wording of its own. The cap of 100 plays no part, because the kind
    // of file already rules it out.
    EXPECT_EQ(ReadSteadyFile("/dev/null", bytes, 100, status).message,
              "「/dev/null」はデバイスで、通常のファイルではないため、読み込めません。");
}

// A file written over in place while it is read, emptied and then written whole again: a read
// gives the file as it was at one moment (empty, or a beginning of one version as the writer
// puts it down), or is refused as changed, never the beginning of one version and the rest of
// another.
TEST(FileAccess, AFileRewrittenWhileItIsReadIsReadAsItWasAtOneMomentOrRefused) {
    TempFolder dir;
    const std::string path = dir / "changing.ini";
    // The versions differ in letter and in length, so a mixture shows itself either by a second
    // letter or by more bytes than its version has.
    const std::string versions[] = {std::string(3u << 20, 'a'), std::string(2u << 20, 'b')};
    TempFolder::Write(path, versions[0]);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Opened without O_TRUNC and kept open, so the same file changes under the reader; a
        // replacement by rename would leave the reader its old file whole.
        const int fd = open(path.c_str(), O_WRONLY);
        for (std::size_t n = 1; !done; ++n) {
            // n starts at 1, so the first rewrite puts the 2 MiB of 'b' over the 3 MiB of 'a'
            // already in the file, and the letters alternate from there.
            const std::string& v = versions[n % 2];
            // Emptying and writing are two steps, which is why a reader may rightly find the file
            // empty or only partly filled. A failed or short write ends the loop; the reader then
            // goes on with a file that no longer changes.
            if (ftruncate(fd, 0) != 0 || pwrite(fd, v.data(), v.size(), 0) != ssize_t(v.size()))
                break;
        }
        close(fd);
    });
    for (int i = 0; i < 400; ++i) {
        std::string bytes;
        TFileStatus status;
        const TFileResult r = ReadSteadyFile(path, bytes, INT64_MAX, status);
        // EAGAIN is the one failure accepted here, and it must hand out no bytes, not even those
        // read before the change was noticed.
        if (!r) {
            EXPECT_EQ(r.error, EAGAIN);
            EXPECT_EQ(r.message,
                      "「" + path + "」は読み込んでいる間に変更されたため、読み込めませんでした。");
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        EXPECT_EQ(status.size, static_cast<std::int64_t>(bytes.size()));
        // An empty file is a true moment between truncation and writing. It has to be skipped, as
        // front() needs at least one byte.
        if (bytes.empty()) continue;
        // Looks for the first byte that differs from the first one; npos means the whole result is
        // one letter. The text streamed after the check is evaluated only on failure, so
        // bytes[other] is not reached with npos.
        const std::size_t other = bytes.find_first_not_of(bytes.front());
        EXPECT_EQ(other, std::string::npos) << bytes.size() << " bytes: " << bytes.front()
                                            << " up to " << other << ", then " << bytes[other];
        // At most, not exactly, the length of the version: a beginning of it is allowed while the
        // writer is still putting it down. For 'a' the bound is 3 MiB, for 'b' 2 MiB.
        EXPECT_LE(bytes.size(), versions[bytes.front() == 'a' ? 0 : 1].size());
    }
    // The writer loops until it sees this flag, so it must be set before the join, which would
    // otherwise wait forever.
    done = true;
    writer.join();
}

TEST(FileAccess, ReadsWholeRegularFilesWithinACap) {
    TempFolder dir;
    const std::string path = dir / "data.bin";
    // The explicit length of 4 keeps the NUL inside the content; built from the literal alone, the
    // string would end after 'a'.
    const std::string content("a\0b\xFF", 4);
    TempFolder::Write(path, content);
    std::string bytes;
    ASSERT_TRUE(ReadRegularFile(path, bytes));
    EXPECT_EQ(bytes, content);
    // Four bytes against a cap of 3: the file is refused as a whole, not cut to the cap, and the
    // string that held the last result is emptied.
    EXPECT_EQ(ReadRegularFile(path, bytes, 3).error, EFBIG);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadRegularFile(dir / "none", bytes).error, ENOENT);
    EXPECT_EQ(ReadRegularFile(dir.Path(), bytes).error, EISDIR);
}

TEST(FileAccess, ReadsAFileOfManyMegabytesWholeIntoAFreshOrAUsedString) {
    // A buffer this large is asked to come in large pages: the bytes must be the file's.
    TempFolder dir;
    const std::string path = dir / "large.bin";
    // 8 MiB plus 4097 bytes, so the file ends off any round boundary and a lost tail would show in
    // the comparison.
    std::string content((std::size_t{8} << 20) + 4097, '\0');
    // The pattern shifts by one with each block of 4096 bytes: index 0 gives 0 and index 4096
    // gives 1. A block that lands in its neighbour's place is therefore noticed, which a plain
    // repetition every 256 bytes would not allow.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
    TempFolder::Write(path, content);
    std::string fresh;
    ASSERT_TRUE(ReadRegularFile(path, fresh));
    // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(fresh == content);
    // Twice as long as the file and full of 'x': the read must shorten the string as well as
    // overwrite it, or old bytes would remain at the end.
    std::string used(content.size() * 2, 'x');
    ASSERT_TRUE(ReadRegularFile(path, used));
    EXPECT_TRUE(used == content);
}

// A large file is read in pieces on several threads, each into its place: the bytes are the
// file's at every piece's edge, also for a last piece cut short, and the cap and a stop hold
// as for a single read.
TEST(FileAccess, ReadsALargeFileOnAllCoresAsASingleReadDoes) {
    TempFolder dir;
    const std::string path = dir / "large.bin";
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // One size is a byte short of 32 MiB, the other is 40 MiB and 4099 bytes, so neither ends on a
    // whole MiB.
    for (const std::size_t size : {32 * kMiB - 1, 32 * kMiB + 8 * kMiB + 4099}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
        TempFolder::Write(path, content);
        // The descriptor remains the caller's through all three reads, the failed ones included,
        // and is closed at the end of the round.
        const int fd = OpenRegularFile(path, false);
        ASSERT_GE(fd, 0);
        std::string bytes("left from before");
        ASSERT_TRUE(ReadOpenFileOnAllCores(fd, path, bytes));
        EXPECT_TRUE(bytes == content);
        // The cap is one byte below the size, the closest value that must still refuse the file.
        EXPECT_EQ(
            ReadOpenFileOnAllCores(fd, path, bytes, static_cast<std::int64_t>(size) - 1).error,
            EFBIG);
        EXPECT_TRUE(bytes.empty());
        std::stop_source stop;
        // The stop is requested before the call, so the outcome does not depend on timing, and
        // INT64_MAX keeps the cap from being the reason for the refusal.
        stop.request_stop();
        EXPECT_EQ(ReadOpenFileOnAllCores(fd, path, bytes, INT64_MAX, stop.get_token()).error,
                  ECANCELED);
        EXPECT_TRUE(bytes.empty());
        close(fd);
    }
}

TEST(FileAccess, ReadsTheStartOfARegularFile) {
    TempFolder dir;
    const std::string path = dir / "data.bin";
    TempFolder::Write(path, std::string("a\0b\xFF", 4));
    std::string bytes;
    // Here the number is how much to take, not a cap: a file of 4 bytes gives its first 2, where
    // ReadRegularFile would fail with EFBIG.
    ASSERT_TRUE(ReadRegularFileStart(path, bytes, 2));
    EXPECT_EQ(bytes, std::string("a\0", 2));
    ASSERT_TRUE(ReadRegularFileStart(path, bytes, 100));
    EXPECT_EQ(bytes, std::string("a\0b\xFF", 4)) << "a short file is read whole";
    EXPECT_EQ(ReadRegularFileStart(dir.Path(), bytes, 2).error, EISDIR);
}

TEST(FileAccess, StatusReportsSixtyFourBitSizesAndAttributes) {
    TempFolder dir;
    const std::string big = dir / "big.bin";
    TempFolder::Write(big, "");
    // 5 GiB is 5368709120 bytes; cut to 32 bits it would come out as 1073741824.
    ASSERT_EQ(truncate(big.c_str(), 5LL << 30), 0);  // sparse: takes no space
    TFileStatus st;
    ASSERT_TRUE(GetFileStatus(big, st));
    EXPECT_EQ(st.size, 5LL << 30);
    EXPECT_EQ(st.attributes & (faArchive | faDirectory | faHidden), faArchive);

    TempFolder::Write(dir / ".hidden", "");
    EXPECT_TRUE(FileAttributes(dir / ".hidden") & faHidden);
    EXPECT_TRUE(FileAttributes(dir.Path()) & faDirectory);
    chmod(big.c_str(), 0444);
    EXPECT_TRUE(FileAttributes(big) & faReadOnly);
    ASSERT_EQ(symlink("big.bin", (dir / "link").c_str()), 0);
    // The attributes are those of the target with faSymLink added, so a link to a regular file
    // also has faArchive.
    EXPECT_EQ(FileAttributes(dir / "link") & (faSymLink | faArchive), faSymLink | faArchive);
    ASSERT_EQ(symlink("nothing", (dir / "dangling").c_str()), 0);
    // A link without a target answers -1, just as a missing name does. As -1 has all bits set, a
    // caller must compare with it before testing single flags.
    EXPECT_EQ(FileAttributes(dir / "dangling"), -1);
    EXPECT_EQ(FileAttributes(dir / "none"), -1);
}

TEST(FileAccess, ListsAFolderAliveWithOrWithoutAskingWhetherEachEntryMayBeWritten) {
    TempFolder dir;
    TempFolder::Write(dir / "a.txt", "12345");
    chmod((dir / "a.txt").c_str(), 0444);
    TempFolder::Write(dir / "b.txt", "");
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink("a.txt", (dir / "link").c_str()), 0);
    ASSERT_EQ(symlink("nothing", (dir / "dangling").c_str()), 0);
    // A folder is read in no fixed order. Sorting by name lets the two listings be compared entry
    // by entry and gives fixed places: a.txt, b.txt, link, sub.
    auto list = [&](TListWritable writable) {
        std::vector<TDirEntry> entries;
        EXPECT_TRUE(ListDirectory(dir.Path(), entries, writable));
        std::sort(entries.begin(), entries.end(),
                  [](const TDirEntry& x, const TDirEntry& y) { return x.name < y.name; });
        return entries;
    };
    const std::vector<TDirEntry> checked = list(TListWritable::Checked),
                                 unchecked = list(TListWritable::NotChecked);
    ASSERT_EQ(checked.size(), 4u);  // the dangling link is left out
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(unchecked.size(), checked.size());
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const TFileStatus &c = checked[i].status, &u = unchecked[i].status;
        EXPECT_EQ(unchecked[i].name, checked[i].name);
        EXPECT_EQ(u.isDirectory, c.isDirectory);
        EXPECT_EQ(u.isSymlink, c.isSymlink);
        EXPECT_EQ(u.size, c.size);
        EXPECT_EQ(u.inode, c.inode);
        // A file without a write bit is read-only either way.
        EXPECT_EQ(u.attributes & faReadOnly, (c.mode & 0222) == 0 ? faReadOnly : 0)
            << checked[i].name;
    }
    EXPECT_EQ(checked[0].name, "a.txt");
    EXPECT_EQ(checked[0].status.size, 5);
    EXPECT_TRUE(checked[0].status.attributes & faReadOnly);
    // The entry for the link tells about its target, a regular file, and only isSymlink shows that
    // the name itself is a link.
    EXPECT_TRUE(checked[2].status.isSymlink && checked[2].status.isRegular);
    EXPECT_TRUE(checked[3].status.isDirectory);
}

TEST(FileAccess, CopyOntoItselfLeavesTheFileWhole) {
    TempFolder dir;
    const std::string path = dir / "self.txt";
    TempFolder::Write(path, "precious");
    // A hard link and a symbolic link give the same file under other names, so comparing the path
    // texts would not find that source and destination are one.
    ASSERT_EQ(link(path.c_str(), (dir / "hard.txt").c_str()), 0);
    ASSERT_EQ(symlink("self.txt", (dir / "soft.txt").c_str()), 0);
    for (const std::string& dest : {path, dir / "hard.txt", dir / "soft.txt"}) {
        const TFileResult r = CopyFileContents(path, dest, false);
        EXPECT_FALSE(r) << dest;
        EXPECT_EQ(r.error, EINVAL);
        // Opening the destination with truncation before noticing the identity would have emptied
        // the source as well.
        EXPECT_EQ(TempFolder::Read(path), "precious");
    }
}

TEST(FileAccess, CopyKeepsTheDateAndAFailedCopyLeavesNoPartialFile) {
    TempFolder dir;
    const std::string src = dir / "src.txt";
    TempFolder::Write(src, std::string(50000, 's'));
    // The first entry is the access time and the second the modification time, which is the one
    // checked on the copy.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, src.c_str(), old, 0);
    ASSERT_TRUE(CopyFileContents(src, dir / "copy.txt", true));
    TFileStatus st;
    ASSERT_TRUE(GetFileStatus(dir / "copy.txt", st));
    EXPECT_EQ(st.modified.tv_sec, 1000000000);
    EXPECT_EQ(TempFolder::Read(dir / "copy.txt"), std::string(50000, 's'));

    TempFolder::Write(dir / "dest.txt", "before");
    TFileResult r;
    {
        // The source has 50000 bytes and a file may grow to 4096 only, so neither copy in this
        // block can be completed.
        FileSizeLimit limit(4096);
        r = CopyFileContents(src, dir / "dest.txt", false);
        EXPECT_FALSE(CopyFileContents(src, dir / "fresh.txt", false));
    }
    EXPECT_EQ(r.error, EFBIG);
    // An existing destination must keep its old content when the copy fails, so it may not be
    // truncated or written over before the new content is complete.
    EXPECT_EQ(TempFolder::Read(dir / "dest.txt"), "before");
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.txt"));
    // src.txt, copy.txt and dest.txt are the three. Counting the entries also catches an
    // unfinished file left under some other name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// Works on the text without looking at the disk: /a/b/../c becomes /a/c although no /a/b need
// exist. A trailing slash stays, a ".." at the root goes nowhere, and an empty path stays empty
// and does not turn into the current folder.
TEST(FileAccess, AbsolutePathResolvesDotsAsText) {
    const std::string cwd = CurrentDirectory();
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c", "/a/b/c"},
        {"/..", "/"},
        {"/a/b/", "/a/b/"},
        {"x", cwd + "/x"},
        {"", ""},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.in), c.out) << c.in;
}

TEST(FileAccess, CanonicalPathResolvesLinksAlsoBelowAMissingName) {
    TempFolder dir;
    // The temporary folder may itself be reached through a link, so the expected paths are built
    // on its resolved name.
    const std::string real = CanonicalPath(dir.Path());
    mkdir((dir / "real").c_str(), 0700);
    TempFolder::Write(dir / "real/a.txt", "a");
    ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(symlink((dir / "real/a.txt").c_str(), (dir / "alias.txt").c_str()), 0);
    // What exists is resolved and the missing rest is appended as given: link/new/b.txt becomes
    // real/new/b.txt. A.TXT does not exist beside a.txt, so its spelling is kept and not matched
    // to the other file.
    struct Case {
        std::string in, out;
    } cases[] = {
        {dir / "real/a.txt", real + "/real/a.txt"},
        {dir / "link/a.txt", real + "/real/a.txt"},
        {dir / "alias.txt", real + "/real/a.txt"},
        {dir.Path() + "//link/../real/./a.txt", real + "/real/a.txt"},
        {dir / "link/new/b.txt", real + "/real/new/b.txt"},
        {dir / "real/A.TXT", real + "/real/A.TXT"},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(CanonicalPath(c.in), c.out) << c.in;
}

TEST(FileAccess, DiskSpaceAndVolumeKindOfAFileStillToBeWritten) {
    TempFolder dir;
    TDiskSpace space;
    // Neither the file nor its two parent folders exist, so the answer has to come from the
    // nearest folder that does.
    ASSERT_TRUE(GetDiskSpace(dir / "not/yet/there.txt", space));
    EXPECT_GT(space.total, 0);
    // A full volume may rightly have nothing free, whereas its total size cannot be zero.
    EXPECT_GE(space.freeToCaller, 0);
    // Expects the temporary folder of the machine running the tests to lie on a local volume.
    EXPECT_FALSE(IsOnNetworkVolume(dir / "x"));
}

TEST(PrivateTempFile, IsANewFileOnlyTheUserMayReadInTheTemporaryFolder) {
    TempFolder tmp;
    // Must be in force before the first call, since the files are expected in the folder TMPDIR
    // names.
    tev::test::ScopedEnv env("TMPDIR", tmp.Path().c_str());
    std::string first, second;
    ASSERT_TRUE(WritePrivateTempFile("kgr", ".tmp", "hit list", first));
    ASSERT_TRUE(WritePrivateTempFile("kgr", ".tmp", "", second));
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        // rfind with position 0 tries only the start of the string, so 0 means the path begins
        // with this prefix.
        EXPECT_EQ(path.rfind(tmp / "kgr", 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
        struct stat st {};
        // lstat does not follow links, so a link standing at the name would show as a link and
        // fail the check for a regular file.
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    EXPECT_EQ(TempFolder::Read(first), "hit list");
}

TEST(PrivateFolder, IsNewEachTimeOnlyTheUsersAndGoesWithItsFiles) {
    TempFolder tmp;
    std::string first, second, file;
    // Neither a nor b exists yet; the call makes the parent folders too.
    ASSERT_TRUE(CreatePrivateFolder(tmp / "a/b", "mail-", first));
    ASSERT_TRUE(CreatePrivateFolder(tmp / "a/b", "mail-", second));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(tmp / "a/b/mail-", 0), 0u) << first;
    struct stat st {};
    ASSERT_EQ(lstat(first.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_TRUE(WritePrivateFile(first, "body-", ".txt", "text", file));
    EXPECT_EQ(file.rfind(first + "/body-", 0), 0u) << file;
    EXPECT_EQ(TempFolder::Read(file), "text");
    // The folder still holds the body file, so its content has to go with it, while the second
    // folder beside it stays.
    EXPECT_TRUE(RemoveFolderTree(first));
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST(PrivateFolder, IsRefusedInAPlantedLinkOrAnotherUsersFolder) {
    TempFolder tmp;
    std::filesystem::create_directory(tmp / "theirs");
    std::filesystem::create_directory_symlink(tmp / "theirs", tmp / "TevEditor");
    // Filled beforehand to show that a refusal clears the result, so a caller cannot go on with an
    // old path.
    std::string folder = "stale";
    // The link leads to a folder this user owns; it is refused because it is a link, and nothing
    // may be created behind it.
    EXPECT_FALSE(CreatePrivateFolder(tmp / "TevEditor", "drag-", folder));
    EXPECT_TRUE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "theirs"));
    // Only the superuser can hand a folder to another user.
    if (geteuid() == 0) {
        std::filesystem::create_directory(tmp / "given");
        // Any owner other than the caller would do; the folder is refused even though root could
        // write into it.
        ASSERT_EQ(chown((tmp / "given").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(CreatePrivateFolder(tmp / "given", "drag-", folder));
        EXPECT_TRUE(std::filesystem::is_empty(tmp / "given"));
    }
}

TEST(PrivateTempFile, AFailedWriteLeavesNothingBehind) {
    TempFolder tmp;
    tev::test::ScopedEnv env("TMPDIR", tmp.Path().c_str());
    std::string path = "stale";
    {
        // 10000 bytes do not fit under the limit of 4096, so the write fails after a name was
        // asked for; both the path and the folder must end up empty.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(WritePrivateTempFile("kgr", ".tmp", std::string(10000, 'x'), path));
    }
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
    // From here TMPDIR names a folder that does not exist, and the message must mention it so that
    // the user can see which setting is wrong.
    tev::test::ScopedEnv missing("TMPDIR", (tmp / "gone").c_str());
    const TFileResult r = WritePrivateTempFile("kgr", ".tmp", "x", path);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("gone"), std::string::npos) << r.message;
}
