/*
 * Exercises saving a file so that a failed or interrupted save does not cost the user the old
 * text. WriteFileAtomically saves in one call, while TAtomicFile splits the save into Begin, Write
 * and Commit, which lets a test change something between the steps. A save ends in one of two
 * ways, told apart by the result's inPlace: a new file is renamed over the target, or the target's
 * own bytes are rewritten when a rename would lose a hard link or an owner, or the folder cannot
 * be written. The tests work in temporary folders and judge a save by content, mode, inode and the
 * names left in the folder. Those on interrupted saves end a child process midway, then check from
 * the parent what is cleaned up and what is offered back.
 */
#include "platform/core/SafeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

#include "common/ChildProcess.h"
#include "common/FileSizeLimit.h"
#include "common/HeldLock.h"
#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::FileSizeLimit;
using tev::test::RunInChild;
using tev::test::TempFolder;

namespace {

// Counts the entries directly in the folder, hidden ones and the target itself included, so 1
// means that only the target is left.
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
    // The old text is longer than the new, so a save that overwrote without cutting would leave a
    // tail.
    TempFolder::Write(path, "old content that is longer");
    chmod(path.c_str(), 0640);
    // The length is given because the text holds a null byte: 3 + 1 + 5 = 9. Without it the string
    // would end after "new", and the test would miss a save that stops at a null.
    const std::string bytes("new\0bytes", 9);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    EXPECT_EQ(TempFolder::Read(path), bytes);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(LeftoverCount(dir), 1);
}

// The user narrows the mode while the new text is being written: the saved file keeps the
// narrower mode, never the one it had when the save began.
TEST(SafeFile, AModeChangedDuringTheSaveIsTheModeTheFileKeeps) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "old");
    chmod(path.c_str(), 0644);
    TAtomicFile file;
    ASSERT_TRUE(file.Begin(path));
    ASSERT_TRUE(file.Write("new"));
    // This falls between Write and Commit, so a mode read only in Begin would bring 0644 back.
    // Taking write permission from the file does not stop Commit, since a rename needs write
    // access to the folder and not to the file it replaces.
    chmod(path.c_str(), 0444);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(TempFolder::Read(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(SafeFile, NewFileGetsTheUsualModeAndEmptyContentIsWritten) {
    TempFolder dir;
    const std::string path = dir / "new.txt";
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    // The umask can only be read by setting it, so it is set to some value and put back at once.
    // With a mask of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST(SafeFile, WritesThroughASymbolicLinkAndKeepsTheLink) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "real");
    TempFolder::Write(dir / "real/target.txt", "old");
    // The link's text is relative and counts from the link's own folder, not from the working
    // directory. A save that opened "real/target.txt" as it stands would miss the file.
    ASSERT_EQ(symlink("real/target.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "link.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(TempFolder::Read(dir / "real/target.txt"), "new");

    std::string target;
    // Two links that point at each other never reach a file, so following them has to end with
    // ELOOP instead of running on.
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
        // A size limit takes the place of a full disk: 100000 bytes do not fit under 4096, so the
        // write fails partway with EFBIG. The inner scope confines the limit to the save, and the
        // checks run after it.
        FileSizeLimit limit(4096);
        r = WriteFileAtomically(path, std::string(100000, 'x'));
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, EFBIG);
    // The message has to name the file the user asked to save, not just give the system's error.
    EXPECT_NE(r.message.find(path), std::string::npos);
    EXPECT_EQ(TempFolder::Read(path), "original");
    // One entry means that the partly written temporary file was removed after the failure.
    EXPECT_EQ(LeftoverCount(dir), 1);
}

TEST(SafeFile, AReadOnlyFolderLeavesTheOriginal) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder dir;
    std::filesystem::create_directory(dir / "ro");
    const std::string path = dir / "ro/keep.txt";
    // The file is created before the folder becomes read-only, as it could not be made afterwards.
    // The file itself stays writable, so the EACCES below comes from the folder.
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
    // A plain open of a FIFO for writing waits for a reader, and there is none here, so the save
    // must come back with an error instead of hanging.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(WriteFileAtomically(dir / "fifo", "x").error, EINVAL);
    EXPECT_EQ(WriteFileAtomically(dir / "missing/x.txt", "x").error, ENOENT);
}

TEST(SafeFile, AnAbortedWriterLeavesNothingBehind) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "original");
    {
        // Leaving this scope without Commit runs the destructor, which has to drop the temporary
        // file and leave the target as it was.
        TAtomicFile file;
        ASSERT_TRUE(file.Begin(path));
        ASSERT_TRUE(file.Write("partial"));
    }
    EXPECT_EQ(TempFolder::Read(path), "original");
    EXPECT_EQ(LeftoverCount(dir), 1);
}

