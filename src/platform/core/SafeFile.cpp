#include "platform/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace tev::platform {
namespace {

// The process's file-creation mask, read without changing it (umask() would have to set it
// to learn it, racing with other threads that create files).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            } catch (...) {
                break;
            }
        }
    }
    return 022;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TFileResult TFileResult::Failure(int error, std::string_view what, std::string_view path) {
    TFileResult r;
    r.ok = false;
    r.error = error;
    r.message = std::string(what);
    if (!path.empty()) r.message += " \"" + std::string(path) + "\"";
    if (error != 0) r.message += ": " + SystemErrorText(error);
    return r;
}

std::string SystemErrorText(int error) {
    char buf[256];
    // The GNU strerror_r returns the text, which need not be in buf.
    const char* text = strerror_r(error, buf, sizeof buf);
    return text ? std::string(text) : std::string("error ") + std::to_string(error);
}

TFileResult ResolveWriteTarget(const std::string& path, std::string& target) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = current;
            return TFileResult::Success();
        }
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(current.c_str(), buf.data(), buf.size());
        if (n < 0) return TFileResult::Failure(errno, "Cannot read the link", current);
        if (static_cast<std::size_t>(n) >= buf.size())
            return TFileResult::Failure(ENAMETOOLONG, "Cannot read the link", current);
        std::string link(buf.data(), static_cast<std::size_t>(n));
        if (link.empty() || link[0] != '/') {
            const auto slash = current.find_last_of('/');
            if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
        }
        current = link;
    }
    return TFileResult::Failure(ELOOP, "Cannot follow the link", path);
}

TAtomicFile::~TAtomicFile() {
    Abort();
}

TFileResult TAtomicFile::Begin(const std::string& path) {
    Abort();
    mtime_.reset();
    if (TFileResult r = ResolveWriteTarget(path, target_); !r) return r;

    struct stat old;
    const bool exists = stat(target_.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return TFileResult::Failure(errno, "Cannot write", target_);
    if (exists && !S_ISREG(old.st_mode))
        return TFileResult::Failure(S_ISDIR(old.st_mode) ? EISDIR : EINVAL, "Not a regular file",
                                    target_);

    std::string name = NameOf(target_);
    if (name.size() > 200) name.resize(200);  // room for the suffix within NAME_MAX
    std::string pattern = FolderOf(target_) + "/." + name + ".tev-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = mkostemp(buf.data(), O_CLOEXEC);
    if (fd_ < 0)
        return TFileResult::Failure(errno, "Cannot create a file in the folder of", target_);
    temp_.assign(buf.data());

    mode_t mode = 0666 & ~CurrentUmask();
    if (exists) {
        mode = old.st_mode & 07777;
        // Changing the owner clears set-id bits, so it goes before the mode. Only root may
        // give a file away; for anyone else keeping the owner is best effort.
        if (fchown(fd_, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
            const int e = errno;
            Abort();
            return TFileResult::Failure(e, "Cannot keep the owner of", target_);
        }
    }
    if (fchmod(fd_, mode) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "Cannot keep the mode of", target_);
    }
    return TFileResult::Success();
}

TFileResult TAtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) return TFileResult::Failure(EBADF, "Not open for writing", target_);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            Abort();
            return TFileResult::Failure(e, "Cannot write", target_);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return TFileResult::Success();
}

TFileResult TAtomicFile::Commit() {
    if (fd_ < 0) return TFileResult::Failure(EBADF, "Not open for writing", target_);
    if (mtime_) {
        const timespec times[2] = {{0, UTIME_OMIT}, *mtime_};
        (void)futimens(fd_, times);  // a date that cannot be set does not stop the save
    }
    if (fsync(fd_) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "Cannot write to the disk", target_);
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "Cannot write", target_);
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "Cannot replace", target_);
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder; failing that only weakens
    // durability against a power cut, so it is not reported.
    const int dir = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return TFileResult::Success();
}

void TAtomicFile::Abort() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
}

TFileResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    TAtomicFile file;
    if (TFileResult r = file.Begin(path); !r) return r;
    if (TFileResult r = file.Write(bytes); !r) return r;
    return file.Commit();
}

}  // namespace tev::platform
