#include "platform/core/FileAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "platform/core/FileLock.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/WorkerThread.h"

namespace tev::platform {
namespace {

void FillStatus(const struct stat& st, bool isLink, const std::string& name, bool writable,
                TFileStatus& out) {
    out.isDirectory = S_ISDIR(st.st_mode);
    out.isRegular = S_ISREG(st.st_mode);
    out.isSymlink = isLink;
    out.size = static_cast<std::int64_t>(st.st_size);
    out.modified = st.st_mtim;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.mode = st.st_mode;
    int attr = 0;
    // A file without any write bit counts as marked read-only also for root, who may write
    // it all the same.
    if ((st.st_mode & 0222) == 0 || !writable) attr |= faReadOnly;
    if (!name.empty() && name[0] == '.') attr |= faHidden;
    if (out.isDirectory)
        attr |= faDirectory;
    else if (out.isRegular)
        attr |= faArchive;
    else
        attr |= faSysFile;
    if (isLink) attr |= faSymLink;
    out.attributes = attr;
}

std::string LastName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) close(fd);
    }
};

// The nearest existing folder at or above `path`, for volume queries about a file that is
// still to be written.
std::string ExistingAncestor(const std::string& path) {
    std::string p = AbsolutePath(path);
    struct stat st;
    for (;;) {
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        if (p.empty() || p == "/" || stat(p.c_str(), &st) == 0) return p.empty() ? "/" : p;
        const auto slash = p.find_last_of('/');
        p = slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
    }
}

}  // namespace

bool GetFileStatus(const std::string& path, TFileStatus& status) {
    struct stat lst, st;
    if (lstat(path.c_str(), &lst) != 0) return false;
    const bool isLink = S_ISLNK(lst.st_mode);
    if (isLink) {
        if (stat(path.c_str(), &st) != 0) return false;
    } else {
        st = lst;
    }
    FillStatus(st, isLink, LastName(path), access(path.c_str(), W_OK) == 0, status);
    return true;
}

std::string StatusFailureText(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return std::string();
    const int error = errno;
    if (error == ENOENT) return std::string();
    if (error != EACCES && error != EPERM) return SystemErrorText(error);
    // From the top down, the first folder that may not be entered.
    for (std::size_t end = path.find('/', 1); end != std::string::npos;
         end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (access(folder.c_str(), X_OK) != 0)
            return "フォルダ「" + folder + "」に入る権限がありません。";
    }
    return SystemErrorText(error);
}

int FileAttributes(const std::string& path) {
    TFileStatus st;
    return GetFileStatus(path, st) ? st.attributes : -1;
}

