/*
 * Checks two kinds of lock on real files. TFileLock orders its holders through a hidden file
 * beside the target, .s.ini.lock for s.ini, and leaves the target alone; TLockedFile keeps the
 * document itself open, with or without a shared lock on it. Other programs are mostly played by
 * further objects or descriptors in the same process, so the tests need locks that conflict
 * between separate openings of a file and not merely between processes.
 */
#include "platform/core/FileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stop_token>
#include <thread>

#include "common/HeldLock.h"
#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::HeldLock;
using tev::test::TempFolder;

namespace {

// What another program asking for a lock on the file sees: some lock for writing (or for
// reading) would conflict.
bool OthersSeeLock(const std::string& path, bool forWriting) {
    // A fresh opening that holds no lock itself, so a lock held by a TLockedFile in this same
    // process counts as another's. An undecided answer is taken as no lock.
    const int fd = open(path.c_str(), O_RDONLY);
    const bool locked = LockedByOthers(fd, forWriting).value_or(false);
    // Closing this descriptor must not release the lock being looked at. Traditional fcntl locks
    // belong to the process and would be dropped here, and the next look at the file would find it
    // free.
    close(fd);
    return locked;
}

}  // namespace

TEST(FileLock, ASecondHolderWaitsAndGivesUpNamingTheFile) {
    TempFolder dir;
    const std::string path = dir / "s.ini";
    // s.ini is never created: the lock needs only the folder and works for a file still to be
    // written.
    TFileLock first;
    ASSERT_TRUE(first.Lock(path));
    EXPECT_TRUE(std::filesystem::exists(dir / ".s.ini.lock"));
    EXPECT_FALSE(std::filesystem::exists(path));  // the file itself is not touched

    TFileLock second;  // another open file, as another process would have
    // The second argument bounds the wait, so the call returns with EBUSY while the first holder
    // is still there.
    const TFileResult busy = second.Lock(path, 30);
    EXPECT_FALSE(busy);
    EXPECT_EQ(busy.error, EBUSY);
    EXPECT_NE(busy.message.find(path), std::string::npos);

    first.Unlock();
    EXPECT_TRUE(second.Lock(path, 30));
}

// A lock that leaves no file: while held it keeps the next holder waiting, and the one who
// waited through a removal holds a lock that still keeps a third off.
TEST(FileLock, ALockFileThatIsRemovedStillOrdersItsHolders) {
    TempFolder dir;
    const std::string path = dir / "recently-used.xbel";
    const std::string lockFile = dir / ".recently-used.xbel.lock";
    {
        TFileLock first;
        ASSERT_TRUE(first.Lock(path, 30, TLockFileFate::Removed));
        EXPECT_TRUE(std::filesystem::exists(lockFile));
        TFileLock second;
        EXPECT_EQ(second.Lock(path, 30, TLockFileFate::Removed).error, EBUSY);
    }
    // Unlock was not called; leaving the block destroyed the holder, which must both release the
    // lock and remove its file. The refused second object must not have removed it earlier.
    EXPECT_FALSE(std::filesystem::exists(lockFile));

    // The second holder opened the lock file before the first removed it.
    TFileLock first;
    ASSERT_TRUE(first.Lock(path, 30, TLockFileFate::Removed));
    TFileLock second;
    TFileResult taken;
    // Waits with a generous bound on a thread of its own, as the release has to come from this
    // one. The result is read only after the join.
    std::thread waiter([&] { taken = second.Lock(path, 5000, TLockFileFate::Removed); });
    // Gives the waiter time to open the lock file. If it came later it would still get the lock,
    // but the removal under a waiting holder would not be exercised.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.Unlock();
    waiter.join();
    ASSERT_TRUE(taken);
    TFileLock third;
    // Had the second holder kept its lock on the removed file, the third would create a new one
    // under the same name and get in beside it.
    EXPECT_EQ(third.Lock(path, 30, TLockFileFate::Removed).error, EBUSY);
    second.Unlock();
    EXPECT_TRUE(third.Lock(path, 30, TLockFileFate::Removed));
    third.Unlock();
    EXPECT_FALSE(std::filesystem::exists(lockFile));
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
    // Both names must lead to one lock file. A lock placed beside the link would let the two
    // holders in together.
    EXPECT_FALSE(byName.Lock(dir / "real/s.ini", 30));
}

