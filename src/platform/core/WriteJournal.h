#pragma once
// A long run of writes over the user's files (the grep tool's rewrite) notes each file it is
// about to write in a journal of its own, a locked file in a folder of journals. When such a
// process is killed, what it was writing is left as hidden temporaries beside the files
// (SafeFile.h, NewFile.h); the next start reads the journals whose writers are gone, removes
// those temporaries and then the journals. The journal holds names only: the files
// themselves never depend on it.

#include <string>
#include <unordered_set>

#include "platform/core/SafeFile.h"

namespace tev::platform {

class TWriteJournal {
public:
    TWriteJournal() = default;
    // Removes the journal: the run is over and left nothing behind.
    ~TWriteJournal();
    TWriteJournal(const TWriteJournal&) = delete;
    TWriteJournal& operator=(const TWriteJournal&) = delete;

    // Starts a journal in `folder` (created when missing), held under a lock for the life of
    // this object.
    TFileResult Open(const std::string& folder);
    bool IsOpen() const { return fd_ >= 0; }
    // Notes a file that is about to be written (its temporaries are named after it); a file
    // already noted is not written again. Call before the first byte goes to the disk.
    TFileResult Note(const std::string& path);
    void Close();

private:
    int fd_ = -1;
    std::string path_;
    std::unordered_set<std::string> noted_;
};

// Removes the temporaries that the writers of the journals in `folder` left when they were
// killed, then those journals; the journals of living writers stay. Returns how many journals
// were cleared.
int ClearJournalsOfDeadWriters(const std::string& folder);

}  // namespace tev::platform
