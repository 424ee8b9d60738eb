#include "platform/core/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tev::platform {
namespace {

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives `temp` the name `path` unless that name is taken; false with errno set otherwise.
bool NameWithoutReplacing(const std::string& temp, const std::string& path) {
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without that kind of rename: a second hard link is as exclusive.
    if (link(temp.c_str(), path.c_str()) == 0) {
        unlink(temp.c_str());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
    // Nor hard links (FAT): only a name still free is taken, as closely as the system allows.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

TFileResult WriteNewFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                         const timespec& modified, const std::function<void()>& beforeNaming) {
    // A taken name fails before anything is written.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0)
        return TFileResult::Failure(EEXIST, "を作成できません", path);
    std::string temp;
    const int fd = CreateTemporaryBeside(path, temp);
    if (fd < 0) return TFileResult::Failure(errno, "を作成できません", path);
    auto fail = [&](int error, std::string_view what) {
        close(fd);
        unlink(temp.c_str());
        return TFileResult::Failure(error, what, path);
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO, "に書き込めません");
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The umask may have taken bits away that the original carries.
    if (fchmod(fd, static_cast<mode_t>(mode & 0777)) != 0)
        return fail(errno, "のアクセス権を設定できません");
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    (void)futimens(fd, times);  // a date that cannot be set does not make the copy worse
    if (fsync(fd) != 0) return fail(errno, "をディスクに書き込めません");
    if (close(fd) != 0) {
        const int e = errno;
        unlink(temp.c_str());
        return TFileResult::Failure(e, "に書き込めません", path);
    }
    if (beforeNaming) beforeNaming();
    if (!NameWithoutReplacing(temp, path)) {
        const int e = errno;
        unlink(temp.c_str());
        return TFileResult::Failure(e, "を作成できません", path);
    }
    // The new name itself reaches the disk with its folder.
    const int dir = open(FolderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return TFileResult::Success();
}

}  // namespace tev::platform
