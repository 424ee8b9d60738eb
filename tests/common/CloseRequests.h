#pragma once
// Closes asked of the window manager, as a pager or `wmctrl -c` asks them: a _NET_CLOSE_WINDOW
// message to the root window, which the window manager turns into the window's
// WM_DELETE_WINDOW, as it does for a click on the title bar's close button or Alt+F4.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tev::test {

namespace close_requests_detail {

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

// A request about `window` to the window manager, which watches the root window for them.
inline void AskWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window,
                             xcb_atom_t type, std::uint32_t source) {
    xcb_client_message_event_t m;
    std::memset(&m, 0, sizeof m);
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    m.data.data32[0] = XCB_CURRENT_TIME;
    m.data.data32[1] = source;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&m));
}

}  // namespace close_requests_detail

// Asks the window manager to close each window (xdotool's decimal ids), all sent before the
// window manager reads the first; false when the X server could not be reached.
inline bool AskWindowManagerToClose(const std::vector<std::string>& windows) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t close = close_requests_detail::Atom(c, "_NET_CLOSE_WINDOW");
    const bool sent = close != XCB_ATOM_NONE;
    for (const std::string& window : windows) {
        if (!sent) break;
        // From a pager or the user.
        close_requests_detail::AskWindowManager(
            c, root, static_cast<xcb_window_t>(std::stoul(window)), close, 2);
    }
    // Read by the server before the connection goes: a round trip.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return sent;
}

// Returns once the window manager has read every request sent to it before: it has passed
// the closes on to their windows, ahead of any key pressed after this. It answers a request
// for the frame of a window of the test's own after them. False when no answer comes in 10 s.
inline bool WindowManagerHasCaughtUp() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t extents = close_requests_detail::Atom(c, "_NET_FRAME_EXTENTS");
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    close_requests_detail::AskWindowManager(
        c, screen->root, window, close_requests_detail::Atom(c, "_NET_REQUEST_FRAME_EXTENTS"), 0);
    xcb_flush(c);
    bool answered = false;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !answered && !xcb_connection_has_error(c) && std::chrono::steady_clock::now() < end;) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            answered = reinterpret_cast<const xcb_property_notify_event_t*>(e)->atom == extents;
        std::free(e);
    }
    xcb_disconnect(c);
    return answered;
}

}  // namespace tev::test
