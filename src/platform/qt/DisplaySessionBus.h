#pragma once
// The session bus that dbus-launch announced on the application's X display.

#include <string>

#include "platform/core/WorkerThread.h"

namespace tev::platform {

// The address that the owner of `selection` on the application's X display gives in its
// _DBUS_SESSION_BUS_ADDRESS property, as dbus-launch announces the bus it started for a user,
// machine and display (see TSessionBusLaunch::LaunchedBusSelection); empty without an X
// display, without an owner or without such an address. A few round trips on the application's
// connection, where running dbus-launch only to find the same costs tens of milliseconds.
std::string SessionBusOnDisplay(const std::string& selection);

// The same, looked for on a connection of its own to the X display named `display`, so that it
// needs no application and can run on a worker while the application connects: on the
// application's connection the answer waits behind all the application asked of the server as
// it connected. Empty also where the display cannot be reached.
std::string SessionBusOnOwnConnection(const std::string& display, const std::string& selection);

// SessionBusOnDisplay for an application about to be made: looked for on a worker, on a
// connection of its own to the display the application will connect to (DISPLAY, unless the
// command line names another with "-display"), while the application connects.
class TSessionBusOnDisplayAhead {
public:
    // Starts the look-up; `selection` empty: nothing to look for. Make it before the
    // application, which takes "-display" out of the command line.
    TSessionBusOnDisplayAhead(const std::string& selection, int argc, char** argv);
    // The address, as SessionBusOnDisplay gives it once the application is made.
    std::string Take();

private:
    std::string selection_, found_;
    bool ahead_ = false;
    TWorkerThread worker_;
};

}  // namespace tev::platform
