#pragma once
// Whether a document's file changed on disk since the window read or wrote it, and the
// question that follows. A file counts as changed when its modification time, its size or
// the file itself (device and inode) differs. Keeping the edits over a changed file is
// remembered: the periodic check does not ask again about the same change, but a save over
// the newer file does, until the document has been written or read again.

#include <optional>
#include <string>
#include <string_view>

#include "shell/documents/FileStamp.h"

namespace tev::shell {

class IFlowPrompter;

class TDiskChangeWatch {
public:
    // The window read or wrote the file: its present state is the known one.
    void Record(std::u16string_view fileName);
    // The window read the file in the state `read`, which later changes are told from (the
    // file may have changed again between that read and now).
    void Record(const TFileStamp& read);
    // No file is known (an untitled document).
    void Forget();
    bool Recorded() const { return stamp_.has_value(); }
    // The user kept the edits over a change of the file.
    bool ChangedOnDisk() const { return changedOnDisk_; }

    // Whether the user must be asked now: the file differs from what is known, or, before a
    // save, the edits were kept over an earlier change. Never for a file that is gone or
    // was never recorded.
    bool NeedsQuestion(std::u16string_view fileName, bool saving) const;
    // Cancel to the question: the file as it now is becomes known, and the mark is set.
    void KeepEdits(std::u16string_view fileName);

private:
    std::optional<TFileStamp> stamp_;
    bool changedOnDisk_ = false;
};

// The question about a file changed by another program; `saving` asks it instead of a save.
std::u16string OutsideChangeQuestion(std::u16string_view fileName, bool saving);

// Asks when the watch says so; true when the user chose to drop the edits and read the file
// again (the caller reads it and records it). Cancel keeps the edits and marks them.
bool AskAboutOutsideChange(TDiskChangeWatch& watch, IFlowPrompter& prompter,
                           std::u16string_view fileName, bool saving);

}  // namespace tev::shell
