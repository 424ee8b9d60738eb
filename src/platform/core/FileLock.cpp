/*
 * Orders access to files between processes with advisory locks, and reads a file only once its
 * content has held still. TLockedFile ties a lock to one descriptor: opening again or closing
 * gives up what it held, and the settled read repeats open, read and compare on top of that.
 * TFileLock locks a separate file beside the target, so the target itself can be replaced between
 * Lock and Unlock. In both classes a descriptor of -1 means that nothing is held.
 */
#include "platform/core/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/core/FileAccess.h"

namespace tev::platform {

std::optional<bool> LockedByOthers(int fd, bool forWriting) {
    // The zeroed fields matter: start 0 with length 0 covers the whole file however far it grows,
    // and the F_OFD_ commands demand a process id of 0.
    struct flock fl {};
    fl.l_type = forWriting ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return std::nullopt;
    // The kernel overwrites the request: F_UNLCK when the lock could have been placed, otherwise
    // the type of a lock in its way.
    return fl.l_type != F_UNLCK;
}

// A lock already held through the same open file description is converted instead of conflicting,
// which LockShared relies on. On failure errno is left as fcntl set it, and Open reads it from
// there.
bool TryLockFile(int fd, bool forWriting) {
    struct flock fl {};
    fl.l_type = forWriting ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

TLockedFile& TLockedFile::operator=(TLockedFile&& other) noexcept {
    if (this != &other) {
        // The old descriptor is closed first, or it would leak and keep its lock. The self check
        // keeps a self-move from closing the file it should retain.
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

TFileResult TLockedFile::Open(const std::string& path, bool lock) {
    Close();
    const int fd = OpenRegularFile(path, false);
    if (fd < 0) return TFileResult::Failure(errno, "を開けません", path);
    if (lock && !TryLockFile(fd, false)) {
        // Saved before close, which may overwrite errno.
        const int e = errno;
        // POSIX lets a conflicting lock be reported with either code.
        if (e == EAGAIN || e == EACCES) {
            close(fd);
            return TFileResult::Failure(EBUSY, "は他のプログラムがロックしています", path);
        }
        // Any other failure: the file system keeps no locks, and the file is read as it is.
    }
    fd_ = fd;
    return TFileResult::Success();
}

bool TLockedFile::LockShared() {
    return fd_ >= 0 && TryLockFile(fd_, false);
}

void TLockedFile::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

std::optional<bool> TLockedFile::LockedByOthers(bool forWriting) const {
    if (fd_ < 0) return std::nullopt;
    return platform::LockedByOthers(fd_, forWriting);
}

bool TLockedFile::IsFileAt(const std::string& path) const {
    struct stat mine, named;
    // After a save by rename the path leads to a new inode while the descriptor still holds the
    // old one, so the comparison fails. An inode number is unique only within its device, hence
    // both are compared.
    return fd_ >= 0 && fstat(fd_, &mine) == 0 && stat(path.c_str(), &named) == 0 &&
           mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

TFileResult TLockedFile::ReadAll(const std::string& path, std::string& bytes, std::int64_t maxBytes,
                                 std::stop_token stop) const {
    if (fd_ < 0) return TFileResult::Failure(EBADF, "は開かれていません", path);
    return ReadOpenFileOnAllCores(fd_, path, bytes, maxBytes, std::move(stop));
}

namespace {

bool SameVersion(const struct stat& a, const struct stat& b) {
    // The change time also catches a rewrite that put the old size and modification time back.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

TFileResult TLockedFile::OpenAndReadSettled(const std::string& path, bool lock, std::string& bytes,
                                            std::int64_t maxBytes, std::stop_token stop,
                                            TFileStatus& read,
                                            const std::function<void()>& betweenSteps) {
    // Another program rewriting the file in the middle of the read would otherwise leave a
    // text that is neither its old nor its new content, bound to the file.
    constexpr int kTries = 3;
    for (int tried = 0; tried < kTries; ++tried) {
        // Each try opens the path anew, because a file replaced by rename would never match
        // through the old descriptor. Open closes the one from the previous try.
        if (TFileResult r = Open(path, lock); !r) return r;
        struct stat before, after;
        if (fstat(fd_, &before) != 0) return TFileResult::Failure(errno, "を読み込めません", path);
        if (betweenSteps) betweenSteps();
        if (TFileResult r = ReadAll(path, bytes, maxBytes, stop); !r) return r;
        if (fstat(fd_, &after) != 0) return TFileResult::Failure(errno, "を読み込めません", path);
        if (SameVersion(before, after) &&
            static_cast<std::int64_t>(bytes.size()) == static_cast<std::int64_t>(after.st_size) &&
            IsFileAt(path)) {
            read = {};
            read.isRegular = true;
            read.size = after.st_size;
            read.modified = after.st_mtim;
            read.device = after.st_dev;
            read.inode = after.st_ino;
            read.mode = after.st_mode;
            return TFileResult::Success();
        }
    }
    // After the last try neither the doubtful bytes nor the open file is left to the caller.
    bytes.clear();
    Close();
    return TFileResult::Failure(EAGAIN, "は読み込みの間に変更され続けました", path);
}

bool LockedAgainstWriting(const std::string& path, const TLockedFile* own) {
    if (own && own->IsFileAt(path)) return own->LockedByOthers(true).value_or(false);
    const int fd = OpenRegularFile(path, false);
    if (fd < 0) return false;
    const bool locked = LockedByOthers(fd, true).value_or(false);
    // Closing this second descriptor leaves a lock held through another one in place, since the
    // locks belong to the open file description and not to the process.
    close(fd);
    return locked;
}

std::string TFileLock::LockFileFor(const std::string& target) {
    const auto slash = target.find_last_of('/');
    // "/a/b.txt" has its last slash at 2, so the name starts at 3 and the result is
    // "/a/.b.txt.lock"; a bare "b.txt" gives ".b.txt.lock".
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".lock";
}

TFileResult TFileLock::Lock(const std::string& path, int timeoutMs, TLockFileFate fate) {
    // One object holds one lock at a time. Locking the same path again without this would wait on
    // the object's own earlier descriptor.
    Unlock();
    std::string target;
    if (TFileResult r = ResolveWriteTarget(path, target); !r) return r;
    const std::string lockPath = LockFileFor(target);
    const bool removed = fate == TLockFileFate::Removed;
    // The steady clock keeps the wait unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(200);
    int fd = -1;
    for (;;) {
        if (fd < 0) {
            // O_NOFOLLOW: a link planted under the lock file's name must not redirect the open.
            fd = open(lockPath.c_str(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0)
                return TFileResult::Failure(errno, "のロックファイルを作成できません", target);
            // The name may already belong to something other than a regular file, such as a FIFO,
            // which cannot serve as the lock file.
            struct stat st;
            if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                close(fd);
                return TFileResult::Failure(EINVAL, "のロックファイルを使用できません", target);
            }
        }
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) {
            // A lock file that its last holder removed meanwhile orders nobody: the lock is
            // taken again on the one that stands under the name now.
            struct stat mine, named;
            if (!removed || (fstat(fd, &mine) == 0 && stat(lockPath.c_str(), &named) == 0 &&
                             mine.st_dev == named.st_dev && mine.st_ino == named.st_ino))
                break;
            close(fd);
            fd = -1;
            continue;
        }
        const int e = errno;
        // An interrupted call counts as a busy one and is tried again after the pause.
        if (e != EAGAIN && e != EACCES && e != EINTR) {
            // The file system keeps no locks: the cycle runs unordered, as it would without.
            close(fd);
            if (removed) unlink(lockPath.c_str());
            return TFileResult::Success();
        }
        // Checked only after an attempt, so a timeout of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            return TFileResult::Failure(EBUSY, "には他のプロセスが書き込み続けています", target);
        }
        std::this_thread::sleep_for(pause);
        // The waits grow from 200 microseconds through 400, 800, 1600, 3200 and 6400, then stay at
        // 10000: a short hold is noticed quickly and a long one costs few wakeups.
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    // The members are set only here, with the lock taken, so after any earlier return Unlock has
    // nothing to do.
    fd_ = fd;
    if (removed) removeAtUnlock_ = lockPath;
    return TFileResult::Success();
}

void TFileLock::Unlock() {
    if (fd_ < 0) return;
    // Removed while still held, so that nobody takes a lock on a name about to go.
    if (!removeAtUnlock_.empty()) unlink(removeAtUnlock_.c_str());
    // Cleared so that a later Lock with the Kept fate does not have its file removed.
    removeAtUnlock_.clear();
    close(fd_);
    fd_ = -1;
}

}  // namespace tev::platform
