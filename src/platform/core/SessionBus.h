#pragma once
// How the process reaches the user's session bus.

namespace tev::platform {

// D-Bus looks for the session bus at the address in the environment, then at the socket in the
// user's runtime folder, and then has dbus-launch start one, forking the process for it. Where
// there is no address, no socket and no dbus-launch, that fork can only fail, and a fork of a
// large process holds up all its threads: the first user of the bus (accessibility, as the first
// widgets are made) paid 10-15 ms for it. The address is then set to the socket's place, so that
// a connection fails at once, or reaches a bus started there since. Call before any use of D-Bus.
void SkipSessionBusLaunchThatCannotWork();

}  // namespace tev::platform
