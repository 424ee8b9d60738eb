#pragma once
// Whether a document's file changed on disk since the window read or wrote it, and the
// question that follows. A file counts as changed when its modification time, its size or
// the file itself (device and inode) differs. Keeping the edits over a changed file takes
// that file as the known one: the same change is not asked about again, neither by a later
// check nor by a save; a further change is.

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

    // Whether the user must be asked now: the file differs from what is known. Never for a
    // file that is gone or was never recorded.
    bool NeedsQuestion(std::u16string_view fileName) const;
    // Cancel to the question: the file as it now is becomes known.
    void KeepEdits(std::u16string_view fileName);

private:
    std::optional<TFileStamp> stamp_;
};

// The question about a file changed by another program; `saving` asks it instead of a save.
std::u16string OutsideChangeQuestion(std::u16string_view fileName, bool saving);

// Asks when the watch says so; true when the user chose to drop the edits and read the file
// again (the caller reads it and records it). Cancel keeps the edits over the file as it is.
bool AskAboutOutsideChange(TDiskChangeWatch& watch, IFlowPrompter& prompter,
                           std::u16string_view fileName, bool saving);

}  // namespace tev::shell
