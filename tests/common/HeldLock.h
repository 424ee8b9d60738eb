#pragma once
// Holds an open-file-description lock on a file while it lives, as another editor holding
// the file would, and tells whether a file is held.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace tev::test {

class HeldLock {
public:
    // F_RDLCK: others may read but not write; F_WRLCK: held exclusively.
    HeldLock(const std::string& path, short type) {
        fd_ = open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        EXPECT_EQ(fcntl(fd_, F_OFD_SETLK, &fl), 0);
    }
    ~HeldLock() { close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

// Whether a lock for writing that another program asks for on the file at `path` would be
// refused: someone holds the file.
inline bool HeldAgainstWriters(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool asked = fcntl(fd, F_OFD_GETLK, &fl) == 0;
    close(fd);
    return asked && fl.l_type != F_UNLCK;
}

}  // namespace tev::test
