#include "platform/core/MemoryPages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tev::platform;

TEST(MemoryPages, OnlyWholePagesInsideTheRangeAreGivenBackAndTheBytesAroundThemStay) {
    constexpr std::size_t kSize = std::size_t{1} << 20;
    const struct {
        std::size_t begin, end;
        bool some;  // whether any page lies wholly inside
    } cases[] = {
        {1, kSize - 1, true},  // unaligned ends: the partial pages at both ends stay
        {100, 200, false},     // inside one page
        {0, kSize, true},      // the whole buffer, whatever its alignment
        {kSize / 2, kSize / 2, false},
        {kSize / 2 + 1, kSize / 2, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<char[]> buffer(new char[kSize]);
        std::fill_n(buffer.get(), kSize, 'x');
        const std::size_t given = GiveBackPages(buffer.get() + c.begin, buffer.get() + c.end);
        EXPECT_EQ(given > 0, c.some) << c.begin << ".." << c.end;
        // What was given back reads as zero, in one run inside the range; all else is kept.
        const char* const first = std::find(buffer.get(), buffer.get() + kSize, '\0');
        const std::size_t zeros =
            static_cast<std::size_t>(std::count(buffer.get(), buffer.get() + kSize, '\0'));
        EXPECT_EQ(zeros, given) << c.begin << ".." << c.end;
        if (given == 0) continue;
        EXPECT_GE(first, buffer.get() + c.begin);
        EXPECT_LE(first + given, buffer.get() + c.end);
        EXPECT_EQ(std::count(first, first + given, '\0'), static_cast<std::ptrdiff_t>(given));
    }
}

// A hint only: whatever the buffer held, inside the range and around it, stays.
TEST(MemoryPages, PagesProvidedAtOnceKeepTheirBytes) {
    constexpr std::size_t kSize = std::size_t{1} << 20;
    const std::pair<std::size_t, std::size_t> ranges[] = {{1, kSize - 1}, {0, kSize}, {100, 200}};
    for (const auto& [begin, end] : ranges) {
        std::unique_ptr<char[]> buffer(new char[kSize]);
        std::fill_n(buffer.get(), kSize, 'x');
        ProvidePagesNow(buffer.get() + begin, buffer.get() + end);
        EXPECT_EQ(std::count(buffer.get(), buffer.get() + kSize, 'x'),
                  static_cast<std::ptrdiff_t>(kSize))
            << begin << ".." << end;
    }
}

// What it says of the pages is so: a writer that is told they are there need not touch them
// first, and one that is told otherwise still must.
TEST(MemoryPages, PagesSaidToBeProvidedAreThere) {
    const long page = sysconf(_SC_PAGESIZE);
    constexpr int kPages = 64;
    const auto size = static_cast<std::size_t>(page) * kPages;
    const struct {
        int protection;
        bool provided;
    } cases[] = {{PROT_READ | PROT_WRITE, true}, {PROT_READ, false}};
    for (const auto& c : cases) {
        void* map = mmap(nullptr, size, c.protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        auto* bytes = static_cast<char*>(map);
        EXPECT_EQ(ProvidePagesNow(bytes, bytes + size), c.provided) << c.protection;
        std::vector<unsigned char> resident(kPages);
        ASSERT_EQ(mincore(map, size, resident.data()), 0);
        const auto there = std::count_if(resident.begin(), resident.end(),
                                         [](unsigned char r) { return (r & 1) != 0; });
        EXPECT_EQ(there, c.provided ? kPages : 0) << c.protection;
        munmap(map, size);
    }
    // A range without a whole page asks nothing of the system.
    std::vector<char> small(16);
    EXPECT_TRUE(ProvidePagesNow(small.data(), small.data() + small.size()));
}

namespace {

std::int64_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

}  // namespace

TEST(MemoryPages, WhatManyWindowsGaveBackToTheHeapGoesBackToTheSystemOnceTheyAreOpen) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps what is freed in quarantine";
#endif
    TakeHeapInLargePages();
    constexpr std::size_t kBlock = std::size_t{256} << 10;
    constexpr int kBlocks = 160;  // 40 MiB, below the size from which blocks are mappings
    std::unique_ptr<char[]> kept;
    std::int64_t heldFree = 0;
    {
        const TManyWindowsHeap heap(true);
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.emplace_back(new char[kBlock]);
            std::memset(blocks.back().get(), 1, kBlock);
        }
        // A block the windows keep, above those they give back: the heap's top stays in use.
        // As large as they are, so that no smaller hole left lower in the heap takes it.
        kept.reset(new char[kBlock]);
        std::memset(kept.get(), 1, kBlock);
        blocks.clear();
        heldFree = ResidentBytes();
    }
    const std::int64_t after = ResidentBytes();
    EXPECT_LT(after, heldFree - static_cast<std::int64_t>(kBlock) * kBlocks / 2)
        << "resident while the blocks were free: " << heldFree << ", after: " << after;
}
