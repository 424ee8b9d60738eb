#pragma once
// Connects the main thread's call queue (platform/core/MainThread.h) to Qt's event loop:
// whatever a worker queues runs on the main thread at the loop's next turn.

namespace tev::platform {

// Marks the calling thread as the main thread and installs the wake-up. Needs a
// QCoreApplication.
void InstallMainThreadWakeup();

}  // namespace tev::platform
