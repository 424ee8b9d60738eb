#pragma once
// Runs part of a test in a process of its own: a real second process for what is shared
// between processes, or an ordinary user's rights when the tests run as root.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tev::test {

// Runs `body` in a forked child and gives its exit status (the body's result), -1 when it
// did not exit. With `unprivileged`, a child of root first becomes the user "nobody"
// (65534), for whom permissions hold as for anyone else.
inline int RunInChild(const std::function<int()>& body, bool unprivileged = false) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(125);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tev::test
