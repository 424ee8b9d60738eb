/*
 * Checks that SIGTERM and SIGHUP turn into a readable descriptor plus a signal number to be taken,
 * and that a further signal after a take ends the process. Each body runs in a child, whose return
 * value names the failed step.
 */
#include "platform/core/TerminationSignals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include "common/ChildProcess.h"

using namespace tev::platform;

TEST(TerminationSignals, ARequestToEndBecomesReadableInsteadOfEndingTheProcess) {
    // In a child of its own, so that the handlers stay there.
    EXPECT_EQ(tev::test::RunInChild([] {
                  // Asked for before any raise, since by default either signal would end the
                  // child.
                  const int fd = TerminationSignalDescriptor();
                  if (fd < 0 || TerminationSignalDescriptor() != fd) return 1;
                  if (TakeTerminationSignal() != 0) return 2;
                  raise(SIGTERM);
                  raise(SIGHUP);
                  pollfd p{fd, POLLIN, 0};
                  if (poll(&p, 1, 1000) != 1) return 3;
                  // Until taken, a wait on another program gives up for it.
                  if (!TerminationSignalUntaken()) return 6;
                  // Two signals were raised but one number is kept, the later: SIGHUP, not
                  // SIGTERM.
                  if (TakeTerminationSignal() != SIGHUP) return 4;
                  if (TerminationSignalUntaken()) return 7;
                  return TakeTerminationSignal() == 0 ? 0 : 5;
              }),
              0);
}

TEST(TerminationSignals, ASecondRequestAfterOneWasTakenEndsTheProcessAtOnce) {
    EXPECT_EQ(tev::test::RunInChild([] {
                  const int fd = TerminationSignalDescriptor();
                  raise(SIGTERM);
                  pollfd p{fd, POLLIN, 0};
                  if (poll(&p, 1, 1000) != 1 || TakeTerminationSignal() != SIGTERM) return 1;
                  raise(SIGTERM);
                  // Reached only if the second SIGTERM fails to end the child; the expected status
                  // is 128 + 15 = 143.
                  return 2;
              }),
              128 + SIGTERM);
}
