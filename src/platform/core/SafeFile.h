#pragma once
// How every user's file is written: all content goes to a temporary file in the target's
// folder (named after the target and the writing process, ".<name>.tev-<pid>-XXXXXX"), every
// byte is checked, the data reaches the disk (fsync), the file keeps the old mode, owner,
// extended attributes and ACLs, a symbolic link is followed to the file it names, and a
// rename puts the new file in place. Where a rename would change what the user knows of the
// file (it has other hard links, or its owner or an attribute cannot be given to a new
// file), the new bytes are copied into the file itself instead, after the old bytes are kept
// beside it until the new ones are on the disk: the copy is written as
// ".<name>.tev-part-<pid>-XXXXXX" and renamed to ".<name>.tev-old-<pid>-XXXXXX" only once it
// is whole on the disk, so that only a complete copy ever carries that name. Beginning a save
// removes the temporary files and unfinished copies that dead processes left for the same
// target; a complete copy, with the new text its writer left, stays until the user has been
// offered it (OrphanedOldCopies).
// On any failure the original stays as it was (or, in place, is put back from the kept
// copy, whose name the message gives when even that fails) and the caller gets the error
// number captured at the failing call together with a message naming the file.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tev::platform {

struct TFileResult {
    bool ok = true;
    int error = 0;         // errno of the failing call
    std::string message;   // what failed and why, in Japanese: the user reads it in a box
    bool inPlace = false;  // the save rewrote the file through its own inode, not by a rename

    explicit operator bool() const { return ok; }
    static TFileResult Success() { return {}; }
    // `what` is Japanese: the words that follow the path in quotes ("に書き込めません"), or
    // a whole sentence when there is no path. The error's text (SystemErrorText) follows.
    static TFileResult Failure(int error, std::string_view what, std::string_view path);
    // The same where `what` says all there is to say: the error's text is not added.
    static TFileResult Refusal(int error, std::string_view what, std::string_view path);
};

// A file operation that failed where the caller expects an exception.
class EFileError : public std::runtime_error {
public:
    EFileError(const TFileResult& r) : std::runtime_error(r.message), error_(r.error) {}
    int Error() const { return error_; }

private:
    int error_;
};

// The text of an error number, a Japanese sentence whatever the locale.
std::string SystemErrorText(int error);

// Follows symbolic links from `path` to the name that is finally written (which need not
// exist yet). Fails on a loop.
TFileResult ResolveWriteTarget(const std::string& path, std::string& target);

// The points of an in-place save at which OnInPlaceStep runs.
enum class TInPlaceStep {
    CopyWritten,    // the old bytes are in the unfinished copy
    CopyKept,       // the copy is complete under its final name
    TargetWritten,  // the new bytes are over the start of the file, not yet cut to size
    TargetWhole     // the file holds the new bytes whole, on the disk; the copy still stands
};

// Writes a file in pieces under the saving rule. Nothing is visible at the target until
// Commit succeeds; destroying an uncommitted writer removes its temporary file.
class TAtomicFile {
public:
    TAtomicFile() = default;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile();

    // With a spare folder, the file is written in place and its temporary file and the copy
    // of its old bytes go to that folder (named after the file's whole path), for a file the
    // user may write in a folder the user may not: a departure from the rule above that
    // only the user's consent allows. Set before Begin.
    void SetSpareFolder(std::string folder) { spareFolder_ = std::move(folder); }
    TFileResult Begin(const std::string& path);
    TFileResult Write(std::string_view bytes);
    // The modification time the file gets; set before Commit.
    void SetModificationTime(const timespec& time) { mtime_ = time; }
    TFileResult Commit();
    void Abort();

    // Runs at each step of an in-place save (tests end the process there).
    std::function<void(TInPlaceStep)> OnInPlaceStep;

    // The file that Commit replaces (the symbolic link's target).
    const std::string& Target() const { return target_; }

    // A new descriptor, owned by the caller, of the file that stands under the target's
    // name once Commit succeeds: the temporary file, sharing the lock the writer holds on it
    // (so a caller's lock is there before the rename and stays after it), or, when the
    // file is written in place, the target itself. -1 with errno set when nothing is open.
    int DuplicateDescriptor() const;

private:
    TFileResult CommitInPlace();

    std::string target_;
    std::string spareFolder_;
    std::string beside_;  // the name the temporary files are named and placed after
    std::string temp_;
    int fd_ = -1;
    int targetFd_ = -1;  // the file itself, open for writing in place
    timespec originalTime_{};
    std::optional<timespec> mtime_;
};

TFileResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Creates, for writing, a new file in the folder of `target` named as this rule names the
// temporaries of its writes (".<name>.tev-<pid>-XXXXXX"), so that RemoveDeadWritersTemporaries
// of `target` removes it once this process is gone. -1 with errno set on failure.
int CreateTemporaryBeside(const std::string& target, std::string& created);

// Removes the temporary files that killed saves of the file at `path` (the file a symbolic
// link names) left beside it, as beginning a save does; for a file that is opened and may
// never be saved again.
void RemoveDeadWritersTemporaries(const std::string& path);

// The complete copies of old bytes that in-place saves of the file at `path` kept beside it
// and whose writers are gone: each such save was cut off, and the file may be mixed.
// `spareFolder`, when given, is searched too (TAtomicFile::SetSpareFolder). A save cut off
// after the file held its new text whole (the new text it left beside the copy is what the
// file holds) lost nothing: its copy and new text are removed here and not listed.
std::vector<std::string> OrphanedOldCopies(const std::string& path,
                                           const std::string& spareFolder = {});
// The file at `path` exists and the user may write it, but not create a file in its folder:
// it can be saved only in place with a spare folder.
bool NeedsSpareFolder(const std::string& path);
// Puts a kept copy's bytes back into the file at `path`, through the file's own inode, and
// removes the copy once they are on the disk.
TFileResult RestoreOldCopy(const std::string& copy, const std::string& path);
// Moves a kept copy into `folder` (created when missing), under its own name without the
// leading dot; `movedTo` gets its new path.
TFileResult MoveOldCopy(const std::string& copy, const std::string& folder, std::string& movedTo);

}  // namespace tev::platform
