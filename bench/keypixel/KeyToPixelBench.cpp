// A key typed at the end of a large document until the screen shows it, as a user waits for a
// typed letter, timed from outside as the other window benchmarks are (see
// outside/ScreenUser.h): 1.5 M lines of program text (about 100 MB of Shift-JIS with CR LF)
// open in TevEditor2 as it ships, beside the same text in a bare QPlainTextEdit program (the
// start-up benchmark's reference) of the same size, each a process of its own on the same X
// server. Each side is brought forward and its caret put at the text's end by Ctrl+End, as a
// user does; then the sides take turns, a key each: from "a" going down through the X server
// until the screen's picture has been still for 600 ms (the still time and the caret's blink
// not counted), the picture settled in between. One untimed key each first;
// `RATIO keystroke_to_pixel_x_qt` from the medians. Where the machine has four cores or more,
// both programs are held to the same two of them, away from the watching benchmark and the X
// server: they take turns, and neither is slowed by the other's place on the machine.
//
// Usage: bench_key_to_pixel [keys (15)]

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "MedianTimes.h"
#include "ProgramSource.h"
#include "XDisplay.h"
#include "common/ProgramSandbox.h"
#include "outside/ProgramAtScreen.h"
#include "outside/ScreenUser.h"

namespace {

using namespace tev;

// The last two cores this process may run on, when it may run on four or more.
std::optional<cpu_set_t> SharedProgramCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 4)
        return std::nullopt;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = CPU_SETSIZE - 1, taken = 0; cpu >= 0 && taken < 2; --cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    return two;
}

// Holds each thread the program has to `cores`; threads it starts later follow theirs.
void HoldTo(pid_t pid, const cpu_set_t& cores) {
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        sched_setaffinity(static_cast<pid_t>(std::atoi(task.path().filename().c_str())),
                          sizeof cores, &cores);
}

constexpr int kLines = 1'500'000;

// The window of the program that has just come to the front, and its caret at the text's end.
unsigned long TakeWindow(bench::TScreenUser& user) {
    const unsigned long window = user.ActiveWindow();
    user.Key("ctrl+End");
    user.Settle();
    return window;
}

// One key to `window`, brought forward and settled first: seconds from the key going down to
// the last change of the picture.
double KeyToPixel(bench::TScreenUser& user, unsigned long window) {
    user.Activate(window);
    user.Settle([&] { return user.ActiveWindow() == window; });
    const std::int64_t t0 = user.Key("a");
    const std::optional<std::int64_t> end = user.WaitStill(t0, {}, 60'000'000'000);
    if (!end) throw std::runtime_error("a key was not shown");
    return static_cast<double>(*end - t0) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    try {
        const test::ProgramSandbox box;
        bench::TScreenUser user;
        if (!user.Ready())
            throw std::runtime_error("needs Xvfb, openbox and XTest: " + user.Describe());
        std::printf("screen: %s; load average before: %s\n", user.Describe().c_str(),
                    bench::LoadAverage().c_str());
        // The same bytes under two names, so that each window is told by its caption.
        const std::string text = bench::MakeSource(kLines);
        const std::string ours = box / "home/source.txt", theirs = box / "home/reference.txt";
        std::ofstream(ours, std::ios::binary) << text;
        std::ofstream(theirs, std::ios::binary) << text;

        bench::TProgramAtScreen editor(user, box, "TevEditor2", {ours}, "source.txt");
        const unsigned long editorWindow = TakeWindow(user);
        const auto [width, height] = user.SizeOf(editorWindow);
        if (width <= 0 || height <= 0) throw std::runtime_error("the editor's window has no size");
        bench::TProgramAtScreen reference(user, box, "bench_startup_reference",
                                          {std::to_string(width), std::to_string(height), theirs},
                                          "reference.txt");
        const unsigned long referenceWindow = TakeWindow(user);
        if (const std::optional<cpu_set_t> cores = SharedProgramCores()) {
            HoldTo(editor.Pid(), *cores);
            HoldTo(reference.Pid(), *cores);
            std::printf("both programs held to the same two cores\n");
        }

        std::vector<double> ourMs, theirMs;
        for (int i = 0; i <= keys; ++i) {
            const double o = KeyToPixel(user, editorWindow);
            const double q = KeyToPixel(user, referenceWindow);
            if (i == 0) continue;
            ourMs.push_back(o * 1e3);
            theirMs.push_back(q * 1e3);
        }
        const double om = bench::Median(ourMs), qm = bench::Median(theirMs);
        std::printf("a key at the end of %d lines, %d x %d windows, median of %d keys each:\n",
                    kLines, width, height, keys);
        std::printf("  TevEditor2             %8.2f ms\n  bare QPlainTextEdit    %8.2f ms\n", om,
                    qm);
        std::printf("RATIO keystroke_to_pixel_x_qt %.3f\n", om / qm);
        std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
