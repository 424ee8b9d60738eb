#pragma once
// The user's activation that travels with a request, from the program the user acted in to
// the program whose window is to come forward: a startup-notification id, as a desktop gives
// a program it starts for the user (DESKTOP_STARTUP_ID). A window manager that keeps other
// programs from taking the focus lets a window take it for an action of the user's; the id
// says which action (its "_TIME" part is the window system's time of it). A started program
// finds the id in its environment; a running one receives it with the hand-over. Only the
// window layer reads what an id says; here it is an opaque token.

#include <string>
#include <string_view>
#include <vector>

namespace tev::platform {

// The environment variable of the token.
inline constexpr std::string_view kActivationVariable = "DESKTOP_STARTUP_ID";
// A token longer than this is no startup id.
inline constexpr std::size_t kMaxActivationLength = 512;

// Printable ASCII without blanks, at most kMaxActivationLength characters, not empty.
bool IsActivationToken(std::string_view token);
// The token this process was started with; empty when there is none, or none that is a token.
std::string InheritedActivation();
// The environment settings that give a started program the token: none for an empty token.
std::vector<std::string> ActivationEnvironment(std::string_view token);

}  // namespace tev::platform
