#include "platform/core/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace tev::platform {
namespace {

int pipeEnds[2] = {-1, -1};
// A request was taken: the program is ending in order.
volatile sig_atomic_t ending = 0;
// A signal came since the start.
volatile sig_atomic_t arrived = 0;

void OnSignal(int number) {
    // The orderly end may wait on a question nobody answers: asking again ends at once.
    if (ending) _exit(128 + number);
    arrived = 1;
    const int saved = errno;
    const char byte = static_cast<char>(number);
    // The pipe is non-blocking: a full pipe already says that a signal came.
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

int TerminationSignalDescriptor() {
    if (pipeEnds[0] >= 0) return pipeEnds[0];
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return pipeEnds[0] = pipeEnds[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
    return pipeEnds[0];
}

int TakeTerminationSignal() {
    int last = 0;
    char byte;
    while (pipeEnds[0] >= 0 && ::read(pipeEnds[0], &byte, 1) == 1) last = byte;
    if (last != 0) ending = 1;
    return last;
}

bool TerminationSignalArrived() {
    return arrived != 0;
}

bool TerminationSignalUntaken() {
    return arrived != 0 && ending == 0;
}

void LetWritesPastTheSizeLimitFail() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace tev::platform
