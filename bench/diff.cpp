// Comparing two files line by line, read, hashed, numbered and compared, beside GNU diff
// (default and --minimal, output discarded) on the same generated files in the same run,
// as ratios. Both sides start from the files on disk with fresh memory each time; the
// files stay in the page cache, and one untimed run of each side goes first. GNU diff's
// side includes starting the program (through sh, which sends its output to /dev/null),
// about a millisecond.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Cp932.h"
#include "platform/core/FileAccess.h"
#include "platform/core/Process.h"
#include "tools/diff/KestoDiff.h"
#include "tools/diff/LineTable.h"

using namespace tev::tools;
namespace fs = std::filesystem;

namespace {

// The generated files live here and go when the run ends, however it ends.
struct TScratchFolder {
    fs::path path =
        fs::temp_directory_path() / ("tev-bench-diff-" + std::to_string(std::random_device()()));
    TScratchFolder() { fs::create_directories(path); }
    ~TScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

struct TFilePair {
    std::string name;
    std::string first, second;
    int iterations;
};

// Program source of sorts: blank lines and braces that recur everywhere, and statements and
// Japanese comments that are mostly unique.
class TSourceMaker {
public:
    explicit TSourceMaker(unsigned seed) : rng_(seed) {}

    std::string Line() {
        static const char* const kCommon[] = {"",
                                              "",
                                              "",
                                              "}",
                                              "    }",
                                              "        }",
                                              "{",
                                              "    return 0;",
                                              "        break;",
                                              "#endif",
                                              "    } else {",
                                              "/*",
                                              " */"};
        const int kind = static_cast<int>(rng_() % 100);
        if (kind < 22) return kCommon[rng_() % std::size(kCommon)];
        const unsigned n = rng_() % 100000;
        if (kind < 35)
            return "    // " + kComments_[rng_() % kComments_.size()] + std::to_string(n);
        static const char* const kNames[] = {"count",  "index",  "buffer", "length",
                                             "offset", "result", "value",  "width"};
        const std::string name = kNames[rng_() % std::size(kNames)];
        return "    " + name + "_" + std::to_string(n % 997) + " = Compute(" + name + ", " +
               std::to_string(n) + ");";
    }

    std::vector<std::string> Lines(std::size_t count) {
        std::vector<std::string> lines(count);
        for (auto& l : lines) l = Line();
        return lines;
    }

    // Changes `changes` places, each a run of 1 to maxRun lines changed, deleted or inserted.
    std::vector<std::string> Edited(std::vector<std::string> lines, std::size_t changes,
                                    unsigned maxRun) {
        for (std::size_t c = 0; c < changes; ++c) {
            const std::size_t at = rng_() % lines.size();
            const std::size_t run = std::min<std::size_t>(1 + rng_() % maxRun, lines.size() - at);
            const auto pos = lines.begin() + static_cast<std::ptrdiff_t>(at);
            switch (rng_() % 4) {
                case 0:
                    lines.erase(pos, pos + static_cast<std::ptrdiff_t>(run));
                    break;
                case 1:
                    lines.insert(pos, run, std::string());
                    for (std::size_t i = 0; i < run; ++i) lines[at + i] = Line();
                    break;
                default:
                    for (std::size_t i = 0; i < run; ++i) lines[at + i] = Line();
            }
        }
        return lines;
    }

private:
    std::mt19937 rng_;
    const std::vector<std::string> kComments_ = {
        tev::platform::Utf16ToCp932(u"設定値を読み込む "),
        tev::platform::Utf16ToCp932(u"行末の空白を取り除く "),
        tev::platform::Utf16ToCp932(u"ファイルの文字コードを判別する "),
        tev::platform::Utf16ToCp932(u"全角スペースは残す "),
    };
};

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The lines of a file's bytes, without their LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::size_t cut = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(bytes.substr(start, cut - start));
        start = end + 1;
    }
    return lines;
}

std::map<std::string, double> gMedianMs;

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Times `run` once per iteration and keeps the median under `name`.
template <typename Run>
void Timed(benchmark::State& state, const std::string& name, Run run) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run()) {
            state.SkipWithError("the run failed");
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1e3);
    }
    gMedianMs[name] = Median(ms);
}

