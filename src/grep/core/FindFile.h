#pragma once
// The walk over a folder tree that finds the files of a grep run: names filtered by masks,
// sub-folders down to a depth, each file reported through an event, cancellable between
// entries. Hidden entries are included. A folder is entered once and a file reported once
// however many links lead to it (so a link loop ends), and what is neither a regular file
// nor a folder (a FIFO, a device, a socket) is passed over without being opened.

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/FileAccess.h"

namespace tev::grep {

// A field's text without the blanks and control characters around it.
std::u16string TrimFieldText(std::u16string_view text);
// The mask field's text split at every ";", each piece trimmed; empty pieces stay and
// match nothing.
std::vector<std::u16string> SplitFileMasks(std::u16string_view text);
// -1 (no limit) unless the depth box is checked; then the depth list's number, -1 when
// it is not a number.
int GetMaxDepth(bool limitChecked, std::u16string_view depthText);
// True when the name matches one of the masks; every name matches an empty list.
bool MatchesAnyMask(const std::vector<std::u16string>& masks, std::u16string_view name);

// A file the walk reports. Paths are native bytes; Folder ends with "/".
struct TFoundFile {
    std::string Name;
    std::string Folder;
    platform::TFileStatus Status;  // of the file a link names, when Name is a link
    std::string Path() const { return Folder + Name; }
};

class TKestoUnicodeFindFile {
public:
    // `cancel` starts false; setting it stops the walk.
    using TFindEvent = std::function<void(const TFoundFile& file, bool& cancel)>;
    using TDirChangeEvent = std::function<void(const std::string& folder)>;

    const std::u16string& FolderName() const { return folderName_; }
    void SetFolderName(std::u16string folder) { folderName_ = std::move(folder); }
    const std::vector<std::u16string>& FileMask() const { return fileMask_; }
    void SetFileMask(std::vector<std::u16string> masks) { fileMask_ = std::move(masks); }
    bool IsFindSub() const { return isFindSub_; }
    void SetIsFindSub(bool value) { isFindSub_ = value; }
    // Levels of sub-folders below FolderName; -1 for no limit.
    int MaxDepth() const { return maxDepth_; }
    void SetMaxDepth(int value) { maxDepth_ = value; }
    // A second way to stop: the walk also ends when this token turns.
    void SetStopToken(std::stop_token stop) { stop_ = std::move(stop); }

    TFindEvent OnFind;
    TDirChangeEvent OnDirChange;  // a folder (with its final "/") is about to be listed

    // Walks FolderName: -1 when it is empty, else the number of files reported.
    int Execute();
    // Stops the walk at its next entry. Any thread.
    void Cancel() { cancel_ = true; }
    bool Cancelled() const { return cancel_ || stop_.stop_requested(); }
    int Count() const { return count_; }

private:
    using TIdentity = std::pair<std::uint64_t, std::uint64_t>;
    void SearchFolder(const std::string& folder, int level);

    std::u16string folderName_ = u"/";
    std::vector<std::u16string> fileMask_;
    bool isFindSub_ = true;
    int maxDepth_ = -1;
    std::stop_token stop_;
    std::atomic<bool> cancel_{false};
    int count_ = 0;
    std::set<TIdentity> folders_;
    std::set<TIdentity> files_;
};

}  // namespace tev::grep
