#pragma once
// The desktop's clipboard as the X server tells of it, for tests that watch who holds it.

#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/qt/XcbReplies.h"

namespace tev::test {

// The window that holds the clipboard; XCB_WINDOW_NONE when nobody does.
inline xcb_window_t ClipboardHolder() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_atom_t clipboard = platform::xcb::Atom(c, "CLIPBOARD");
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const xcb_window_t holder = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(owner);
    platform::xcb::Disconnect(c);
    return holder;
}

}  // namespace tev::test
