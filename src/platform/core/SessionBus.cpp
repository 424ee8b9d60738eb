#include "platform/core/SessionBus.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Process.h"
#include "platform/core/WorkerThread.h"

namespace tev::platform {

namespace {

constexpr char kAddressName[] = "DBUS_SESSION_BUS_ADDRESS";
// The environment entry the launched bus's address goes into. It is in the environment from
// the start, under a name of the same length that nobody looks up, and becomes the address's
// entry by the change of its name in place: adding an entry later, while other threads read
// the environment, could move the list they read. glibc's getenv compares a name's first two
// bytes first, as one word; written last, they make the entry appear whole.
constexpr char kPendingName[] = "_TEV_SESSION_BUS_PENDING";
static_assert(sizeof kPendingName == sizeof kAddressName);
constexpr std::size_t kNameSize = sizeof kAddressName - 1;
alignas(8) char gAddressEntry[4096];

// D-Bus waits for dbus-launch without a limit; a start does not wait for ever.
constexpr std::chrono::seconds kLaunchTimeout{25};

bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string BusSocket() {
    const std::string runtime = HasEnv("XDG_RUNTIME_DIR")
                                    ? std::string(std::getenv("XDG_RUNTIME_DIR"))
                                    : "/run/user/" + std::to_string(getuid());
    return runtime + "/bus";
}

// Whether D-Bus would go on to dbus-launch: no address given, a display (without one D-Bus does
// not try), and no bus listening in the runtime folder.
bool WouldLaunch() {
    if (HasEnv(kAddressName) || !HasEnv("DISPLAY")) return false;
    struct stat st {};
    return !(stat(BusSocket().c_str(), &st) == 0 && S_ISSOCK(st.st_mode));
}

// D-Bus runs its own copy first and then the one found on PATH.
std::string InstalledLauncher() {
    if (access("/usr/bin/dbus-launch", X_OK) == 0) return "/usr/bin/dbus-launch";
    return FindExecutable("dbus-launch");
}

// The machine's id, by which dbus-launch finds the bus it started for this display before.
std::string MachineId() {
    for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::string id;
        std::getline(std::ifstream(file), id);
        if (id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos)
            return id;
    }
    return {};
}

// The address of the bus socket in the runtime folder, escaped as D-Bus reads addresses.
std::string SocketAddress() {
    std::string address = "unix:path=";
    for (const char c : BusSocket()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("-_/.\\*").find(c) != std::string_view::npos;
        if (plain) {
            address += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            address += escaped;
        }
    }
    return address;
}

// An address as D-Bus writes them: printable, without spaces.
bool IsPlainAddress(std::string_view address) {
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return !address.empty();
}

// The address in dbus-launch's binary answer (the address and its NUL, then numbers); empty
// when it is not one.
std::string AnsweredAddress(const std::string& answer) {
    const std::size_t end = answer.find('\0');
    if (end == std::string::npos) return {};
    const std::string address = answer.substr(0, end);
    return IsPlainAddress(address) ? address : std::string();
}

}  // namespace

void SkipSessionBusLaunchThatCannotWork() {
    if (!WouldLaunch() || !InstalledLauncher().empty()) return;
    setenv(kAddressName, SocketAddress().c_str(), 0);
}

struct TSessionBusLaunch::TRun {
    TCaptureResult result;  // the worker's, until it is joined
    TWorkerThread worker;
};

TSessionBusLaunch::TSessionBusLaunch(const std::string& launcher) {
    if (!WouldLaunch()) return;
    const std::string program = launcher.empty() ? InstalledLauncher() : launcher;
    if (program.empty()) {
        setenv(kAddressName, SocketAddress().c_str(), 0);
        return;
    }
    // Without an id D-Bus cannot launch either, and says why itself.
    std::string id = MachineId();
    if (id.empty()) return;
    std::memcpy(gAddressEntry, kPendingName, kNameSize);
    gAddressEntry[kNameSize] = '=';
    gAddressEntry[kNameSize + 1] = '\0';
    if (putenv(gAddressEntry) != 0) return;
    launcher_ = program;
    machineId_ = std::move(id);
}

std::string TSessionBusLaunch::LaunchedBusSelection() const {
    if (launcher_.empty()) return {};
    const passwd* user = getpwuid(getuid());
    if (!user || !user->pw_name) return {};
    return "_DBUS_SESSION_BUS_SELECTION_" + std::string(user->pw_name) + "_" + machineId_;
}

void TSessionBusLaunch::Start(const std::string& found) {
    if (launcher_.empty() || run_) return;
    if (IsPlainAddress(found)) {
        launcher_.clear();
        Publish(found);
        return;
    }
    run_ = std::make_unique<TRun>();
    run_->worker.Start(
        [run = run_.get(), program = launcher_, id = machineId_](std::stop_token stop) {
            TCaptureLimits limits;
            limits.Timeout = kLaunchTimeout;
            run->result = RunProcessCaptured(
                {program, "--autolaunch", id, "--binary-syntax", "--close-stderr"}, limits, stop);
        });
}

TSessionBusLaunch::~TSessionBusLaunch() = default;

void TSessionBusLaunch::Take() {
    launcher_.clear();
    if (!run_) return;
    run_->worker.Join();
    const std::string address =
        run_->result.Succeeded() ? AnsweredAddress(run_->result.Output) : std::string();
    run_.reset();
    Publish(address);
}

void TSessionBusLaunch::Publish(const std::string& address) {
    if (address.empty() || kNameSize + 1 + address.size() + 1 > sizeof gAddressEntry) return;
    std::memcpy(gAddressEntry + kNameSize + 1, address.c_str(), address.size() + 1);
    std::memcpy(gAddressEntry + 2, kAddressName + 2, kNameSize - 2);
    std::uint16_t start;
    std::memcpy(&start, kAddressName, 2);
    std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(gAddressEntry))
        .store(start, std::memory_order_release);
}

}  // namespace tev::platform
