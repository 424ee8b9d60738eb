#pragma once
// Holds an open-file-description lock on a file while it lives, as another editor holding
// the file would.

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

}  // namespace tev::test
