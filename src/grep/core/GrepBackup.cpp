/*
 * Builds dated backup names and writes a file's old bytes under the first free one.
 * BackupBeforeWrite tests each name before writing, but relies on the write itself to refuse a
 * name taken in between.
 */
#include "grep/core/GrepBackup.h"

#include <cerrno>
#include <cstdio>

#include "platform/core/NewFile.h"

namespace tev::grep {
namespace {

// Names tried before giving up; only a folder full of backups of one day gets there.
constexpr int kMaxBackupNumber = 9999;

std::string WithoutExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot in a folder name is no extension: in "/a.d/file" the dot is at 2 and the name starts
    // at 5, so the path stays whole.
    if (dot == std::string::npos || dot <= nameStart) return path;
    return path.substr(0, dot);
}

}  // namespace

std::string BackupFileName(const std::string& path, const platform::TLocalDateTime& date, int n) {
    char suffix[48];
    if (n > 0)
        std::snprintf(suffix, sizeof suffix, "_%04d%02d%02d_%d.bak", date.Year, date.Month,
                      date.Day, n);
    else
        std::snprintf(suffix, sizeof suffix, "_%04d%02d%02d.bak", date.Year, date.Month, date.Day);
    // As the extension is dropped, b.txt and b.log compete for the same names, and the number
    // keeps their backups apart.
    return WithoutExtension(path) + suffix;
}

std::string MakeBackupFileName(const std::string& path, const platform::TLocalDateTime& date) {
    for (int n = 0;; ++n) {
        std::string name = BackupFileName(path, date, n);
        // The last number is returned without a test, so the loop ends, but that name may be in
        // use.
        if (n >= kMaxBackupNumber || platform::FileAttributes(name) == -1) return name;
    }
}

platform::TFileResult BackupBeforeWrite(const std::string& path, std::string_view bytes,
                                        const platform::TFileStatus& status,
                                        const platform::TLocalDateTime& date,
                                        std::string* backupPath, const TBackupSteps& steps) {
    for (int n = 0; n <= kMaxBackupNumber; ++n) {
        const std::string name = BackupFileName(path, date, n);
        if (platform::FileAttributes(name) != -1) continue;
        if (steps.BeforeWrite) steps.BeforeWrite(name);
        // A dangling link or a file made since the test still holds the name: next one.
        const platform::TFileResult r =
            platform::WriteNewFile(name, bytes, status.mode, status.modified, steps.BeforeNaming);
        // Only a taken name is worth another number; other errors go straight back to the caller.
        if (!r && r.error == EEXIST) continue;
        if (r && backupPath) *backupPath = name;
        return r;
    }
    return platform::TFileResult::Failure(EEXIST, "のバックアップに使える名前がありません", path);
}

}  // namespace tev::grep
