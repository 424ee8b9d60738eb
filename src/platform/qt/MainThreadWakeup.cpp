#include "platform/qt/MainThreadWakeup.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/core/MainThread.h"

namespace tev::platform {
namespace {

// Runs the queued calls for one frame; the rest come back with the next wake-up, after the
// input and paint events that wait. A call that throws is dropped (an exception must not
// reach Qt's event loop); the ones behind it stay queued and have their wake-up.
void RunQueuedCalls() {
    try {
        ProcessPendingCallsFor(kMainThreadFrame);
    } catch (...) {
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
