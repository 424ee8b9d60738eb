#include "platform/qt/KeyLockState.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// X11's headers define names (Bool, None, Status) that collide with Qt's; they come last.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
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
    const unsigned numMask = XkbKeysymToModifiers(display, XK_Num_Lock);
    return TKeyLockState{(state.locked_mods & LockMask) != 0,
                         numMask != 0 && (state.locked_mods & numMask) != 0};
#else
    return std::nullopt;
#endif
}

}  // namespace tev::platform
