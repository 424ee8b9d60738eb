#pragma once
// While it lives, this process may take at most a given number of bytes more than it holds now:
// the way a test makes memory run short, or holds a reader to a few times its file's size. The
// limit is on the address space, less what the heap holds free already (earlier tests leave
// freed memory that a later allocation takes without mapping any), so the code under test is
// best the only one allocating (in a child process, or with the other threads idle). The
// address sanitizer reserves far more than any such limit for itself: tests skip where
// kAddressSanitizer is set.

#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace tev::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The address space this process holds, in bytes.
inline std::size_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t moreBytes) {
        getrlimit(RLIMIT_AS, &old_);
        malloc_trim(0);
        const std::size_t held = AddressSpace(), free = mallinfo2().fordblks;
        rlimit limit = old_;
        limit.rlim_cur = held + (moreBytes > free ? moreBytes - free : 0);
        set_ = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool Set() const { return set_; }

private:
    rlimit old_{};
    bool set_ = false;
};

}  // namespace tev::test
