#pragma once
// What tells one version of a file from another: its modification time, its size and the
// file itself (device and inode), so that a file replaced within the same second, or by a
// rename of another file, still counts as changed.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tev::platform {
struct TFileStatus;
}

namespace tev::shell {

struct TFileStamp {
    std::int64_t modifiedNs = 0;
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// Nothing when the name is not an existing file.
std::optional<TFileStamp> ReadFileStamp(std::u16string_view fileName);
// The stamp of a file's state as it was seen (by the read of a load).
TFileStamp FileStampOf(const platform::TFileStatus& status);

}  // namespace tev::shell
