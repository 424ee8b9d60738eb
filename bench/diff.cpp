// Comparing two files line by line, beside GNU diff on the same generated files in the same
// run, as ratios.
//
// The core: both files read, their lines found, numbered and compared, and the two panes'
// texts made as the compare window shows them (the output, as GNU diff writes its own to
// /dev/null), on program source with LF.
//
// The compare window, as the user waits for it: two 10 MB Shift-JIS files of Japanese prose
// with CR LF, the second with 30 edits, opened in TevEditor2 as it ships, started as a program
// of its own on an X server of the benchmark's (see outside/ScreenUser.h) with settings of its
// own (the compare window maximised and blanks ignored: the defaults); the opening is not
// timed. The clock runs from F11 going down on the keyboard in the second file's window (with
// one other window open, the compare starts at once) until the compare window has come and
// the screen's picture has been still for 600 ms, the caret's blink not counted; the still
// time is not counted either. Beside it `diff -w` on the same two files, since the window
// ignores blanks by default and counts what diff -w counts, as a program of its own under the
// same watch of the screen: from its start until it has written its differences to /dev/null
// and ended. Both sides start with the files in the page cache, one untimed run of each goes
// first and the sides alternate; prints `RATIO compare_window_x_diff` from the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "JapaneseProse.h"
#include "MedianTimes.h"
#include "XDisplay.h"
#include "common/ProgramSandbox.h"
#include "outside/ProgramAtScreen.h"
#include "outside/ScreenUser.h"
#include "platform/core/Cp932.h"
#include "platform/core/FileAccess.h"
#include "platform/core/Process.h"
#include "tools/diff/CompareRows.h"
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

tev::bench::TMedianTimes gTimes;

// Ours: read both files, find their lines, number them, compare, and make both panes' texts.
bool CompareOurs(const TFilePair& files, bool ignoreBlanks, int* blocks = nullptr) {
    std::string bytes1, bytes2;
    if (!tev::platform::ReadRegularFile(files.first, bytes1) ||
        !tev::platform::ReadRegularFile(files.second, bytes2))
        return false;
    TLineTable table(false, ignoreBlanks);
    const std::vector<std::string_view> lines1 = SplitLines(bytes1), lines2 = SplitLines(bytes2);
    const std::vector<std::uint32_t> a = table.NumberAll(lines1), b = table.NumberAll(lines2);
    TKestoDiff diff;
    if (!diff.Execute(a, b)) return false;
    if (blocks) *blocks = diff.GetCount();
    const TCompareRows rows = BuildCompareRows(lines1.size(), lines2.size(), diff.Blocks());
    const std::string left = PaneText(rows.Left, lines1), right = PaneText(rows.Right, lines2);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    return !left.empty() && !right.empty();
}

// GNU diff exits with 1 when the files differ.
bool CompareGnu(const std::string& diffProgram, const TFilePair& files,
                std::initializer_list<const char*> options) {
    std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/null", diffProgram};
    for (const char* option : options) argv.emplace_back(option);
    argv.push_back(files.first);
    argv.push_back(files.second);
    int pid = -1;
    return tev::platform::SpawnProcess(argv, {}, pid) && tev::platform::WaitProcess(pid) == 1;
}

// Japanese prose with CR LF split into its lines (without their ends), and the same with
// `changes` places changed, deleted or inserted, each a run of 1 to 3 lines.
std::vector<std::string> ProseLines(std::size_t bytes) {
    std::vector<std::string> lines;
    const std::string prose = tev::bench::MakeProse(bytes);
    for (const std::string_view l : SplitLines(prose)) lines.emplace_back(l);
    return lines;
}