// Ours: read both files, find their lines, number them and compare.
bool CompareOurs(const TFilePair& files, int* blocks = nullptr) {
    std::string bytes1, bytes2;
    if (!tev::platform::ReadRegularFile(files.first, bytes1) ||
        !tev::platform::ReadRegularFile(files.second, bytes2))
        return false;
    TLineTable table(false, false);
    const auto number = [&table](std::string_view bytes) {
        const std::vector<std::string_view> lines = SplitLines(bytes);
        std::vector<std::uint32_t> numbers;
        numbers.reserve(lines.size());
        table.Reserve(lines.size());
        for (const std::string_view line : lines) numbers.push_back(table.Number(line));
        return numbers;
    };
    const std::vector<std::uint32_t> a = number(bytes1), b = number(bytes2);
    TKestoDiff diff;
    if (!diff.Execute(a, b)) return false;
    if (blocks) *blocks = diff.GetCount();
    return true;
}

// GNU diff exits with 1 when the files differ.
bool CompareGnu(const std::string& diffProgram, const TFilePair& files, bool minimal) {
    std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/null", diffProgram};
    if (minimal) argv.push_back("--minimal");
    argv.push_back(files.first);
    argv.push_back(files.second);
    int pid = -1;
    return tev::platform::SpawnProcess(argv, {}, pid) && tev::platform::WaitProcess(pid) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);

    const TScratchFolder scratch;
    const fs::path& folder = scratch.path;
    std::vector<TFilePair> pairs = {
        {"1M_lines_0.1pct_scattered", (folder / "big1.txt").string(),
         (folder / "big2.txt").string(), 5},
        {"100k_lines_5pct_in_runs", (folder / "mid1.txt").string(), (folder / "mid2.txt").string(),
         15},
    };
    {
        TSourceMaker maker(8112);
        const std::vector<std::string> big = maker.Lines(1000000);
        WriteLines(pairs[0].first, big);
        WriteLines(pairs[0].second, maker.Edited(big, 1000, 1));
        const std::vector<std::string> mid = maker.Lines(100000);
        WriteLines(pairs[1].first, mid);
        // Runs of 1 to 5 lines, 3 on average: about 5,000 lines changed.
        WriteLines(pairs[1].second, maker.Edited(mid, 1667, 5));
    }

    const std::string diffProgram = tev::platform::FindExecutable("diff");
    bool haveGnu = !diffProgram.empty();
    if (!haveGnu)
        std::printf("GNU diff was not found on PATH (Debian: diffutils); only ours runs.\n");

    for (const TFilePair& p : pairs) {
        int blocks = 0;
        if (!CompareOurs(p, &blocks)) {
            std::fprintf(stderr, "our comparison of %s failed\n", p.name.c_str());
            return 1;
        }
        std::printf("%s: %d blocks\n", p.name.c_str(), blocks);
        if (haveGnu && !(CompareGnu(diffProgram, p, false) && CompareGnu(diffProgram, p, true))) {
            std::printf("GNU diff (with --minimal) did not run as expected; only ours runs.\n");
            haveGnu = false;
        }
    }

    for (const TFilePair& p : pairs) {
        const auto add = [&](const std::string& name, auto run) {
            benchmark::RegisterBenchmark(name.c_str(),
                                         [name, run](benchmark::State& s) { Timed(s, name, run); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(p.iterations)
                ->UseManualTime();
        };
        add("Ours_" + p.name, [&p] { return CompareOurs(p); });
        if (!haveGnu) continue;
        add("GnuDiff_" + p.name, [&] { return CompareGnu(diffProgram, p, false); });
        add("GnuDiffMinimal_" + p.name, [&] { return CompareGnu(diffProgram, p, true); });
    }
    benchmark::RunSpecifiedBenchmarks();

    if (haveGnu) {
        std::printf("\nmedian ms, ours / GNU diff (below 1 is faster than GNU diff):\n");
        for (const TFilePair& p : pairs) {
            const auto ours = gMedianMs.find("Ours_" + p.name);
            if (ours == gMedianMs.end()) continue;
            for (const char* ref : {"GnuDiff_", "GnuDiffMinimal_"}) {
                const auto gnu = gMedianMs.find(ref + p.name);
                if (gnu == gMedianMs.end()) continue;
                std::printf("  %-27s ours %8.1f  %-15s %8.1f  ratio %.3f\n", p.name.c_str(),
                            ours->second, ref, gnu->second, ours->second / gnu->second);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