TEST(LockedFile, ASharedLockLetsOthersReadAndShareButKeepsWritersOff) {
    TempFolder dir;
    const std::string path = dir / "doc.txt";
    TempFolder::Write(path, "text");
    TLockedFile held;
    ASSERT_TRUE(held.Open(path, true));
    EXPECT_TRUE(OthersSeeLock(path, true));
    EXPECT_FALSE(OthersSeeLock(path, false));
    TLockedFile second;  // another editor showing the same file
    EXPECT_TRUE(second.Open(path, true));
    // Asked through its own descriptor, the object reports the second editor's lock and leaves out
    // its own.
    EXPECT_EQ(held.LockedByOthers(true), std::optional<bool>(true));

    second.Close();
    EXPECT_EQ(held.LockedByOthers(true),
              std::optional<bool>(false));  // its own lock is not another's
    held.Close();
    EXPECT_FALSE(OthersSeeLock(path, true));
}

TEST(LockedFile, AFileHeldForWritingOpensOnlyWithoutALock) {
    TempFolder dir;
    const std::string path = dir / "doc.txt";
    TempFolder::Write(path, "text");
    HeldLock writer(path, F_WRLCK);
    TLockedFile file;
    const TFileResult r = file.Open(path, true);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, EBUSY);
    EXPECT_NE(r.message.find(path), std::string::npos);
    EXPECT_FALSE(file.IsOpen());
    // Without asking for a lock the same file opens, although the writer still holds it. A folder
    // is refused even so.
    EXPECT_TRUE(file.Open(path, false));
    EXPECT_EQ(file.Open(dir / "none", true).error, ENOENT);
    EXPECT_EQ(file.Open(dir.Path(), false).error, EISDIR);
}

TEST(LockedFile, AnExclusiveLockTurnsSharedAndMovesWithTheObject) {
    TempFolder dir;
    const std::string path = dir / "doc.txt";
    TempFolder::Write(path, "text");
    // An exclusive lock needs a descriptor that is open for writing.
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_TRUE(TryLockFile(fd, true));
    // The object takes over the descriptor together with its lock, so the test does not close fd
    // itself.
    TLockedFile file(fd);
    EXPECT_TRUE(OthersSeeLock(path, false));
    // The exclusive lock becomes a shared one on the same opening: readers are let in while
    // writers are still kept off.
    ASSERT_TRUE(file.LockShared());
    EXPECT_FALSE(OthersSeeLock(path, false));
    EXPECT_TRUE(OthersSeeLock(path, true));

    TLockedFile moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsFileAt(path));
    EXPECT_TRUE(OthersSeeLock(path, true));
    // Assigning an empty object closes the file held so far, and its lock goes with it.
    moved = TLockedFile();
    EXPECT_FALSE(OthersSeeLock(path, true));
}

TEST(LockedFile, ReadsTheWholeFileWithinACapUntilStopped) {
    TempFolder dir;
    const std::string path = dir / "big.bin";
    std::string content(9 << 20, 'x');  // more than one piece of reading
    // A NUL in the middle and a different last byte show a read that stops at a NUL or loses the
    // end.
    content[5 << 20] = '\0';
    content.back() = 'y';
    TempFolder::Write(path, content);
    TLockedFile file;
    ASSERT_TRUE(file.Open(path, true));
    std::string bytes;
    ASSERT_TRUE(file.ReadAll(path, bytes, INT64_MAX));
    EXPECT_EQ(bytes, content);
    EXPECT_EQ(file.ReadAll(path, bytes, 1000).error, EFBIG);
    EXPECT_TRUE(bytes.empty());
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(file.ReadAll(path, bytes, INT64_MAX, stop.get_token()).error, ECANCELED);
}

TEST(LockedFile, AWriterIsKeptOffByOthersLocksNotByItsOwn) {
    TempFolder dir;
    const std::string path = dir / "doc.txt";
    TempFolder::Write(path, "text");
    EXPECT_FALSE(LockedAgainstWriting(path));
    EXPECT_FALSE(LockedAgainstWriting(dir / "none"));
    TLockedFile mine;
    ASSERT_TRUE(mine.Open(path, true));
    // Naming the own lock leaves out that one only; the block below shows that another's shared
    // lock still keeps the writer off.
    EXPECT_FALSE(LockedAgainstWriting(path, &mine));
    EXPECT_TRUE(LockedAgainstWriting(path));  // without knowing it, the lock is someone's
    {
        HeldLock reader(path, F_RDLCK);
        EXPECT_TRUE(LockedAgainstWriting(path, &mine));
    }
    EXPECT_FALSE(LockedAgainstWriting(path, &mine));
}
