#include "platform/core/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tev::platform {

TFileResult WriteNewFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                         const timespec& modified) {
    // O_EXCL with O_CREAT also refuses a symbolic link of that name, dangling or not.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                        static_cast<mode_t>(mode & 0777));
    if (fd < 0) return TFileResult::Failure(errno, "Cannot create", path);
    auto fail = [&](int error, std::string_view what) {
        close(fd);
        unlink(path.c_str());
        return TFileResult::Failure(error, what, path);
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO, "Cannot write");
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The umask may have taken bits away that the original carries.
    if (fchmod(fd, static_cast<mode_t>(mode & 0777)) != 0)
        return fail(errno, "Cannot set the mode of");
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    (void)futimens(fd, times);  // a date that cannot be set does not make the copy worse
    if (fsync(fd) != 0) return fail(errno, "Cannot write to the disk");
    if (close(fd) != 0) {
        const int e = errno;
        unlink(path.c_str());
        return TFileResult::Failure(e, "Cannot write", path);
    }
    return TFileResult::Success();
}

}  // namespace tev::platform
