// Encoding throughput beside glibc iconv on the same generated text, in the same run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "foundation/EncodingConvert.h"
#include "foundation/EncodingDetect.h"

using namespace tev::foundation;

namespace {

constexpr std::size_t kBig = 64u << 20;

// Japanese prose of sorts: kanji, hiragana, katakana, half-width kana, ASCII words and CR LF,
// all inside what both code page 932 converters map.
std::string MakeSjis(std::size_t size) {
    std::mt19937 rng(932);
    std::uniform_int_distribution<int> kind(0, 99), kanjiRow(0x30, 0x4E), cell(0x21, 0x7E),
        hira(0x9F, 0xF1), kata(0x40, 0x96), half(0xA6, 0xDD), letter('a', 'z');
    std::string s;
    s.reserve(size + 8);
    while (s.size() < size) {
        const int k = kind(rng);
        auto pair = [&](int lead, int trail) {
            s += static_cast<char>(lead);
            s += static_cast<char>(trail);
        };
        if (k < 35) {
            const int j1 = kanjiRow(rng), j2 = cell(rng);
            const int lead = ((j1 + 1) >> 1) + 0x70;
            const int trail = (j1 & 1) ? j2 + (j2 < 0x60 ? 0x1F : 0x20) : j2 + 0x7E;
            pair(lead, trail);
        } else if (k < 70) {
            pair(0x82, hira(rng));
        } else if (k < 80) {
            const int t = kata(rng);
            pair(0x83, t == 0x7F ? 0x80 : t);
        } else if (k < 85) {
            s += static_cast<char>(half(rng));
        } else if (k < 98) {
            s += static_cast<char>(letter(rng));
        } else {
            s += "\r\n";
        }
    }
    return s;
}

std::string IconvAll(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(in.size() * 4, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) throw std::runtime_error("iconv failed on the generated text");
    out.resize(static_cast<std::size_t>(op - out.data()));
    return out;
}

const std::string& BigSjis() {
    static const std::string s = MakeSjis(kBig);
    return s;
}
const std::string& BigUtf8() {
    static const std::string s = IconvAll("UTF-8", "CP932", BigSjis());
    return s;
}

// glibc's converter into a buffer it may keep between rounds.
void RunIconv(benchmark::State& state, const char* to, const char* from, const std::string& in,
              std::size_t outFactor) {
    iconv_t cd = iconv_open(to, from);
    std::string out(in.size() * outFactor, '\0');
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in.data());
        char* op = out.data();
        std::size_t il = in.size(), ol = out.size();
        iconv(cd, &ip, &il, &op, &ol);
        benchmark::DoNotOptimize(op);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void SjisToUtf16_Ours(benchmark::State& state) {
    const std::string& in = BigSjis();
    for (auto _ : state) benchmark::DoNotOptimize(ConvertText(in, cvSJIS, cvUTF16LE));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
void SjisToUtf16_Iconv(benchmark::State& state) {
    RunIconv(state, "UTF-16LE", "CP932", BigSjis(), 2);
}
void Utf8ToSjis_Ours(benchmark::State& state) {
    const std::string& in = BigUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(ConvertText(in, cvUTF8, cvSJIS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
void Utf8ToSjis_Iconv(benchmark::State& state) {
    RunIconv(state, "CP932", "UTF-8", BigUtf8(), 1);
}

BENCHMARK(SjisToUtf16_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SjisToUtf16_Iconv)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Utf8ToSjis_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Utf8ToSjis_Iconv)->Unit(benchmark::kMillisecond)->Iterations(5);

// Detection reads at most the first MiB, so a 64 MiB file should cost what a 1 MiB one does.
// EUC-JP text makes the quick path work hardest: its Shift-JIS validator stays alive long.
const std::string& BigEuc() {
    static const std::string s = IconvAll("EUC-JP", "CP932", BigSjis());
    return s;
}
const std::string& SmallEuc() {
    static const std::string s = BigEuc().substr(0, 1u << 20);
    return s;
}

// The quick path's worst case: nothing but ASCII until the end of the scanned MiB.
const std::string& LateJapanese() {
    static const std::string s = std::string((1u << 20) - 8, 'a') + SmallEuc().substr(0, 64);
    return s;
}

void DetectQuick(benchmark::State& state, const std::string& in) {
    for (auto _ : state) {
        TDetectStream stream{in, 0};
        benchmark::DoNotOptimize(DetectStreamCharCodeQuick(stream, false));
    }
}
void DetectCareful(benchmark::State& state, const std::string& in) {
    for (auto _ : state) {
        TDetectStream stream{in, 0};
        TCharCode c1 = 0, c2 = 0, code = 0;
        benchmark::DoNotOptimize(DetectStreamCharCode(stream, c1, c2, code));
    }
}
void Detect_Quick_1MiB(benchmark::State& state) {
    DetectQuick(state, SmallEuc());
}
void Detect_Quick_64MiB(benchmark::State& state) {
    DetectQuick(state, BigEuc());
}
void Detect_Quick_LateJapanese(benchmark::State& state) {
    DetectQuick(state, LateJapanese());
}
void Detect_Careful_1MiB(benchmark::State& state) {
    DetectCareful(state, SmallEuc());
}
void Detect_Careful_64MiB(benchmark::State& state) {
    DetectCareful(state, BigEuc());
}
// The reference: glibc decoding the same scanned MiB once, which loading does anyway.
void Detect_Iconv_1MiB(benchmark::State& state) {
    RunIconv(state, "UTF-16LE", "EUC-JP", SmallEuc(), 2);
}

BENCHMARK(Detect_Quick_1MiB)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(Detect_Quick_64MiB)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(Detect_Quick_LateJapanese)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(Detect_Careful_1MiB)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(Detect_Careful_64MiB)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(Detect_Iconv_1MiB)->Unit(benchmark::kMicrosecond)->Iterations(50);

// Keeps each benchmark's time so that the pairs can be printed as ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            times[name.substr(0, name.find('/'))] =
                r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1e-3 : 1.0);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Generate outside the timed loops.
    BigUtf8();
    LateJapanese();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {
        {"SjisToUtf16_Ours", "SjisToUtf16_Iconv"},
        {"Utf8ToSjis_Ours", "Utf8ToSjis_Iconv"},
        {"Detect_Quick_1MiB", "Detect_Iconv_1MiB"},
        {"Detect_Quick_64MiB", "Detect_Iconv_1MiB"},
        {"Detect_Quick_LateJapanese", "Detect_Iconv_1MiB"},
        {"Detect_Careful_1MiB", "Detect_Iconv_1MiB"},
        {"Detect_Careful_64MiB", "Detect_Iconv_1MiB"},
    };
    std::printf("\nours / glibc iconv (below 1 is faster than iconv):\n");
    for (const auto& p : pairs) {
        auto ours = reporter.times.find(p[0]);
        auto ref = reporter.times.find(p[1]);
        if (ours == reporter.times.end() || ref == reporter.times.end()) continue;
        std::printf("  %-26s %10.4f ms  %-18s %9.3f ms  ratio %.4f\n", p[0], ours->second, p[1],
                    ref->second, ours->second / ref->second);
    }
    benchmark::Shutdown();
    return 0;
}
