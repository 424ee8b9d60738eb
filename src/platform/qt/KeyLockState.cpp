/*
 * Caches the lock-key state, so that asking costs a server round trip only after something may
 * have changed it. Events that can change it pass through an application-wide filter that merely
 * forgets the cached answer; the next call to State() asks again.
 */
#include "platform/qt/KeyLockState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <utility>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// X11's headers define names (Bool, None, Status) that collide with Qt's; they come last.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
// Names of X's events that Qt's are spelled with.
#undef KeyPress
#undef KeyRelease
#endif

namespace tev::platform {

std::optional<TKeyLockState> QueryKeyLockState() {
#if QT_CONFIG(xcb)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return std::nullopt;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != 0) return std::nullopt;
    // The modifier bit for Num Lock depends on the keyboard map, so it is looked up. With a mask
    // of 0x10, locked_mods of 0x12 means both locks are on; a mask of 0 means no modifier carries
    // it, reported as off.
    const unsigned numMask = XkbKeysymToModifiers(display, XK_Num_Lock);
    return TKeyLockState{(state.locked_mods & LockMask) != 0,
                         numMask != 0 && (state.locked_mods & numMask) != 0};
#else
    return std::nullopt;
#endif
}

TKeyLockWatch::TKeyLockWatch(TQuery query) : query_(std::move(query)) {
    QCoreApplication::instance()->installEventFilter(this);
}

std::optional<TKeyLockState> TKeyLockWatch::State() {
    // The outer optional says whether the query was made, the inner whether it had an answer, so
    // "no answer" is cached too.
    if (!known_) known_ = query_();
    return *known_;
}

TKeyLockWatch& TKeyLockWatch::Instance() {
    // One per application: a later application (tests make several) is watched afresh.
    static QPointer<TKeyLockWatch> watch;
    if (!watch) {
        watch = new TKeyLockWatch(QueryKeyLockState);
        watch->setParent(QCoreApplication::instance());
    }
    return *watch;
}

bool TKeyLockWatch::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock) known_.reset();
            break;
        }
        case QEvent::ApplicationStateChange:
            known_.reset();
            break;
        default:
            break;
    }
    // False lets the event go on to its receiver.
    return false;
}

}  // namespace tev::platform
