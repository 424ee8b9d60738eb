#pragma once
// Advisory locks between processes, held on open file descriptions (fcntl's F_OFD_ locks):
// a lock belongs to the open file, so another descriptor or thread of the same process does
// not drop it, and it goes when the descriptor is closed, also when the process dies. Other
// programs may ignore such locks; they order this program's own processes.

#include <optional>
#include <string>

#include "platform/core/SafeFile.h"

namespace tev::platform {

// Whether another open file description holds a lock on the file of `fd` that a lock for
// writing (forWriting) or for reading would conflict with; nothing when the file system
// keeps no locks.
std::optional<bool> LockedByOthers(int fd, bool forWriting);
// Takes a lock on the whole file of `fd` without waiting; false when it is not taken.
bool TryLockFile(int fd, bool forWriting);

// An exclusive lock held while the object lives, for a read-change-write cycle of a file
// that is replaced by a rename (which would leave a lock on the file itself behind on the
// old inode): the lock lives on a hidden file beside it, ".<name>.lock", which is created
// when missing and never removed.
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
    TFileResult Lock(const std::string& path, int timeoutMs = kDefaultTimeoutMs);
    void Unlock();

    // The lock file that stands for `path` (already resolved).
    static std::string LockFileFor(const std::string& target);

private:
    int fd_ = -1;
};

}  // namespace tev::platform
