#pragma once
// Files for the user's eyes alone, written where nobody could be asked where to put them
// (the unsaved text of an editor ended from outside): a folder that only the user may enter,
// and in it files created new that only the user may read, each written whole before it
// takes its name, never through a link and never over anything already there. Where one
// folder cannot be used the next one is tried, so that the text is lost only when no place
// takes it. Each folder records the files written into it until the user has been told of
// them, so that a later start can say where they are.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SafeFile.h"

namespace tev::platform {

enum class TUserOnlyFolderFault {
    None,
    CannotCreate,  // missing and not made, or not to be opened
    NotAFolder,    // a file or a symbolic link stands at its name
    OtherUser,     // another user's folder
    OpenToOthers,  // others may enter it, and it could not be closed to them
};

// A folder of the user's that others may not enter, opened (a link is never followed): made
// with mode 0700 when missing (its parents made as usual), closed to others when they may
// enter it. The descriptor, owned by the caller; -1 with `fault` and errno set.
int OpenUserOnlyFolder(const std::string& folder, TUserOnlyFolderFault& fault);

// Writes `bytes` into a new file of the folder opened as `folderFd`, with mode 0600, named
// `stem` + `ext`, or `stem` + "-2" + `ext` and so on while a name is taken (by a file, a
// folder or a link, even one that leads nowhere). The bytes go to a temporary file of the
// folder first and reach the disk; the file then takes its name without replacing anything.
// A name longer than a file name may be has its stem cut short. `name` gets the path taken
// (`folder` and the name); on failure nothing is left in the folder.
TFileResult WriteNewUserOnlyFile(int folderFd, const std::string& folder,
                                 const std::string& stem, const std::string& ext,
                                 std::string_view bytes, std::string& name);

// The folders of last resort for files named `name` of the user's alone, in the order to
// try them: one in the temporary folder (its name holds the user's number, the folder being
// shared), then one in the runtime folder when there is one (which the system empties at
// logout).
std::vector<std::string> UserOnlyFallbackFolders(const std::string& name);

struct TKeptFile {
    std::string path;                 // the file written; empty when no folder took it
    std::vector<TFileResult> refused;  // why each folder tried before (or all) failed
};

// Writes `bytes` as a new user-only file named after `stem` and `ext` into the first of
// `folders` that takes it (OpenUserOnlyFolder, WriteNewUserOnlyFile), and adds its name to
// that folder's record of untold files.
TKeptFile KeepUserOnlyFile(const std::vector<std::string>& folders, const std::string& stem,
                           const std::string& ext, std::string_view bytes);

// The record, inside a folder of kept files, of those the user has not been told of yet:
// their names, each ended by a NUL (a file name may hold a line break), in the order written.
inline constexpr const char* kUntoldRecordName = ".untold";

// The files `folder`'s record names that are still there as regular files of the user's, as
// paths, in the order written and each once. Nothing when the folder is missing, is a link,
// is another user's or open to others, or has no record; a name that would lead out of the
// folder is passed over. Nothing is created or changed.
std::vector<std::string> UntoldFiles(const std::string& folder);

// The user has been told of the files the record names: it goes.
void ForgetUntoldFiles(const std::string& folder);

}  // namespace tev::platform
