/*
 * Hands files and programs to the operating system, and takes the stored entries of the
 * external-file list apart and puts them together again. Opening a file goes to the installed
 * handler if there is one, otherwise to xdg-open; starting a program goes straight to
 * StartProcess. The handler is the one piece of state shared here and lasts for the whole process.
 * The split and join functions work on their arguments alone.
 */
#include "tools/programs/ProgramLaunch.h"

#include <utility>
#include <vector>

#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"

namespace tev::tools {
namespace {

// Built on first use, so it can be set even from another file's static initialiser. Only that
// first construction is synchronised: setting the handler while another thread opens a file needs
// a lock outside.
TOpenFileHandler& OpenFileHandler() {
    static TOpenFileHandler handler;
    return handler;
}

}  // namespace

// Replaces the previous handler for the next StartOpenFile; an empty function brings the xdg-open
// route back.
void SetStartOpenFileHandler(TOpenFileHandler handler) {
    OpenFileHandler() = std::move(handler);
}

bool StartOpenFile(const std::u16string& path) {
    if (path.empty()) return false;
    // The handler's answer is final: when it returns false, xdg-open is not tried as well.
    if (const TOpenFileHandler& handler = OpenFileHandler()) return handler(path);
    return platform::StartProcess({"xdg-open", platform::WideToNative(path)},
                                  platform::WideToNative(foundation::WideExtractFileDir(path)));
}

bool StartProgramFile(const std::u16string& path, std::string* error) {
    if (path.empty()) return false;
    std::string program = platform::WideToNative(path);
    // A bare name would be looked up on PATH: the list means the file of that name.
    if (program.find('/') == std::string::npos) program = "./" + program;
    return platform::StartProcess(
        {program}, platform::WideToNative(foundation::WideExtractFileDir(path)), error);
}

TExternalFileEntry SplitExternalFileEntry(std::u16string_view entry) {
    TExternalFileEntry out;
    // The name and the path may hold "=" as well: the file-name part is the one that stands
    // between two "=" and is the very name the rest ends in.
    for (std::size_t at = entry.find(u'='); at != std::u16string_view::npos;
         at = entry.find(u'=', at + 1)) {
        const std::u16string_view path = entry.substr(at + 1);
        const std::u16string fileName = foundation::WideExtractFileName(path);
        // There must be room before this "=" for the file name and the "=" in front of it; this
        // also keeps start - 1 from going below zero.
        if (at < fileName.size() + 1) continue;
        const std::size_t start = at - fileName.size();
        // For "a=b=c.txt=/d/c.txt" the "=" at 1 and 3 lack room for "c.txt"; the one at 9 gives
        // start 4, entry[3] is "=", and the name becomes "a=b".
        if (entry[start - 1] == u'=' && entry.substr(start, fileName.size()) == fileName) {
            out.name = entry.substr(0, start - 1);
            out.fileName = fileName;
            out.path = path;
            return out;
        }
    }
    // No cut matched by file name, so the first two "=" decide: "n=old.txt=/d/new.txt" gives n,
    // old.txt and /d/new.txt.
    const std::size_t first = entry.find(u'=');
    if (first == std::u16string_view::npos) {
        out.path = entry;
        out.fileName = foundation::WideExtractFileName(entry);
        return out;
    }
    out.name = entry.substr(0, first);
    const std::u16string_view rest = entry.substr(first + 1);
    const std::size_t split = rest.find(u'=');
    if (split == std::u16string_view::npos) {
        out.path = rest;
        out.fileName = foundation::WideExtractFileName(rest);
        return out;
    }
    // A folder in the middle part is dropped: "n=/a/b.txt=/c/d.txt" gives the file name b.txt.
    out.fileName = foundation::WideExtractFileName(rest.substr(0, split));
    out.path = rest.substr(split + 1);
    return out;
}

// Nothing is escaped. A name holding "=" can be cut off again because fileName repeats the name
// path ends in, so keep those two equal.
std::u16string JoinExternalFileEntry(const TExternalFileEntry& entry) {
    return entry.name + u'=' + entry.fileName + u'=' + entry.path;
}

}  // namespace tev::tools
