#pragma once
// Opening a listed file with its program and starting a listed program, for the launch-list
// dialog; and the entries of the external-file list. The editor program may point
// StartOpenFile at its shell worker; until it does, a file is handed to the desktop's opener
// (xdg-open, found on PATH) in the file's folder, from an argument vector.

#include <functional>
#include <string>
#include <string_view>

namespace tev::tools {

// Opens a file with its associated program; false when it could not be handed over.
using TOpenFileHandler = std::function<bool(const std::u16string& path)>;
void SetStartOpenFileHandler(TOpenFileHandler handler);
bool StartOpenFile(const std::u16string& path);

// Starts the program at `path` with no arguments, in its own folder; false, with the reason
// in `error`, when it could not be started.
bool StartProgramFile(const std::u16string& path, std::string* error = nullptr);

// One entry of the external-file list: a name the list keeps but does not show, the file's
// name and its path, stored as "name=file name=path".
struct TExternalFileEntry {
    std::u16string name;
    std::u16string fileName;
    std::u16string path;
    friend bool operator==(const TExternalFileEntry&, const TExternalFileEntry&) = default;
};
// The file-name part stands between the two "=" after which the rest is a path with that
// very name, so that a name, file name or path holding "=" is not cut there; a stored entry
// without the second "=" is all path.
TExternalFileEntry SplitExternalFileEntry(std::u16string_view entry);
std::u16string JoinExternalFileEntry(const TExternalFileEntry& entry);

}  // namespace tev::tools
