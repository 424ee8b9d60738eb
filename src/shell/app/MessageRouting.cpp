/*
 * Delivers application messages to the open editor windows in an order that depends on the
 * message. BroadcastToEditorWindows copies the window list, reduces each window to a TRouteWindow,
 * lets BroadcastOrder turn those into ids, and checks a window again before it posts or sends. The
 * ordering thus works on plain values and touches no window. PostOrSend and PostToTabWindow
 * address a single window and go past that ordering.
 */
#include "shell/app/MessageRouting.h"

#include <QPointer>
#include <unordered_map>

#include "shell/app/AppState.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {
namespace {

bool IsCloseOrQuit(uikit::TAppMessageId msg) {
    return msg == uikit::WM_TEV_QUITAPP || msg == uikit::WM_TEV_CLOSE;
}

bool IsMaximizeOrRestore(uikit::TAppMessageId msg) {
    return msg == uikit::WM_TEV_MAXIMIZE || msg == uikit::WM_TEV_RESTORE;
}

TRouteWindow RouteOf(TBasicEditorTevForm* w) {
    return TRouteWindow{w->Id(), w->IsCompareWindow(), CanMessageEditorWindow(w), IsFormUsable(w)};
}

// Whether the window may still take the message when its turn comes.
bool StillTakes(uikit::TAppMessageId msg, TBasicEditorTevForm* w) {
    // Close and quit ask for less than other messages do, the same split BroadcastOrder makes
    // between `usable` and `canMessage`.
    return IsCloseOrQuit(msg) ? IsFormUsable(w) : CanMessageEditorWindow(w);
}

}  // namespace

// For windows A, B (a compare window) and C, all able to take messages, maximise gives A, B, C;
// close gives B, C, A; any other message gives C, B, A. Close and quit pass over `excluded`: the
// asking window is closed too.
std::vector<platform::TWindowId> BroadcastOrder(uikit::TAppMessageId msg,
                                                const std::vector<TRouteWindow>& windows,
                                                platform::TWindowId excluded) {
    std::vector<platform::TWindowId> order;
    if (IsMaximizeOrRestore(msg)) {
        for (const TRouteWindow& w : windows)
            if (w.canMessage && w.id != excluded) order.push_back(w.id);
    } else if (IsCloseOrQuit(msg)) {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (it->isCompare && it->usable) order.push_back(it->id);
        // A compare window that kept its document is not asked a second time.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (!it->isCompare && it->usable) order.push_back(it->id);
    } else {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (it->canMessage && it->id != excluded) order.push_back(it->id);
    }
    return order;
}

void BroadcastToEditorWindows(uikit::TAppMessageId msg, bool post, TBasicEditorTevForm* excluded) {
    if (!IsHiddenFormReady()) return;
    // A copy of the list, so windows that open or close during delivery do not disturb the loops
    // below.
    const std::vector<TBasicEditorTevForm*> windows = EditorWindows();
    if (windows.empty()) return;
    std::vector<TRouteWindow> routes;
    for (TBasicEditorTevForm* w : windows) routes.push_back(RouteOf(w));
    const platform::TWindowId excludedId = excluded ? excluded->Id() : platform::kNoWindow;
    // Maximise and restore tell every window who asked (all ones: nobody).
    const std::uint64_t requester =
        IsMaximizeOrRestore(msg) ? (excluded ? excludedId : ~std::uint64_t{0}) : 0;
    // Looked up in one table: a search of every window for each made a broadcast cost the
    // square of their number.
    std::unordered_map<platform::TWindowId, QPointer<TBasicEditorTevForm>> byId;
    // QPointer turns null when its window is destroyed, so a delivery that deletes a later window
    // leaves no dangling pointer here.
    for (TBasicEditorTevForm* w : windows) byId.emplace(w->Id(), w);
    for (platform::TWindowId id :
         BroadcastOrder(msg, routes, IsCloseOrQuit(msg) ? 0 : excludedId)) {
        // Asked again on each turn, since an earlier delivery may have begun to end the program.
        if (!IsHiddenFormReady()) return;
        // A window closed by an earlier delivery, or gone meanwhile, is passed over.
        const auto found = byId.find(id);
        TBasicEditorTevForm* w = found == byId.end() ? nullptr : found->second.data();
        if (!w || w->Destroying() || !StillTakes(msg, w)) continue;
        // The requester travels in both parameters; for messages other than maximise and restore
        // both are 0.
        uikit::TAppMessage m = uikit::Message(msg, requester, static_cast<std::int64_t>(requester));
        if (post)
            uikit::PostAppMessage(w, std::move(m));
        else
            uikit::SendAppMessage(w, std::move(m));
    }
}

void SendToAllEditorWindows(uikit::TAppMessageId msg) {
    BroadcastToEditorWindows(msg, false, nullptr);
}

void PostToAllWindows(uikit::TAppMessageId msg) {
    BroadcastToEditorWindows(msg, true, nullptr);
}

void PostOrSend(platform::TWindowId window, bool post, uikit::TAppMessageId msg) {
    if (post)
        uikit::PostAppMessage(window, uikit::Message(msg));
    else
        uikit::SendAppMessage(window, uikit::Message(msg));
}

void PostToTabWindow(int index, uikit::TAppMessageId msg, std::uint64_t wParam) {
    if (App().AppClosing) return;
    const std::vector<TBasicEditorTevForm*> windows = EditorWindows();
    // The list may have changed since the caller took its index: with three windows 0 to 2 are
    // accepted, and -1 or 3 posts nothing.
    if (index < 0 || index >= static_cast<int>(windows.size())) return;
    uikit::PostAppMessage(windows[static_cast<std::size_t>(index)], uikit::Message(msg, wParam));
}

}  // namespace tev::shell
