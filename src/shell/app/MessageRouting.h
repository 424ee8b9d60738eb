#pragma once
// Broadcasts to the editor windows: who gets a message and in which order. Only windows that
// may take commands at that moment get one (not while closing or hidden), maximise and
// restore go from the first window to the last, close and quit from the last to the first
// with compare windows first, and everything else from the last to the first.

#include <vector>

#include "platform/core/WindowId.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {

class TBasicEditorTevForm;

// What routing needs to know of a window at the moment of a broadcast.
struct TRouteWindow {
    platform::TWindowId id = platform::kNoWindow;
    bool isCompare = false;
    bool canMessage = false;  // visible, not closing
    bool usable = false;      // visible, not destroyed
};

// The windows a broadcast of `msg` reaches, in delivery order, for windows listed in the
// screen's form order.
std::vector<platform::TWindowId> BroadcastOrder(uikit::TAppMessageId msg,
                                                const std::vector<TRouteWindow>& windows,
                                                platform::TWindowId excluded);

// Posts (or sends) the message to every window that BroadcastOrder names; nothing while the
// hidden form is not ready. A window checked again just before its delivery.
void BroadcastToEditorWindows(uikit::TAppMessageId msg, bool post, TBasicEditorTevForm* excluded);
void SendToAllEditorWindows(uikit::TAppMessageId msg);
void PostToAllWindows(uikit::TAppMessageId msg);
void PostOrSend(platform::TWindowId window, bool post, uikit::TAppMessageId msg);
// Posts to the window of an entry of the window list; nothing while the windows are closing.
void PostToTabWindow(int index, uikit::TAppMessageId msg, std::uint64_t wParam);

}  // namespace tev::shell
