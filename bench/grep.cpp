// The grep run beside ripgrep and GNU grep on one seeded Shift-JIS tree (2,000 files,
// 256 MiB) in a temporary folder: 事 with case, warm, best of three each. ripgrep decodes
// Shift-JIS and so gives the true hits by file and line; grep -F compares bytes and so
// also reports 事 where its two bytes stand across two characters (ヮ万 is 83 8E 96 9C).
//
// Prints, read as Shift-JIS and then with detection:
//   GREP-BENCH ours_s= rg_s= grepF_s= vs_rg= vs_grepF= hits= false_ours= missed_ours= false_grepF=
//   GREP-BENCH-AUTO ...
// vs_x = x_s / ours_s, so above 1 means ours is faster.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"
#include "grep/core/GrepRun.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"

using namespace tev;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 2000;
constexpr std::size_t kTotalBytes = std::size_t{256} << 20;
const std::string kKotoSjis = "\x8E\x96";  // 事
const std::string kKotoUtf8 = "\xE4\xBA\x8B";

using THits = std::set<std::pair<std::string, long>>;  // file below the root, 1-based line

// Japanese prose of sorts: kanji of JIS rows 0x30-0x4E, hiragana, katakana (ヮ among them),
// full-width letters, half-width kana, ASCII words and CR LF, all inside what both
// code page 932 and the Shift_JIS of ripgrep decode alike.
std::string MakeFile(std::mt19937& rng, std::size_t size) {
    std::uniform_int_distribution<int> kind(0, 99), kanjiRow(0x30, 0x4E), cell(0x21, 0x7E),
        hira(0x9F, 0xF1), kata(0x40, 0x96), wide(0x81, 0x9A), half(0xA6, 0xDD), letter('a', 'z'),
        lineLength(20, 120);
    std::string s;
    s.reserve(size + 256);
    int left = lineLength(rng);
    while (s.size() < size) {
        const int k = kind(rng);
        auto pair = [&](int lead, int trail) {
            s += static_cast<char>(lead);
            s += static_cast<char>(trail);
        };
        if (k < 40) {
            foundation::JisToSjisPair(static_cast<std::uint8_t>(kanjiRow(rng)),
                                      static_cast<std::uint8_t>(cell(rng)), s);
        } else if (k < 70) {
            pair(0x82, hira(rng));
        } else if (k < 82) {
            const int t = kata(rng);
            pair(0x83, t == 0x7F ? 0x80 : t);  // 83 7F is unassigned; 83 8E is ヮ
        } else if (k < 85) {
            pair(0x82, wide(rng));  // ａ-ｚ: ｎ is 82 8E
        } else if (k < 88) {
            s += static_cast<char>(half(rng));
        } else {
            s += static_cast<char>(letter(rng));
        }
        if (--left <= 0) {
            s += "\r\n";
            left = lineLength(rng);
        }
    }
    return s + "\r\n";
}

// 20 folders of 100 files, one of them hidden; sizes from 64 to 192 KiB, 256 MiB in all.
void MakeTree(const std::string& root) {
    std::mt19937 rng(20260229);
    std::uniform_int_distribution<std::size_t> size(kTotalBytes / kFiles / 2,
                                                    kTotalBytes / kFiles * 3 / 2);
    for (int f = 0; f < kFiles; ++f) {
        std::string folder = root + "/";
        if (f / 100 == 7)
            folder += ".hidden";
        else
            folder += "dir" + std::to_string(f / 100);
        fs::create_directories(folder);
        std::string name = folder + "/file";
        name += std::to_string(f);
        name += ".txt";
        std::ofstream(name, std::ios::binary) << MakeFile(rng, size(rng));
    }
}

// "path:line:..." lines of ripgrep and grep.
THits ParseHits(const std::string& outputFile, const std::string& root) {
    THits hits;
    std::ifstream in(outputFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t a = line.find(':');
        if (a == std::string::npos) continue;
        const std::size_t b = line.find(':', a + 1);
        if (b == std::string::npos) continue;
        std::string path = line.substr(0, a);
        if (path.rfind(root + "/", 0) == 0) path = path.substr(root.size() + 1);
        hits.insert({path, std::stol(line.substr(a + 1, b - a - 1))});
    }
    return hits;
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Untimed warm-up, then the best of three.
double BestOfThree(const std::function<void()>& run) {
    run();
    double best = 1e9;
    for (int i = 0; i < 3; ++i) best = std::min(best, Seconds(run));
    return best;
}

// Runs a program with its output into a file: the shell only redirects, the paths travel
// as its arguments.
void RunTool(std::vector<std::string> argv, const std::string& outputFile) {
    std::vector<std::string> full = {"sh", "-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh",
                                     outputFile};
    full.insert(full.end(), argv.begin(), argv.end());
    int pid = -1;
    std::string error;
    if (!platform::SpawnProcess(full, std::string(), pid, &error)) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0].c_str(), error.c_str());
        return;
    }
    platform::WaitProcess(pid);
}

