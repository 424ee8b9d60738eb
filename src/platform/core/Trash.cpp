/*
 * Moves a file or folder into the home trash by a rename, after writing the record of where it
 * came from. The record comes first because creating it claims the name in the trash; when a later
 * step fails, it is removed again. Nothing is copied, so the source and the trash have to be on
 * one device.
 */
#include "platform/core/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"

namespace tev::platform {
namespace {

// The Path key holds the original name as a URL path: every byte outside the unreserved
// characters and "/" is %-escaped.
std::string EscapePath(const std::string& path) {
    return PercentEncode(path, "-_.~/");
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

bool MakeFolder(const std::string& folder) {
    // A folder that exists already will do, and so will a link to one, as stat follows links.
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat st;
        return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

}  // namespace

std::string HomeTrashFolder() {
    return UserDataHome() + "/Trash";
}

TFileResult MoveToTrash(const std::string& path) {
    // The record has to name the file independently of this process's working folder.
    const std::string source = AbsolutePath(path);
    struct stat st;
    // lstat looks at a symbolic link itself, so a link can be moved even when its target is gone.
    if (lstat(source.c_str(), &st) != 0)
        return TFileResult::Failure(errno, "をごみ箱に移動できません", path);

    const std::string trash = HomeTrashFolder();
    if (!ForceDirectories(UserDataHome()) || !MakeFolder(trash) || !MakeFolder(trash + "/files") ||
        !MakeFolder(trash + "/info"))
        return TFileResult::Failure(errno, "をごみ箱として作成できません", trash);
    struct stat trashStat;
    if (stat((trash + "/files").c_str(), &trashStat) != 0)
        return TFileResult::Failure(errno, "（ごみ箱）を使用できません", trash);
    // Moving across volumes would mean copying; the file stays where it is instead.
    if (trashStat.st_dev != st.st_dev)
        return TFileResult::Failure(EXDEV, "はごみ箱と同じドライブにありません", path);

    std::string base = source;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // `/home/a/docs/` gives `docs`; the root leaves an empty name and is refused below.
    base = base.substr(base.find_last_of('/') + 1);
    if (base.empty() || base == "/")
        return TFileResult::Failure(EINVAL, "をごみ箱に移動できません", path);

    const std::string record =
        "[Trash Info]\nPath=" + EscapePath(source) + "\nDeletionDate=" + DeletionDate() + "\n";
    // The names tried are `a.txt`, `a.txt.2`, `a.txt.3` and so on up to 9999; one is passed over
    // when its record or its file is there already.
    for (int n = 1; n < 10000; ++n) {
        const std::string name = n == 1 ? base : base + "." + std::to_string(n);
        const std::string info = trash + "/info/" + name + ".trashinfo";
        // The info file, created exclusively, reserves the name against other programs.
        const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return TFileResult::Failure(errno, "（ごみ箱）に書き込めません", info);
        }
        // The record is on disk before the file moves; a short write counts as a failure.
        const bool written =
            write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size()) &&
            fsync(fd) == 0;
        // Kept here, as close and unlink may set errno anew.
        const int writeError = errno;
        close(fd);
        if (!written) {
            unlink(info.c_str());
            return TFileResult::Failure(writeError, "（ごみ箱）に書き込めません", info);
        }
        const std::string target = trash + "/files/" + name;
        struct stat existing;
        // A rename can replace what stands at the target, so the name is given up when anything is
        // there, even a dangling link.
        if (lstat(target.c_str(), &existing) == 0) {  // a leftover without its record
            unlink(info.c_str());
            continue;
        }
        if (rename(source.c_str(), target.c_str()) != 0) {
            const int e = errno;
            unlink(info.c_str());
            return TFileResult::Failure(e, "をごみ箱に移動できません", path);
        }
        return TFileResult::Success();
    }
    return TFileResult::Failure(EEXIST, "をごみ箱に入れる名前がありません", path);
}

}  // namespace tev::platform
