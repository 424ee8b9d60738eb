#include "platform/qt/MainThreadWakeup.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/core/MainThread.h"

namespace tev::platform {
namespace {

// Runs every queued call; one that throws is dropped and the ones behind it still run, since
// an exception must not reach Qt's event loop.
void RunQueuedCalls() {
    for (;;) {
        try {
            ProcessPendingCalls();
            return;
        } catch (...) {
        }
    }
}

}  // namespace

void InstallMainThreadWakeup() {
    SetMainThread();
    SetMainThreadWakeup([] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), RunQueuedCalls,
                                  Qt::QueuedConnection);
    });
}

}  // namespace tev::platform
