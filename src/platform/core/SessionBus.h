#pragma once
// How the process reaches the user's session bus.

#include <memory>
#include <string>

namespace tev::platform {

// D-Bus looks for the session bus at the address in the environment, then at the socket in the
// user's runtime folder, and then has dbus-launch start one, forking the process for it. Where
// there is no address, no socket and no dbus-launch, that fork can only fail, and a fork of a
// large process holds up all its threads: the first user of the bus (accessibility, as the first
// widgets are made) paid 10-15 ms for it. The address is then set to the socket's place, so that
// a connection fails at once, or reaches a bus started there since. Call before any use of D-Bus.
void SkipSessionBusLaunchThatCannotWork();

// Where D-Bus would have dbus-launch find or start the session bus (no address, no socket in the
// runtime folder, a display, dbus-launch installed), it forks the process for it at the first use
// of the bus, as the first window is made: by then the process is large and runs many threads,
// and the fork and the copies of its pages that follow held the window up for over 100 ms. This
// runs dbus-launch ahead instead, as D-Bus runs it but without copying the process (posix_spawn),
// while the start goes on, and `Take` puts the address it gave where D-Bus looks first. Where
// dbus-launch fails, or a user of the bus comes before `Take`, D-Bus launches it itself as before.
// Elsewhere this does what SkipSessionBusLaunchThatCannotWork does.
class TSessionBusLaunch {
public:
    // Readies the environment for the address: make it while the process runs one thread.
    // `launcher`: the dbus-launch to run (tests give their own); empty: the one D-Bus runs.
    explicit TSessionBusLaunch(const std::string& launcher = {});
    // Stops a dbus-launch that still runs, when `Take` was not called.
    ~TSessionBusLaunch();
    TSessionBusLaunch(const TSessionBusLaunch&) = delete;
    TSessionBusLaunch& operator=(const TSessionBusLaunch&) = delete;

    // The X selection whose owner dbus-launch gives the address of the bus it started for this
    // user, machine and display; empty where nothing is to be launched.
    std::string LaunchedBusSelection() const;
    // Runs dbus-launch on a worker, where it is wanted. `found`: the address of the bus that
    // dbus-launch started before, as it finds it (under LaunchedBusSelection on the display);
    // given, it goes where D-Bus looks first and nothing is run.
    void Start(const std::string& found = {});
    // Waits for dbus-launch, if it was started, and gives D-Bus its address. Call before the
    // process's own first use of the bus; safe to call more than once.
    void Take();

private:
    // Puts `address` where D-Bus looks first, while other threads may read the environment.
    static void Publish(const std::string& address);

    struct TRun;
    std::string launcher_, machineId_;  // empty: nothing to run
    std::unique_ptr<TRun> run_;
};

}  // namespace tev::platform
