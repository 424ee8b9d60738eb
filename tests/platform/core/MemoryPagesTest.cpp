#include "platform/core/MemoryPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>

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

TEST(MemoryPages, OnlyReadableCodeOfTheNamedLibrariesIsReadAhead) {
    std::istringstream maps(
        "55d0c0000000-55d0c0100000 r--p 00000000 fd:01 11 /usr/bin/TevEditor2\n"
        "7f0000000000-7f0000200000 r-xp 00100000 fd:01 22 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6\n"
        "7f0000200000-7f0000300000 r--p 00300000 fd:01 22 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6\n"
        "7f0000300000-7f0000310000 rw-p 00400000 fd:01 22 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6\n"
        "7f0000400000-7f0000500000 r-xp 00000000 fd:01 33 /usr/lib/x86_64-linux-gnu/libc.so.6\n"
        "7f0000600000-7f0000700000 r-xp 00000000 fd:01 44 /opt/my libQt6Gui.so.6\n"
        "7f0000800000-7f0000900000 rw-p 00000000 00:00 0\n"
        "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 [vsyscall]\n"
        "garbage line\n"
        "zz-yy r-xp 00000000 fd:01 55 /usr/lib/libQt6Broken.so\n");
    const std::vector<TAddressRange> ranges = CodeMappings(maps, "libQt6");
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].begin, 0x7f0000000000u);
    EXPECT_EQ(ranges[0].end, 0x7f0000200000u);
    // A path with a space is cut at it: such a library is simply not read ahead.
    std::istringstream self("7f0000000000-7f0000001000 r-xp 0 fd:01 1 /lib/libQt6Widgets.so.6\n");
    EXPECT_EQ(CodeMappings(self, "libQt6").size(), 1u);
    // Read ahead in this very process, which has no Qt: nothing to read, nothing breaks.
    ReadLibraryCodeAhead("libc.so");
}
