#pragma once
// The private messages between the hidden form, the editor windows and their dialogs: each
// number is fixed (WM_APP + n) and never computed at run time. A message travels as a custom
// event to a window named by its stable id; an object it carries belongs to the receiver, and
// is freed with the event when the window has gone before the event arrived.

#include <QEvent>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/WindowId.h"

class QObject;

namespace tev::uikit {

using TAppMessageId = unsigned;

inline constexpr TAppMessageId WM_APP = 0x8000;
inline constexpr TAppMessageId WM_TEV_SHOWED = 0x8001;
inline constexpr TAppMessageId WM_TEV_MACROSTATECHANGED = 0x8003;
inline constexpr TAppMessageId WM_TEV_SETTINGSCHANGED = 0x8004;
inline constexpr TAppMessageId WM_TEV_UPDATECAPTION = 0x8007;
inline constexpr TAppMessageId WM_TEV_WINDOWLISTCHANGED = 0x8008;
inline constexpr TAppMessageId WM_TEV_MAXIMIZE = 0x8009;
inline constexpr TAppMessageId WM_TEV_RESTORE = 0x800A;
inline constexpr TAppMessageId WM_TEV_MINIMIZE = 0x800B;
inline constexpr TAppMessageId WM_TEV_WINDOWSTATECHANGED = 0x800C;
inline constexpr TAppMessageId WM_TEV_AFTERACTIVATE = 0x800D;
inline constexpr TAppMessageId WM_TEV_CLIPBOARDCHANGED = 0x8010;
inline constexpr TAppMessageId WM_TEV_QUITAPP = 0x8014;
inline constexpr TAppMessageId WM_TEV_CLOSE = 0x8015;
inline constexpr TAppMessageId WM_TEV_CHECKFILEAGE = 0x8016;
inline constexpr TAppMessageId WM_TEV_FOUNTAINSCHANGED = 0x8017;
inline constexpr TAppMessageId WM_TEV_SHOWANDJUMP = 0x8019;
inline constexpr TAppMessageId WM_TEV_RESETFOUNTAIN = 0x801A;  // reserved
inline constexpr TAppMessageId WM_TEV_READEND = 0x801D;
inline constexpr TAppMessageId WM_TEV_SPLITCOLLAPSED = 0x801E;
inline constexpr TAppMessageId WM_TEV_CLOSEDISCARD = 0x801F;
inline constexpr TAppMessageId WM_TEV_DROPTOPMOST = 0x8023;
inline constexpr TAppMessageId WM_TEV_FINDREQUEST = 0x8024;
inline constexpr TAppMessageId WM_TEV_REPLACEREQUEST = 0x8025;
inline constexpr TAppMessageId WM_TEV_GOTOLINE = 0x8026;
inline constexpr TAppMessageId WM_TEV_GOTOROW = 0x8027;  // reserved
inline constexpr TAppMessageId WM_TEV_OPENFILENAME = 0x8028;
inline constexpr TAppMessageId WM_TEV_DOFIND = 0x8029;
inline constexpr TAppMessageId WM_TEV_DOREPLACE = 0x802A;
inline constexpr TAppMessageId WM_TEV_BRINGTOFRONT = 0x802B;
inline constexpr TAppMessageId WM_TEV_DIFFLAYOUT = 0x802D;
inline constexpr TAppMessageId WM_TEV_COLORSCHANGED = 0x802E;
inline constexpr TAppMessageId WM_TEV_EXTERNALLISTCHANGED = 0x8033;
inline constexpr TAppMessageId WM_TEV_PHRASESCHANGED = 0x8034;
inline constexpr TAppMessageId WM_TEV_INSERTPHRASE = 0x8037;
inline constexpr TAppMessageId WM_TEV_SHADECHANGED = 0x8038;
inline constexpr TAppMessageId WM_TEV_TOGGLESPLIT = 0x803C;
inline constexpr TAppMessageId WM_TEV_DEFERREDOPEN = 0x803E;
inline constexpr TAppMessageId WM_TEV_TOOLBARCHANGED = 0x803F;
inline constexpr TAppMessageId WM_TEV_SHORTCUTSCHANGED = 0x8040;
inline constexpr TAppMessageId WM_TEV_GOTOBOOKMARK = 0x8041;
inline constexpr TAppMessageId WM_TEV_DIFFRUN = 0x8042;
inline constexpr TAppMessageId WM_TEV_DIFFSUBSHOWED = 0x8043;
inline constexpr TAppMessageId WM_TEV_TRAYICON = 0x8044;
inline constexpr TAppMessageId WM_TEV_BROWSERREFRESH = 0x8046;
inline constexpr TAppMessageId WM_TEV_PASTEATLINEENDS = 0x8048;
inline constexpr TAppMessageId WM_TEV_INSERTTAB = 0x8064;
inline constexpr TAppMessageId WM_TEV_SELECTIONCHANGED = 0x8066;

// An object a message carries; the receiver owns it once the message arrives.
class TMessagePayload {
public:
    virtual ~TMessagePayload() = default;
};

// A line number sent to an editor window (kinds in the number-input commands).
struct TGyoInfo : TMessagePayload {
    int kind = 0;
    int number = 0;
};

// The joining text (Shift-JIS) the clipboard's lines are pasted after at the line ends.
struct TConcatiGyoEnd : TMessagePayload {
    std::string text;
};

struct TAppMessage {
    TAppMessageId msg = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::unique_ptr<TMessagePayload> payload;
};

// The event that carries a message; a window's event handler takes the message out of it.
class TAppMessageEvent : public QEvent {
public:
    explicit TAppMessageEvent(TAppMessage message);
    static QEvent::Type EventType();

    TAppMessage& Message() { return message_; }
    bool Handled() const { return handled_; }
    void SetHandled(bool v) { handled_ = v; }

private:
    TAppMessage message_;
    bool handled_ = false;
};

// Posts to the window of that id (the event loop delivers it later); false, with the
// payload freed at once, when there is no such window. A window that goes before the event
// arrives takes the event, and its payload, with it.
bool PostAppMessage(platform::TWindowId target, TAppMessage message);
bool PostAppMessage(QObject* target, TAppMessage message);
// Delivers at once; true when the receiver handled it.
bool SendAppMessage(platform::TWindowId target, TAppMessage message);
bool SendAppMessage(QObject* target, TAppMessage message);

// Broadcasts a message with no fields to every editor window that may take it, posted or
// sent, in the program's broadcast order. The editor program sets the handler at start-up,
// so that dialogs below the shell reach every window; until then a broadcast reaches no one.
using TBroadcastHandler = std::function<void(TAppMessageId msg, bool post)>;
void SetBroadcastHandler(TBroadcastHandler handler);
void BroadcastAppMessage(TAppMessageId msg, bool post = true);

inline TAppMessage Message(TAppMessageId msg, std::uint64_t wParam = 0, std::int64_t lParam = 0,
                           std::unique_ptr<TMessagePayload> payload = nullptr) {
    return TAppMessage{msg, wParam, lParam, std::move(payload)};
}

}  // namespace tev::uikit
