#pragma once
// What the X server says of activation, read on a connection of the test's own: which window
// the window manager made the active one (the root's _NET_ACTIVE_WINDOW), the windows it
// manages (_NET_CLIENT_LIST), the window a box belongs to (WM_TRANSIENT_FOR), a window's name,
// the time of the user's last key or click in it (_NET_WM_USER_TIME) and whether it asks for
// attention, and every activation request a program sent the window manager (the server
// passes a _NET_ACTIVE_WINDOW message to each client watching the root's substructure).

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tev::test {

class XActivation {
public:
    struct TRequest {
        std::uint32_t window = 0;
        std::uint32_t source = 0;  // 1 an application, 2 a pager or the user
        std::uint32_t time = 0;
    };

    XActivation() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        activeWindow_ = Atom("_NET_ACTIVE_WINDOW");
    }
    ~XActivation() { xcb_disconnect(c_); }
    XActivation(const XActivation&) = delete;
    XActivation& operator=(const XActivation&) = delete;

    bool Connected() const { return root_ != 0; }

    // The requests that came since the last call.
    std::vector<TRequest> Requests() {
        std::vector<TRequest> got;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (m->type == activeWindow_ && m->format == 32)
                    got.push_back({m->window, m->data.data32[0], m->data.data32[1]});
            }
            std::free(e);
        }
        return got;
    }

    std::uint32_t ActiveWindow() {
        const std::vector<std::uint32_t> v = Values(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        return v.empty() ? 0 : v.front();
    }
    std::vector<std::uint32_t> Clients() {
        return Values(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    }
    std::uint32_t TransientFor(std::uint32_t window) {
        const std::vector<std::uint32_t> v = Values(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
        return v.empty() ? 0 : v.front();
    }
    std::string Name(std::uint32_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024),
            nullptr);
        std::string name;
        if (reply)
            name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        xcb_get_property_value_length(reply));
        std::free(reply);
        return name;
    }
    std::optional<std::uint32_t> UserTime(std::uint32_t window) {
        const std::vector<std::uint32_t> timeWindow =
            Values(window, "_NET_WM_USER_TIME_WINDOW", XCB_ATOM_WINDOW);
        if (!timeWindow.empty() && timeWindow.front()) window = timeWindow.front();
        const std::vector<std::uint32_t> v = Values(window, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL);
        if (v.empty()) return std::nullopt;
        return v.front();
    }
    bool DemandsAttention(std::uint32_t window) {
        const xcb_atom_t attention = Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        for (const std::uint32_t state : Values(window, "_NET_WM_STATE", XCB_ATOM_ATOM))
            if (state == attention) return true;
        return false;
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }
    std::vector<std::uint32_t> Values(std::uint32_t window, const char* property, xcb_atom_t type) {
        std::vector<std::uint32_t> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, Atom(property), type, 0, 64), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t activeWindow_ = 0;
};

}  // namespace tev::test
