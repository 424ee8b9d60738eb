// Copy and paste of a whole large file between TevEditor2 as it ships and another program
// (xclip), as a user does it, each beside iconv making the same text in the same direction,
// run as a program of its own in the same run.
//
// The editor runs on an X server of the benchmark's (see outside/ScreenUser.h), started
// afresh for each run; the opening is not timed.
// - Copy of a 100 MiB Shift-JIS file with CR LF: from Ctrl+A going down on the keyboard, then
//   Ctrl+C, until xclip, started once the editor has taken the clipboard, has written the
//   whole text: `copy_all_100mib_x_iconv`, beside `iconv -f CP932 -t UTF-8 | tr -d '\r'` of the
//   file. The text xclip read must be iconv's, byte for byte.
// - Paste of the UTF-8 text of a 64 MiB Shift-JIS file, held by xclip: from Ctrl+V going down
//   in an empty window until the caption marks the document changed and the picture has been
//   still for 600 ms (the still time not counted): `paste_all_64mib_x_iconv`, beside
//   `iconv -f UTF-8 -t CP932` of that text.
// Meanwhile a timer every 5 ms on the editor's event loop (a watch loaded into it, see
// StallWatch.h) keeps the longest gap between its turns: the longest the window left input
// waiting during each copy and each paste, `copy_100mib_max_stall_ms` and
// `paste_64mib_max_stall_ms`, the longest of all runs.
//
// Usage: bench_clipboard [runs (5)] [paste MiB (64)] [copy MiB (100)]

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "clipboard/StallWatch.h"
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
// StallWatch.h): Start() begins a measure, WorstMs() gives its longest in ms.
class TStallWatch {
public:
    TStallWatch() {
        // In memory, not on a disk.
        std::string pattern = std::filesystem::is_directory("/dev/shm")
                                  ? "/dev/shm/tev-stalls-XXXXXX"
                                  : "/tmp/tev-stalls-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0 || ftruncate(fd, sizeof(bench::TStallTimes)) != 0)
            throw std::runtime_error("no file for the watch of the event loop");
        void* map =
            mmap(nullptr, sizeof(bench::TStallTimes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (map == MAP_FAILED) throw std::runtime_error("no map of the watch's file");
        file_ = pattern;
        times_ = new (map) bench::TStallTimes;
    }
    ~TStallWatch() {
        munmap(times_, sizeof(bench::TStallTimes));
        std::filesystem::remove(file_);
    }
    TStallWatch(const TStallWatch&) = delete;
    TStallWatch& operator=(const TStallWatch&) = delete;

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
        times_->restart = 1;
        const std::int64_t end = NowNs() + 5'000'000'000;
        while (times_->restart != 0 && NowNs() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (times_->restart != 0)
            throw std::runtime_error("the editor carries no watch of its event loop");
    }
    // A stall still going on counts up to now.
    double WorstMs() const {
        return static_cast<double>(std::max<std::int64_t>(times_->worst, NowNs() - times_->last)) /
               1e6;
    }

private:
    std::string file_;
    bench::TStallTimes* times_ = nullptr;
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
    TBench(std::size_t pasteMib, std::size_t copyMib) {
        if (!user_.Ready())
            throw std::runtime_error("needs Xvfb, openbox and XTest: " + user_.Describe());
        if (std::system("command -v xclip >/dev/null") != 0)
            throw std::runtime_error("needs xclip");
        std::ofstream(original_, std::ios::binary) << bench::MakeProse(copyMib << 20);
        IconvToUtf8();
        expected_ = ReadAll(iconvOut_);
        // The text to paste: what another program holds of a Shift-JIS file of its size.
        std::string pasted = bench::MakeProse(pasteMib << 20);
        std::ofstream(pasteSource_, std::ios::binary) << pasted;
        if (!user_.TimePeer(
                {"sh", "-c", "iconv -f CP932 -t UTF-8 '" + pasteSource_ + "' | tr -d '\\r'"},
                pasteUtf8_))
            throw std::runtime_error("iconv failed");
        // iconv's way back gives the Shift-JIS bytes again, with LF for CR LF.
        std::erase(pasted, '\r');
        pasteExpected_ = std::move(pasted);
        IconvToCp932();
        if (ReadAll(iconvBack_) != pasteExpected_)
            throw std::runtime_error("iconv does not give the pasted file's bytes back");
        pasteSize_ = std::filesystem::file_size(pasteUtf8_);
        std::ofstream(marker_, std::ios::binary) << "marker";
    }

    const bench::TScreenUser& User() const { return user_; }

    // The copy's reference: the Shift-JIS file as the desktop's text.
    double IconvToUtf8() {
        const std::optional<double> took = user_.TimePeer(
            {"sh", "-c", "iconv -f CP932 -t UTF-8 '" + original_ + "' | tr -d '\\r'"}, iconvOut_);
        if (!took) throw std::runtime_error("iconv failed");
        return *took;
    }

    // The paste's reference: the desktop's text made Shift-JIS.
    double IconvToCp932() {
        const std::optional<double> took =
            user_.TimePeer({"iconv", "-f", "UTF-8", "-t", "CP932", pasteUtf8_}, iconvBack_);
        if (!took) throw std::runtime_error("iconv failed");
        return *took;
    }

    // The longest stall of the window during the last copy and the last paste, in ms.
    double CopyStallMs() const { return copyStallMs_; }
    double PasteStallMs() const { return pasteStallMs_; }

    // Ctrl+A, Ctrl+C in the editor on the file until xclip has written the text.
    double Copy() {
        // The editors are ended by a signal: the next start would ask about the text the last
        // one kept, over the window the keys go to.
        box_.ForgetKeptText();
        stalls_.Arm();
        bench::TProgramAtScreen editor(user_, box_, "TevEditor2", {original_}, "original.txt");
        stalls_.Disarm();
        // Another program holds the clipboard until the editor takes it.
        const pid_t holder =
            Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i", marker_}, "/dev/null");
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
            const pid_t reader = Spawn({"xclip", "-selection", "clipboard", "-o"}, copied_);
            int status = 0;
            if (!EndsWithin(reader, 120'000'000'000, &status) || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0)
                throw std::runtime_error("xclip did not read the clipboard");
            t1 = NowNs();
            stall = stalls_.WorstMs();
            std::fprintf(stderr,
                         "copy: clipboard taken after %.3f s, read %.3f s later, stall %.0f ms\n",
                         static_cast<double>(taken - t0) / 1e9,
                         static_cast<double>(t1 - taken) / 1e9, stall);
        }
        copyStallMs_ = stall;
        if (ReadAll(copied_) != expected_)
            throw std::runtime_error("the copied text is not iconv's");
        return static_cast<double>(t1 - t0) / 1e9;
    }

    // Ctrl+V of the UTF-8 text, held by xclip, into an empty window until it is shown.
    double Paste() {
        const pid_t holder =
            Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i", pasteUtf8_}, "/dev/null");
        WaitForClipboardSize(pasteSize_);
        box_.ForgetKeptText();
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
        pasteStallMs_ = stall;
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
    const std::string pasteSource_ = box_ / "paste-source.txt";
    const std::string pasteUtf8_ = box_ / "paste-utf8.txt";
    const std::string iconvBack_ = box_ / "iconv-back.txt";
    std::string expected_, pasteExpected_;
    std::uintmax_t pasteSize_ = 0;
    TStallWatch stalls_;
    double copyStallMs_ = 0, pasteStallMs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::size_t pasteMib = argc > 2 ? std::max(1, std::atoi(argv[2])) : 64;
    const std::size_t copyMib = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;
    try {
        TBench bench(pasteMib, copyMib);
        std::printf("screen: %s; load average before: %s\n", bench.User().Describe().c_str(),
                    bench::LoadAverage().c_str());
        // Untimed first runs of each side (the editor's also check the text).
        bench.IconvToUtf8();
        bench.IconvToCp932();
        bench.Copy();
        bench.Paste();
        std::vector<double> toUtf8, toCp932, copy, paste, copyStalls, pasteStalls;
        for (int i = 0; i < runs; ++i) {
            toUtf8.push_back(bench.IconvToUtf8());
            copy.push_back(bench.Copy());
            copyStalls.push_back(bench.CopyStallMs());
            toCp932.push_back(bench.IconvToCp932());
            paste.push_back(bench.Paste());
            pasteStalls.push_back(bench.PasteStallMs());
        }
        const double c = bench::Median(copy), p = bench::Median(paste);
        const double rc = bench::Median(toUtf8), rp = bench::Median(toCp932);
        const double cs = *std::max_element(copyStalls.begin(), copyStalls.end());
        const double ps = *std::max_element(pasteStalls.begin(), pasteStalls.end());
        std::printf("median of %d runs each; stalls: the median and the longest of the runs\n",
                    runs);
        std::printf("%zu MiB Shift-JIS file with CR LF:\n", copyMib);
        std::printf("  TevEditor2, Ctrl+A Ctrl+C until xclip has read it   %8.3f s  %6.2fx iconv\n",
                    c, c / rc);
        std::printf("  iconv -f CP932 -t UTF-8 | tr -d '\\r'               %8.3f s\n", rc);
        std::printf("  the window's longest stall meanwhile               %6.0f ms  %6.0f ms\n",
                    bench::Median(copyStalls), cs);
        std::printf("its text of %zu MiB as UTF-8 held by xclip:\n", pasteMib);
        std::printf("  TevEditor2, Ctrl+V into an empty window until shown %8.3f s  %6.2fx iconv\n",
                    p, p / rp);
        std::printf("  iconv -f UTF-8 -t CP932                             %8.3f s\n", rp);
        std::printf("  the window's longest stall meanwhile               %6.0f ms  %6.0f ms\n",
                    bench::Median(pasteStalls), ps);
        std::printf("RATIO copy_all_%zumib_x_iconv %.3f\n", copyMib, c / rc);
        std::printf("RATIO paste_all_%zumib_x_iconv %.3f\n", pasteMib, p / rp);
        std::printf("RATIO copy_%zumib_max_stall_ms %.0f\n", copyMib, cs);
        std::printf("RATIO paste_%zumib_max_stall_ms %.0f\n", pasteMib, ps);
        std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
