// Stands in for the editor TevEditor2 in the launcher's tests: it takes the editor's
// instance lock, listens for hand-overs, answers each message with 1 and records its start
// and every message in "stub.log" beside it, one tab-separated line each:
//   start    <pid>  <arguments, each after a tab>
//   activation <the user's activation it was started with>   (only when it was given one)
//   second   <pid>                    (another held the lock: it ends at once)
//   listening <steady-clock nanoseconds>
//   message  <steady-clock nanoseconds>  <kind>  <block bytes>  <padding all zero: 1/0>  <text>
//            <the user's activation the block carries>
// "stub.delay" beside it, when it is there, holds two numbers of milliseconds: how long the
// stub takes before it takes the lock, and before it listens, as a slow editor would.
// It ends when "stub.quit" appears beside it, or after a minute without connections.

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/Activation.h"
#include "platform/core/HandOver.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"

using namespace tev::platform;
using namespace std::chrono_literals;

namespace {

long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PaddingIsZero(const std::string& block) {
    const std::size_t end = 2 * (DecodeHandOverBlock(block).size() + 1);
    return end <= block.size() && block.find_first_not_of('\0', end - 2) == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = ExecutableFolder();
    std::ofstream log(folder + "stub.log", std::ios::app);
    int beforeLockMs = 0, beforeListeningMs = 0;
    std::ifstream(folder + "stub.delay") >> beforeLockMs >> beforeListeningMs;
    std::this_thread::sleep_for(std::chrono::milliseconds(beforeLockMs));
    TInstanceLock lock("TevEditor");
    if (!lock.TryAcquire()) {
        log << "second\t" << getpid() << std::endl;
        return 0;
    }
    log << "start\t" << getpid();
    for (int i = 1; i < argc; ++i) log << '\t' << argv[i];
    log << std::endl;
    if (const std::string given = InheritedActivation(); !given.empty())
        log << "activation\t" << given << std::endl;

    std::this_thread::sleep_for(std::chrono::milliseconds(beforeListeningMs));

    THandOverServer server;
    if (TFileResult r = server.Listen(lock); !r) {
        log << "error\t" << r.message << std::endl;
        return 1;
    }
    log << "listening\t" << Now() << std::endl;
    auto lastSeen = std::chrono::steady_clock::now();
    while (access((folder + "stub.quit").c_str(), F_OK) != 0 &&
           std::chrono::steady_clock::now() - lastSeen < 60s) {
        THandOverConnection connection = server.Accept(50ms);
        if (!connection) continue;
        lastSeen = std::chrono::steady_clock::now();
        THandOverMessage m;
        if (!connection.Read(m, 5s)) continue;
        log << "message\t" << Now() << '\t' << m.kind << '\t' << m.block.size() << '\t'
            << PaddingIsZero(m.block) << '\t' << WideToNative(m.Text()) << '\t' << m.Activation()
            << std::endl;
        connection.Answer(1);
    }
    return 0;
}
