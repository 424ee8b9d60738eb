#pragma once
// While it lives, files of this process may not grow beyond a size: the way a test makes
// the disk "full" without a small file system. The process lets such writes fail as every
// program of the project does at its start, instead of ending by SIGXFSZ.

#include <sys/resource.h>

#include <csignal>

#include "platform/core/TerminationSignals.h"

namespace tev::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        sigaction(SIGXFSZ, nullptr, &oldAction_);
        platform::LetWritesPastTheSizeLimitFail();
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    struct sigaction oldAction_ {};
};

}  // namespace tev::test
