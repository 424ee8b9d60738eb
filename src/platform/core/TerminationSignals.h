#pragma once
// The requests to end the process that arrive as signals (SIGTERM at logout or from a
// service manager, SIGINT, SIGHUP), turned into a descriptor an event loop can watch, so
// that the program ends in order instead of at once.

namespace tev::platform {

// A descriptor that becomes readable when such a signal has arrived; the handlers are
// installed on the first call. -1 when they could not be.
int TerminationSignalDescriptor();
// Takes what the descriptor holds: the number of the last signal that arrived, 0 for none.
// Once a request was taken, the next such signal ends the process at once (exit status 128
// plus its number), whatever the orderly end is waiting for.
int TakeTerminationSignal();
// Whether such a signal has arrived, taken or not: a wait for another program ends then, so
// that the orderly end does not wait behind it.
bool TerminationSignalArrived();
// Whether such a signal has arrived that nobody has taken yet: a wait that holds the thread
// which would take it (a lock another program holds) gives up, so that the request is acted
// on at once. Once taken, the orderly end's own waits run their bounded course.
bool TerminationSignalUntaken();

// A write past the file-size limit (RLIMIT_FSIZE, `ulimit -f`) fails with EFBIG, as one onto
// a full disk fails, instead of ending the process by SIGXFSZ and every window's text with
// it. Every program calls it first; the programs it starts get the default back.
void LetWritesPastTheSizeLimitFail();

}  // namespace tev::platform
