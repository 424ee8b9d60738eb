/*
 * Keeps bytes in files closed to other users, and records their names so that a later start can
 * tell of them. KeepUserOnlyFile tries folders in turn: OpenUserOnlyFolder makes or checks one,
 * WriteNewUserOnlyFile writes a temporary file there and gives it a free name, and NoteUntold adds
 * that name to the folder's record. UntoldFiles reads the record back, and ForgetUntoldFiles
 * removes it. Once a folder is open, files in it are reached through its descriptor, so the folder
 * that was checked is the one used, even if its path comes to name another.
 */
#include "platform/core/UserOnlyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <set>

#include "platform/core/FileAccess.h"
#include "platform/core/ProgramFolders.h"

namespace tev::platform {

namespace {

// Empty where no parent has to be made: for a bare name, or a folder directly under the root.
// `/a/b/` gives `/a`, and `/a` gives an empty string.
std::string ParentFolderOf(const std::string& folder) {
    std::string parent = folder;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const auto slash = parent.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : parent.substr(0, slash);
}

TFileResult WriteWholeAndSync(int fd, std::string_view bytes, const std::string& path) {
    std::size_t done = 0;
    // write may take fewer bytes than it was given, so the rest is offered again from `done`. An
    // interrupted call is repeated; one that writes nothing counts as EIO, or the loop could go on
    // without progress.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return TFileResult::Failure(n < 0 ? errno : EIO, "に書き込めません", path);
        done += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) return TFileResult::Failure(errno, "に書き込めません", path);
    return TFileResult::Success();
}

// Gives `from` the name `to` in the same folder unless something stands there already
// (EEXIST). Where the file system cannot rename so, a second hard link does the same, and
// the temporary name goes.
int TakeNameIfFree(int folderFd, const std::string& from, const std::string& to) {
    // The flag makes the check and the rename one step, so no other program can put a file there
    // in between.
    if (renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors say that the flag or the call is not supported. Others go back to the
    // caller, which tries its next name on EEXIST; linkat reports a taken name the same way.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0) return errno;
    unlinkat(folderFd, from.c_str(), 0);
    return 0;
}

// `stem`, cut short at a character's start where a name of it with `rest` more bytes would
// be longer than a file name may be.
std::string FittingStem(const std::string& stem, std::size_t rest) {
    constexpr std::size_t kNameMax = 255;
    if (stem.size() + rest <= kNameMax) return stem;
    // With `rest` 6 the stem may have 249 bytes. If byte 249 continues a UTF-8 character
    // (10xxxxxx), `end` moves back to that character's first byte, which is cut off with it.
    std::size_t end = rest < kNameMax ? kNameMax - rest : 0;
    while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
    return stem.substr(0, end);
}

// Adds the file's name to the folder's record of untold files. A record that cannot be written
// loses the later start's word about the file, never the file.
void NoteUntold(int folderFd, const std::string& name) {
    // O_NONBLOCK: whatever stands at the record's name, opening it does not wait.
    const int fd =
        openat(folderFd, kUntoldRecordName,
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    // Opening may have found something already there, so it is written to only when it is a
    // regular file of this user. The extra byte is the closing NUL, which no file name can
    // contain, so UntoldFiles can split the record at it.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
        WriteWholeAndSync(fd, std::string_view(name.c_str(), name.size() + 1), name);
    close(fd);
}

// The folder, opened when it is the user's own and closed to others; -1 otherwise. Made by
// nobody here: only a folder that took kept files has anything to say.
int OpenOwnClosedFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // 0700 passes and 0750 does not; unlike OpenUserOnlyFolder, this leaves the rights as they
    // are.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

// Returns a descriptor that the caller closes, or -1 with both `fault` and errno saying why.
int OpenUserOnlyFolder(const std::string& folder, TUserOnlyFolderFault& fault) {
    fault = TUserOnlyFolderFault::CannotCreate;
    if (folder.empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::string parent = ParentFolderOf(folder);
    if (!parent.empty() && !ForceDirectories(parent)) return -1;
    // EEXIST is no failure here: the checks on the opened folder decide whether it will do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) fault = TUserOnlyFolderFault::NotAFolder;
        return -1;
    }
    // The error is set after close, which may change errno.
    const auto refuse = [fd, &fault](TUserOnlyFolderFault why, int error) {
        close(fd);
        fault = why;
        errno = error;
        return -1;
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) return refuse(TUserOnlyFolderFault::CannotCreate, errno);
    if (st.st_uid != geteuid()) return refuse(TUserOnlyFolderFault::OtherUser, EPERM);
    // Closed to others; what the user took from themselves stays taken.
    if ((st.st_mode & 077) != 0 && fchmod(fd, st.st_mode & 0700) != 0)
        return refuse(TUserOnlyFolderFault::OpenToOthers, errno);
    fault = TUserOnlyFolderFault::None;
    return fd;
}

// The final name appears only after the whole content is written and synced, as the bytes go to a
// temporary name first. On success `name` holds the folder and the file name; on failure it is
// empty and the temporary file is unlinked.
TFileResult WriteNewUserOnlyFile(int folderFd, const std::string& folder,
                                 const std::string& stem, const std::string& ext,
                                 std::string_view bytes, std::string& name) {
    name.clear();
    // O_EXCL makes sure that the temporary name is nobody else's.
    std::string temp;
    int fd = -1;
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        char suffix[32];
        // Six hex digits from the clock, moved on by 7919 at each attempt, so the 100 attempts use
        // different names.
        std::snprintf(suffix, sizeof suffix, "%06llx", (seed + attempt * 7919u) & 0xFFFFFFu);
        temp = ".tev-" + std::to_string(getpid()) + "-" + suffix;
        fd = openat(folderFd, temp.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    const std::string tempPath = folder + "/" + temp;
    if (fd < 0) return TFileResult::Failure(errno, "にファイルを作成できません", folder);
    // The umask may have narrowed the mode given to openat; fchmod sets exactly 0600.
    TFileResult r = fchmod(fd, 0600) == 0
                        ? WriteWholeAndSync(fd, bytes, tempPath)
                        : TFileResult::Failure(errno, "に書き込めません", tempPath);
    // Some file systems report a write error only at close. An earlier failure is kept, as it came
    // first.
    if (close(fd) != 0 && r) r = TFileResult::Failure(errno, "に書き込めません", tempPath);
    // For the stem `note` and the ext `.txt` the names are `note.txt`, `note-2.txt` and on to
    // `note-1000.txt`. A long stem is cut anew for each number, so that number and ext stay whole.
    for (int n = 1; r && name.empty(); ++n) {
        const std::string number = n == 1 ? std::string() : "-" + std::to_string(n);
        const std::string candidate = FittingStem(stem, number.size() + ext.size()) + number + ext;
        const int error = TakeNameIfFree(folderFd, temp, candidate);
        if (error == 0)
            name = folder + "/" + candidate;
        else if (error != EEXIST || n >= 1000)
            r = TFileResult::Failure(error, "の名前でファイルを作成できません",
                                     folder + "/" + candidate);
    }
    if (!r) {
        unlinkat(folderFd, temp.c_str(), 0);
        return r;
    }
    // The new name reaches the disk too.
    fsync(folderFd);
    return r;
}

// The user's number keeps the folders of several users apart where they share the temporary
// folder. The order matters, as KeepUserOnlyFile stops at the first folder that takes the file.
std::vector<std::string> UserOnlyFallbackFolders(const std::string& name) {
    std::vector<std::string> folders{TemporaryFolder() + "/" + name + "-" +
                                     std::to_string(geteuid())};
    if (const std::string runtime = UserRuntimeHome(); !runtime.empty())
        folders.push_back(runtime + "/" + name);
    return folders;
}

// Refusals stay in `refused` even when a later folder takes the file; an empty `path` says that
// none did.
TKeptFile KeepUserOnlyFile(const std::vector<std::string>& folders, const std::string& stem,
                           const std::string& ext, std::string_view bytes) {
    TKeptFile kept;
    for (const std::string& folder : folders) {
        TUserOnlyFolderFault fault = TUserOnlyFolderFault::None;
        const int fd = OpenUserOnlyFolder(folder, fault);
        if (fd < 0) {
            // Read at once, before another call can change what OpenUserOnlyFolder left there.
            const int error = errno;
            const char* what =
                fault == TUserOnlyFolderFault::NotAFolder
                    ? "はフォルダではありません（ファイルまたはリンクが置かれています）"
                : fault == TUserOnlyFolderFault::OtherUser ? "は他のユーザーのフォルダです"
                : fault == TUserOnlyFolderFault::OpenToOthers
                    ? "のアクセス権を本人だけに制限できません"
                    : "をフォルダとして作成できません";
            kept.refused.push_back(TFileResult::Failure(error, what, folder));
            continue;
        }
        std::string name;
        TFileResult written = WriteNewUserOnlyFile(fd, folder, stem, ext, bytes, name);
        // Comes before the close, as the record is written through the same descriptor. It holds
        // bare names, so the folder's part is cut off.
        if (written) NoteUntold(fd, name.substr(name.find_last_of('/') + 1));
        close(fd);
        if (written) {
            kept.path = name;
            return kept;
        }
        kept.refused.push_back(std::move(written));
    }
    return kept;
}

// Reading leaves the record in place, so the same files are returned again until ForgetUntoldFiles
// is called.
std::vector<std::string> UntoldFiles(const std::string& folder) {
    std::vector<std::string> files;
    const int folderFd = OpenOwnClosedFolder(folder);
    if (folderFd < 0) return files;
    std::string record;
    const int fd =
        openat(folderFd, kUntoldRecordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // Far more names than ends of a program would leave: anything larger is not our record.
    constexpr off_t kRecordCap = 1 << 20;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        st.st_size <= kRecordCap) {
        char buffer[4096];
        // The size is checked again while reading, as the file may have grown since fstat. After a
        // read error nothing of the record is used.
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0 &&
                        record.size() <= static_cast<std::size_t>(kRecordCap);) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                record.clear();
                break;
            }
            record.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (fd >= 0) close(fd);
    const std::string base = WithoutTrailingSlashes(folder);
    std::set<std::string> seen;
    for (std::size_t at = 0; at < record.size();) {
        std::size_t end = record.find('\0', at);
        // A last name without its NUL runs to the end of the record.
        if (end == std::string::npos) end = record.size();
        const std::string name = record.substr(at, end - at);
        at = end + 1;
        // The names are joined to the folder's path, where a slash or `..` would lead elsewhere; a
        // name recorded twice is returned once.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            !seen.insert(name).second)
            continue;
        // A file that has gone since, a link or another user's file is left out.
        struct stat file {};
        if (fstatat(folderFd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(file.st_mode) && file.st_uid == geteuid())
            files.push_back(base + "/" + name);
    }
    close(folderFd);
    return files;
}

// Removes the record alone; the kept files stay. A folder that is not the user's own and closed to
// others is left untouched.
void ForgetUntoldFiles(const std::string& folder) {
    const int folderFd = OpenOwnClosedFolder(folder);
    if (folderFd < 0) return;
    unlinkat(folderFd, kUntoldRecordName, 0);
    close(folderFd);
}

}  // namespace tev::platform