namespace {

// Sorted, because a directory is listed in no fixed order and the tests compare the result with
// literal lists.
std::vector<std::string> Names(const TempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives nullopt whenever getxattr fails, be it for a missing attribute or a value over 1024 bytes,
// so an absent attribute differs from an empty one. The length comes from the call, as values have
// no closing null.
std::optional<std::string> Attribute(const std::string& path, const char* name) {
    char buf[1024];
    const ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
    if (n < 0) return std::nullopt;
    return std::string(buf, static_cast<std::size_t>(n));
}

// An access ACL in the kernel's attribute form: the owner may read and write, user 4321
// and the owning group may read.
std::string ReadingUserAcl() {
    std::string acl;
    // Appends the low bytes of v, lowest first, whatever the machine's byte order. For example,
    // put(4321, 4) adds E1 10 00 00, since 4321 is 0x10E1.
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(2, 4);  // version
    const std::uint32_t none = 0xFFFFFFFF;
    // Each entry takes 2 + 2 + 4 = 8 bytes, so five of them and the 4-byte version make 44. Keep
    // them in ascending tag order, or the kernel rejects the ACL. Only the named user has an id of
    // its own; the others carry the "none" value.
    const struct {
        std::uint16_t tag, perm;
        std::uint32_t id;
    } entries[] = {
        {0x01, 6, none}, {0x02, 4, 4321}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return acl;
}

}  // namespace

TEST(SafeFile, AHardLinkedFileIsRewrittenInPlaceSoEveryNameShowsTheNewText) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "old text of some length");
    ASSERT_EQ(link(path.c_str(), (dir / "b.txt").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // The lengths go from 23 bytes down to 5, up to 300000 and down to 0, so the file has to be
    // both extended and cut, each time from what the last round left.
    for (const std::string& text :
         {std::string("short"), std::string(300000, 'L'), std::string()}) {
        const TFileResult r = WriteFileAtomically(path, text);
        ASSERT_TRUE(r) << r.message;
        EXPECT_TRUE(r.inPlace);
        EXPECT_EQ(TempFolder::Read(path), text);
        EXPECT_EQ(TempFolder::Read(dir / "b.txt"), text);
    }
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode shows that no new file took the name. A rename would have left b.txt with the
    // old text.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.txt", "b.txt"}));

    // A file with one name is still replaced by a rename.
    TempFolder::Write(dir / "single.txt", "old");
    const TFileResult single = WriteFileAtomically(dir / "single.txt", "new");
    EXPECT_TRUE(single);
    EXPECT_FALSE(single.inPlace);
}

TEST(SafeFile, AnInPlaceWriteThatFailsPutsTheOldBytesBack) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "original");
    ASSERT_EQ(link(path.c_str(), (dir / "b.txt").c_str()), 0);
    // A fixed time far in the past makes a changed time show up. With a fresh file, a rewrite
    // within the same second would go unnoticed by the check on tv_sec.
    const timespec old{1000000000, 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    TAtomicFile file;
    ASSERT_TRUE(file.Begin(path));
    // Begin and Write run before the limit is set, so the failure falls in Commit, when the target
    // itself is being rewritten. The 8 old bytes still fit under 4096, which leaves room to put
    // them back.
    ASSERT_TRUE(file.Write(std::string(100000, 'x')));
    TFileResult r;
    {
        FileSizeLimit limit(4096);  // the new bytes no longer fit where the old ones stand
        r = file.Commit();
    }
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.inPlace);
    EXPECT_EQ(r.error, EFBIG);
    EXPECT_NE(r.message.find(path), std::string::npos);
    // Read through the other name, which shares the inode, so this also shows that the old bytes
    // went back into the same file.
    EXPECT_EQ(TempFolder::Read(dir / "b.txt"), "original");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.txt", "b.txt"}));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, old.tv_sec);  // unchanged to the file-age check
}

