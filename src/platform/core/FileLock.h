#pragma once
// Advisory locks between processes, held on open file descriptions (fcntl's F_OFD_ locks):
// a lock belongs to the open file, so another descriptor or thread of the same process does
// not drop it, and it goes when the descriptor is closed, also when the process dies. Other
// programs may ignore such locks; they order this program's own processes.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/core/FileAccess.h"
#include "platform/core/SafeFile.h"

namespace tev::platform {

// Whether another open file description holds a lock on the file of `fd` that a lock for
// writing (forWriting) or for reading would conflict with; nothing when the file system
// keeps no locks.
std::optional<bool> LockedByOthers(int fd, bool forWriting);
// Takes a lock on the whole file of `fd` without waiting; false when it is not taken.
bool TryLockFile(int fd, bool forWriting);

// A file kept open with a lock on its open file description, the way an editor holds the
// file it shows. A shared lock lets others read the file and share the lock, but keeps every
// lock for writing off (the writer of a save holds such a lock, and so does a program that
// keeps a file open for writing); an exclusive one keeps every other lock off. The lock goes
// with the object, also when the process dies.
class TLockedFile {
public:
    TLockedFile() = default;
    // Takes over an open descriptor, with whatever lock its open file description holds
    // (TAtomicFile::DuplicateDescriptor).
    explicit TLockedFile(int fd) : fd_(fd) {}
    ~TLockedFile() { Close(); }
    TLockedFile(TLockedFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TLockedFile& operator=(TLockedFile&& other) noexcept;
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;

    // Opens the regular file `path` for reading and, with `lock`, takes a shared lock without
    // waiting: EBUSY when another holds the file for writing. On a file system that keeps no
    // locks the file is open without one. The failure names `path`.
    TFileResult Open(const std::string& path, bool lock);
    // Takes a shared lock, or turns the exclusive one held into a shared one with no moment
    // unlocked between; false when another holds the file for writing or there are no locks.
    bool LockShared();
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    // Whether another open file description holds a lock that a lock for writing (or for
    // reading) would conflict with; this one's own lock does not count. Nothing when the
    // file system keeps no locks or nothing is open.
    std::optional<bool> LockedByOthers(bool forWriting) const;
    // The file is the one `path` names now (the same device and inode).
    bool IsFileAt(const std::string& path) const;
    // The whole file from its start, a large one on several threads; fails with EFBIG beyond
    // maxBytes and with ECANCELED once `stop` turns. `path` names the file in failures.
    TFileResult ReadAll(const std::string& path, std::string& bytes, std::int64_t maxBytes,
                        std::stop_token stop = {}) const;

    // Opens `path` as Open does and reads it whole as ReadAll does, until one read is known
    // to hold the file as it stood throughout: the same size and modification time before
    // and after, every byte of that size, and still the file `path` names. A file that keeps
    // changing fails with EAGAIN after a few tries. `read` gets the state of what was read;
    // `betweenSteps`, when given, runs after the first look at the file and before its bytes
    // are read (tests change the file there).
    TFileResult OpenAndReadSettled(const std::string& path, bool lock, std::string& bytes,
                                   std::int64_t maxBytes, std::stop_token stop, TFileStatus& read,
                                   const std::function<void()>& betweenSteps = {});

private:
    int fd_ = -1;
};

// Whether someone holds a lock on the file at `path` that a writer would conflict with; the
// lock of `own`, when it holds that very file, does not count (a process's second open file
// description would see its own lock as another's). False for a missing file and where the
// file system keeps no locks.
bool LockedAgainstWriting(const std::string& path, const TLockedFile* own = nullptr);

// What becomes of a TFileLock's lock file when the lock is given up.
enum class TLockFileFate {
    Kept,    // it stays, for the next holder
    Removed  // it goes, for a file in a folder that is not the program's own
};

// An exclusive lock held while the object lives, for a read-change-write cycle of a file
// that is replaced by a rename (which would leave a lock on the file itself behind on the
// old inode): the lock lives on a hidden file beside it, ".<name>.lock", which is created
// when missing and, unless asked otherwise, never removed. A removed lock file is unlinked
// while still locked, and a waiter that then gets the lock on the unlinked file takes it
// again on the file under the name, so that the lock orders its holders either way.
class TFileLock {
public:
    // How long Lock waits for another holder before it gives up.
    static constexpr int kDefaultTimeoutMs = 15000;

    TFileLock() = default;
    ~TFileLock() { Unlock(); }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Locks for the file `path` (the file a symbolic link names). On a file system that
    // keeps no locks it succeeds without a lock. The failure names `path`.
    TFileResult Lock(const std::string& path, int timeoutMs = kDefaultTimeoutMs,
                     TLockFileFate fate = TLockFileFate::Kept);
    void Unlock();

    // The lock file that stands for `path` (already resolved).
    static std::string LockFileFor(const std::string& target);

private:
    int fd_ = -1;
    std::string removeAtUnlock_;
};

}  // namespace tev::platform
