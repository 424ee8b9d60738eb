// The document row list on a generated 100 MiB Shift-JIS text of 1.5 million lines: loading
// with word wrap off and on (time and peak heap), each beside a plain memchr line split of the
// same bytes into strings, as a ratio; and one typed character in the middle of documents of
// growing size, whose time must not grow with the size (a typed line break moves every row
// after it, which does).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "common/RowListFakes.h"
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

// Lines of 0 to 136 bytes (70 on average with CR LF): ASCII words, kana and kanji, a tab
// now and then; a third of them longer than 80 columns, so wrapping at 80 cuts them.
std::string MakeText(std::size_t bytes, int lines) {
    std::mt19937 rng(1500000);
    std::uniform_int_distribution<int> length(0, 2 * static_cast<int>(bytes / lines) - 4),
        kind(0, 9), letter('a', 'z'), hira(0x9F, 0xF1), kanji(0x40, 0xFC);
    std::string s;
    s.reserve(bytes + 256);
    for (int l = 0; l < lines; ++l) {
        const std::size_t end = s.size() + static_cast<std::size_t>(length(rng));
        while (s.size() < end) {
            const int k = kind(rng);
            if (k < 5) {
                s += static_cast<char>(letter(rng));
            } else if (k < 7) {
                s += '\x82';
                s += static_cast<char>(hira(rng));
            } else if (k < 9) {
                const int t = kanji(rng);
                s += '\x88';
                s += static_cast<char>(t == 0x7F ? 0x80 : t);
            } else {
                s += rng() % 8 ? ' ' : '\t';
            }
        }
        s += "\r\n";
    }
    return s;
}

const std::string& Text() {
    static const std::string text = MakeText(kBytes, kLines);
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

struct TReference {
    double seconds = 0;
    double peakBytes = 0;
};
TReference gMemchr;

template <class F>
void Measure(benchmark::State& state, F load, TReference& out) {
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
    out.seconds = seconds / state.iterations();
    out.peakBytes = peak;
    state.counters["peak_MiB"] = peak / (1 << 20);
    state.counters["MiB_per_s"] = Text().size() / out.seconds / (1 << 20);
}

void BM_MemchrLineSplit(benchmark::State& state) {
    const std::string& text = Text();
    Measure(
        state, [&] { return std::make_unique<std::vector<std::string>>(MemchrSplit(text)); },
        gMemchr);
    state.counters["lines"] = static_cast<double>(MemchrSplit(text).size());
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
    TReference ours;
    int rows = 0;
    Measure(
        state,
        [&] {
            auto doc = std::make_unique<TDocument>(wrap);
            doc->lines.LoadFromBytes(text);
            rows = doc->view.List().Count();
            return doc;
        },
        ours);
    state.counters["rows"] = rows;
    if (gMemchr.seconds > 0) {
        state.counters["time_x_memchr"] = ours.seconds / gMemchr.seconds;
        state.counters["peak_x_memchr"] = ours.peakBytes / gMemchr.peakBytes;
    }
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

BENCHMARK(BM_MemchrLineSplit)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadIntoRowList)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_TypeInTheMiddle)
    ->ArgNames({"wrap", "lines"})
    ->ArgsProduct({{0, 1}, {kLines / 64, kLines / 8, kLines}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BreakInTheMiddle)
    ->ArgNames({"wrap", "lines"})
    ->ArgsProduct({{0, 1}, {kLines / 64, kLines / 8, kLines}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
