#include "platform/core/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FileLock.h"
#include "platform/core/ProgramFolders.h"

namespace tev::platform {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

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

// The start of the names of a target's temporary files, ".<name>.tev-", with room for the
// rest within NAME_MAX.
std::string TempPrefix(const std::string& target) {
    std::string name = NameOf(target);
    if (name.size() > 200) name.resize(200);
    return "." + name + ".tev-";
}

// A new file in the target's folder named prefix + tag + "<pid>-XXXXXX"; -1 with errno.
int CreateBeside(const std::string& target, std::string_view tag, std::string& created) {
    std::string pattern = FolderOf(target) + "/" + TempPrefix(target) + std::string(tag) +
                          std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) created = std::move(pattern);
    return fd;
}

// The process that wrote the temporary file `entry` of the target whose names start with
// `prefix` ("<prefix><pid>-XXXXXX"); 0 for any other name.
pid_t TempWriter(std::string_view entry, std::string_view prefix) {
    if (!entry.starts_with(prefix)) return 0;
    entry.remove_prefix(prefix.size());
    const auto dash = entry.find('-');
    if (dash == std::string_view::npos || dash == 0 || entry.size() != dash + 7) return 0;
    pid_t pid = 0;
    const auto r = std::from_chars(entry.data(), entry.data() + dash, pid);
    return r.ec == std::errc() && r.ptr == entry.data() + dash ? pid : 0;
}

// Removes the temporary files that writers of `target` left when they were killed. A file
// goes only when its process is gone and nobody holds the lock its writer takes (a writer in
// another pid namespace or on another machine sharing the folder still holds it).
// The names in the target's folder, of the kind `tag` ("" for temporaries, "part-" for
// unfinished copies, "old-" for complete ones), that dead writers left: their process is
// gone and nobody holds the lock its writer takes (a writer in another pid namespace or on
// another machine sharing the folder still holds it).
std::vector<std::string> LeftByDeadWriters(const std::string& target, std::string_view tag) {
    std::vector<std::string> left;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(FolderOf(target).c_str()), closedir);
    if (!dir) return left;
    const std::string prefix = TempPrefix(target) + std::string(tag);
    const pid_t self = getpid();
    while (const dirent* e = readdir(dir.get())) {
        const pid_t pid = TempWriter(e->d_name, prefix);
        if (pid <= 0 || pid == self || kill(pid, 0) == 0 || errno != ESRCH) continue;
        const int fd = openat(dirfd(dir.get()), e->d_name,
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        const bool stale =
            fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockedByOthers(fd, true) == false;
        close(fd);
        if (stale) left.push_back(FolderOf(target) + "/" + e->d_name);
    }
    return left;
}

// The name in `folder` that a file written with that spare folder is known by: its whole
// path, with its slashes changed.
std::string SpareNameOf(const std::string& target, const std::string& folder) {
    std::string name = target;
    std::replace(name.begin(), name.end(), '/', '%');
    return folder + "/" + name;
}

// Removes the temporary files and unfinished copies of old bytes that killed writers of
// `target` left. A complete copy stays: the user decides about it.
// The writer of a name that LeftByDeadWriters(target, tag) gave.
pid_t WriterOf(const std::string& left, const std::string& target, std::string_view tag) {
    return TempWriter(NameOf(left), TempPrefix(target) + std::string(tag));
}

void RemoveStaleTemporaries(const std::string& target) {
    // The new text of a save cut off in place tells whether the file took it whole: it stays
    // as long as that save's copy of the old bytes does.
    std::vector<pid_t> keptCopies;
    for (const std::string& copy : LeftByDeadWriters(target, "old-"))
        keptCopies.push_back(WriterOf(copy, target, "old-"));
    for (const std::string& name : LeftByDeadWriters(target, "part-")) unlink(name.c_str());
    for (const std::string& name : LeftByDeadWriters(target, ""))
        if (std::find(keptCopies.begin(), keptCopies.end(), WriterOf(name, target, "")) ==
            keptCopies.end())
            unlink(name.c_str());
}

// Removes the new text that the dead writer of the kept copy `copy` left beside it.
void RemoveNewTextOf(const std::string& copy) {
    const std::string name = NameOf(copy);
    const std::size_t at = name.rfind(".tev-old-");
    if (at == std::string::npos) return;
    const std::string prefix = name.substr(0, at) + ".tev-";
    const pid_t writer = TempWriter(name, prefix + "old-");
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(FolderOf(copy).c_str()), closedir);
    if (writer <= 0 || !dir) return;
    while (const dirent* e = readdir(dir.get()))
        if (TempWriter(e->d_name, prefix) == writer) unlinkat(dirfd(dir.get()), e->d_name, 0);
}