TEST(SafeFile, ExtendedAttributesAndTheAclAreKept) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "old");
    chmod(path.c_str(), 0640);
    if (setxattr(path.c_str(), "user.tev.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no extended attributes here";
    const std::string acl = ReadingUserAcl();
    // The owner's 6, the mask's 4 and the others' 0 in this ACL agree with mode 0640. If the file
    // system takes no ACLs, the test goes on and checks the plain attribute alone.
    const bool acls =
        setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    // Read back after setting, so the later comparison is with what the kernel stored and not with
    // the bytes handed to it.
    const std::optional<std::string> aclBefore = Attribute(path, "system.posix_acl_access");
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    const TFileResult r = WriteFileAtomically(path, "new");
    ASSERT_TRUE(r) << r.message;
    EXPECT_FALSE(r.inPlace);
    EXPECT_EQ(TempFolder::Read(path), "new");
    EXPECT_EQ(Attribute(path, "user.tev.note"), "kept");
    if (acls) {
        EXPECT_TRUE(aclBefore);
        EXPECT_EQ(Attribute(path, "system.posix_acl_access"), aclBefore);
    }
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST(SafeFile, AFileWithoutAnAclGetsNoneFromItsFoldersDefault) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    // Written before the folder gets its default ACL, so this file has none. A temporary file made
    // in the folder later inherits one, and the save must remove it before the file takes the
    // name, or user 4321 would appear in the ACL of a private file.
    TempFolder::Write(path, "old");
    chmod(path.c_str(), 0600);
    std::string defaults = ReadingUserAcl();
    if (setxattr(dir.Path().c_str(), "system.posix_acl_default", defaults.data(), defaults.size(),
                 0) != 0)
        GTEST_SKIP() << "no ACLs here";
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), std::nullopt);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(SafeFile, AGroupWritableFileOfAnotherOwnerKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another owner";
    TempFolder dir;
    // With the folder open to everyone a rename would be possible, so the in-place save checked
    // below is chosen for the sake of the owner and not for want of access.
    chmod(dir.Path().c_str(), 0777);
    const std::string path = dir / "shared.txt";
    TempFolder::Write(path, "old");
    chmod(path.c_str(), 0666);
    // A user who may write the file and its folder, but may not give a file away.
    const int status = RunInChild(
        [&] {
            const TFileResult r = WriteFileAtomically(path, "written by another user");
            // The child's status tells the outcomes apart: 11 is a failed save, 12 a save by
            // rename, which would have changed the owner, and 0 the in-place save wanted here.
            return !r ? 11 : r.inPlace ? 0 : 12;
        },
        true);
    EXPECT_EQ(status, 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(TempFolder::Read(path), "written by another user");
}

TEST(SafeFile, TheNextSaveRemovesTheTemporaryFilesOfDeadWritersOnly) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "old");
    // A writer killed after its temporary file existed.
    ASSERT_EQ(RunInChild([&] {
                  TAtomicFile* file = new TAtomicFile;  // never destroyed, as in a kill
                  return file->Begin(path) && file->Write(std::string(5000, 'x')) ? 0 : 1;
              }),
              0);
    std::vector<std::string> left = Names(dir);
    ASSERT_EQ(left.size(), 2u);
    const std::string dead = left[0] == "a.txt" ? left[1] : left[0];
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the prefix.
    EXPECT_EQ(dead.rfind(".a.txt.tev-", 0), 0u) << dead;

    // What must stay: a writer that still runs, a dead one's file that something still holds
    // (a writer in another pid namespace), the temporary file of another target, the old
    // bytes kept by an in-place save that did not finish.
    int ready[2], go[2];
    // The child writes to "ready" once its temporary file exists and then waits on "go", so it is
    // sure to be running during the save below.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t live = fork();
    if (live == 0) {
        TAtomicFile file;
        const bool ok = static_cast<bool>(file.Begin(path));
        char c = ok ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(go[0], &c, 1);
        // Leaves without running destructors: the child has copies of the parent's objects, and
        // its TempFolder must not clean up the folder the parent still uses.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // The prefix ".a.txt.tev-" has 11 characters, and the pid runs from there to the next dash. In
    // ".a.txt.tev-1234-X" that dash is at 15, so 15 - 11 = 4 characters give "1234".
    const std::string deadPid = dead.substr(11, dead.find('-', 11) - 11);
    // All three names carry the pid of a process that has ended, so a dead pid alone must not be
    // enough to delete a file. The first is spared for its lock, the second for its target's name,
    // the third for the "old-" before the pid.
    const std::string held = ".a.txt.tev-" + deadPid + "-HELD00";
    const std::string other = ".b.txt.tev-" + deadPid + "-OTHER0";
    const std::string kept = ".a.txt.tev-old-" + deadPid + "-KEPT00";
    for (const std::string& name : {held, other, kept}) TempFolder::Write(dir / name, "x");
    {
        tev::test::HeldLock lock(dir / held, F_WRLCK);
        ASSERT_TRUE(WriteFileAtomically(path, "new"));
    }
    left = Names(dir);
    EXPECT_EQ(std::count(left.begin(), left.end(), dead), 0);
    for (const std::string& name : {held, other, kept})
        EXPECT_EQ(std::count(left.begin(), left.end(), name), 1) << name;
    EXPECT_EQ(left.size(), 5u);  // the file, the live writer's and the three above
    (void)!write(go[1], &c, 1);
    // Waited for only after the folder was listed, so the live writer's file was under a running
    // process the whole time.
    waitpid(live, nullptr, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

TEST(SafeFile, ADuplicateDescriptorKeepsTheWritersLockOnTheFileThatTakesTheName) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    TempFolder::Write(path, "old");
    auto othersSeeLock = [&] { return tev::test::HeldAgainstWriters(path); };
    TAtomicFile file;
    // Before Begin there is no open file to duplicate, and the call says so with -1.
    EXPECT_EQ(file.DuplicateDescriptor(), -1);
    ASSERT_TRUE(file.Begin(path));
    ASSERT_TRUE(file.Write("new"));
    const int dup = file.DuplicateDescriptor();
    ASSERT_GE(dup, 0);
    // Until Commit the path still names the old file, while the lock sits on the temporary one.
    EXPECT_FALSE(othersSeeLock());  // the old file is not the writer's
    ASSERT_TRUE(file.Commit());
    struct stat mine, named;
    ASSERT_EQ(fstat(dup, &mine), 0);
    ASSERT_EQ(stat(path.c_str(), &named), 0);
    // The descriptor taken before Commit refers to the file that now has the name, so the lock
    // moved with it and there was no moment when the new file stood unlocked.
    EXPECT_EQ(mine.st_ino, named.st_ino);
    EXPECT_TRUE(othersSeeLock());
    // After Commit the duplicate alone holds the lock, so whoever took it must close it to let
    // other writers in.
    close(dup);
    EXPECT_FALSE(othersSeeLock());

    // Written in place, the descriptor is the target's own.
    ASSERT_EQ(link(path.c_str(), (dir / "b.txt").c_str()), 0);
    // The same object starts a second save after Commit. The path now has two names, so this one
    // goes in place.
    ASSERT_TRUE(file.Begin(path));
    ASSERT_TRUE(file.Write("in place"));
    const int inPlace = file.DuplicateDescriptor();
    const TFileResult r = file.Commit();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.inPlace);
    ASSERT_EQ(fstat(inPlace, &mine), 0);
    // "named" was read before this save, and adding a link does not change the inode, so a match
    // means the descriptor is on the original file and not on a temporary one.
    EXPECT_EQ(mine.st_ino, named.st_ino);
    close(inPlace);
}

