#pragma once
// Writing a file that must not exist yet, such as a backup copy: the name is taken
// exclusively, so an existing file (or a link of that name, even a dangling one) is never
// written over, and a write that fails removes what it created. The saving rule's
// TAtomicFile is for replacing a file; this is for making a new one beside it.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/core/SafeFile.h"

namespace tev::platform {

// Creates `path` with `mode` (permission bits only), writes every byte, sets the
// modification time and syncs the data to the disk. Fails with EEXIST when the name is
// taken; on any failure after the name was taken the new file is removed again.
TFileResult WriteNewFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                         const timespec& modified);

}  // namespace tev::platform