// The two files hold the same bytes.
bool SameContents(const std::string& a, const std::string& b) {
    const int fa = open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int fb = open(b.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat sa, sb;
    bool same = fa >= 0 && fb >= 0 && fstat(fa, &sa) == 0 && fstat(fb, &sb) == 0 &&
                S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    std::vector<char> bufA(1 << 18), bufB(1 << 18);
    for (off_t at = 0; same && at < sa.st_size;) {
        const ssize_t n = pread(fa, bufA.data(), bufA.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = false;
            break;
        }
        ssize_t m = 0;
        while (m < n) {
            const ssize_t r = pread(fb, bufB.data() + m, static_cast<std::size_t>(n - m), at + m);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            m += r;
        }
        same = m == n && std::memcmp(bufA.data(), bufB.data(), static_cast<std::size_t>(n)) == 0;
        at += n;
    }
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
}

// The names of a file's extended attributes; false when they cannot be listed (a file
// system without them has none).
bool AttributeNames(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> buf;
    for (;;) {
        const ssize_t size = listxattr(path.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        buf.resize(static_cast<std::size_t>(size));
        const ssize_t n = listxattr(path.c_str(), buf.data(), buf.size());
        if (n >= 0) {
            buf.resize(static_cast<std::size_t>(n));
            break;
        }
        if (errno != ERANGE) return false;
    }
    for (std::size_t i = 0; i < buf.size();) {
        const std::size_t end = std::find(buf.begin() + i, buf.end(), '\0') - buf.begin();
        if (end > i) names.emplace_back(buf.data() + i, end - i);
        i = end + 1;
    }
    return true;
}

// An attribute's value by path or, with path null, by descriptor; nothing when absent.
std::optional<std::string> AttributeValue(const char* path, int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = path ? getxattr(path, name.c_str(), nullptr, 0)
                                  : fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t n = path ? getxattr(path, name.c_str(), value.data(), value.size())
                               : fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

// Gives the new file the extended attributes and ACL of the file it replaces (after its
// mode, which an ACL refines); false when one of them cannot be set.
bool CopyAttributes(const std::string& source, int fd) {
    std::vector<std::string> names;
    if (!AttributeNames(source, names)) return false;
    bool hasAcl = false;
    for (const std::string& name : names) {
        const std::optional<std::string> value = AttributeValue(source.c_str(), -1, name);
        if (!value) {
            if (errno == ENODATA) continue;  // removed since it was listed
            return false;
        }
        hasAcl = hasAcl || name == kAccessAcl;
        // A value the new file already has (a security label given at creation) is left
        // alone: setting it may need a privilege that keeping it does not.
        if (AttributeValue(nullptr, fd, name) == value) continue;
        if (fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0) return false;
    }
    // An ACL the new file inherited from the folder's default ACL, which the old one lacks.
    if (!hasAcl && fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
        return false;
    return true;
}

// Copies all of `from` over the start of `to` (both from offset 0); 0 or the errno.
int CopyContents(int from, int to, off_t& copied) {
    std::vector<char> buf(1 << 18);
    copied = 0;
    for (;;) {
        const ssize_t n = pread(from, buf.data(), buf.size(), copied);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w =
                pwrite(to, buf.data() + done, static_cast<std::size_t>(n - done), copied + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return w < 0 ? errno : EIO;
            done += w;
        }
        copied += n;
    }
}

// `to` holds exactly the bytes of `from`, with the modification time `mtime` when one is
// given (a time that cannot be set does not fail), on the disk; 0 or the errno.
int Overwrite(int from, int to, const std::optional<timespec>& mtime,
              const std::function<void()>& copied = {}) {
    off_t size = 0;
    if (const int e = CopyContents(from, to, size); e != 0) return e;
    if (copied) copied();
    if (ftruncate(to, size) != 0) return errno;
    if (mtime) {
        const timespec times[2] = {{0, UTIME_OMIT}, *mtime};
        (void)futimens(to, times);
    }
    return fsync(to) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& folder) {
    // Failing this only weakens durability against a power cut, so it is not reported.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
}

}  // namespace

TFileResult TFileResult::Failure(int error, std::string_view what, std::string_view path) {
    TFileResult r;
    r.ok = false;
    r.error = error;
    if (!path.empty()) r.message = "「" + std::string(path) + "」";
    r.message += what;
    if (!r.message.ends_with("。")) r.message += "。";
    if (error != 0) r.message += SystemErrorText(error);
    return r;
}

TFileResult TFileResult::Refusal(int error, std::string_view what, std::string_view path) {
    TFileResult r = Failure(0, what, path);
    r.error = error;
    return r;
}

std::string SystemErrorText(int error) {
    // The program speaks Japanese whatever the locale; the C library's texts follow the
    // locale and would put English sentences into Japanese messages.
    switch (error) {
        case EPERM:
        case EACCES:
            return "アクセスが拒否されました。";
        case ENOENT:
            return "ファイルまたはフォルダが見つかりません。";
        case ENOTDIR:
            return "パスの途中にフォルダではないものがあります。";
        case EISDIR:
            return "フォルダです。";
        case ENOSPC:
            return "ディスクの空き容量が不足しています。";
        case EDQUOT:
            return "ディスクの使用量の制限を超えます。";
        case EFBIG:
            return "ファイルが大きすぎます。";
        case EROFS:
            return "読み込み専用のドライブです。";
        case EIO:
            return "入出力エラーが発生しました。";
        case EBUSY:
        case ETXTBSY:
            return "ファイルは他のプログラムが使用中です。";
        case EEXIST:
            return "同じ名前のファイルがすでにあります。";
        case ENAMETOOLONG:
            return "ファイル名が長すぎます。";
        case ELOOP:
            return "シンボリックリンクが多すぎるか、循環しています。";
        case EMFILE:
        case ENFILE:
            return "開いているファイルが多すぎます。";
        case ENOMEM:
            return "メモリが不足しています。";
        case EXDEV:
            return "別のドライブへは移動できません。";
        case EMLINK:
            return "リンクが多すぎます。";
        case ENOTEMPTY:
            return "フォルダが空ではありません。";
        case EINVAL:
            return "操作が正しくありません。";
        case EILSEQ:
            return "変換できない文字を含んでいます。";
        case EAGAIN:
            return "一時的に使用できません。もう一度試してください。";
        case EINTR:
            return "操作が中断されました。";
        case ECANCELED:
            return "操作が中止されました。";
        case ENXIO:
        case ENODEV:
            return "デバイスがありません。";
        case EBADF:
            return "ファイルが開かれていません。";
        case ESTALE:
            return "ネットワーク上のファイルが見つからなくなりました。";
        case ENOTSUP:
            return "このドライブではできない操作です。";
        case ENOLCK:
            return "ファイルをロックできません。";
        case EOVERFLOW:
            return "値が大きすぎます。";
        case ETIMEDOUT:
            return "時間内に応答がありませんでした。";
        case ECONNREFUSED:
            return "接続が拒否されました。";
        case ECONNRESET:
        case EPIPE:
            return "接続が切断されました。";
        case ENOTCONN:
            return "接続されていません。";
        case EMSGSIZE:
            return "メッセージが長すぎます。";
        case ENOEXEC:
            return "実行できるプログラムではありません。";
        default: {
            // An error no file operation here expects: its symbolic name, for whoever looks
            // it up.
            const char* name = strerrorname_np(error);
            return "システムエラーが発生しました（" +
                   (name ? std::string(name) : "エラー番号 " + std::to_string(error)) + "）。";
        }
    }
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
        if (n < 0) return TFileResult::Failure(errno, "のリンク先を読み取れません", current);
        if (static_cast<std::size_t>(n) >= buf.size())
            return TFileResult::Failure(ENAMETOOLONG, "のリンク先を読み取れません", current);
        std::string link(buf.data(), static_cast<std::size_t>(n));
        if (link.empty() || link[0] != '/') {
            const auto slash = current.find_last_of('/');
            if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
        }
        current = link;
    }
    return TFileResult::Failure(ELOOP, "のシンボリックリンクをたどれません", path);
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
    if (!exists && errno != ENOENT) return TFileResult::Failure(errno, "に書き込めません", target_);
    if (exists && !S_ISREG(old.st_mode))
        return TFileResult::Failure(S_ISDIR(old.st_mode) ? EISDIR : EINVAL,
                                    "は通常のファイルではありません", target_);
    // A rename in a folder the user may write would replace a file the user may not: its
    // mode keeps it as it is, and the message names it rather than its folder.
    if (exists && access(target_.c_str(), W_OK) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return TFileResult::Failure(errno, "は読み込み専用のため、書き込めません", target_);

    RemoveStaleTemporaries(target_);
    beside_ = target_;
    if (!spareFolder_.empty()) {
        if (!exists) return TFileResult::Failure(ENOENT, "に書き込めません", target_);
        ForceDirectories(spareFolder_);
        beside_ = SpareNameOf(target_, spareFolder_);
        RemoveStaleTemporaries(beside_);
    }
    fd_ = CreateBeside(beside_, "", temp_);
    if (fd_ < 0)
        return TFileResult::Failure(errno, "のフォルダにファイルを作成できません", target_);
    // Tells a later save of the same target that this file is still being written.
    (void)TryLockFile(fd_, true);

    bool inPlace = !spareFolder_.empty();
    mode_t mode = 0666 & ~CurrentUmask();
    if (exists) {
        mode = old.st_mode & 07777;
        // Another name of the same file would keep the old text after a rename.
        inPlace = inPlace || old.st_nlink > 1;
        // Changing the owner clears set-id bits, so it goes before the mode. Only root may
        // give a file away; for anyone else a file of another owner is written in place.
        if (!inPlace && fchown(fd_, old.st_uid, old.st_gid) != 0) {
            if (errno != EPERM) {
                const int e = errno;
                Abort();
                return TFileResult::Failure(e, "の所有者を保てません", target_);
            }
            inPlace = true;
        }
    }
    if (!inPlace && fchmod(fd_, mode) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "のアクセス権を保てません", target_);
    }
    if (exists && !inPlace) inPlace = !CopyAttributes(target_, fd_);
    if (inPlace) {
        targetFd_ = open(target_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st;
        if (targetFd_ < 0 || fstat(targetFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int e = targetFd_ < 0 ? errno : EINVAL;
            Abort();
            return TFileResult::Failure(e, "に書き込めません", target_);
        }
        originalTime_ = st.st_mtim;
    }
    return TFileResult::Success();
}

TFileResult TAtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) return TFileResult::Failure(EBADF, "は書き込み用に開かれていません", target_);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            Abort();
            return TFileResult::Failure(e, "に書き込めません", target_);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return TFileResult::Success();
}

TFileResult TAtomicFile::Commit() {
    if (fd_ < 0) return TFileResult::Failure(EBADF, "は書き込み用に開かれていません", target_);
    if (targetFd_ >= 0) return CommitInPlace();
    if (mtime_) {
        const timespec times[2] = {{0, UTIME_OMIT}, *mtime_};
        (void)futimens(fd_, times);  // a date that cannot be set does not stop the save
    }
    // A mode the user changed while the new text was written is the mode the file keeps: the
    // rename never gives back a permission taken away meanwhile.
    struct stat now, mine;
    if (stat(target_.c_str(), &now) == 0 && S_ISREG(now.st_mode) && fstat(fd_, &mine) == 0 &&
        (now.st_mode & 07777) != (mine.st_mode & 07777) && fchmod(fd_, now.st_mode & 07777) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "のアクセス権を保てません", target_);
    }
    if (fsync(fd_) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "をディスクに書き込めません", target_);
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "に書き込めません", target_);
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "を置き換えられません", target_);
    }
    temp_.clear();
    SyncFolder(FolderOf(target_));
    return TFileResult::Success();
}

