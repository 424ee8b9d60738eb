/*
 * Runs the session-bus code over two tables of cases and compares the DBUS_SESSION_BUS_ADDRESS it
 * leaves behind. Each case fills a scratch folder, named with the process id so that test
 * processes running at once stay apart, and points the environment at it through ScopedEnv
 * objects; the variable is read back while those still live. The folder is emptied before each
 * case, since a leftover socket or argument record would spoil the next one.
 */
#include "platform/core/SessionBus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/ScopedEnv.h"

using namespace tev::platform;
using tev::test::ScopedEnv;

namespace {

// Closing the descriptor leaves the bound socket file in place, so the file exists though nothing
// listens behind it. bind fails if the path exists already. A failed ASSERT returns from this
// helper only; the calling test runs on, marked as failed.
void MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(fd);
}

void MakeProgram(const std::filesystem::path& path) {
    // The unnamed stream is destroyed at the end of this statement, so the script is closed before
    // its mode changes.
    std::ofstream(path) << "#!/bin/sh\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace

TEST(SessionBus, TheAddressIsSetOnlyWhereLaunchingABusCouldNotWork) {
    // PATH below keeps /usr/bin, so an installed dbus-launch would be found even in the cases that
    // need none.
    if (access("/usr/bin/dbus-launch", X_OK) == 0)
        GTEST_SKIP() << "dbus-launch is installed here: a bus can always be launched";
    // The first case meets every condition for setting the address: none given, a display, no
    // socket, no launcher. Each of the next four changes one of these and expects the variable
    // left alone; the last changes only the folder's name.
    const struct {
        const char* name;
        const char* address;  // set beforehand
        const char* display;
        bool socket;           // the runtime folder holds a bus socket
        bool launcher;         // dbus-launch on PATH
        const char* sub;       // the runtime folder's name
        const char* expected;  // "" for unset; "@X" for the bus in the runtime folder, named X
    } cases[] = {
        {"nothing to reach a bus by", nullptr, ":9", false, false, "run", "@run"},
        {"an address given", "unix:path=/elsewhere", ":9", false, false, "run",
         "unix:path=/elsewhere"},
        {"no display: nothing is launched", nullptr, nullptr, false, false, "run", ""},
        {"a bus listening in the runtime folder", nullptr, ":9", true, false, "run", ""},
        {"dbus-launch on PATH", nullptr, ":9", false, true, "run", ""},
        {"a folder name D-Bus takes escaped", nullptr, ":9", false, false, "my run=1",
         "@my%20run%3D1"},
    };
    for (const auto& c : cases) {
        const auto root =
            std::filesystem::temp_directory_path() / ("tev-bus-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        const auto runtime = root / c.sub;
        const auto bin = root / "bin";
        std::filesystem::create_directories(runtime);
        std::filesystem::create_directories(bin);
        if (c.socket) MakeSocket((runtime / "bus").string());
        if (c.launcher) MakeProgram(bin / "dbus-launch");
        {
            const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
            const ScopedEnv display("DISPLAY", c.display);
            const ScopedEnv run("XDG_RUNTIME_DIR", runtime.c_str());
            const ScopedEnv path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
            SkipSessionBusLaunchThatCannotWork();
            const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            std::string expected = c.expected;
            // The last case expects unix:path=, the root, then /my%20run%3D1/bus. The root goes in
            // unescaped, so the comparison counts on a temp path without characters that D-Bus
            // escapes.
            if (expected.starts_with('@'))
                expected = "unix:path=" + root.string() + "/" + expected.substr(1) + "/bus";
            EXPECT_EQ(now ? std::string(now) : std::string(), expected) << c.name;
        }
        std::filesystem::remove_all(root);
    }
}

namespace {

// A file that cannot be opened reads as an empty string, which the test below takes to mean that
// the launcher did not run.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(SessionBus, ALaunchAheadHandsTheAddressDbusLaunchGaveToDBus) {
    const auto root =
        std::filesystem::temp_directory_path() / ("tev-bus-ahead-" + std::to_string(getpid()));
    // The first answer carries a NUL and four more bytes after the address, none of which may
    // reach the variable; the third has no NUL and so counts as no answer.
    const struct {
        const char* name;
        const char* address;  // set beforehand
        const char* display;
        bool socket;         // the runtime folder holds a bus socket
        const char* answer;  // what the launcher prints, in printf's notation
        int exitCode;
        const char* found;     // the address announced on the display, as the caller found it
        bool runs;             // the launcher is run
        const char* expected;  // the address afterwards; "" for unset
    } cases[] = {
        {"the launcher's address", nullptr, ":9", false,
         "unix:path=/tmp/dbus-Ab1,guid=0f\\000\\001\\002\\003\\004", 0, "", true,
         "unix:path=/tmp/dbus-Ab1,guid=0f"},
        {"a failed launch leaves it to D-Bus", nullptr, ":9", false, "", 1, "", true, ""},
        {"an answer without its end is none", nullptr, ":9", false, "unix:path=/x", 0, "", true,
         ""},
        {"a bus announced on the display: nothing is launched", nullptr, ":9", false,
         "unix:path=/tmp/dbus-Ab1\\000", 0, "unix:path=/tmp/dbus-Cd2,guid=1e", false,
         "unix:path=/tmp/dbus-Cd2,guid=1e"},
        {"an announced address that is none is launched for", nullptr, ":9", false,
         "unix:path=/tmp/dbus-Ab1\\000", 0, "unix:path=/tmp/a b", true, "unix:path=/tmp/dbus-Ab1"},
        {"an address given", "unix:path=/elsewhere", ":9", false, "", 0, "unix:path=/announced",
         false, "unix:path=/elsewhere"},
        {"no display: nothing is launched", nullptr, nullptr, false, "", 0, "", false, ""},
        {"a bus listening in the runtime folder", nullptr, ":9", true, "", 0, "", false, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(root);
        const auto runtime = root / "run";
        std::filesystem::create_directories(runtime);
        if (c.socket) MakeSocket((runtime / "bus").string());
        const auto launcher = root / "dbus-launch";
        // The script records its arguments, prints the answer and exits with the given code. The
        // shell's printf turns the \000 in an answer into a NUL byte, so answers must hold no
        // single quote or percent sign.
        std::ofstream(launcher) << "#!/bin/sh\necho \"$@\" > '" << (root / "args").string()
                                << "'\nprintf '" << c.answer << "'\nexit " << c.exitCode << "\n";
        std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
        {
            const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
            const ScopedEnv display("DISPLAY", c.display);
            const ScopedEnv run("XDG_RUNTIME_DIR", runtime.c_str());
            TSessionBusLaunch launch(launcher.string());
            const std::string selection = launch.LaunchedBusSelection();
            launch.Start(c.found);
            // The argument record is read right after this, so the launcher must have finished by
            // the time Take returns.
            launch.Take();
            const std::string args = ReadAll(root / "args");
            // True also where a bus is already announced: the selection has a name there, though
            // the launcher is not run.
            const bool wouldLaunch = !c.address && c.display && !c.socket;
            if (wouldLaunch && selection.empty()) {
                // GTEST_SKIP returns from the test, so the cleanup after the loop would not be
                // reached.
                std::filesystem::remove_all(root);
                GTEST_SKIP() << "no machine id here: D-Bus cannot launch a bus either";
            }
            EXPECT_EQ(!args.empty(), c.runs) << c.name;
            if (c.runs) {
                // The option and its blank take 13 characters, so the id below starts at index 13
                // and ends before the next blank: "--autolaunch 0f3a --binary-syntax" gives
                // "0f3a".
                EXPECT_TRUE(args.starts_with("--autolaunch ")) << args;
                EXPECT_TRUE(args.ends_with(" --binary-syntax --close-stderr\n")) << args;
                // dbus-launch's selection: its prefix, the user's name and the machine's id.
                const std::string id = args.substr(13, args.find(' ', 13) - 13);
                EXPECT_TRUE(selection.starts_with("_DBUS_SESSION_BUS_SELECTION_")) << selection;
                EXPECT_TRUE(selection.ends_with("_" + id)) << selection;
            }
            if (!wouldLaunch) {
                EXPECT_EQ(selection, "") << c.name;
            }
            const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            EXPECT_EQ(now ? std::string(now) : std::string(), c.expected) << c.name;
        }
    }
    std::filesystem::remove_all(root);
}
