// The start-up: the time from starting a program with a 1 MiB Shift-JIS file to the first
// paint of its text area holding the file's text, for the editor as it ships (TevEditor2)
// and, in the same run and alternating with it, for a bare Qt Widgets program that converts
// the file once and shows it in a QPlainTextEdit. Both are watched alike by a library loaded
// into them (PaintWatchPreload.cpp), which sees the paints and ends the program as a user
// does, by closing its windows. Then a 100 MiB file, which the editor reads in the
// background: the time to its window's first paint, and the longest the editor's event loop
// was kept from a 10 ms timer until the text was shown, beside a plain read of the file;
// for that the editor runs in bench_startup_editor, which lets a file of that size in without
// asking.
//
// Usage: bench_startup [runs (21)] [large-file runs (5)] [large file MiB (100)]
// Both programs run in one fresh home (HOME, XDG folders, settings database), on an X
// server of the benchmark's own (Xvfb) managed by openbox when both are installed, else on
// the offscreen platform.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../JapaneseProse.h"
#include "../XDisplay.h"
#include "StartUpReport.h"
#include "common/ProgramSandbox.h"

namespace {

using tev::bench::MonotonicNs;
using tev::bench::TReport;

// A start that has not painted by then is stuck (a question, a crash without an end).
constexpr int kStartTimeoutMs = 120000;

std::string BinFolder() {
    return std::string(TEV_BIN_DIR) + "/";
}

struct TStarted {
    tev::test::RunningProgram program;
    int report = -1;  // the read end of the program's descriptor 3
};

// Where the programs' standard error goes, to be shown when a start fails.
std::string gErrors = "/dev/null";

std::string Errors() {
    std::ifstream in(gErrors, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Starts argv with descriptor 3 on a pipe, its output discarded.
TStarted Start(const std::vector<std::string>& argv, const std::string& folder) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    TStarted s{tev::test::RunningProgram(argv, folder, gErrors, fds[1]), fds[0]};
    close(fds[1]);
    return s;
}

// Everything the program reported until it closed its descriptor 3; nothing when it failed
// or took too long.
std::optional<TReport> Collect(TStarted s) {
    const std::optional<std::string> text =
        tev::bench::ReadUntilClosed(s.report, std::chrono::milliseconds(kStartTimeoutMs));
    if (!text) s.program.Kill(SIGKILL);
    const int rc = s.program.Wait();
    if (!text || rc != 0) return std::nullopt;
    return tev::bench::ParseReport(*text);
}

// A reported moment, in ns of the monotonic clock.
bool IsMoment(const std::string& name) {
    return name.size() > 3 && name.compare(name.size() - 3, 3, "_ns") == 0 &&
           name != "max_stall_ns";
}

// One start of argv: what it reported, its times made relative to the start in ms.
std::optional<TReport> Run(const std::vector<std::string>& argv, const std::string& folder) {
    const std::int64_t t0 = MonotonicNs();
    std::optional<TReport> r = Collect(Start(argv, folder));
    if (!r) return r;
    for (auto& [name, value] : *r)
        if (IsMoment(name)) value -= t0;
    return r;
}

double Ms(long long ns) {
    return static_cast<double>(ns) / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The prose cut at its last line end within `bytes`.
std::string WriteProse(const std::string& path, std::size_t bytes) {
    std::string text = tev::bench::MakeProse(bytes);
    text.resize(text.rfind("\r\n", bytes - 2) + 2);
    std::ofstream(path, std::ios::binary) << text;
    return text;
}

long long LineCount(const std::string& text) {
    return static_cast<long long>(std::count(text.begin(), text.end(), '\n'));
}

// A text area holding the whole file: its lines, or those and the empty one after the last
// line end.
bool HoldsFile(const TReport& r, long long lines) {
    const auto it = r.find("lines");
    return it != r.end() && (it->second == lines || it->second == lines + 1);
}

// A text area painted in a window titled with the file's name, not loading it any more.
bool PaintedTitled(const TReport& r) {
    return r.count("first_paint_ns") && r.count("window_width");
}

// The watch goes into the programs started from now on.
void WatchPaints(const std::string& fileName) {
    setenv("LD_PRELOAD", (BinFolder() + "libbench_paint_watch.so").c_str(), 1);
    setenv("TEV_BENCH_TITLE", fileName.c_str(), 1);
}

void StopWatchingPaints() {
    unsetenv("LD_PRELOAD");
    unsetenv("TEV_BENCH_TITLE");
}

// The plain read of a file into fresh memory, in ms.
double ReadMs(const std::string& path) {
    const std::int64_t t0 = MonotonicNs();
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Ms(MonotonicNs() - t0);
}

// The median of each moment the runs reported, in the order they came, in ms from the start.
void PrintStages(const char* side, const std::vector<TReport>& reports) {
    std::map<std::string, std::vector<double>> stages;
    for (const TReport& r : reports)
        for (const auto& [name, value] : r)
            if (IsMoment(name)) stages[name].push_back(Ms(value));
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, values] : stages)
        order.emplace_back(Median(values), name.substr(0, name.size() - 3));
    std::sort(order.begin(), order.end());
    std::printf("  %s, median moments (ms):", side);
    for (const auto& [ms, name] : order) std::printf(" %s %.1f", name.c_str(), ms);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const int largeRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int largeMiB = argc > 3 ? std::max(2, std::atoi(argv[3])) : 100;
    tev::test::ProgramSandbox box;
    const tev::bench::TXDisplay display;
    const std::string docs = box / "home";
    const std::string small = docs + "/small.txt", large = docs + "/large.txt";
    const long long smallLines = LineCount(WriteProse(small, std::size_t{1} << 20));
    const long long largeLines =
        LineCount(WriteProse(large, static_cast<std::size_t>(largeMiB) << 20));

    const std::string editor = BinFolder() + "TevEditor2";
    const std::string largeEditor = BinFolder() + "bench_startup_editor";
    const std::string reference = BinFolder() + "bench_startup_reference";
    std::printf("platform: %s; load average before: %s\n", display.Name().c_str(),
                tev::bench::LoadAverage().c_str());

    // The editor's window size at its first start with these settings; the reference shows
    // the text in a window of the same size.
    gErrors = box / "errors.txt";
    WatchPaints("small.txt");
    std::optional<TReport> first = Run({editor, small}, docs);
    if (!first || !PaintedTitled(*first)) {
        std::fprintf(stderr, "the editor did not show the 1 MiB file%s\n%s",
                     first ? "" : " (it failed or took too long)", Errors().c_str());
        return 1;
    }
    const std::string width = std::to_string((*first)["window_width"]);
    const std::string height = std::to_string((*first)["window_height"]);
    const std::vector<std::string> ours = {editor, small};
    const std::vector<std::string> ref = {reference, width, height, small};

    // Untimed warm-up of both, then alternating runs so that both see the same machine.
    for (int i = 0; i < 3; ++i) {
        Run(ref, docs);
        Run(ours, docs);
    }
    std::vector<double> oursMs, refMs;
    std::vector<TReport> oursReports, refReports;
    for (int i = 0; i < runs; ++i) {
        const std::optional<TReport> r = Run(ref, docs), o = Run(ours, docs);
        if (!r || !o || !PaintedTitled(*r) || !PaintedTitled(*o)) {
            std::fprintf(stderr, "run %d failed: a program ended early or showed other text\n", i);
            return 1;
        }
        refMs.push_back(Ms(r->at("first_paint_ns")));
        oursMs.push_back(Ms(o->at("first_paint_ns")));
        refReports.push_back(*r);
        oursReports.push_back(*o);
    }
    const double oursMedian = Median(oursMs), refMedian = Median(refMs);
    std::printf("1 MiB Shift-JIS file (%lld lines), window %sx%s, %d runs each\n", smallLines,
                width.c_str(), height.c_str(), runs);
    std::printf("  editor, start to first paint with the text    median %8.1f ms  min %8.1f ms\n",
                oursMedian, *std::min_element(oursMs.begin(), oursMs.end()));
    std::printf("  QPlainTextEdit, start to first paint with it  median %8.1f ms  min %8.1f ms\n",
                refMedian, *std::min_element(refMs.begin(), refMs.end()));
    PrintStages("editor", oursReports);
    PrintStages("QPlainTextEdit", refReports);
    std::printf("RATIO startup_1mib %.3f\n", oursMedian / refMedian);

    // The large file: the editor only; the read of the file is the floor of its load.
    StopWatchingPaints();
    const std::vector<std::string> oursLarge = {largeEditor, "responsive", large};
    Run(oursLarge, docs);
    std::vector<double> paintMs, stallMs, loadedMs, readMs;
    std::vector<TReport> largeReports;
    for (int i = 0; i < largeRuns; ++i) {
        readMs.push_back(ReadMs(large));
        const std::optional<TReport> o = Run(oursLarge, docs);
        if (!o || !HoldsFile(*o, largeLines) || !o->count("first_paint_ns")) {
            std::fprintf(stderr,
                         "large run %d failed: the editor ended early or showed other text\n", i);
            return 1;
        }
        paintMs.push_back(Ms(o->at("first_paint_ns")));
        loadedMs.push_back(Ms(o->at("loaded_paint_ns")));
        stallMs.push_back(Ms(o->at("max_stall_ns")));
        largeReports.push_back(*o);
    }
    std::printf("%d MiB Shift-JIS file (%lld lines), %d runs\n", largeMiB, largeLines, largeRuns);
    std::printf("  editor, start to first paint (loading)        median %8.1f ms\n",
                Median(paintMs));
    std::printf("  editor, start to first paint with the text    median %8.1f ms\n",
                Median(loadedMs));
    std::printf("  editor, longest event-loop stall meanwhile    median %8.1f ms  max %8.1f ms\n",
                Median(stallMs), *std::max_element(stallMs.begin(), stallMs.end()));
    std::printf("  plain read of the file (floor of the load)    median %8.1f ms\n",
                Median(readMs));
    PrintStages("editor", largeReports);
    std::printf("RATIO startup_%dmib_first_paint_ms %.1f\n", largeMiB, Median(paintMs));
    std::printf("RATIO startup_%dmib_max_stall_ms %.1f\n", largeMiB, Median(stallMs));
    std::printf("load average after: %s\n", tev::bench::LoadAverage().c_str());
    return 0;
}