TFileResult TAtomicFile::CommitInPlace() {
    // The new bytes are whole on the disk before the old ones are touched.
    if (fsync(fd_) != 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "をディスクに書き込めません", target_);
    }
    const auto step = [this](TInPlaceStep at) {
        if (OnInPlaceStep) OnInPlaceStep(at);
    };
    // The copy takes its final name only once it is whole on the disk: a copy cut off while
    // it was written is never taken for the old content.
    std::string part;
    const int keep = CreateBeside(beside_, "part-", part);
    if (keep < 0) {
        const int e = errno;
        Abort();
        return TFileResult::Failure(e, "のフォルダにファイルを作成できません", target_);
    }
    (void)TryLockFile(keep, true);  // a later save or open leaves it to this writer
    const std::string partPrefix = TempPrefix(beside_) + "part-";
    std::string kept = part;
    kept.replace(kept.rfind(partPrefix), partPrefix.size(), TempPrefix(beside_) + "old-");
    int e = Overwrite(targetFd_, keep, std::nullopt);
    if (e == 0) step(TInPlaceStep::CopyWritten);
    if (e == 0 && rename(part.c_str(), kept.c_str()) != 0) e = errno;
    if (e != 0) {
        close(keep);
        unlink(part.c_str());
        Abort();
        return TFileResult::Failure(e, "の保存前の内容を保管できません", target_);
    }
    SyncFolder(FolderOf(beside_));  // the copy's name survives a crash too
    step(TInPlaceStep::CopyKept);

    TFileResult result = TFileResult::Success();
    const int written =
        Overwrite(fd_, targetFd_, mtime_, [&] { step(TInPlaceStep::TargetWritten); });
    if (written == 0) step(TInPlaceStep::TargetWhole);
    if (written != 0) {
        result = TFileResult::Failure(written, "に書き込めません", target_);
        // The old bytes go back with their date, so the file does not look changed by
        // another program; only when that fails too does the copy stay for the user.
        if (Overwrite(keep, targetFd_, originalTime_) != 0) {
            result.message += "保存前の内容は「" + kept + "」に残っています。";
            kept.clear();
        }
    }
    close(keep);
    if (!kept.empty()) unlink(kept.c_str());
    Abort();
    result.inPlace = true;
    return result;
}

