// Copy and paste of a whole large file between TevEditor2 as it ships and another program
// (xclip), as a user does it, beside `iconv -f CP932 -t UTF-8 | tr -d '\r'` of the same
// bytes run as a program of its own in the same run.
//
// The editor runs on an X server of the benchmark's (see outside/ScreenUser.h), started
// afresh for each run; the opening is not timed.
// - Copy: from Ctrl+A going down on the keyboard, then Ctrl+C, until xclip, started once the
//   editor has taken the clipboard, has written the whole text: `copy_all_64mib_x_iconv`.
//   The text xclip read must be iconv's, byte for byte.
// - Paste: with xclip holding iconv's text, from Ctrl+V going down in an empty window until
//   the caption marks the document changed and the picture has been still for 600 ms (the
//   still time not counted): `paste_all_64mib_x_iconv`.
// Meanwhile a timer every 5 ms on the editor's event loop (a watch loaded into it) keeps
// the longest gap between its turns: the longest the window left input waiting,
// `copy_paste_max_stall_ms`.
//
// Usage: bench_clipboard [runs (5)] [MiB (64)]

#include <fcntl.h>
#include <unistd.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "JapaneseProse.h"
#include "MedianTimes.h"
#include "XDisplay.h"
#include "common/ProgramSandbox.h"
#include "common/TempFolder.h"
#include "outside/ProgramAtScreen.h"
#include "outside/ScreenUser.h"

