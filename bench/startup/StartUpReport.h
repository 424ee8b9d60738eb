#pragma once
// What the start-up benchmark's driver and the programs it starts share: the descriptor the
// figures go back on, and the clock they are read from (the monotonic clock is one for all
// processes, so a program's moments count from the driver's start of it), and the driver's
// reading of the figures.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tev::bench {

inline constexpr int kReportDescriptor = 3;

inline std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

using TReport = std::map<std::string, long long>;

// All a program wrote on `fd`, the read end of its descriptor 3, until it closed it; nothing
// when `timeout` passed first. Closes `fd`.
inline std::optional<std::string> ReadUntilClosed(int fd, std::chrono::milliseconds timeout) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool closed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) break;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closed = true;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (!closed) return std::nullopt;
    return text;
}

// The "name value" lines of a report.
inline TReport ParseReport(const std::string& text) {
    TReport r;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        const std::size_t space = line.find(' ');
        if (space != std::string::npos)
            r[line.substr(0, space)] = std::stoll(line.substr(space + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return r;
}

}  // namespace tev::bench