int TAtomicFile::DuplicateDescriptor() const {
    const int fd = targetFd_ >= 0 ? targetFd_ : fd_;
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void TAtomicFile::Abort() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (targetFd_ >= 0) {
        close(targetFd_);
        targetFd_ = -1;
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

int CreateTemporaryBeside(const std::string& target, std::string& created) {
    return CreateBeside(target, "", created);
}

void RemoveDeadWritersTemporaries(const std::string& path) {
    std::string target;
    if (ResolveWriteTarget(path, target)) RemoveStaleTemporaries(target);
}

std::vector<std::string> OrphanedOldCopies(const std::string& path,
                                           const std::string& spareFolder) {
    std::string target;
    if (!ResolveWriteTarget(path, target)) return {};
    std::vector<std::string> copies;
    const auto collect = [&](const std::string& beside) {
        const std::vector<std::string> newTexts = LeftByDeadWriters(beside, "");
        for (std::string& copy : LeftByDeadWriters(beside, "old-")) {
            // A save cut off after the file had taken its new text whole (while the disk
            // was still being synced, say) lost nothing: its copy and new text go unasked.
            const pid_t writer = WriterOf(copy, beside, "old-");
            const auto newText = std::find_if(
                newTexts.begin(), newTexts.end(),
                [&](const std::string& name) { return WriterOf(name, beside, "") == writer; });
            if (newText != newTexts.end() && SameContents(*newText, target)) {
                unlink(copy.c_str());
                unlink(newText->c_str());
                continue;
            }
            copies.push_back(std::move(copy));
        }
    };
    collect(target);
    if (!spareFolder.empty()) collect(SpareNameOf(target, spareFolder));
    return copies;
}

bool NeedsSpareFolder(const std::string& path) {
    std::string target;
    struct stat st;
    if (!ResolveWriteTarget(path, target) || stat(target.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0)
        return false;
    return access(FolderOf(target).c_str(), W_OK | X_OK) != 0 &&
           (errno == EACCES || errno == EPERM);
}

TFileResult RestoreOldCopy(const std::string& copy, const std::string& path) {
    std::string target;
    if (TFileResult r = ResolveWriteTarget(path, target); !r) return r;
    const int from = open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) return TFileResult::Failure(errno, "を読み込めません", copy);
    const int to = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (to < 0) {
        const int e = errno;
        close(from);
        return TFileResult::Failure(e, "に書き込めません", target);
    }
    struct stat st;
    const int e = fstat(from, &st) != 0 ? errno : Overwrite(from, to, st.st_mtim);
    close(to);
    close(from);
    if (e != 0) return TFileResult::Failure(e, "に書き込めません", target);
    RemoveNewTextOf(copy);
    unlink(copy.c_str());
    return TFileResult::Success();
}

TFileResult MoveOldCopy(const std::string& copy, const std::string& folder, std::string& movedTo) {
    if (!ForceDirectories(folder))
        return TFileResult::Failure(errno, "をフォルダとして作成できません", folder);
    std::string name = NameOf(copy);
    if (!name.empty() && name[0] == '.') name.erase(0, 1);
    movedTo = folder + "/" + name;
    if (rename(copy.c_str(), movedTo.c_str()) == 0) {
        RemoveNewTextOf(copy);
        return TFileResult::Success();
    }
    if (errno != EXDEV) return TFileResult::Failure(errno, "を移動できません", copy);
    // Another file system: copied whole and on the disk before the original goes.
    if (TFileResult r = WriteFileAtomically(movedTo, ""); !r) return r;
    const int from = open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int to = open(movedTo.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat st;
    int e = from < 0 || to < 0      ? errno
            : fstat(from, &st) != 0 ? errno
                                    : Overwrite(from, to, st.st_mtim);
    if (from >= 0) close(from);
    if (to >= 0) close(to);
    if (e != 0) {
        unlink(movedTo.c_str());
        return TFileResult::Failure(e, "を移動できません", copy);
    }
    RemoveNewTextOf(copy);
    unlink(copy.c_str());
    return TFileResult::Success();
}

}  // namespace tev::platform