TFileResult ListDirectory(const std::string& folder, std::vector<TDirEntry>& entries,
                          TListWritable writable) {
    entries.clear();
    const std::string dirPath = folder.empty() ? "." : folder;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(dirPath.c_str()), closedir);
    if (!dir) return TFileResult::Failure(errno, "のファイル一覧を読み込めません", folder);
    for (;;) {
        errno = 0;
        const dirent* e = readdir(dir.get());
        if (!e) {
            if (errno != 0)
                return TFileResult::Failure(errno, "のファイル一覧を読み込めません", folder);
            break;
        }
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Looked up in the open folder, not again along the whole path.
        const int at = dirfd(dir.get());
        struct stat lst, st;
        if (fstatat(at, name.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool isLink = S_ISLNK(lst.st_mode);
        if (isLink && fstatat(at, name.c_str(), &st, 0) != 0) continue;
        if (!isLink) st = lst;
        TDirEntry entry;
        entry.name = name;
        const bool mayWrite =
            writable == TListWritable::NotChecked || faccessat(at, name.c_str(), W_OK, 0) == 0;
        FillStatus(st, isLink, name, mayWrite, entry.status);
        entries.push_back(std::move(entry));
    }
    return TFileResult::Success();
}

int ProbeOpenMode(const std::string& path) {
    if (ProbeOpenForWriting(path)) return 0;
    FdCloser f{OpenRegularFile(path, false)};
    // A file system without locks has no other holders.
    if (f.fd >= 0 && !LockedByOthers(f.fd, false).value_or(false)) return 1;
    return 9;
}

TFileResult ProbeOpenForWriting(const std::string& path) {
    FdCloser f{OpenRegularFile(path, true)};
    if (f.fd < 0) return TFileResult::Failure(errno, "を開けません", path);
    if (LockedByOthers(f.fd, true).value_or(false))
        return TFileResult::Failure(EBUSY, "は他のプログラムがロックしています", path);
    return TFileResult::Success();
}

namespace {

// OpenRegularFile, with the open file's status in `st`.
int OpenRegularFileWithStatus(const std::string& path, bool forWriting, struct stat& st) {
    const int flags = forWriting ? O_RDWR : O_RDONLY;
    if (stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // O_NONBLOCK: should the name become a FIFO between the stat and the open, the open
    // returns at once instead of waiting for a writer.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Why `path` could not be opened for reading; `st` is what its status found, where it found
// something (errno EINVAL): a pipe or a device is named as such, which the system's text
// would not say.
TFileResult OpenFailure(int error, const struct stat& st, const std::string& path) {
    if (error != EINVAL || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return TFileResult::Failure(error, "を開けません", path);
    const char* what =
        S_ISFIFO(st.st_mode)
            ? "は名前付きパイプ（FIFO）で、通常のファイルではないため、読み込めません"
        : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)
            ? "はデバイスで、通常のファイルではないため、読み込めません"
            : "は通常のファイルではないため、読み込めません";
    return TFileResult::Refusal(error, what, path);
}

// A read buffer this large is filled in large pages where the system offers them.
constexpr std::size_t kLargePagesFrom = std::size_t{8} << 20;

// One read at an offset, tried again when interrupted; `got` 0 at the end of the file.
TFileResult ReadPiece(int fd, const std::string& path, char* data, std::size_t want, std::size_t at,
                      std::size_t& got) {
    for (;;) {
        const ssize_t n = pread(fd, data, want, static_cast<off_t>(at));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return TFileResult::Failure(errno, "を読み込めません", path);
        got = static_cast<std::size_t>(n);
        return TFileResult::Success();
    }
}

// Reads on from `done` (the bytes before it read already; `bytes` as long as its room) to the
// end of the file, growing the room when the file grew, and leaves `bytes` as long as what
// was read.
TFileResult ReadOn(int fd, const std::string& path, std::string& bytes, std::size_t done,
                   std::int64_t maxBytes, const std::stop_token& stop) {
    constexpr std::size_t kPiece = std::size_t{4} << 20;
    for (;;) {
        if (stop.stop_requested()) {
            bytes.clear();
            return TFileResult::Failure(ECANCELED, "の読み込みを中止しました", path);
        }
        if (done == bytes.size()) bytes.resize(done + std::max(done / 2, kPiece));
        const std::size_t want = std::min(kPiece, bytes.size() - done);
        std::size_t n = 0;
        if (TFileResult r = ReadPiece(fd, path, bytes.data() + done, want, done, n); !r) {
            bytes.clear();
            return r;
        }
        if (n == 0) break;
        done += n;
        if (static_cast<std::int64_t>(done) > maxBytes) {
            bytes.clear();
            return TFileResult::Failure(EFBIG, "を読み込めません", path);
        }
    }
    bytes.resize(done);
    return TFileResult::Success();
}

// ReadOpenFile of a file whose status is `st`.
TFileResult ReadOpenFileOfStatus(int fd, const struct stat& st, const std::string& path,
                                 std::string& bytes, std::int64_t maxBytes, std::stop_token stop) {
    bytes.clear();
    if (st.st_size > maxBytes) return TFileResult::Failure(EFBIG, "を読み込めません", path);
    // Read straight into the text, with a byte to spare so that the end is found without
    // growing it; a file that grows meanwhile is read on.
    const auto size = static_cast<std::size_t>(st.st_size) + 1;
    if (size >= kLargePagesFrom && bytes.capacity() < size) {
        bytes.reserve(size);
        PreferLargePages(bytes.data(), bytes.data() + bytes.capacity());
    }
    bytes.resize(size);
    return ReadOn(fd, path, bytes, 0, maxBytes, stop);
}

}  // namespace

int OpenRegularFile(const std::string& path, bool forWriting) {
    struct stat st;
    return OpenRegularFileWithStatus(path, forWriting, st);
}

TFileResult ReadOpenFile(int fd, const std::string& path, std::string& bytes, std::int64_t maxBytes,
                         std::stop_token stop) {
    bytes.clear();
    struct stat st;
    if (fstat(fd, &st) != 0) return TFileResult::Failure(errno, "を読み込めません", path);
    return ReadOpenFileOfStatus(fd, st, path, bytes, maxBytes, std::move(stop));
}

TFileResult ReadOpenFileOnAllCores(int fd, const std::string& path, std::string& bytes,
                                   std::int64_t maxBytes, std::stop_token stop) {
    // Below this one thread reads about as fast as several are started.
    constexpr std::size_t kAtOnceFrom = std::size_t{32} << 20;
    // Pieces a few times as many as the cores: one thread the system leaves waiting holds up
    // little.
    constexpr std::size_t kPiece = std::size_t{4} << 20;
    bytes.clear();
    struct stat st;
    if (fstat(fd, &st) != 0) return TFileResult::Failure(errno, "を読み込めません", path);
    const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    if (size < kAtOnceFrom || st.st_size > maxBytes)
        return ReadOpenFileOfStatus(fd, st, path, bytes, maxBytes, std::move(stop));
    // The room, a byte to spare, is provided on all cores before the string takes it as its
    // size: zeroing it is then one pass over memory that is there, not a page fault a page.
    // Within the room reserved the string never moves, so the pieces are read where they lie
    // while it grows.
    bytes.reserve(size + 1);
    char* const room = bytes.data();
    PreferLargePages(room, room + bytes.capacity());
    const int pieces = static_cast<int>((size + 1 + kPiece - 1) / kPiece);
    auto pieceOf = [&](int k, std::size_t end) {
        const std::size_t from = static_cast<std::size_t>(k) * kPiece;
        return std::pair(from, std::min(end, from + kPiece));
    };
    TWorkerThread::RunShared(pieces, [&](int k) {
        const auto [from, to] = pieceOf(k, size + 1);
        ProvidePagesNow(room + from, room + to);
    });
    // The string takes its room a piece at a time (zeroing it) in the first job, and each
    // piece is read as soon as it is the string's: the zeroing and the reads go on at once.
    std::atomic<int> sized{0};
    std::vector<TFileResult> results(static_cast<std::size_t>(pieces));
    std::atomic<bool> shrank{false};
    TWorkerThread::RunShared(pieces + 1, [&](int job) {
        if (job == 0) {
            for (int k = 0; k < pieces; ++k) {
                bytes.resize(pieceOf(k, size + 1).second);
                sized.store(k + 1, std::memory_order_release);
                sized.notify_all();
            }
            return;
        }
        const int k = job - 1;
        for (int now; (now = sized.load(std::memory_order_acquire)) <= k;)
            sized.wait(now, std::memory_order_acquire);
        auto [at, to] = pieceOf(k, size);
        while (at < to) {
            TFileResult& r = results[static_cast<std::size_t>(k)];
            if (stop.stop_requested()) {
                r = TFileResult::Failure(ECANCELED, "の読み込みを中止しました", path);
                return;
            }
            std::size_t n = 0;
            if (r = ReadPiece(fd, path, room + at, to - at, at, n); !r) return;
            if (n == 0) {
                shrank = true;
                return;
            }
            at += n;
        }
    });
    for (TFileResult& r : results) {
        if (!r) {
            bytes.clear();
            return std::move(r);
        }
    }
    // A file cut short while its pieces were read is read again whole, one piece after
    // another; one that grew is read on, as a single read does.
    if (shrank) return ReadOpenFile(fd, path, bytes, maxBytes, std::move(stop));
    return ReadOn(fd, path, bytes, size, maxBytes, stop);
}

TFileResult ReadRegularFile(const std::string& path, std::string& bytes, std::int64_t maxBytes,
                            std::stop_token stop) {
    bytes.clear();
    // The status the open checked is the one the read sizes its buffer by: one look-up the
    // fewer for every file of a grep.
    struct stat st {};
    FdCloser f{OpenRegularFileWithStatus(path, false, st)};
    if (f.fd < 0) return OpenFailure(errno, st, path);
    return ReadOpenFileOfStatus(f.fd, st, path, bytes, maxBytes, std::move(stop));
}

TFileResult ReadSteadyFile(const std::string& path, std::string& bytes, std::int64_t maxBytes,
                           TFileStatus& status) {
    bytes.clear();
    struct stat before {};
    FdCloser f{OpenRegularFileWithStatus(path, false, before)};
    if (f.fd < 0) return OpenFailure(errno, before, path);
    if (TFileResult r = ReadOpenFileOfStatus(f.fd, before, path, bytes, maxBytes, {}); !r) return r;
    struct stat after;
    if (fstat(f.fd, &after) != 0) {
        bytes.clear();
        return TFileResult::Failure(errno, "を読み込めません", path);
    }
    if (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
        bytes.clear();
        return TFileResult::Refusal(
            EAGAIN, "は読み込んでいる間に変更されたため、読み込めませんでした", path);
    }
    FillStatus(after, false, LastName(path), access(path.c_str(), W_OK) == 0, status);
    return TFileResult::Success();
}

TFileResult ReadRegularFileStart(const std::string& path, std::string& bytes, std::int64_t count) {
    bytes.clear();
    FdCloser f{OpenRegularFile(path, false)};
    if (f.fd < 0) return TFileResult::Failure(errno, "を開けません", path);
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t n = 0;
        if (TFileResult r =
                ReadPiece(f.fd, path, bytes.data() + done, bytes.size() - done, done, n);
            !r) {
            bytes.clear();
            return r;
        }
        if (n == 0) break;
        done += n;
    }
    bytes.resize(done);
    return TFileResult::Success();
}

TFileResult CopyFileContents(const std::string& source, const std::string& destination,
                             bool keepTime) {
    FdCloser in{OpenRegularFile(source, false)};
    if (in.fd < 0) return TFileResult::Failure(errno, "を開けません", source);
    struct stat src;
    if (fstat(in.fd, &src) != 0) return TFileResult::Failure(errno, "を読み込めません", source);
    struct stat dst;
    if (stat(destination.c_str(), &dst) == 0 && dst.st_dev == src.st_dev &&
        dst.st_ino == src.st_ino)
        return TFileResult::Failure(EINVAL, "にはそのファイル自身をコピーできません", destination);

    TAtomicFile out;
    if (TFileResult r = out.Begin(destination); !r) return r;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(in.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return TFileResult::Failure(errno, "を読み込めません", source);
        if (n == 0) break;
        if (TFileResult r = out.Write(std::string_view(buf, static_cast<std::size_t>(n))); !r)
            return r;
    }
    if (keepTime) out.SetModificationTime(src.st_mtim);
    return out.Commit();
}

bool GetDiskSpace(const std::string& path, TDiskSpace& space) {
    struct statvfs vfs;
    if (statvfs(ExistingAncestor(path).c_str(), &vfs) != 0) return false;
    space.total = static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
    space.freeToCaller =
        static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
    return true;
}

bool IsOnNetworkVolume(const std::string& path) {
    struct statfs fs;
    if (statfs(ExistingAncestor(path).c_str(), &fs) != 0) return false;
    switch (static_cast<std::uint32_t>(fs.f_type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x5346414F:  // AFS
        case 0x73757245:  // Coda
        case 0x564C:      // NCP
        case 0x01021997:  // 9P
            return true;
        default:
            return false;
    }
}

bool IsOnRemovableVolume(const std::string& path) {
    struct stat st;
    if (stat(ExistingAncestor(path).c_str(), &st) != 0) return false;
    const std::string dev = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                            std::to_string(minor(st.st_dev));
    std::unique_ptr<char, void (*)(void*)> real(realpath(dev.c_str(), nullptr), std::free);
    if (!real) return false;
    std::string device = real.get();
    // A partition's removable flag lives with the whole disk, one folder up.
    if (access((device + "/partition").c_str(), F_OK) == 0)
        device = device.substr(0, device.find_last_of('/'));
    std::ifstream flag(device + "/removable");
    char c = '0';
    return flag.get(c) && c == '1';
}

std::string CurrentDirectory() {
    std::vector<char> buf(4096);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE) return std::string();
        buf.resize(buf.size() * 2);
    }
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) return std::string();
    const std::string full = path[0] == '/' ? path : CurrentDirectory() + "/" + path;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= full.size()) {
        const auto slash = full.find('/', i);
        const std::size_t end = slash == std::string::npos ? full.size() : slash;
        const std::string part = full.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) break;
        i = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    if (out.empty()) return "/";
    if (full.back() == '/') out += "/";
    return out;
}

