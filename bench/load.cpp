// Opening a 100 MiB file in the windows' editor control, in Shift-JIS, UTF-8 and EUC-JP, on
// the careful detection path: the time until the control is editable again (the read,
// detection and conversion on the worker, the lines filled on the main thread) and the peak
// of the heap meanwhile, beside a plain read of the same file and beside the read followed
// by glibc iconv converting its bytes to code page 932 (for Shift-JIS, which the editor takes
// as it is, the plain read is the reference), in the same run; the worker's part
// (read, detect, convert, check) is also timed alone. Every side reads the file into fresh
// memory and frees what it made after the clock stops, after an untimed warm-up. Prints
// `RATIO load_sjis_x_read`: the Shift-JIS file opened in the control beside its plain read.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "JapaneseProse.h"
#include "colouring/EditorFountain.h"
#include "editorctl/document/KestoEditorSP.h"
#include "editorctl/document/ReadThread.h"
#include "foundation/CharCode.h"
#include "platform/core/FileAccess.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"

using namespace tev;

// ---- the heap, counted: live bytes and their peak, over every thread.

namespace {
std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void* Counted(void* p) {
    if (!p) throw std::bad_alloc();
    const std::int64_t live = gLive += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void Uncounted(void* p) {
    if (!p) return;
    gLive -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    return Counted(std::malloc(n));
}
void* operator new[](std::size_t n) {
    return Counted(std::malloc(n));
}
void operator delete(void* p) noexcept {
    Uncounted(p);
}
void operator delete[](void* p) noexcept {
    Uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Uncounted(p);
}

namespace {

constexpr std::size_t kFileBytes = std::size_t{100} << 20;

std::string Iconv(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(in.size() * 2 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) throw std::runtime_error(std::string("iconv to ") + to + " failed");
    out.resize(static_cast<std::size_t>(op - out.data()));
    return out;
}

struct TEncodingCase {
    const char* name;   // in the benchmark names
    const char* iconv;  // glibc's name; none for the editor's own encoding, which is read as
                        // it is: its reference is the plain read
    foundation::TCharCode code;
};
const TEncodingCase kCases[] = {
    {"SJIS", nullptr, foundation::ccSJIS},
    {"UTF8", "UTF-8", foundation::ccUTF8N},
    {"EUC", "EUC-JP", foundation::ccEUC},
};

std::string gFolder;
std::string PathOf(const TEncodingCase& c) {
    return gFolder + "/" + c.name + ".txt";
}

// Each encoding's file: the prose converted, cut at the last line end within 100 MiB.
void WriteFiles() {
    std::random_device seed;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tev-bench-load-" + std::to_string(seed()) + std::to_string(seed()));
    if (!std::filesystem::create_directory(folder))
        throw std::runtime_error("cannot create " + folder.string());
    gFolder = folder.string();
    const std::string prose = bench::MakeProse(kFileBytes);
    for (const TEncodingCase& c : kCases) {
        std::string bytes = c.iconv ? Iconv(c.iconv, "CP932", prose) : prose;
        bytes.resize(bytes.rfind("\r\n", kFileBytes - 2) + 2);
        std::ofstream(PathOf(c), std::ios::binary) << bytes;
    }
}

void RemoveFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

std::int64_t FileSizeOf(const TEncodingCase& c) {
    platform::TFileStatus st;
    return platform::GetFileStatus(PathOf(c), st) ? st.size : 0;
}

// Median time (ms), the largest peak (bytes above what lived before) and the most kept once
// the run ended (heap bytes live, and the process's resident bytes, above their levels
// before, with what the run made still held) of each benchmark.
struct TFigures {
    std::vector<double> ms;
    std::int64_t peak = 0, kept = 0, resident = 0;
};

// The process's resident memory: what the heap counts but does not hold in pages (room
// given back to the system) shows here as not kept.
std::int64_t Resident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}
std::map<std::string, TFigures> gFigures;

// Times runs of `fn` by the wall clock, with the heap's peak above its level before. What
// `fn` returns (the control, the bytes) is freed after the clock stops, on every side.
template <class Fn>
void Measure(benchmark::State& state, const std::string& name, Fn fn) {
    for (auto _ : state) {
        const std::int64_t base = gLive.load();
        const std::int64_t resident = Resident();
        gPeak = base;
        const auto start = std::chrono::steady_clock::now();
        auto kept = fn();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(kept);
        state.SetIterationTime(took.count());
        TFigures& f = gFigures[name];
        f.ms.push_back(took.count() * 1000);
        f.peak = std::max(f.peak, gPeak.load() - base);
        f.kept = std::max(f.kept, gLive.load() - base);
        f.resident = std::max(f.resident, Resident() - resident);
    }
}

// Set when work is posted to the main thread.
std::mutex gWakeMutex;
std::condition_variable gWake;
bool gPosted = false;

void WakeMainThread() {
    {
        const std::lock_guard<std::mutex> lock(gWakeMutex);
        gPosted = true;
    }
    gWake.notify_one();
}

// The file opened in the windows' control, which is editable again when this returns.
std::unique_ptr<editorctl::TKestoEditorSP> OpenInControl(const TEncodingCase& c) {
    auto editor = engine::TEditor::Create<editorctl::TKestoEditorSP>();
    editor->SetWorryCheck(true);
    bool ended = false;
    editor->OnReadEnd = [&](platform::TPersistent*) { ended = true; };
    if (!editor->LoadFromFile(platform::NativeToWide(PathOf(c)), foundation::ccAuto))
        throw std::runtime_error("the load did not start");
    // The main thread sleeps until the worker posts to it, as the editor's event loop does:
    // spinning would take a core from the load on a busy machine.
    while (!ended) {
        if (platform::ProcessPendingCalls() > 0) continue;
        std::unique_lock<std::mutex> lock(gWakeMutex);
        gWake.wait_for(lock, std::chrono::milliseconds(10), [] { return gPosted; });
        gPosted = false;
    }
    editor->OnReadEnd = nullptr;
    if (!editor->ReadSucceeded() || editor->ReadMessageKind() != 0 ||
        editor->CharCode() != c.code || editor->Lines().Count() < 1000)
        throw std::runtime_error(std::string("the ") + c.name + " file did not load as such: " +
                                 platform::WideToNative(editor->ErrorText()) + " (kind " +
                                 std::to_string(editor->ReadMessageKind()) + ", code " +
                                 std::to_string(editor->CharCode()) + ")");
    return editor;
}

std::string ReadWhole(const TEncodingCase& c) {
    std::string bytes;
    if (!platform::ReadRegularFile(PathOf(c), bytes)) throw std::runtime_error("read");
    return bytes;
}

void LoadOurs(benchmark::State& state, const TEncodingCase& c) {
    Measure(state, std::string("Ours_") + c.name, [&] { return OpenInControl(c); });
}

// The worker's part alone: read, detect, convert and check, as the control asks for it.
void WorkerAlone(benchmark::State& state, const TEncodingCase& c) {
    Measure(state, std::string("Worker_") + c.name, [&] {
        editorctl::TReadRequest request;
        request.Path = PathOf(c);
        request.FileName = platform::NativeToWide(request.Path);
        request.WorryCheck = true;
        editorctl::TReadResult r = editorctl::ReadTextFile(request);
        if (!r.Succeeded || r.UsedCode != c.code) throw std::runtime_error("worker");
        return r;
    });
}

void PlainRead(benchmark::State& state, const TEncodingCase& c) {
    Measure(state, std::string("Read_") + c.name, [&] { return ReadWhole(c); });
}

void ReadAndIconv(benchmark::State& state, const TEncodingCase& c) {
    Measure(state, std::string("Iconv_") + c.name, [&] {
        std::string bytes = ReadWhole(c);
        // Code page 932 of the same text is never longer than EUC-JP or UTF-8; the buffer
        // is fresh and not cleared, as a converter's own output.
        const std::size_t size = bytes.size() + 16;
        std::unique_ptr<char[]> out(new char[size]);
        iconv_t cd = iconv_open("CP932", c.iconv);
        char* ip = bytes.data();
        char* op = out.get();
        std::size_t il = bytes.size(), ol = size;
        const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
        iconv_close(cd);
        if (!ok) throw std::runtime_error("iconv");
        return std::make_pair(std::move(bytes), std::move(out));
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    platform::SetMainThread();
    platform::SetMainThreadWakeup(WakeMainThread);
    colouring::RegisterEditorFountain();
    WriteFiles();
    for (const TEncodingCase& c : kCases) {
        for (auto* fn : {&LoadOurs, &WorkerAlone, &PlainRead, &ReadAndIconv}) {
            if (fn == &ReadAndIconv && !c.iconv) continue;
            const char* kind = fn == &LoadOurs      ? "Ours"
                               : fn == &WorkerAlone ? "Worker"
                               : fn == &PlainRead   ? "Read"
                                                    : "Iconv";
            benchmark::RegisterBenchmark((std::string(kind) + "_" + c.name).c_str(),
                                         [fn, &c](benchmark::State& s) { (*fn)(s, c); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
        }
    }
    try {
        // Warm-up, untimed, on every side: the page cache, the allocator, the tables.
        for (const TEncodingCase& c : kCases) {
            const std::string bytes = ReadWhole(c);
            if (c.iconv) benchmark::DoNotOptimize(Iconv("CP932", c.iconv, bytes).data());
            OpenInControl(c).reset();
        }
        benchmark::RunSpecifiedBenchmarks();

        std::printf(
            "\nmedian of 5 runs, ms; peak: the most heap above its level before, over all "
            "threads, per byte of the file; kept and resident: the heap and the process's "
            "resident memory above their levels before, once the control is editable, per byte "
            "of the file; iconv: the read and glibc converting to code page 932, for Shift-JIS "
            "(which is not converted) the plain read again\n");
        std::printf("%-5s %6s %9s %9s %9s %9s %10s %10s %8s %8s %8s %8s %8s\n", "file", "MiB",
                    "ours", "worker", "read", "iconv", "ours/read", "ours/iconv", "peak",
                    "p.worker", "p.iconv", "kept", "resident");
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        for (const TEncodingCase& c : kCases) {
            const TFigures& ours = gFigures[std::string("Ours_") + c.name];
            const TFigures& worker = gFigures[std::string("Worker_") + c.name];
            const TFigures& read = gFigures[std::string("Read_") + c.name];
            // Shift-JIS is read as it is: its honest reference is the plain read.
            const TFigures& conv = gFigures[std::string(c.iconv ? "Iconv_" : "Read_") + c.name];
            // A side left out by a filter shows as 0.
            const double size = static_cast<double>(FileSizeOf(c));
            std::printf(
                "%-5s %6.1f %9.1f %9.1f %9.1f %9.1f %10.2f %10.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n",
                c.name, size / 1048576, median(ours.ms), median(worker.ms), median(read.ms),
                median(conv.ms), median(ours.ms) / median(read.ms),
                median(ours.ms) / median(conv.ms), ours.peak / size, worker.peak / size,
                conv.peak / size, ours.kept / size, ours.resident / size);
        }
        const double ours = median(gFigures["Ours_SJIS"].ms),
                     read = median(gFigures["Read_SJIS"].ms);
        if (read > 0) std::printf("RATIO load_sjis_x_read %.3f\n", ours / read);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        RemoveFiles();
        return 1;
    }
    RemoveFiles();
    benchmark::Shutdown();
    return 0;
}
