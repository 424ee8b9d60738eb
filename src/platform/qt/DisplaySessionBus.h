#pragma once
// The session bus that dbus-launch announced on the application's X display.

#include <string>

namespace tev::platform {

// The address that the owner of `selection` on the application's X display gives in its
// _DBUS_SESSION_BUS_ADDRESS property, as dbus-launch announces the bus it started for a user,
// machine and display (see TSessionBusLaunch::LaunchedBusSelection); empty without an X
// display, without an owner or without such an address. A few round trips on the application's
// connection, where running dbus-launch only to find the same costs tens of milliseconds.
std::string SessionBusOnDisplay(const std::string& selection);

}  // namespace tev::platform