std::vector<std::string> EditedProse(std::vector<std::string> lines, std::size_t changes) {
    std::mt19937 rng(1130);
    const std::string mark = tev::platform::Utf16ToCp932(u"（改訂）");
    for (std::size_t c = 0; c < changes; ++c) {
        const std::size_t at = rng() % lines.size();
        const std::size_t run = std::min<std::size_t>(1 + rng() % 3, lines.size() - at);
        const auto pos = lines.begin() + static_cast<std::ptrdiff_t>(at);
        switch (rng() % 4) {
            case 0:
                lines.erase(pos, pos + static_cast<std::ptrdiff_t>(run));
                break;
            case 1:
                lines.insert(pos, run, mark);
                break;
            default:
                for (std::size_t i = 0; i < run; ++i) lines[at + i] += mark;
        }
    }
    return lines;
}

void WriteCrLfLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// F11 pressed in the second file's window of an editor started afresh with both files, until
// the compare window has come and the picture is still: the time it took.
double CompareAtScreen(tev::bench::TScreenUser& user, const tev::test::ProgramSandbox& box,
                       const TFilePair& files) {
    const tev::bench::TProgramAtScreen editor(user, box, "TevEditor2", {files.first, files.second},
                                              fs::path(files.second).filename().string());
    const std::vector<tev::bench::TClientWindow> before = user.Clients();
    const tev::bench::TProfile profile(editor.Pid());
    const std::int64_t t0 = user.Key("F11");
    const std::optional<std::int64_t> end = user.WaitStill(t0, [&] {
        for (const tev::bench::TClientWindow& c : tev::bench::NewClients(before, user.Clients()))
            if (!tev::bench::IsMessageBox(c.name)) return true;
        return false;
    });
    if (!end) throw std::runtime_error("the compare window did not come");
    if (const char* picture = std::getenv("TEV_BENCH_PICTURE")) user.SavePicture(picture);
    return static_cast<double>(*end - t0) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The editor's settings and files go to a home of the run's own.
    const tev::test::ProgramSandbox sandbox;
    tev::bench::TScreenUser user;
    std::printf("screen: %s; load average before: %s\n", user.Describe().c_str(),
                tev::bench::LoadAverage().c_str());

    const TScratchFolder scratch;
    const fs::path& folder = scratch.path;
    std::vector<TFilePair> pairs = {
        {"1M_lines_0.1pct_scattered", (folder / "big1.txt").string(),
         (folder / "big2.txt").string(), 5},
        {"100k_lines_5pct_in_runs", (folder / "mid1.txt").string(), (folder / "mid2.txt").string(),
         15},
        {"10MB_Japanese_CRLF_30_edits", (folder / "ten1.txt").string(),
         (folder / "ten2.txt").string(), 7},
    };
    const TFilePair& window = pairs[2];
    {
        TSourceMaker maker(8112);
        const std::vector<std::string> big = maker.Lines(1000000);
        WriteLines(pairs[0].first, big);
        WriteLines(pairs[0].second, maker.Edited(big, 1000, 1));
        const std::vector<std::string> mid = maker.Lines(100000);
        WriteLines(pairs[1].first, mid);
        // Runs of 1 to 5 lines, 3 on average: about 5,000 lines changed.
        WriteLines(pairs[1].second, maker.Edited(mid, 1667, 5));
        const std::vector<std::string> ten = ProseLines(10'000'000);
        WriteCrLfLines(window.first, ten);
        WriteCrLfLines(window.second, EditedProse(ten, 30));
    }
    std::printf("%s: %.1f MB\n", window.name.c_str(), fs::file_size(window.first) / 1e6);

    const std::string diffProgram = tev::platform::FindExecutable("diff");
    bool haveGnu = !diffProgram.empty();
    if (!haveGnu)
        std::printf("GNU diff was not found on PATH (Debian: diffutils); only ours runs.\n");

    for (const TFilePair& p : pairs) {
        int blocks = 0;
        if (!CompareOurs(p, false, &blocks)) {
            std::fprintf(stderr, "our comparison of %s failed\n", p.name.c_str());
            return 1;
        }
        std::printf("%s: %d blocks\n", p.name.c_str(), blocks);
        if (haveGnu && !(CompareGnu(diffProgram, p, {}) && CompareGnu(diffProgram, p, {"-w"}) &&
                         CompareGnu(diffProgram, p, {"--minimal"}))) {
            std::printf("GNU diff (-w, --minimal) did not run as expected; only ours runs.\n");
            haveGnu = false;
        }
    }
    const auto add = [](const TFilePair& p, const std::string& name, auto run) {
        benchmark::RegisterBenchmark(
            name.c_str(),
            [name, run](benchmark::State& s) {
                gTimes.Run(s, name,
                           [&] { return tev::bench::TimeWhole([&] { return run() ? 1 : 0; }); });
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(p.iterations)
            ->UseManualTime();
    };
    for (const TFilePair& p : pairs) {
        add(p, "Ours_" + p.name, [&p] { return CompareOurs(p, false); });
        if (!haveGnu) continue;
        add(p, "GnuDiff_" + p.name, [&] { return CompareGnu(diffProgram, p, {}); });
        add(p, "GnuDiffMinimal_" + p.name,
            [&] { return CompareGnu(diffProgram, p, {"--minimal"}); });
    }
    add(window, "OursBlanks_" + window.name, [&] { return CompareOurs(window, true); });
    if (haveGnu)
        add(window, "GnuDiffW_" + window.name,
            [&] { return CompareGnu(diffProgram, window, {"-w"}); });
    benchmark::RunSpecifiedBenchmarks();

    if (haveGnu) {
        std::printf("\nmedian ms, ours / GNU diff (below 1 is faster than GNU diff):\n");
        const auto row = [](const std::string& what, const std::string& ours,
                            const std::string& ref) {
            if (!gTimes.Has(ours) || !gTimes.Has(ref)) return;
            std::printf("  %-40s ours %8.1f  %-15s %8.1f  ratio %.3f\n", what.c_str(),
                        gTimes.Ms(ours), ref.substr(0, ref.find('_')).c_str(), gTimes.Ms(ref),
                        gTimes.Ms(ours) / gTimes.Ms(ref));
        };
        for (const TFilePair& p : pairs)
            for (const char* ref : {"GnuDiff_", "GnuDiffMinimal_"})
                row(p.name, "Ours_" + p.name, ref + p.name);
        row(window.name + " ignoring blanks", "OursBlanks_" + window.name,
            "GnuDiffW_" + window.name);
    }

    // The compare window beside diff -w, alternating, after an untimed run of each.
    if (haveGnu && !user.Ready())
        std::printf("\nThe compare window is not timed: it needs Xvfb, openbox and XTest (%s).\n",
                    user.Describe().c_str());
    if (haveGnu && user.Ready()) {
        const int runs = window.iterations;
        std::vector<double> ours, gnu;
        try {
            for (int i = 0; i <= runs; ++i) {
                const std::optional<double> g =
                    user.TimePeer({diffProgram, "-w", window.first, window.second}, "", {1});
                if (!g) throw std::runtime_error("diff -w failed");
                const double o = CompareAtScreen(user, sandbox, window);
                if (i == 0) continue;
                gnu.push_back(*g * 1e3);
                ours.push_back(o * 1e3);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        const double o = tev::bench::Median(ours), g = tev::bench::Median(gnu);
        std::printf("\n%s, F11 to the settled compare window beside diff -w, median of %d:\n",
                    window.name.c_str(), runs);
        std::printf("  compare window in TevEditor2 %8.1f ms  (min %.1f)\n", o,
                    *std::min_element(ours.begin(), ours.end()));
        std::printf("  diff -w                      %8.1f ms  (min %.1f)\n", g,
                    *std::min_element(gnu.begin(), gnu.end()));
        std::printf("RATIO compare_window_x_diff %.3f\n", o / g);
        std::printf("load average after: %s\n", tev::bench::LoadAverage().c_str());
    }
    benchmark::Shutdown();
    return 0;
}