// Cut off before the file was touched or once it held the new text whole, nothing is lost
// and nothing is offered; in between, the old bytes are.
TEST(SafeFile, AnInPlaceSaveCutOffLeavesACompleteCopyToOfferOrNoneAtAll) {
    const std::string oldBytes(300000, 'o');
    const std::string sameSize(300000, 'n');
    // One moment of interruption and what must be found after it. At TargetWritten, "new" covers
    // just 3 of 300000 bytes and 299997 old ones still follow, so the file is a mixture and the
    // copy is needed. With a text of equal length no old byte is left, and the copy is not
    // offered.
    struct Case {
        TInPlaceStep killedAt;
        std::string newBytes;
        bool offered;
        std::string left;  // in the file, when nothing is offered
    } cases[] = {
        {TInPlaceStep::CopyWritten, "new", false, oldBytes},
        {TInPlaceStep::CopyKept, "new", true, ""},
        {TInPlaceStep::TargetWritten, "new", true, ""},
        // As long as the old text: whole before it is cut to size.
        {TInPlaceStep::TargetWritten, sameSize, false, sameSize},
        {TInPlaceStep::TargetWhole, "new", false, "new"},
    };
    for (const Case& c : cases) {
        const std::string& newBytes = c.newBytes;
        // An offered copy can be put back or moved away, and each way needs a fresh folder. Where
        // nothing is offered the two rounds would be the same, so the loop ends after the first.
        for (bool restore : {true, false}) {
            // The trace number packs the case: step times 100, plus 10 for the long text, plus 1
            // for restore. Step 2 with the long text and restore gives 211.
            SCOPED_TRACE(static_cast<int>(c.killedAt) * 100 +
                         static_cast<int>(newBytes.size() > 3) * 10 + restore);
            TempFolder dir;
            const std::string path = dir / "a.txt";
            TempFolder::Write(path, oldBytes);
            ASSERT_EQ(link(path.c_str(), (dir / "b.txt").c_str()), 0);  // written in place
            struct stat before;
            ASSERT_EQ(stat(path.c_str(), &before), 0);
            ASSERT_EQ(RunInChild([&] {
                          auto* file = new TAtomicFile;  // never destroyed, as in a kill
                          // Called from within Commit as it reaches each step. Leaving with _exit
                          // runs no destructor, so the folder stays just as a killed process would
                          // leave it.
                          file->OnInPlaceStep = [&](TInPlaceStep at) {
                              if (at == c.killedAt) _exit(0);
                          };
                          if (!file->Begin(path) || !file->Write(newBytes)) return 1;
                          (void)file->Commit();
                          // Reached only if Commit returned without passing the chosen step. The
                          // parent expects 0, so a step that is no longer announced fails the test
                          // instead of passing quietly.
                          return 2;
                      }),
                      0);
            const std::vector<std::string> copies = OrphanedOldCopies(path);
            ASSERT_EQ(copies.size(), c.offered ? 1u : 0u);
            if (!c.offered) {
                RemoveDeadWritersTemporaries(path);  // as the next open or save does
                EXPECT_EQ(LeftoverCount(dir), 2);    // the file and its other name
                EXPECT_TRUE(TempFolder::Read(path) == c.left);
                break;
            }
            RemoveDeadWritersTemporaries(path);  // a complete copy stays for the user
            ASSERT_EQ(OrphanedOldCopies(path), copies);
            EXPECT_EQ(TempFolder::Read(copies[0]), oldBytes);
            if (restore) {
                // The old bytes go back into the same inode, so b.txt has them too, and the copy
                // is gone afterwards: two entries are left.
                ASSERT_TRUE(RestoreOldCopy(copies[0], path));
                EXPECT_EQ(TempFolder::Read(path), oldBytes);
                struct stat after;
                ASSERT_EQ(stat(path.c_str(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(LeftoverCount(dir), 2);
            } else {
                // Moving the copy away must not touch the file, so its content, whatever the
                // interruption left there, is noted first and compared afterwards.
                const std::string mixed = TempFolder::Read(path);
                std::string movedTo;
                ASSERT_TRUE(MoveOldCopy(copies[0], dir / "cache/Kesto", movedTo));
                // The moved copy loses the leading dot of its name, so it is no longer a hidden
                // file.
                EXPECT_EQ(movedTo.rfind(dir / "cache/Kesto/a.txt.tev-old-", 0), 0u) << movedTo;
                EXPECT_EQ(TempFolder::Read(movedTo), oldBytes);
                EXPECT_EQ(TempFolder::Read(path), mixed);
                EXPECT_TRUE(OrphanedOldCopies(path).empty());
            }
        }
    }
}

TEST(SafeFile, AWritableFileInAFolderTheUserMayNotWriteSavesInPlaceWithASpareFolder) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    const std::string spare = dir / "spare";
    TempFolder::Write(path, "old content, longer than the new");
    ASSERT_EQ(mkdir(spare.c_str(), 0777), 0);
    // The umask narrows the mode given to mkdir, so it is set again here. Otherwise the other user
    // might not be able to write the spare folder.
    chmod(spare.c_str(), 0777);
    chmod(path.c_str(), 0666);
    chmod(dir.Path().c_str(), 0755);  // the folder is its owner's only
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const int status = RunInChild(
        [&] {
            if (!NeedsSpareFolder(path)) return 1;
            // Without a spare folder there is nowhere to keep the old bytes during an in-place
            // save, so the save must be refused even though the file itself is writable.
            if (WriteFileAtomically(path, "refused")) return 2;
            TAtomicFile file;
            file.SetSpareFolder(spare);
            if (!file.Begin(path) || !file.Write("new") || !file.Commit()) return 3;
            return 0;
        },
        true);
    EXPECT_EQ(status, 0) << "1: not seen, 2: saved without asking, 3: not saved";
    EXPECT_EQ(TempFolder::Read(path), "new");
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    // An empty spare folder shows that the copy of the old bytes was removed once the new text was
    // complete.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(spare),
                            std::filesystem::directory_iterator()),
              0);
    EXPECT_FALSE(NeedsSpareFolder(path));  // root may write the folder
}
