#pragma once
// A small or read-only file system of the test's own, so that a full disk and a read-only
// drive are met as the kernel gives them. Only a child process may call this (ChildProcess.h):
// the mount lives in a mount namespace of that process alone.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace tev::test {

enum class TSmallFileSystem { Full, ReadOnly };

// Mounts over `folder` a file system of a few kilobytes with no room left in it, or one that
// is read-only; 0, or the errno when the process may not (a test then skips, saying why).
inline int MountSmallFileSystem(const std::string& folder, TSmallFileSystem kind) {
    if (unshare(CLONE_NEWNS) != 0) return errno;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    const unsigned long flags = kind == TSmallFileSystem::ReadOnly ? MS_RDONLY : 0;
    // One page: a file system that takes no more than a file's first bytes.
    if (mount("tev-small", folder.c_str(), "tmpfs", flags, "size=4k,mode=0777") != 0) return errno;
    if (kind == TSmallFileSystem::Full) {
        const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const char block[1024] = {};
        while (fd >= 0 && write(fd, block, sizeof block) > 0) {
        }
        if (fd >= 0) close(fd);
    }
    return 0;
}

}  // namespace tev::test
