// The document row list on a generated 100 MiB Shift-JIS text of 1.5 million lines: loading
// with word wrap off and on (time and peak heap), each beside a plain memchr line split of the
// same bytes into strings and a memcpy of them (the floor), as ratios; one typed character
// in the middle of documents of growing size, whose time must not grow with the size; and a
// typed line break there, which must stay far below a millisecond at any size. Every load
// runs once untimed first, on both sides, so that each is measured in its steady state.
//
// With --verify_rows the program instead loads the text under 108 wrap settings (width 20 to
// 120, tab 2/4/8, line-breaking rules off, each alone and all on) and compares every row
// with the reference cutter of tests/common/WrapReference.h; it exits non-zero on the first
// difference.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "common/RowListFakes.h"
#include "common/RowListText.h"
#include "common/WrapReference.h"
#include "engine/document/EditorScreenStrings.h"
#include "engine/document/EditorStrings.h"

using namespace tev::engine;
using tev::engine::testing::TCommentFountain;
using tev::engine::testing::TFakeView;

// Heap accounting: bytes in use and the highest mark since the last reset.
namespace {
std::atomic<std::size_t> gLive{0}, gPeak{0};
void Count(void* p) {
    if (!p) return;
    const std::size_t live = gLive += malloc_usable_size(p);
    std::size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
}
void Uncount(void* p) {
    if (p) gLive -= malloc_usable_size(p);
}
void* Allocate(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Count(p);
    return p;
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<std::size_t>(a), n ? n : 1) != 0) throw std::bad_alloc();
    Count(p);
    return p;
}
void Release(void* p) {
    Uncount(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}

namespace {

constexpr std::size_t kBytes = 100u << 20;
constexpr int kLines = 1'500'000;

const std::string& Text() {
    static const std::string text = tev::engine::testing::MakeRowListText(kBytes, kLines);
    return text;
}

// The reference: every line copied into a string of a vector, found with memchr.
std::vector<std::string> MemchrSplit(const std::string& text) {
    std::vector<std::string> lines;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = nl ? nl : end;
        const char* e = stop > p && stop[-1] == '\r' ? stop - 1 : stop;
        lines.emplace_back(p, e);
        p = nl ? nl + 1 : end;
    }
    return lines;
}

// Time and peak heap of one kind of load, by benchmark name.
struct TLoadFigures {
    double seconds = 0;
    double peakBytes = 0;
};
std::map<std::string, TLoadFigures> gLoads;

// Runs `load` once untimed, then once per iteration: the average time and the highest heap
// above what was in use before, the result freed outside the timing. The free heap is handed
// back to the system first, so that each load reaches its steady state from its own warm-up
// and none runs in pages that an earlier benchmark faulted in (freed small strings of the
// memchr split otherwise serve the next load's text buffer without a page fault).
template <class F>
void Measure(benchmark::State& state, const std::string& key, F load) {
    malloc_trim(0);
    load().reset();
    double seconds = 0, peak = 0;
    for (auto _ : state) {
        gPeak = gLive.load();
        const std::size_t base = gLive.load();
        const auto t0 = std::chrono::steady_clock::now();
        auto result = load();
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        seconds += std::chrono::duration<double>(t1 - t0).count();
        peak = std::max(peak, static_cast<double>(gPeak.load() - base));
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    TLoadFigures& out = gLoads[key];
    out.seconds = seconds / static_cast<double>(state.iterations());
    out.peakBytes = peak;
    state.counters["peak_MiB"] = peak / (1 << 20);
    state.counters["MiB_per_s"] = Text().size() / out.seconds / (1 << 20);
}

// The floor: the bytes copied once into fresh memory.
void BM_MemcpyFloor(benchmark::State& state) {
    const std::string& text = Text();
    Measure(state, "memcpy", [&] { return std::make_unique<std::string>(text); });
}

void BM_MemchrLineSplit(benchmark::State& state) {
    const std::string& text = Text();
    std::size_t lines = 0;
    Measure(state, "memchr", [&] {
        auto split = std::make_unique<std::vector<std::string>>(MemchrSplit(text));
        lines = split->size();
        return split;
    });
    state.counters["lines"] = static_cast<double>(lines);
}

// A document with its view, the view colouring with a block-comment fountain.
struct TDocument {
    TCommentFountain fountain;
    TFakeView view;
    TEditorStrings lines{&view};
    explicit TDocument(bool wrap) {
        view.fountain = &fountain;
        view.rowHeight = 16;
        view.screenHeight = 1080;
        view.List().SetWordWrap(wrap);
    }
};

void BM_LoadIntoRowList(benchmark::State& state) {
    const bool wrap = state.range(0) != 0;
    const std::string& text = Text();
    int rows = 0;
    Measure(state, "wrap" + std::to_string(wrap), [&] {
        auto doc = std::make_unique<TDocument>(wrap);
        doc->lines.LoadFromBytes(text);
        rows = doc->view.List().Count();
        return doc;
    });
    state.counters["rows"] = rows;
}

// A document of the first `lines` lines, painted around a short line in its middle.
struct TMiddle {
    TDocument doc;
    int row = 0;
    std::string text;
    TMiddle(bool wrap, int lines) : doc(wrap) {
        const std::string& all = Text();
        std::size_t cut = 0;
        for (int l = 0; l < lines; ++l) cut = all.find('\n', cut) + 1;
        doc.lines.LoadFromBytes(std::string_view(all).substr(0, cut));
        TEditorScreenStrings& list = doc.view.List();
        row = list.Count() / 2;
        while (list.LineStartRow(row) != row || list.GetRowAttribute(row) != raCrlf ||
               list.Get(row).size() < 10 || list.Get(row).size() > 60)
            ++row;
        text = list.Get(row);
        list.UpdateRowStates(row, false);  // painted before it is edited
    }
};

// One character typed into a line in the middle and taken out again, the way the editor
// writes it: the row with its line break replaced, the next line taken in, the colouring
// state carried on until it converges.
void BM_TypeInTheMiddle(benchmark::State& state) {
    TMiddle m(state.range(0) != 0, static_cast<int>(state.range(1)));
    TEditorScreenStrings& list = m.doc.view.List();
    const std::string plain = m.text + "\r\n";
    const std::string typed = m.text.substr(0, 5) + "x" + m.text.substr(5) + "\r\n";
    bool in = false;
    for (auto _ : state) {
        list.ReplaceRows(m.row, 1, in ? plain : typed);
        in = !in;
        m.doc.view.invalidated.clear();
    }
    state.counters["rows"] = list.Count();
}

// A line break typed in the middle and taken out again: every row after it moves by one.
void BM_BreakInTheMiddle(benchmark::State& state) {
    TMiddle m(state.range(0) != 0, static_cast<int>(state.range(1)));
    TEditorScreenStrings& list = m.doc.view.List();
    const std::string joined = m.text + "\r\n";
    const std::string split = m.text.substr(0, 5) + "\r\n" + m.text.substr(5) + "\r\n";
    bool in = false;
    for (auto _ : state) {
        if (in)
            list.ReplaceRows(m.row, 2, joined);
        else
            list.ReplaceRows(m.row, 1, split);
        in = !in;
        m.doc.view.invalidated.clear();
    }
    state.counters["rows"] = list.Count();
}

BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemchrLineSplit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadIntoRowList)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TypeInTheMiddle)
    ->ArgNames({"wrap", "lines"})
    ->ArgsProduct({{0, 1}, {kLines / 64, kLines / 8, kLines}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BreakInTheMiddle)
    ->ArgNames({"wrap", "lines"})
    ->ArgsProduct({{0, 1}, {kLines / 64, kLines / 8, kLines}})
    ->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration (µs) of each benchmark for the goal lines.
class TGoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            micros[r.benchmark_name()] =
                r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e3 : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> micros;
};

