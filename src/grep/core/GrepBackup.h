#pragma once
// Backups of the files a rewriting run changes: a copy of the bytes the file held, written
// as a new file beside it before the file itself is replaced. A backup never takes the
// place of an existing file; when it cannot be made, the file is not rewritten.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/FileAccess.h"
#include "platform/core/SafeFile.h"
#include "platform/core/SystemInfo.h"

namespace tev::grep {

// The path without its extension + "_" + the date as yyyymmdd (+ "_" + n when n > 0) +
// ".bak". A name that only starts with a dot (".profile") has no extension.
std::string BackupFileName(const std::string& path, const platform::TLocalDateTime& date, int n);
// The first of those names, n = 0, 1, 2, ..., that no file holds yet.
std::string MakeBackupFileName(const std::string& path, const platform::TLocalDateTime& date);

// Steps of a backup that its caller may follow: a name is about to be written (a journal of
// the run notes it), and the copy is whole under a temporary name that it is about to take.
struct TBackupSteps {
    std::function<void(const std::string& name)> BeforeWrite;
    std::function<void()> BeforeNaming;
};

// Writes `bytes` (what the file held when it was read) to the file's backup name with the
// file's mode and modification time; the name only ever holds the whole copy (NewFile.h).
// A name taken meanwhile moves on to the next number. `backupPath` gets the name written.
platform::TFileResult BackupBeforeWrite(const std::string& path, std::string_view bytes,
                                        const platform::TFileStatus& status,
                                        const platform::TLocalDateTime& date,
                                        std::string* backupPath = nullptr,
                                        const TBackupSteps& steps = {});

}  // namespace tev::grep