namespace {

using namespace tev;
using bench::NowNs;

std::string ReadAll(const std::string& path) {
    return test::TempFolder::Read(path);
}

// The editor's longest event-loop stall as the watch loaded into it keeps it (see
// StallWatchPreload.cpp): Start() begins a measure, Worst() gives its longest in ms.
class TStallWatch {
public:
    explicit TStallWatch(std::string file) : file_(std::move(file)) {}
    // The editor started meanwhile carries the watch.
    void Arm() {
        setenv("LD_PRELOAD", TEV_STALL_WATCH, 1);
        setenv("TEV_BENCH_STALLS", file_.c_str(), 1);
    }
    void Disarm() {
        unsetenv("LD_PRELOAD");
        unsetenv("TEV_BENCH_STALLS");
    }
    // A new measure from the watch's next turn on.
    void Start() {
        std::filesystem::remove(file_);
        const std::int64_t end = NowNs() + 5'000'000'000;
        while (!std::filesystem::exists(file_) && NowNs() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!std::filesystem::exists(file_))
            throw std::runtime_error("the editor carries no watch of its event loop");
    }
    // A stall still going on counts up to now.
    double WorstMs() const {
        long long worst = 0, last = 0;
        if (std::sscanf(ReadAll(file_).c_str(), "%lld %lld", &worst, &last) != 2)
            throw std::runtime_error("the watch of the event loop wrote nothing");
        return static_cast<double>(std::max<std::int64_t>(worst, NowNs() - last)) / 1e6;
    }

private:
    std::string file_;
};

// A program of the benchmark's own, its standard output into a file.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& output) {
    // Made before the fork: the watch's thread may hold the heap's lock meanwhile.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Whether the child ends within the time.
bool EndsWithin(pid_t pid, std::int64_t ns, int* status = nullptr) {
    const std::int64_t end = NowNs() + ns;
    int s = 0;
    while (NowNs() < end) {
        const pid_t r = waitpid(pid, &s, WNOHANG);
        if (r == pid) {
            if (status) *status = s;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

class TBench {
public:
    explicit TBench(std::size_t mib) {
        if (!user_.Ready())
            throw std::runtime_error("needs Xvfb, openbox and XTest: " + user_.Describe());
        if (std::system("command -v xclip >/dev/null") != 0) throw std::runtime_error("needs xclip");
        std::ofstream(original_, std::ios::binary) << bench::MakeProse(mib << 20);
        Iconv();
        expected_ = ReadAll(iconvOut_);
        std::ofstream(marker_, std::ios::binary) << "marker";
    }

    const bench::TScreenUser& User() const { return user_; }
    double WorstStallMs() const { return worstStallMs_; }

    double Iconv() {
        const std::optional<double> took = user_.TimePeer(
            {"sh", "-c", "iconv -f CP932 -t UTF-8 '" + original_ + "' | tr -d '\\r'"},
            iconvOut_);
        if (!took) throw std::runtime_error("iconv failed");
        return *took;
    }

    // Ctrl+A, Ctrl+C in the editor on the file until xclip has written the text.
    double Copy() {
        stalls_.Arm();
        bench::TProgramAtScreen editor(user_, box_, "TevEditor2", {original_}, "original.txt");
        stalls_.Disarm();
        // Another program holds the clipboard until the editor takes it.
        const pid_t holder = Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i", marker_},
                                   "/dev/null");
        WaitForClipboard("marker");
        std::int64_t t0 = 0, t1 = 0;
        double stall = 0;
        {
            const bench::TProfile profile(editor.Pid());
            stalls_.Start();
            t0 = user_.Key("ctrl+a");
            user_.Key("ctrl+c");
            if (!EndsWithin(holder, 120'000'000'000)) {
                End(holder);
                throw std::runtime_error("the editor did not take the clipboard");
            }
            const std::int64_t taken = NowNs();
            const pid_t reader =
                Spawn({"xclip", "-selection", "clipboard", "-o"}, copied_);
            int status = 0;
            if (!EndsWithin(reader, 120'000'000'000, &status) || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0)
                throw std::runtime_error("xclip did not read the clipboard");
            t1 = NowNs();
            stall = stalls_.WorstMs();
            std::fprintf(stderr, "copy: clipboard taken after %.3f s, read %.3f s later, stall %.0f ms\n",
                         static_cast<double>(taken - t0) / 1e9, static_cast<double>(t1 - taken) / 1e9, stall);
        }
        worstStallMs_ = std::max(worstStallMs_, stall);
        if (ReadAll(copied_) != expected_)
            throw std::runtime_error("the copied text is not iconv's");
        return static_cast<double>(t1 - t0) / 1e9;
    }

    // Ctrl+V of iconv's text, held by xclip, into an empty window until it is shown.
    double Paste() {
        const pid_t holder =
            Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i", iconvOut_}, "/dev/null");
        WaitForClipboardSize(expected_.size());
        stalls_.Arm();
        bench::TProgramAtScreen editor(user_, box_, "TevEditor2", {}, "無題");
        stalls_.Disarm();
        const unsigned long window = user_.ActiveWindow();
        const std::string before = user_.NameOf(window);
        std::int64_t t0 = 0;
        std::optional<std::int64_t> end;
        double stall = 0;
        {
            const bench::TProfile profile(editor.Pid());
            stalls_.Start();
            t0 = user_.Key("ctrl+v");
            // The caption marks the document changed once the text is in.
            std::int64_t changed = 0;
            end = user_.WaitStill(t0, [&] {
                if (changed == 0 && user_.NameOf(window) != before) changed = NowNs();
                return changed != 0;
            });
            if (end) end = std::max(*end, changed);
            stall = stalls_.WorstMs();
            std::fprintf(stderr, "paste: shown after %.3f s, stall %.0f ms, caption %s -> %s\n",
                         end ? static_cast<double>(*end - t0) / 1e9 : -1.0, stall, before.c_str(),
                         user_.NameOf(window).c_str());
        }
        End(holder);
        worstStallMs_ = std::max(worstStallMs_, stall);
        if (!end) throw std::runtime_error("the pasted text was not shown");
        return static_cast<double>(*end - t0) / 1e9;
    }

private:
    void WaitForClipboard(const std::string& text) {
        const std::int64_t end = NowNs() + 30'000'000'000;
        while (NowNs() < end) {
            const pid_t r = Spawn({"xclip", "-selection", "clipboard", "-o"}, probe_);
            EndsWithin(r, 10'000'000'000);
            if (ReadAll(probe_) == text) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        throw std::runtime_error("xclip did not take the clipboard");
    }
    void WaitForClipboardSize(std::size_t size) {
        const std::int64_t end = NowNs() + 60'000'000'000;
        while (NowNs() < end) {
            const pid_t r = Spawn({"xclip", "-selection", "clipboard", "-o"}, probe_);
            EndsWithin(r, 60'000'000'000);
            if (std::filesystem::file_size(probe_) == size) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        throw std::runtime_error("xclip did not take the clipboard");
    }

    test::ProgramSandbox box_;
    bench::TScreenUser user_;
    const std::string original_ = box_ / "original.txt";
    const std::string iconvOut_ = box_ / "iconv.txt";
    const std::string copied_ = box_ / "copied.txt";
    const std::string marker_ = box_ / "marker.txt";
    const std::string probe_ = box_ / "probe.txt";
    std::string expected_;
    TStallWatch stalls_{box_ / "stalls.txt"};
    double worstStallMs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::size_t mib = argc > 2 ? std::max(1, std::atoi(argv[2])) : 64;
    try {
        TBench bench(mib);
        std::printf("screen: %s; load average before: %s\n", bench.User().Describe().c_str(),
                    bench::LoadAverage().c_str());
        // Untimed first runs of each side (the editor's also check the text).
        bench.Iconv();
        bench.Copy();
        bench.Paste();
        std::vector<double> iconv, copy, paste;
        for (int i = 0; i < runs; ++i) {
            iconv.push_back(bench.Iconv());
            copy.push_back(bench.Copy());
            paste.push_back(bench.Paste());
        }
        const double c = bench::Median(copy), p = bench::Median(paste), r = bench::Median(iconv);
        std::printf("%zu MiB Shift-JIS file with CR LF, median of %d runs each\n", mib, runs);
        std::printf("  TevEditor2, Ctrl+A Ctrl+C until xclip has read it   %8.3f s  %6.2fx iconv\n",
                    c, c / r);
        std::printf("  TevEditor2, Ctrl+V into an empty window until shown %8.3f s  %6.2fx iconv\n",
                    p, p / r);
        std::printf("  iconv -f CP932 -t UTF-8 | tr -d '\\r'               %8.3f s\n", r);
        std::printf("  longest event-loop stall meanwhile                  %8.0f ms\n",
                    bench.WorstStallMs());
        std::printf("RATIO copy_all_%zumib_x_iconv %.3f\n", mib, c / r);
        std::printf("RATIO paste_all_%zumib_x_iconv %.3f\n", mib, p / r);
        std::printf("RATIO copy_paste_max_stall_ms %.0f\n", bench.WorstStallMs());
        std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
