// Encoding throughput beside glibc iconv on the same generated text, in the same run. Each
// pair treats both sides alike: both write into fresh memory (allocated, and freed, inside
// the timed loop, neither cleared by the benchmark), or both into a buffer allocated and
// touched before it (ours through ConvertTextInto). Every benchmark
// runs once untimed first. A memcpy of the same input bytes is the floor under each pair.
// The program ends with one "RATIO <name> <ours / reference>" line per goal.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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

// glibc's converter over the whole input into `out` from its start; the bytes written.
std::size_t IconvInto(iconv_t cd, const std::string& in, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
        throw std::runtime_error("iconv failed on the generated text");
    return static_cast<std::size_t>(op - out.data());
}

class TIconv {
public:
    TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    }
    ~TIconv() { iconv_close(cd_); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    iconv_t Get() const { return cd_; }

private:
    iconv_t cd_;
};

std::string IconvAll(const char* to, const char* from, const std::string& in) {
    TIconv cd(to, from);
    std::string out(in.size() * 4, '\0');
    out.resize(IconvInto(cd.Get(), in, out));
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

const std::string& BigEuc() {
    static const std::string s = IconvAll("EUC-JP", "CP932", BigSjis());
    return s;
}

void SetBytes(benchmark::State& state, const std::string& in) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// glibc into a buffer of `outFactor` times the input, allocated and zeroed before the loop.
void IconvReused(benchmark::State& state, const char* to, const char* from, const std::string& in,
                 std::size_t outFactor) {
    TIconv cd(to, from);
    std::string out(in.size() * outFactor, '\0');
    IconvInto(cd.Get(), in, out);  // warm-up
    for (auto _ : state) benchmark::DoNotOptimize(IconvInto(cd.Get(), in, out));
    SetBytes(state, in);
}

// glibc into a fresh buffer of `outFactor` times the input each round, as a converter
// returning new memory would; the buffer is not cleared first (ours clears what it sizes
// only where the language makes it), and what was written stays where it is.
void IconvFresh(benchmark::State& state, const char* to, const char* from, const std::string& in,
                std::size_t outFactor) {
    TIconv cd(to, from);
    auto round = [&] {
        const std::size_t size = in.size() * outFactor;
        std::unique_ptr<char[]> out(new char[size]);
        iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in.data());
        char* op = out.get();
        std::size_t il = in.size(), ol = size;
        if (iconv(cd.Get(), &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
            throw std::runtime_error("iconv failed on the generated text");
        return std::make_pair(std::move(out), static_cast<std::size_t>(op - out.get()));
    };
    round();  // warm-up
    for (auto _ : state) benchmark::DoNotOptimize(round());
    SetBytes(state, in);
}

void OursFresh(benchmark::State& state, const std::string& in, TConvCode source, TConvCode target) {
    ConvertText(in, source, target);  // warm-up
    for (auto _ : state) benchmark::DoNotOptimize(ConvertText(in, source, target));
    SetBytes(state, in);
}

// Ours into one string kept from round to round, as a loader converting file after file.
void OursReused(benchmark::State& state, const std::string& in, TConvCode source,
                TConvCode target) {
    std::string out;
    TConvertCounts counts;
    ConvertTextInto(in, source, target, out, counts);  // warm-up: the buffer reaches its size
    for (auto _ : state) benchmark::DoNotOptimize(ConvertTextInto(in, source, target, out, counts));
    SetBytes(state, in);
}

// The floor: copying the input bytes, into a reused or into a fresh buffer.
void MemcpyReused(benchmark::State& state, const std::string& in) {
    std::string out(in.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, in);
}
void MemcpyFresh(benchmark::State& state, const std::string& in) {
    for (auto _ : state) benchmark::DoNotOptimize(std::string(in));
    SetBytes(state, in);
}

void SjisToUtf16_Memcpy_Reused(benchmark::State& state) {
    MemcpyReused(state, BigSjis());
}
void SjisToUtf16_Memcpy_Fresh(benchmark::State& state) {
    MemcpyFresh(state, BigSjis());
}
void SjisToUtf16_Iconv_Reused(benchmark::State& state) {
    IconvReused(state, "UTF-16LE", "CP932", BigSjis(), 2);
}
void SjisToUtf16_Iconv_Fresh(benchmark::State& state) {
    IconvFresh(state, "UTF-16LE", "CP932", BigSjis(), 2);
}
void SjisToUtf16_Ours_Fresh(benchmark::State& state) {
    OursFresh(state, BigSjis(), cvSJIS, cvUTF16LE);
}
void SjisToUtf16_Ours_Reused(benchmark::State& state) {
    OursReused(state, BigSjis(), cvSJIS, cvUTF16LE);
}
void Utf8ToSjis_Memcpy_Reused(benchmark::State& state) {
    MemcpyReused(state, BigUtf8());
}
void Utf8ToSjis_Memcpy_Fresh(benchmark::State& state) {
    MemcpyFresh(state, BigUtf8());
}
void Utf8ToSjis_Iconv_Reused(benchmark::State& state) {
    IconvReused(state, "CP932", "UTF-8", BigUtf8(), 1);
}
void Utf8ToSjis_Iconv_Fresh(benchmark::State& state) {
    IconvFresh(state, "CP932", "UTF-8", BigUtf8(), 1);
}
void Utf8ToSjis_Ours_Fresh(benchmark::State& state) {
    OursFresh(state, BigUtf8(), cvUTF8, cvSJIS);
}
void Utf8ToSjis_Ours_Reused(benchmark::State& state) {
    OursReused(state, BigUtf8(), cvUTF8, cvSJIS);
}

#define CONVERSION_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()
CONVERSION_BENCHMARK(SjisToUtf16_Memcpy_Reused);
CONVERSION_BENCHMARK(SjisToUtf16_Iconv_Reused);
CONVERSION_BENCHMARK(SjisToUtf16_Ours_Reused);
CONVERSION_BENCHMARK(SjisToUtf16_Memcpy_Fresh);
CONVERSION_BENCHMARK(SjisToUtf16_Iconv_Fresh);
CONVERSION_BENCHMARK(SjisToUtf16_Ours_Fresh);
CONVERSION_BENCHMARK(Utf8ToSjis_Memcpy_Reused);
CONVERSION_BENCHMARK(Utf8ToSjis_Iconv_Reused);
CONVERSION_BENCHMARK(Utf8ToSjis_Ours_Reused);
CONVERSION_BENCHMARK(Utf8ToSjis_Memcpy_Fresh);
CONVERSION_BENCHMARK(Utf8ToSjis_Iconv_Fresh);
CONVERSION_BENCHMARK(Utf8ToSjis_Ours_Fresh);
void EucToSjis_Memcpy_Reused(benchmark::State& state) {
    MemcpyReused(state, BigEuc());
}
void EucToSjis_Iconv_Reused(benchmark::State& state) {
    IconvReused(state, "CP932", "EUC-JP", BigEuc(), 1);
}
void EucToSjis_Ours_Reused(benchmark::State& state) {
    OursReused(state, BigEuc(), cvEUC, cvSJIS);
}
CONVERSION_BENCHMARK(EucToSjis_Memcpy_Reused);
CONVERSION_BENCHMARK(EucToSjis_Iconv_Reused);
CONVERSION_BENCHMARK(EucToSjis_Ours_Reused);

// Detection reads at most the first MiB, so a 64 MiB file should cost what a 1 MiB one does.
const std::string& SmallEuc() {
    static const std::string s = BigEuc().substr(0, 1u << 20);
    return s;
}

// The quick path's hardest EUC-JP: kana and kanji whose two bytes both lie in A1-DF, which
// Shift-JIS reads as two half-width katakana, with ASCII words and CR LF between them, so
// that both validators stay alive to the end of the scanned MiB.
std::string MakeAmbiguousEuc(std::size_t size) {
    std::mt19937 rng(20);
    std::uniform_int_distribution<int> kind(0, 99), lead(0xB0, 0xDF), trail(0xA1, 0xDF),
        letter('a', 'z');
    std::string s;
    s.reserve(size + 4);
    while (s.size() < size) {
        const int k = kind(rng);
        if (k < 40) {
            s += '\xA4';  // hiragana
            s += static_cast<char>(trail(rng));
        } else if (k < 85) {
            s += static_cast<char>(lead(rng));
            s += static_cast<char>(trail(rng));
        } else if (k < 98) {
            s += static_cast<char>(letter(rng));
        } else {
            s += "\r\n";
        }
    }
    return s;
}
const std::string& BigAmbiguousEuc() {
    static const std::string s = MakeAmbiguousEuc(kBig);
    return s;
}
const std::string& SmallAmbiguousEuc() {
    static const std::string s = BigAmbiguousEuc().substr(0, 1u << 20);
    return s;
}

// The quick path's worst case: nothing but ASCII until the end of the scanned MiB.
const std::string& LateJapanese() {
    static const std::string s = std::string((1u << 20) - 8, 'a') + SmallEuc().substr(0, 64);
    return s;
}

TCharCode Quick(const std::string& in) {
    TDetectStream stream{in, 0};
    return DetectStreamCharCodeQuick(stream, false);
}
bool Careful(const std::string& in) {
    TDetectStream stream{in, 0};
    TCharCode c1 = 0, c2 = 0, code = 0;
    return DetectStreamCharCode(stream, c1, c2, code);
}
void DetectQuick(benchmark::State& state, const std::string& in) {
    Quick(in);
    for (auto _ : state) benchmark::DoNotOptimize(Quick(in));
}
void DetectCareful(benchmark::State& state, const std::string& in) {
    Careful(in);
    for (auto _ : state) benchmark::DoNotOptimize(Careful(in));
}
void Detect_Quick_1MiB(benchmark::State& state) {
    DetectQuick(state, SmallAmbiguousEuc());
}
void Detect_Quick_64MiB(benchmark::State& state) {
    DetectQuick(state, BigAmbiguousEuc());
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
// The reference: glibc decoding the same scanned MiB once into a reused buffer, which
// loading does anyway.
void Detect_Iconv_1MiB(benchmark::State& state) {
    IconvReused(state, "UTF-16LE", "EUC-JP", SmallEuc(), 2);
}

#define DETECTION_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseRealTime()
DETECTION_BENCHMARK(Detect_Quick_1MiB);
DETECTION_BENCHMARK(Detect_Quick_64MiB);
DETECTION_BENCHMARK(Detect_Quick_LateJapanese);
DETECTION_BENCHMARK(Detect_Careful_1MiB);
DETECTION_BENCHMARK(Detect_Careful_64MiB);
DETECTION_BENCHMARK(Detect_Iconv_1MiB);

// Keeps each benchmark's time (ms) so that the pairs can be printed as ratios at the end.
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
    BigEuc();
    LateJapanese();
    // The quick path's EUC-JP case must read as EUC-JP, at the end of the scanned MiB.
    if (Quick(BigAmbiguousEuc()) != ccEUC || Quick(SmallAmbiguousEuc()) != ccEUC) {
        std::fprintf(stderr, "the quick detection did not take the EUC-JP worst case as EUC-JP\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Pair {
        const char* goal;  // nullptr: printed, no goal
        const char* ours;
        const char* reference;
    } const pairs[] = {
        {nullptr, "SjisToUtf16_Memcpy_Fresh", "SjisToUtf16_Iconv_Fresh"},
        {"conv_sjis_utf16_fresh", "SjisToUtf16_Ours_Fresh", "SjisToUtf16_Iconv_Fresh"},
        {nullptr, "Utf8ToSjis_Memcpy_Fresh", "Utf8ToSjis_Iconv_Fresh"},
        {"conv_utf8_sjis_fresh", "Utf8ToSjis_Ours_Fresh", "Utf8ToSjis_Iconv_Fresh"},
        {nullptr, "SjisToUtf16_Memcpy_Reused", "SjisToUtf16_Iconv_Reused"},
        {"conv_sjis_utf16_reused", "SjisToUtf16_Ours_Reused", "SjisToUtf16_Iconv_Reused"},
        {nullptr, "Utf8ToSjis_Memcpy_Reused", "Utf8ToSjis_Iconv_Reused"},
        {"conv_utf8_sjis_reused", "Utf8ToSjis_Ours_Reused", "Utf8ToSjis_Iconv_Reused"},
        {nullptr, "EucToSjis_Memcpy_Reused", "EucToSjis_Iconv_Reused"},
        {"conv_euc_sjis_reused", "EucToSjis_Ours_Reused", "EucToSjis_Iconv_Reused"},
        {nullptr, "Detect_Quick_1MiB", "Detect_Iconv_1MiB"},
        {nullptr, "Detect_Quick_64MiB", "Detect_Iconv_1MiB"},
        {nullptr, "Detect_Quick_LateJapanese", "Detect_Iconv_1MiB"},
        {"detect_careful", "Detect_Careful_1MiB", "Detect_Iconv_1MiB"},
        {nullptr, "Detect_Careful_64MiB", "Detect_Iconv_1MiB"},
    };
    std::printf("\nours / glibc iconv (below 1 is faster than iconv):\n");
    std::string goals;
    for (const Pair& p : pairs) {
        auto ours = reporter.times.find(p.ours);
        auto ref = reporter.times.find(p.reference);
        if (ours == reporter.times.end() || ref == reporter.times.end()) continue;
        const double ratio = ours->second / ref->second;
        std::printf("  %-26s %10.4f ms  %-26s %10.4f ms  ratio %.4f\n", p.ours, ours->second,
                    p.reference, ref->second, ratio);
        if (p.goal) goals += "RATIO " + std::string(p.goal) + " " + std::to_string(ratio) + "\n";
    }
    std::printf("\n%s", goals.c_str());
    benchmark::Shutdown();
    return 0;
}
