// Encoding throughput beside glibc iconv on the same generated text, in the same run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "foundation/EncodingConvert.h"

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

// Keeps each benchmark's time so that the pairs can be printed as ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BigUtf8();  // generate outside the timed loops
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {
        {"SjisToUtf16_Ours", "SjisToUtf16_Iconv"},
        {"Utf8ToSjis_Ours", "Utf8ToSjis_Iconv"},
    };
    std::printf("\nours / glibc iconv (below 1 is faster than iconv):\n");
    for (const auto& p : pairs) {
        auto ours = reporter.times.find(std::string(p[0]) + "/iterations:5");
        auto ref = reporter.times.find(std::string(p[1]) + "/iterations:5");
        if (ours == reporter.times.end() || ref == reporter.times.end()) continue;
        std::printf("  %-24s %9.2f ms  iconv %9.2f ms  ratio %.2f\n", p[0], ours->second,
                    ref->second, ours->second / ref->second);
    }
    benchmark::Shutdown();
    return 0;
}
