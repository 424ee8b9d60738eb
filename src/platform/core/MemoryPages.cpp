#include "platform/core/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tev::platform {

std::size_t GiveBackPages(char* begin, char* end) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (!begin || end <= begin || page == 0) return 0;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (last <= first) return 0;
    // Private memory given back this way comes back as zero pages: the allocator that owns
    // the buffer keeps its bookkeeping outside the range, so it goes on as before.
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) return 0;
    return last - first;
}

}  // namespace tev::platform
