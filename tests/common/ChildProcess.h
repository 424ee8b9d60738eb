#pragma once
// Runs part of a test in a process of its own: a real second process for what is shared
// between processes, or an ordinary user's rights when the tests run as root.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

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

// Runs `body` as RunInChild does and gives the text it returned, "" when it gave none.
inline std::string TextFromChild(const std::function<std::string()>& body,
                                 bool unprivileged = false) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    RunInChild(
        [&] {
            close(fds[0]);
            const std::string out = body();
            const bool whole = write(fds[1], out.data(), out.size()) == ssize_t(out.size());
            close(fds[1]);
            return whole ? 0 : 1;
        },
        unprivileged);
    close(fds[1]);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, std::size_t(n));
    close(fds[0]);
    return all;
}

}  // namespace tev::test
