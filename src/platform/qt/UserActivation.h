#pragma once
// The user's activation on the window system (what travels is platform/core/Activation.h's
// token). A program the user acts in makes the token from the time of the user's last key or
// click in its active window; the program that receives a request with it brings forward the
// windows the request asks for or shows by the window manager's activation request with that
// time, so that a window manager that keeps programs from taking the focus on their own lets
// them come forward, as it would for the user's own click. Nothing is forced: a manager that
// finds the user has acted elsewhere since keeps the focus where it is.
//
// On X the token is a startup-notification id whose "_TIME" part is the X server's time of
// the user's event (the _NET_WM_USER_TIME of the window it happened in), and a window is
// brought forward with _NET_ACTIVE_WINDOW (source: an application) carrying that time.
// Elsewhere there is no token, and windows are activated the usual way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QProcess;
class QWidget;

namespace tev::platform {

// A token for a request the user has just made in this program; empty when no window of the
// program is active (the request is not the user's) or the window system tells no time.
std::string UserActivationToken();

// The time of a token's "_TIME" part; none when it has none.
std::optional<std::uint32_t> ActivationTime(std::string_view token);

// While one lives (the handling of a request that carried a token), the windows the program
// brings to the front (ForceForegroundWindow) and those it shows for the first time come
// forward with the token's time: a new window once the window system has mapped it. A token
// without a time changes nothing. Scopes nest; the innermost counts.
class TUserActivationScope {
public:
    explicit TUserActivationScope(std::string_view token);
    ~TUserActivationScope();
    TUserActivationScope(const TUserActivationScope&) = delete;
    TUserActivationScope& operator=(const TUserActivationScope&) = delete;

private:
    std::optional<std::uint32_t> outer_;
    bool watching_ = false;
};

// Asks the window manager to activate the window with the time of the activation in effect;
// false when none is in effect or the window system takes no such request (then the caller
// activates it the usual way). A window not yet mapped is activated once it is.
bool ActivateWithUserActivation(QWidget* window);

// Gives a process about to start the token in its environment (nothing for an empty one).
void GiveActivation(QProcess& process, std::string_view token);

}  // namespace tev::platform
