#pragma once
// The backup copy made before a document's file is written over, and the name it gets.
//
// A backup is named after the whole name of its file, extension included, so that a.txt and
// a.html never share one, and never after the file itself: "a.txt" is backed up as
// "a.txt.bak", or, keeping the extension, "a.txt.bak.txt"; with the time stamp the stamp
// follows the name ("a.txt_20240305-101500123.bak"). Names stay native paths throughout.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SafeFile.h"
#include "platform/core/SystemInfo.h"

namespace tev::prefs {
struct TSettingsVars;
}

namespace tev::editorctl {
class TKestoEditors2;
}

namespace tev::shell {

struct TBackupOptions {
    bool keepExtension = false;  // FBackupExtBak: the backup ends in the file's own extension
    bool dateTimeName = false;   // FBackupDateTimeName: "_" and the local time in the name
    std::u16string folder;       // FBackupDir: used when not blank and an existing folder
    bool toTrash = false;        // FBackUpRecycleBin: the copy goes on into the trash

    static TBackupOptions FromSettings(const prefs::TSettingsVars& settings);
};

// The time stamp of a backup name: "yyyymmdd-hhmmsszzz".
std::u16string BackupTimeStamp(const platform::TLocalDateTime& time);

// The name of the automatic backup of the file.
std::u16string BackupFileName(std::u16string_view fileName, const TBackupOptions& options,
                              const platform::TLocalDateTime& now);

// Copies the file to its backup name (written under the saving rule, with the file's
// modification time), and moves the copy into the trash when asked and the copy lives on a
// local, fixed volume; a copy the trash does not take stays where it is. A failure to copy
// comes back with a message naming the file; `backupName` gets the name either way.
platform::TFileResult MakeBackup(std::u16string_view fileName, const TBackupOptions& options,
                                 const platform::TLocalDateTime& now,
                                 std::u16string* backupName = nullptr);

// The folders that take the unsaved text of a program ended from outside, in the order to
// try them: the user's folder of kept texts, then the user's own folders of last resort
// (platform::UserOnlyFallbackFolders).
std::vector<std::string> UnsavedTextFolders();

// When the program is ended from outside (a logout, a kill) nobody is there to answer the
// save question: the unsaved text is written aside instead, as a new file readable by the
// user alone, into the first of `folders` that takes it (platform::KeepUserOnlyFile), named
// after `documentName` with the time stamp and its extension (".txt" without one), in the
// editor's encoding and line breaks, or in UTF-8 when that encoding cannot hold the text.
// The standard error says where it went, or why no folder took it. The name written; empty
// when nothing could be.
std::u16string KeepUnsavedText(editorctl::TKestoEditors2& editor, std::u16string_view documentName,
                               const platform::TLocalDateTime& now,
                               const std::vector<std::string>& folders = UnsavedTextFolders());

// The question after a failed backup: save without one?
std::u16string BackupFailedQuestion(std::u16string_view fileName, std::u16string_view backupName,
                                    std::string_view reason);

}  // namespace tev::shell