// Loads the whole text under 108 wrap settings and compares each row with the reference.
int VerifyRows() {
    const std::string& text = Text();
    const int widths[] = {20, 40, 60, 80, 100, 120};
    const int tabs[] = {2, 4, 8};
    enum { kOff, kFollowRetMark, kFollowPunctuation, kLeading, kWordBreak, kAll, kRuleSets };
    int failures = 0, configurations = 0;
    for (int width : widths) {
        for (int tab : tabs) {
            for (int rules = kOff; rules < kRuleSets; ++rules) {
                ++configurations;
                TDocument doc(false);
                doc.view.tabWidth = tab;
                TEditorWrapOption& option = doc.view.List().WrapOption();
                option.SetWrapByte(width);
                option.SetFollowRetMark(rules == kFollowRetMark || rules == kAll);
                option.SetFollowPunctuation(rules == kFollowPunctuation || rules == kAll);
                option.SetLeading(rules == kLeading || rules == kAll);
                option.SetWordBreak(rules == kWordBreak || rules == kAll);
                doc.view.List().SetWordWrap(true);
                doc.lines.LoadFromBytes(text);
                const TEditorScreenStrings& list = doc.view.List();
                int row = 0;
                bool same = true;
                tev::engine::reference::LoadRows(
                    text, option, tab, DefaultDelimiters(),
                    [&](std::string_view want, TRowAttribute attribute) {
                        if (same && (row >= list.Count() || list.Get(row) != want ||
                                     list.GetRowAttribute(row) != attribute)) {
                            std::printf("wrap %d tab %d rules %d: row %d differs\n", width, tab,
                                        rules, row);
                            same = false;
                        }
                        ++row;
                    });
                if (same && row != list.Count()) {
                    std::printf("wrap %d tab %d rules %d: %d rows, the reference %d\n", width, tab,
                                rules, list.Count(), row);
                    same = false;
                }
                failures += same ? 0 : 1;
                std::printf("wrap %3d tab %d rules %d: %d rows %s\n", width, tab, rules, row,
                            same ? "same" : "DIFFERENT");
                std::fflush(stdout);
            }
        }
    }
    std::printf("%d of %d configurations differ\n", failures, configurations);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--verify_rows") == 0) return VerifyRows();
    benchmark::Initialize(&argc, argv);
    // Every block from the heap and none handed back between rounds, so that the steady state
    // is the same for large and small blocks on both sides: a block above the mapping
    // threshold (the split's vector, a load's text buffer) would otherwise come as fresh
    // pages in one round and as reused ones in another, by the order the benchmarks ran in.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    Text();  // generated outside the timed loops
    TGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto load = [](const char* name) {
        auto it = gLoads.find(name);
        return it == gLoads.end() ? TLoadFigures{} : it->second;
    };
    const TLoadFigures memcpyFloor = load("memcpy");
    const TLoadFigures memchr = load("memchr");
    std::printf("\nloads beside the memchr split (%.1f ms, %.1f MiB) and memcpy (%.1f ms):\n",
                memchr.seconds * 1e3, memchr.peakBytes / (1 << 20), memcpyFloor.seconds * 1e3);
    std::string goals;
    for (int wrap : {0, 1}) {
        const TLoadFigures ours = load(("wrap" + std::to_string(wrap)).c_str());
        if (ours.seconds <= 0 || memchr.seconds <= 0) continue;
        const double time = ours.seconds / memchr.seconds, peak = ours.peakBytes / memchr.peakBytes;
        std::printf("  wrap %d: %.1f ms, %.1f MiB: time %.3fx, peak %.3fx, time %.3fx memcpy\n",
                    wrap, ours.seconds * 1e3, ours.peakBytes / (1 << 20), time, peak,
                    ours.seconds / memcpyFloor.seconds);
        if (wrap == 1) {
            goals += "RATIO load_time_wrap80 " + std::to_string(time) + "\n";
            goals += "RATIO load_peak_wrap80 " + std::to_string(peak) + "\n";
        }
    }
    // The slower of the two documents of 1.5 million lines (2.1 million rows with wrap).
    double breakMicros = 0;
    for (const auto& [name, micros] : reporter.micros)
        if (name.rfind("BM_BreakInTheMiddle/", 0) == 0 &&
            name.find("/lines:" + std::to_string(kLines)) != std::string::npos)
            breakMicros = std::max(breakMicros, micros);
    if (breakMicros > 0) goals += "RATIO break_1500k_us " + std::to_string(breakMicros) + "\n";
    std::printf("\n%s", goals.c_str());
    benchmark::Shutdown();
    return 0;
}
