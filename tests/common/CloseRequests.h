#pragma once
// Closes asked of the window manager, as a pager or `wmctrl -c` asks them: a _NET_CLOSE_WINDOW
// message to the root window, which the window manager turns into the window's
// WM_DELETE_WINDOW, as it does for a click on the title bar's close button or Alt+F4.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tev::test {

// Asks the window manager to close each window (xdotool's decimal ids), all sent before the
// window manager reads the first; false when the X server could not be reached.
inline bool AskWindowManagerToClose(const std::vector<std::string>& windows) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    constexpr char kName[] = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    const bool sent = atom != nullptr;
    for (const std::string& window : windows) {
        if (!sent) break;
        xcb_client_message_event_t m;
        std::memset(&m, 0, sizeof m);
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = static_cast<xcb_window_t>(std::stoul(window));
        m.type = atom->atom;
        m.data.data32[0] = XCB_CURRENT_TIME;
        m.data.data32[1] = 2;  // from a pager or the user
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&m));
    }
    std::free(atom);
    // Read by the server before the connection goes: a round trip.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return sent;
}

}  // namespace tev::test
