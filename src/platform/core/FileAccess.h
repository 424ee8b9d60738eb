#pragma once
// What the program asks of the file system besides writing: file status with the
// attribute bits the program tests, folder listings, open probes that honour the file locks
// of other editors, reading whole regular files, copying, disk space and the kind of volume
// a file lives on. Paths are native byte strings. Nothing here changes the current
// directory, and nothing opens a FIFO or a device (they would block or have side effects).

#include <cstdint>
#include <ctime>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/core/SafeFile.h"

namespace tev::platform {

// Attribute bits as the program tests them.
inline constexpr int faReadOnly = 0x01;  // the user may not write the file
inline constexpr int faHidden = 0x02;    // the name starts with "."
inline constexpr int faSysFile = 0x04;   // neither a regular file nor a folder
inline constexpr int faVolumeID = 0x08;  // never set
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;   // a regular file
inline constexpr int faSymLink = 0x400;  // the name is a symbolic link
inline constexpr int faAnyFile = 0x3F;

struct TFileStatus {
    bool isDirectory = false;
    bool isRegular = false;
    bool isSymlink = false;  // the name itself is a link (the rest describes its target)
    std::int64_t size = 0;
    timespec modified{};
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;
    int attributes = 0;
};

// The same version of the same file: its size, time, device and inode are unchanged.
inline bool SameFileVersion(const TFileStatus& a, const TFileStatus& b) {
    return a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec && a.device == b.device && a.inode == b.inode;
}

// False when the name does not exist (a dangling link counts as missing).
bool GetFileStatus(const std::string& path, TFileStatus& status);
// Why GetFileStatus finds nothing under `path`, in Japanese: a folder on the way that the
// user may not enter is named, as the system's "permission denied" alone would leave the
// user to look for it. "" when the name is there or simply missing (the caller says so in
// its own words).
std::string StatusFailureText(const std::string& path);
// The attribute bits, -1 when the name does not exist.
int FileAttributes(const std::string& path);
// Sets the permission bits (rwx of owner, group and others) of the file at `path`.
TFileResult SetFilePermissions(const std::string& path, std::uint32_t mode);

struct TDirEntry {
    std::string name;
    TFileStatus status;
};
// What a listing asks of each entry beyond its status: whether the user may write it (the
// read-only attribute), a look-up of its own for every entry. A walk over a large tree that
// asks that later, of the few files it writes, lists without it: the attribute then marks
// only a file without any write bit.
enum class TListWritable { Checked, NotChecked };
// The entries of a folder without "." and ".."; entries whose status cannot be read (a
// dangling link) are left out.
TFileResult ListDirectory(const std::string& folder, std::vector<TDirEntry>& entries,
                          TListWritable writable = TListWritable::Checked);

// How a file may be opened, as the windows decide between editable and read-only:
// 0 for reading and writing while no other program holds a lock on it, 1 for reading only,
// 9 not at all (missing, not a regular file, no permission, locked exclusively).
int ProbeOpenMode(const std::string& path);
// Opens for reading and writing as ProbeOpenMode's 0 does; the failure tells why not.
TFileResult ProbeOpenForWriting(const std::string& path);

// Reads a whole regular file. A FIFO, device or folder is refused without opening it for
// long; a file larger than maxBytes fails with EFBIG, and a read stopped by `stop` with
// ECANCELED.
TFileResult ReadRegularFile(const std::string& path, std::string& bytes,
                            std::int64_t maxBytes = INT64_MAX, std::stop_token stop = {});
// The first `count` bytes (fewer when the file is shorter) of a regular file, refused as above.
TFileResult ReadRegularFileStart(const std::string& path, std::string& bytes, std::int64_t count);
// ReadRegularFile of a file that must hold still while it is read, as a settings file read
// for keeps: one whose size or time differ after the read from before it is refused (EAGAIN),
// as what was read may be part old, part new. `status` is that of the file read.
TFileResult ReadSteadyFile(const std::string& path, std::string& bytes, std::int64_t maxBytes,
                           TFileStatus& status);

// The descriptor-level steps of the above, for the rest of the platform layer: a regular
// file opened for reading (or reading and writing) without blocking on anything else, -1
// with errno set otherwise; and the whole of an open file read from its start, failing with
// EFBIG beyond maxBytes and with ECANCELED once `stop` turns.
int OpenRegularFile(const std::string& path, bool forWriting);
TFileResult ReadOpenFile(int fd, const std::string& path, std::string& bytes,
                         std::int64_t maxBytes = INT64_MAX, std::stop_token stop = {});
// ReadOpenFile, a large file's pieces read at once on several threads, each into its place:
// the work of one read (the memory provided, the bytes copied) spread over the cores. A
// file cut short meanwhile is read again whole; one that grew is read on.
TFileResult ReadOpenFileOnAllCores(int fd, const std::string& path, std::string& bytes,
                                   std::int64_t maxBytes = INT64_MAX, std::stop_token stop = {});

// Copies a regular file under the saving rule; with keepTime the copy gets the source's
// modification time (a failure to set it is ignored). Copying a file onto itself (the same
// device and inode, also through links) fails with EINVAL and leaves it alone.
TFileResult CopyFileContents(const std::string& source, const std::string& destination,
                             bool keepTime);

struct TDiskSpace {
    std::int64_t total = -1;
    std::int64_t freeToCaller = -1;
};
// Space of the volume that holds `path`; false when it cannot be queried.
bool GetDiskSpace(const std::string& path, TDiskSpace& space);

// The volume of `path` is a network file system (NFS, SMB/CIFS, AFS, Coda, NCP).
bool IsOnNetworkVolume(const std::string& path);
// The volume of `path` lives on a block device that the kernel marks removable.
bool IsOnRemovableVolume(const std::string& path);

// The absolute form of `path` against the current directory, with "." and ".." and
// doubled "/" resolved as text (links are not followed).
std::string AbsolutePath(const std::string& path);
// The absolute path with symbolic links resolved as well: the real path of its longest
// leading part that exists, followed by the rest. The name a file is known by, whatever way
// it was reached.
std::string CanonicalPath(const std::string& path);
std::string CurrentDirectory();

// The user's folder for temporary files: $TMPDIR when it is absolute, else /tmp.
std::string TemporaryFolder();
// Writes `bytes` to a new file of the temporary folder that only the user may read or
// write, named `prefix`, six random characters and `suffix`; an existing name is never
// reused. On success `path` names the file, which the caller removes; on failure nothing is
// left behind.
TFileResult WritePrivateTempFile(const std::string& prefix, const std::string& suffix,
                                 std::string_view bytes, std::string& path);
// The same in a folder of the caller's choice.
TFileResult WritePrivateFile(const std::string& folder, const std::string& prefix,
                             const std::string& suffix, std::string_view bytes, std::string& path);
// Creates a new folder inside `parent` (made with its missing parents first) that only the
// user may enter (mode 0700), named `prefix` and six random characters; an existing name
// is never reused. On success `folder` names it. A `parent` that is a symbolic link or
// another user's folder is refused.
TFileResult CreatePrivateFolder(const std::string& parent, const std::string& prefix,
                                std::string& folder);
// Removes a folder with everything in it, links not followed; false when something stayed.
bool RemoveFolderTree(const std::string& folder);

}  // namespace tev::platform