class TBenchSink : public grep::TGrepSink {
public:
    void GrepRows(std::vector<grep::TGrepRow> rows) override {
        for (const grep::TGrepRow& r : rows) {
            std::string path = platform::WideToNative(r.RelativeFolder);
            if (!path.empty()) path += '/';
            path.append(platform::WideToNative(r.FileName));
            hits.emplace(std::move(path), static_cast<long>(r.Line));
        }
    }
    void GrepFinished(const grep::TGrepSummary&) override { done = true; }
    THits hits;
    bool done = false;
};

class TNoQuestions : public grep::TGrepPrompter {
public:
    void GrepError(std::u16string_view) override {}
    bool GrepConfirm(std::u16string_view) override { return false; }
};

// The main thread sleeps until the run posts to it, as the window's event loop would.
std::mutex wakeMutex;
std::condition_variable wakeCv;
bool woken = false;

THits RunOurs(const std::string& root, foundation::TCharCode readCode) {
    TBenchSink sink;
    TNoQuestions prompter;
    grep::TGrepRunner runner(sink, prompter);
    grep::TGrepParams p;
    p.Folder = platform::NativeToWide(root);
    p.Masks = {u"*.*"};
    p.FindText.assign(1, u'事');
    p.Options.MatchCase = true;
    p.ReadCode = readCode;
    runner.StartSearch(p);
    while (runner.Running()) {
        {
            std::unique_lock lock(wakeMutex);
            wakeCv.wait_for(lock, std::chrono::milliseconds(50), [] { return woken; });
            woken = false;
        }
        platform::ProcessPendingCalls();
    }
    return sink.hits;
}

std::size_t Missing(const THits& from, const THits& in) {
    std::size_t n = 0;
    for (const auto& h : from) n += in.count(h) == 0;
    return n;
}

}  // namespace

int main() {
    platform::SetMainThread();
    platform::SetMainThreadWakeup([] {
        std::lock_guard lock(wakeMutex);
        woken = true;
        wakeCv.notify_one();
    });
    std::random_device seed;
    const std::string root = (fs::temp_directory_path() /
                              ("tev-bench-grep-" + std::to_string(seed()) + std::to_string(seed())))
                                 .string();
    if (!fs::create_directory(root)) {
        std::fprintf(stderr, "cannot create %s\n", root.c_str());
        return 1;
    }
    MakeTree(root);
    const std::string rgOut = root + ".rg", grepOut = root + ".grep";
    const std::vector<std::string> rg = {"rg",       "-F",          "-E",      "shift_jis", "-n",
                                         "--hidden", "--no-ignore", kKotoUtf8, root};
    const std::vector<std::string> grepF = {"env", "LC_ALL=C", "grep", "-rnF", kKotoSjis, root};

    const double rgSeconds = BestOfThree([&] { RunTool(rg, rgOut); });
    const double grepSeconds = BestOfThree([&] { RunTool(grepF, grepOut); });
    const THits truth = ParseHits(rgOut, root);
    const THits grepHits = ParseHits(grepOut, root);

    for (const auto& [label, code] : {std::pair{"GREP-BENCH", foundation::ccSJIS},
                                      std::pair{"GREP-BENCH-AUTO", foundation::ccAuto}}) {
        THits ours;
        const double oursSeconds = BestOfThree([&] { ours = RunOurs(root, code); });
        std::printf(
            "%s ours_s=%.3f rg_s=%.3f grepF_s=%.3f vs_rg=%.2f vs_grepF=%.2f hits=%zu "
            "false_ours=%zu missed_ours=%zu false_grepF=%zu\n",
            label, oursSeconds, rgSeconds, grepSeconds, rgSeconds / oursSeconds,
            grepSeconds / oursSeconds, truth.size(), Missing(ours, truth), Missing(truth, ours),
            Missing(grepHits, truth));
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::remove(rgOut, ec);
    fs::remove(grepOut, ec);
    return 0;
}
