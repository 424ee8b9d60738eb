/*
 * Records the paths a process is about to write in a locked file, and clears up from such files
 * once their writers have died. The lock is the sign of life: the system drops it when the process
 * ends, however it ends, so a journal that can be locked has no writer. A run calls Open, then
 * Note before each write, then Close, which removes the journal; ClearJournalsOfDeadWriters
 * handles those that never reached Close.
 */
#include "platform/core/WriteJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/ProgramFolders.h"

namespace tev::platform {
namespace {

constexpr std::string_view kJournalSuffix = ".journal";

// A write lock over the whole file; false when another process holds one.
bool LockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_SETLK fails at once instead of waiting, so a living writer never holds up the caller.
    return fcntl(fd, F_SETLK, &lock) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The names a journal holds, each ended by a NUL (a file name may hold any other byte).
std::vector<std::string> JournalNames(int fd) {
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the loop like the end of the file; the names read so far still count.
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    // Only names with their NUL are taken: a last entry cut off by a kill is dropped, so "a\0b"
    // gives just "a".
    for (std::size_t nul = bytes.find('\0'); nul != std::string::npos;
         nul = bytes.find('\0', start)) {
        if (nul > start) names.push_back(bytes.substr(start, nul - start));
        start = nul + 1;
    }
    return names;
}

}  // namespace

TWriteJournal::~TWriteJournal() {
    Close();
}

TFileResult TWriteJournal::Open(const std::string& folder) {
    Close();
    if (!ForceDirectories(folder)) return TFileResult::Failure(errno, "を作成できません", folder);
    std::string pattern =
        folder + "/" + std::to_string(getpid()) + "-XXXXXX" + std::string(kJournalSuffix);
    const int fd = mkostemps(pattern.data(), static_cast<int>(kJournalSuffix.size()), O_CLOEXEC);
    if (fd < 0) return TFileResult::Failure(errno, "に書き込みの記録を作成できません", folder);
    if (!LockWhole(fd)) {
        // Kept first, since close and unlink may change errno.
        const int e = errno;
        close(fd);
        unlink(pattern.c_str());
        return TFileResult::Failure(e, "をロックできません", pattern);
    }
    fd_ = fd;
    path_ = std::move(pattern);
    return TFileResult::Success();
}

TFileResult TWriteJournal::Note(const std::string& path) {
    if (fd_ < 0 || noted_.count(path) != 0) return TFileResult::Success();
    std::string entry = path;
    entry += '\0';
    if (!WriteAll(fd_, entry)) return TFileResult::Failure(errno, "に書き込めません", path_);
    // Remembered only after the write succeeded, so a failed note is tried again.
    noted_.insert(path);
    return TFileResult::Success();
}

void TWriteJournal::Close() {
    if (fd_ < 0) return;
    // Removed while still locked, so no other process finds it unlocked under its name.
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
    noted_.clear();
}

int ClearJournalsOfDeadWriters(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return 0;
    // This process's own journals are locked by itself, which a lock of its own would not
    // notice.
    const std::string own = std::to_string(getpid()) + "-";
    std::vector<std::string> journals;
    while (const dirent* e = readdir(dir.get())) {
        const std::string_view name = e->d_name;
        if (name.size() > kJournalSuffix.size() && name.ends_with(kJournalSuffix) &&
            !name.starts_with(own))
            journals.emplace_back(name);
    }
    int cleared = 0;
    for (const std::string& name : journals) {
        // A write lock needs a descriptor open for writing, hence O_RDWR.
        const int fd =
            openat(dirfd(dir.get()), name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (!LockWhole(fd)) {  // its writer is still at work
            close(fd);
            continue;
        }
        // The journal goes last: if this is interrupted, the next call finds the names again.
        for (const std::string& path : JournalNames(fd)) RemoveDeadWritersTemporaries(path);
        unlinkat(dirfd(dir.get()), name.c_str(), 0);
        close(fd);
        ++cleared;
    }
    return cleared;
}

}  // namespace tev::platform
