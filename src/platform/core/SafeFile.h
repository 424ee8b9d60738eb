#pragma once
// How every user's file is written: all content goes to a temporary file in the target's
// folder, every byte is checked, the data reaches the disk (fsync), the file keeps the old
// mode and, where allowed, owner, a symbolic link is followed to the file it names, and a
// rename puts the new file in place. On any failure the original stays as it was and the
// caller gets the error number captured at the failing call together with a message.

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tev::platform {

struct TFileResult {
    bool ok = true;
    int error = 0;        // errno of the failing call
    std::string message;  // what failed, with the system's text for the error

    explicit operator bool() const { return ok; }
    static TFileResult Success() { return {}; }
    static TFileResult Failure(int error, std::string_view what, std::string_view path);
};

// A file operation that failed where the caller expects an exception.
class EFileError : public std::runtime_error {
public:
    EFileError(const TFileResult& r) : std::runtime_error(r.message), error_(r.error) {}
    int Error() const { return error_; }

private:
    int error_;
};

// The system's text for an error number.
std::string SystemErrorText(int error);

// Follows symbolic links from `path` to the name that is finally written (which need not
// exist yet). Fails on a loop.
TFileResult ResolveWriteTarget(const std::string& path, std::string& target);

// Writes a file in pieces under the saving rule. Nothing is visible at the target until
// Commit succeeds; destroying an uncommitted writer removes its temporary file.
class TAtomicFile {
public:
    TAtomicFile() = default;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile();

    TFileResult Begin(const std::string& path);
    TFileResult Write(std::string_view bytes);
    // The modification time the file gets; set before Commit.
    void SetModificationTime(const timespec& time) { mtime_ = time; }
    TFileResult Commit();
    void Abort();

    // The file that Commit replaces (the symbolic link's target).
    const std::string& Target() const { return target_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::optional<timespec> mtime_;
};

TFileResult WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tev::platform
