/*
 * Condenses a file's status into one comparable value; a name that is empty, cannot be queried or
 * is not a regular file gives none.
 */
#include "shell/documents/FileStamp.h"

#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

namespace tev::shell {

std::optional<TFileStamp> ReadFileStamp(std::u16string_view fileName) {
    platform::TFileStatus status;
    if (fileName.empty() || !platform::GetFileStatus(platform::WideToNative(fileName), status) ||
        !status.isRegular)
        return std::nullopt;
    return FileStampOf(status);
}

TFileStamp FileStampOf(const platform::TFileStatus& status) {
    // Whole seconds become nanoseconds: 2 s and 5 ns give 2000000005.
    return TFileStamp{
        static_cast<std::int64_t>(status.modified.tv_sec) * 1'000'000'000 + status.modified.tv_nsec,
        status.size, status.device, status.inode};
}

}  // namespace tev::shell
