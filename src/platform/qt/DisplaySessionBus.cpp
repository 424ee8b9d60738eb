/*
 * Reads a bus address from an X display in three steps, each needing the answer before it: the two
 * atoms, the selection's owner, then the property on the owner's window. Whatever fails on the way
 * yields an empty string. The same look-up runs on the application's connection or on a private
 * one; the look-ahead class runs the private one on a worker, and its Take joins that worker
 * before using the result, or falls back to the application's connection when no worker was
 * started.
 */
#include "platform/qt/DisplaySessionBus.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/qt/XcbReplies.h"
#endif

namespace tev::platform {

#if QT_CONFIG(xcb)
namespace {

using xcb::Taken;

// The atom of `name` where the server knows it (no owner or property can be under a name it
// does not know); XCB_ATOM_NONE otherwise.
xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* c, const std::string& name) {
    return xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.data());
}

// Collecting the error here keeps xcb from putting it in the event queue of a connection the
// application may share.
xcb_atom_t TakeAtom(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    const auto reply = Taken(xcb_intern_atom_reply(c, cookie, &error), error);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string SessionBusOnConnection(xcb_connection_t* c, const std::string& selection) {
    // The length of an atom's name travels as 16 bits, so a name over 65535 bytes would be cut by
    // the cast in AskAtom.
    if (!c || selection.empty() || selection.size() > 0xffff) return {};
    // Both requests go out before either reply is awaited, so the two atoms cost one round trip.
    const xcb_intern_atom_cookie_t selectionAsked = AskAtom(c, selection);
    const xcb_intern_atom_cookie_t addressAsked = AskAtom(c, "_DBUS_SESSION_BUS_ADDRESS");
    const xcb_atom_t selectionAtom = TakeAtom(c, selectionAsked);
    const xcb_atom_t addressAtom = TakeAtom(c, addressAsked);
    if (selectionAtom == XCB_ATOM_NONE || addressAtom == XCB_ATOM_NONE) return {};
    xcb_generic_error_t* error = nullptr;
    const auto owner = Taken(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selectionAtom), &error), error);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return {};
    // An owner gone meanwhile answers with an error: no address.
    constexpr std::uint32_t kLongs = 1024;
    error = nullptr;
    const auto property =
        Taken(xcb_get_property_reply(
                  c, xcb_get_property(c, 0, owner->owner, addressAtom, XCB_ATOM_STRING, 0, kLongs),
                  &error),
              error);
    // A missing property comes back with type none and is refused here. The length asked for
    // counts 4-byte units, so 1024 allows 4096 bytes; a longer value leaves bytes_after above zero
    // and is dropped rather than cut short.
    if (!property || property->type != XCB_ATOM_STRING || property->format != 8 ||
        property->bytes_after != 0)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
    std::string address(bytes,
                        static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
    // A property written with its terminating NUL.
    if (const std::size_t end = address.find('\0'); end != std::string::npos) address.resize(end);
    return address;
}

}  // namespace
#endif

std::string SessionBusOnDisplay(const std::string& selection) {
#if QT_CONFIG(xcb)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return SessionBusOnConnection(x11 ? x11->connection() : nullptr, selection);
#else
    return {};
#endif
}

std::string SessionBusOnOwnConnection(const std::string& display, const std::string& selection) {
#if QT_CONFIG(xcb)
    if (display.empty() || selection.empty()) return {};
    // xcb_connect returns an object even when it fails, and that too must be disconnected.
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    std::string address;
    if (!xcb_connection_has_error(c)) address = SessionBusOnConnection(c, selection);
    xcb_disconnect(c);
    return address;
#else
    return {};
#endif
}

TSessionBusOnDisplayAhead::TSessionBusOnDisplayAhead(const std::string& selection, int argc,
                                                     char** argv)
    : selection_(selection) {
    const char* display = std::getenv("DISPLAY");
    bool named = false;
    for (int i = 1; i < argc && !named; ++i) named = std::strcmp(argv[i], "-display") == 0;
    ahead_ = display && *display && !selection.empty() && !named;
    // The worker gets its own copy of the display name, as the environment's string may change
    // meanwhile.
    if (ahead_)
        worker_.Start([this, display = std::string(display)](std::stop_token) {
            found_ = SessionBusOnOwnConnection(display, selection_);
        });
}

std::string TSessionBusOnDisplayAhead::Take() {
    worker_.Join();
    if (!ahead_) return SessionBusOnDisplay(selection_);
    // Off X, the display's bus is not the session's.
    return QGuiApplication::platformName() == QLatin1String("xcb") ? found_ : std::string();
}

}  // namespace tev::platform
