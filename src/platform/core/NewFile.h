#pragma once
// Writing a file that must not exist yet, such as a backup copy. The bytes go to a temporary
// file beside it (named as the saving rule names its temporaries), reach the disk, and only
// then take the name, so a name only ever holds a whole file, even when the process is
// killed half-way. The name is taken without replacing anything: an existing file, or a link
// of that name (even a dangling one), is never written over. A write that fails removes its
// temporary; one that was killed leaves it for RemoveDeadWritersTemporaries of the name.
// The saving rule's TAtomicFile is for replacing a file; this is for making a new one.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/SafeFile.h"

namespace tev::platform {

// Creates `path` with `mode` (permission bits only), every byte and the modification time,
// synced to the disk. Fails with EEXIST when the name is taken. `beforeNaming`, when given,
// runs once the temporary file is complete, before it takes the name (tests end the process
// there).
TFileResult WriteNewFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                         const timespec& modified, const std::function<void()>& beforeNaming = {});

}  // namespace tev::platform
