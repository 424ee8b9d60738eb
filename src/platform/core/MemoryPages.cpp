#include "platform/core/MemoryPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/core/WorkerThread.h"

namespace tev::platform {

namespace {

// The whole pages within [begin, end), as a start and a length; the length 0 when none.
std::pair<void*, std::size_t> WholePages(char* begin, char* end) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (!begin || end <= begin || page == 0) return {nullptr, 0};
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (last <= first) return {nullptr, 0};
    return {reinterpret_cast<void*>(first), last - first};
}

char* heapFrom = nullptr;
char* heapAdvised = nullptr;

constexpr int kMiB = 1 << 20;
int manyWindowsDepth = 0;

}  // namespace

std::size_t GiveBackPages(char* begin, char* end) {
    const auto [first, length] = WholePages(begin, end);
    // Private memory given back this way comes back as zero pages: the allocator that owns
    // the buffer keeps its bookkeeping outside the range, so it goes on as before.
    if (length == 0 || madvise(first, length, MADV_DONTNEED) != 0) return 0;
    return length;
}

void PreferLargePages(char* begin, char* end) {
    const auto [first, length] = WholePages(begin, end);
    if (length > 0) madvise(first, length, MADV_HUGEPAGE);
}

bool ProvidePagesNow(char* begin, char* end) {
    const auto [first, length] = WholePages(begin, end);
    if (length == 0) return true;
#ifdef MADV_POPULATE_WRITE
    return madvise(first, length, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

void ProvideLargePagesNow(char* begin, char* end) {
    PreferLargePages(begin, end);
    if (!begin || end <= begin) return;
    constexpr std::size_t kStretch = std::size_t{4} << 20;
    const auto size = static_cast<std::size_t>(end - begin);
    TWorkerThread::RunShared(static_cast<int>((size + kStretch - 1) / kStretch), [&](int k) {
        char* from = begin + static_cast<std::size_t>(k) * kStretch;
        ProvidePagesNow(from, from + std::min(kStretch, static_cast<std::size_t>(end - from)));
    });
}

void MapPagesNow(const char* begin, const char* end) {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (!begin || end <= begin || page == 0) return;
    for (const volatile char* p = begin; p < end; p += page) (void)*p;
}

void GiveBackFreeHeap() {
    malloc_trim(0);
}

void TakeHeapInLargePages() {
    mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 32 * kMiB);
    mallopt(M_TOP_PAD, 16 * kMiB);
    heapFrom = static_cast<char*>(sbrk(0));
    heapAdvised = heapFrom;
}

void KeepHeapInLargePages() {
    auto* end = static_cast<char*>(sbrk(0));
    if (!heapFrom || end <= heapFrom || end == heapAdvised) return;
    heapAdvised = end;
    PreferLargePages(heapFrom, end);
}

TManyWindowsHeap::TManyWindowsHeap(bool many) : many_(many && heapFrom) {
    if (many_) ++manyWindowsDepth;
}

TManyWindowsHeap::~TManyWindowsHeap() {
    if (!many_ || --manyWindowsDepth != 0) return;
    // What the windows took while they were made and gave back would otherwise stay with the
    // program for good.
    malloc_trim(0);
}

}  // namespace tev::platform
