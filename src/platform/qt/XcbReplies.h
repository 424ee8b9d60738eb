#pragma once
// What the program's own X requests share: replies freed when done with, errors taken with
// their replies, atoms by name. Include only where QT_CONFIG(xcb) holds.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// The name of the display an Xlib connection went to.
extern "C" char* XDisplayString(struct _XDisplay* display);

namespace tev::platform::xcb {

// xcb's replies and events are the caller's to free.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// An error is taken here with its reply, not left to the application's event queue, where
// it would be reported as the program's fault.
template <typename T>
TReply<T> Taken(T* reply, xcb_generic_error_t* error) {
    std::free(error);
    return TReply<T>(reply);
}

// The atom of `name`, made if the server does not know it yet; with `onlyIfKnown`
// XCB_ATOM_NONE then.
inline xcb_atom_t Atom(xcb_connection_t* c, std::string_view name, bool onlyIfKnown = false) {
    xcb_generic_error_t* error = nullptr;
    const auto reply = Taken(
        xcb_intern_atom_reply(
            c,
            xcb_intern_atom(c, onlyIfKnown, static_cast<std::uint16_t>(name.size()), name.data()),
            &error),
        error);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Closes a connection of our own once the server has read what was sent on it: a busy server
// that finds a client gone drops what it had not read of it yet.
inline void Disconnect(xcb_connection_t* c) {
    if (!xcb_connection_has_error(c))
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

// Qt's own connection to the X server; nothing off X.
inline xcb_connection_t* QtConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->display() ? x11->connection() : nullptr;
}

// The display Qt's connection went to, for a connection of our own there; empty off X.
inline std::string QtDisplayName() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->display() ? XDisplayString(x11->display()) : std::string();
}

}  // namespace tev::platform::xcb