std::string CanonicalPath(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    if (absolute.empty()) return absolute;
    // The real path of the longest leading part that exists, then the rest as it stands.
    std::string head = absolute, tail;
    while (true) {
        if (char* real = ::realpath(head.c_str(), nullptr)) {
            std::string out(real);
            std::free(real);
            if (!tail.empty()) out += (out == "/" ? "" : "/") + tail;
            return out;
        }
        const std::size_t slash = head.find_last_of('/');
        if (slash == std::string::npos || head == "/") return absolute;
        const std::string part = head.substr(slash + 1);
        if (!part.empty()) tail = tail.empty() ? part : part + "/" + tail;
        head = slash == 0 ? "/" : head.substr(0, slash);
    }
}

std::string TemporaryFolder() {
    const char* v = std::getenv("TMPDIR");
    std::string folder = v && v[0] == '/' ? std::string(v) : std::string("/tmp");
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

TFileResult WritePrivateTempFile(const std::string& prefix, const std::string& suffix,
                                 std::string_view bytes, std::string& path) {
    return WritePrivateFile(TemporaryFolder(), prefix, suffix, bytes, path);
}

TFileResult SetFilePermissions(const std::string& path, std::uint32_t mode) {
    if (chmod(path.c_str(), static_cast<mode_t>(mode & 0777)) != 0)
        return TFileResult::Failure(errno, "のアクセス権を設定できません", path);
    return TFileResult::Success();
}

TFileResult CreatePrivateFolder(const std::string& parent, const std::string& prefix,
                                std::string& folder) {
    folder.clear();
    if (!ForceDirectories(parent))
        return TFileResult::Failure(errno ? errno : EIO, "をフォルダとして作成できません", parent);
    // A link planted in the parent's place, or a folder of another user, would put the
    // private copies where someone else reads or replaces them.
    struct stat st {};
    if (lstat(parent.c_str(), &st) != 0)
        return TFileResult::Failure(errno, "をフォルダとして作成できません", parent);
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return TFileResult::Failure(EPERM, "はユーザー自身のフォルダではありません", parent);
    std::string name = parent + "/" + prefix + "XXXXXX";
    // mkdtemp makes the folder with mode 0700 under a name nobody else holds.
    if (!mkdtemp(name.data()))
        return TFileResult::Failure(errno, "をフォルダとして作成できません", name);
    folder = std::move(name);
    return TFileResult::Success();
}

bool RemoveFolderTree(const std::string& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return !error;
}

TFileResult WritePrivateFile(const std::string& folder, const std::string& prefix,
                             const std::string& suffix, std::string_view bytes, std::string& path) {
    path.clear();
    std::string name = folder + "/" + prefix + "XXXXXX" + suffix;
    // mkstemps makes the file with O_EXCL and mode 0600.
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return TFileResult::Failure(errno, "を一時ファイルとして作成できません", name);
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlink(name.c_str());
        return TFileResult::Failure(error, "に書き込めません", name);
    }
    path = std::move(name);
    return TFileResult::Success();
}

}  // namespace tev::platform
