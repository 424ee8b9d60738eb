// The grep run beside ripgrep, GNU grep and a plain decode-and-match, on two Shift-JIS trees
// built in a temporary folder:
//
// - 2,000 large files of generated prose (256 MiB), 事 with case: the core alone beside rg
//   and grep -F. ripgrep decodes Shift-JIS and so gives the true hits by file and line;
//   grep -F compares bytes and so also reports 事 where its two bytes stand across two
//   characters.
// - A real tree: the Japanese manual pages of manpages-ja, when installed, unpacked and
//   converted to Shift-JIS, copied into sets until the tree holds about 28,800 pages (about
//   250 MB), files of every size as such a tree has; else pages generated with the same
//   spread of sizes. A word of many hits and a word of few, with the window's default
//   options (case ignored, the encoding detected): the whole run through the grep window as
//   the user waits for it, from the search command until the run has ended and the window
//   has painted its last (nothing for half a second after), beside `rg -F -E shift_jis`
//   from its start until it has written every hit line to a file and ended (for Japanese
//   words case makes no difference), and beside the core alone and a plain
//   decode-and-match (iconv to UTF-8, every hit's line kept). The window's time is taken as a
//   user waits for it in TevGrep as it ships, started as a program of its own with the
//   folder, the mask and the word on its command line, on an X server of the benchmark's
//   (see outside/ScreenUser.h): from Return going down on the keyboard until the screen's
//   picture has been still for 600 ms (the caret's blink not counted, nor the still time),
//   with rg under the same watch of the screen. The grep window is also run in this process,
//   on the same screen, for the longest its event loop let input wait, the time Stop takes
//   to end a run and drain what was on its way, and the memory of the result grid beside
//   the hits' own text.
//
// Every side reads the same files warm: an untimed run first, then the median of three (on
// the real tree the sides take turns, round by round, five rounds). Prints one line per figure; a
// ratio is ours / reference (below 1 means ours is faster), and `RATIO
// grep_window_real_x_rg` for the many-hit word. An argument "large" or "real" runs one
// tree's figures alone.
#include <iconv.h>
#include <malloc.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "WindowBench.h"
#include "common/ProgramSandbox.h"
#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"
#include "grep/core/GrepRun.h"
#include "grep/window/FormGrep2005.h"
#include "grep/window/GrepResultGrid.h"
#include "grep/window/GrepStartup.h"
#include "outside/ProgramAtScreen.h"
#include "outside/ScreenUser.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

using namespace tev;
namespace fs = std::filesystem;

namespace {

using THits = std::set<std::pair<std::string, long>>;  // file below the root, 1-based line

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Untimed warm-up, then the median of three.
double MedianOfThree(const std::function<void()>& run) {
    run();
    double t[3];
    for (double& s : t) s = Seconds(run);
    std::sort(t, t + 3);
    return t[1];
}

std::string Sjis(std::u16string_view text) {
    return foundation::WideToSJIS(text);
}

// --- the trees ---

// Japanese prose of sorts for the large files: kanji of JIS rows 0x30-0x4E, hiragana,
// katakana (ヮ among them), full-width letters, half-width kana, ASCII words and CR LF, all
// inside what both code page 932 and the Shift_JIS of ripgrep decode alike.
std::string MakeProse(std::mt19937& rng, std::size_t size) {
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
void MakeLargeTree(const std::string& root) {
    constexpr int kFiles = 2000;
    constexpr std::size_t kTotalBytes = std::size_t{256} << 20;
    std::mt19937 rng(20260229);
    std::uniform_int_distribution<std::size_t> size(kTotalBytes / kFiles / 2,
                                                    kTotalBytes / kFiles * 3 / 2);
    for (int f = 0; f < kFiles; ++f) {
        const std::string folder =
            root + "/" + (f / 100 == 7 ? std::string(".hidden") : "dir" + std::to_string(f / 100));
        fs::create_directories(folder);
        std::ofstream(folder + "/file" + std::to_string(f) + ".txt", std::ios::binary)
            << MakeProse(rng, size(rng));
    }
}

// The words of a manual page: the many-hit word ファイル in about one line of three, the
// few-hit word 圧縮 in about one file of four.
const std::u16string_view kWords[] = {
    u"ファイル", u"オプション", u"コマンド",     u"指定",   u"する",     u"場合", u"には",
    u"出力",     u"入力",       u"ディレクトリ", u"表示",   u"設定",     u"標準", u"エラー",
    u"を",       u"は",         u"が",           u"の",     u"で",       u"と",   u"されます。",
    u"します。", u"名前",       u"値",           u"引数",   u"環境変数", u"終了", u"状態",
    u"読み込む", u"書き込む",   u"最初",         u"最後",   u"行",       u"文字", u"数",
    u"一覧",     u"無視",       u"可能",         u"必要",   u"例",       u"説明", u"使用",
    u"実行",     u"プログラム", u"ユーザー",     u"権限",   u"時刻",     u"形式", u"既定",
    u"また",     u"ただし",     u"なお",         u"から",   u"まで",     u"より", u"ない",
    u"ある",     u"れる",       u"られる",       u"ように",
};
constexpr std::u16string_view kManyWord = u"ファイル";
constexpr std::u16string_view kFewWord = u"圧縮";

// A page of about `want` bytes: a title line, then lines of 4 to 18 words or ASCII option
// names.
std::string MakePage(std::mt19937& rng, int number, int want) {
    std::uniform_int_distribution<int> words(4, 18), pick(0, std::size(kWords) - 1), ascii(0, 5),
        few(0, 3);
    std::string page =
        "NAME\r\n    cmd" + std::to_string(number) + " - " + Sjis(u"コマンドの説明") + "\r\n";
    const bool hasFew = few(rng) == 0;
    while (static_cast<int>(page.size()) < want) {
        std::string line = "    ";
        for (int n = words(rng); n > 0; --n) {
            if (ascii(rng) == 0)
                line += " --opt" + std::to_string(pick(rng)) + " ";
            else
                line += Sjis(kWords[pick(rng)]);
        }
        page += line + "\r\n";
    }
    if (hasFew) page += "    " + Sjis(kFewWord) + Sjis(u"されたファイルも読めます。") + "\r\n";
    return page;
}

void RunTool(std::vector<std::string> argv, const std::string& outputFile);

// What a real tree holds: about as many pages as a user's tree of manual pages.
constexpr std::size_t kRealPages = 28830;

// The pages of manpages-ja, unpacked and converted to Shift-JIS (what Shift-JIS lacks becomes
// "?"), with their paths below the manual's folder; none when it is not installed.
std::vector<std::pair<std::string, std::string>> ManpagesJa(const std::string& scratch) {
    std::vector<std::pair<std::string, std::string>> pages;
    const fs::path root = "/usr/share/man/ja";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return pages;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".gz") continue;
        RunTool({"gzip", "-dc", e.path().string()}, scratch);
        std::ifstream in(scratch, std::ios::binary);
        const std::string utf8((std::istreambuf_iterator<char>(in)), {});
        if (utf8.empty()) continue;
        std::string rel = fs::relative(e.path(), root).string();
        rel.resize(rel.size() - 3);
        pages.emplace_back(rel, Sjis(platform::NativeToWide(utf8)));
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Pages generated with the spread of sizes of a tree of manual pages (a few hundred bytes to
// a few hundred KiB, most of them a few KiB), laid out in sections.
std::vector<std::pair<std::string, std::string>> GeneratedPages() {
    std::mt19937 rng(20261213);
    std::lognormal_distribution<double> size(std::log(6000.0), 1.0);
    std::vector<std::pair<std::string, std::string>> pages;
    for (std::size_t f = 0; f < 1150; ++f) {
        const int want = static_cast<int>(std::clamp(size(rng), 300.0, 400000.0));
        pages.emplace_back("man" + std::to_string(f % 8 + 1) + "/page" + std::to_string(f) + ".1",
                           MakePage(rng, static_cast<int>(f), want));
    }
    return pages;
}

// The pages copied into sets until the tree holds about kRealPages; says where they came
// from.
std::string MakeRealTree(const std::string& root, std::size_t& files, std::size_t& bytes) {
    std::vector<std::pair<std::string, std::string>> pages = ManpagesJa(root + ".page");
    std::string origin = "manpages-ja";
    if (pages.size() < 100) {
        pages = GeneratedPages();
        origin = "generated pages (manpages-ja is not installed)";
    }
    const std::size_t sets = (kRealPages + pages.size() - 1) / pages.size();
    files = bytes = 0;
    for (std::size_t set = 0; set < sets; ++set)
        for (const auto& [rel, text] : pages) {
            const fs::path path = fs::path(root) / ("set" + std::to_string(set)) / rel;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
            ++files;
            bytes += text.size();
        }
    return origin;
}

// --- the references ---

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

std::vector<std::string> Rg(const std::string& utf8Word, const std::string& root) {
    return {"rg", "-F", "-E", "shift_jis", "-n", "--hidden", "--no-ignore", utf8Word, root};
}

// The plain decode-and-match: every file read whole and decoded from Shift-JIS to UTF-8 by
// iconv, every occurrence of the word a row keeping its file, line, column and line text.
struct TPlainRow {
    std::string file;
    long line;
    std::size_t column;
    std::string text;
};

std::vector<TPlainRow> PlainDecodeAndMatch(const std::string& root, const std::string& utf8Word) {
    std::vector<TPlainRow> rows;
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string raw, text;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string path = e.path().string();
        std::ifstream in(path, std::ios::binary);
        raw.assign(std::istreambuf_iterator<char>(in), {});
        text.resize(raw.size() * 3 / 2 + 16);
        char* src = raw.data();
        char* dst = text.data();
        std::size_t left = raw.size(), room = text.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        iconv(cd, &src, &left, &dst, &room);
        text.resize(text.size() - room);
        long line = 1;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string_view l(text.data() + start, end - start);
            for (std::size_t p = l.find(utf8Word); p != std::string_view::npos;
                 p = l.find(utf8Word, p + utf8Word.size()))
                rows.push_back({path, line, p + 1, std::string(l)});
            start = end + 1;
            ++line;
        }
    }
    iconv_close(cd);
    return rows;
}

// --- ours ---

class TNoQuestions : public grep::TGrepPrompter {
public:
    void GrepError(std::u16string_view) override {}
    bool GrepConfirm(std::u16string_view) override { return false; }
};

// The core alone: the runner with a sink that keeps nothing, or the hits when asked.
class TCoreSink : public grep::TGrepSink {
public:
    void GrepRows(std::vector<grep::TGrepFileRows>& batch) override {
        for (const grep::TGrepFileRows& file : batch) {
            rows += file.Rows.size();
            if (!hits) continue;
            std::string path = platform::WideToNative(file.File.RelativeFolder);
            if (!path.empty()) path += '/';
            path += platform::WideToNative(file.File.FileName);
            for (const grep::TGrepRow& r : file.Rows)
                hits->emplace(path, static_cast<long>(r.Line));
        }
    }
    THits* hits = nullptr;
    std::size_t rows = 0;
};

grep::TGrepParams Params(const std::string& root, std::u16string_view word,
                         foundation::TCharCode code, bool matchCase) {
    grep::TGrepParams p;
    p.Folder = platform::NativeToWide(root);
    p.Masks = {u"*.*"};
    p.FindText = word;
    p.Options.MatchCase = matchCase;
    p.ReadCode = code;
    return p;
}

// The core through the same event loop as the window, its sink keeping nothing.
std::size_t RunCore(const grep::TGrepParams& p, THits* hits = nullptr) {
    TCoreSink sink;
    sink.hits = hits;
    TNoQuestions prompter;
    grep::TGrepRunner runner(sink, prompter);
    runner.StartSearch(p);
    while (runner.Running())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return sink.rows;
}

struct TWindowRun {
    double seconds = 0;
    double longestWaitMs = 0;  // the longest the event loop let a 10 ms timer wait
    std::size_t rows = 0;
    std::size_t gridBytes = 0;  // what the grid's results hold
    std::size_t heapBytes = 0;  // what the window kept from the run, all told
    bool stopped = false;       // Stop was pressed before the run ended
    std::size_t hitTextBytes = 0;
};

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// A search through the grep window with its default options: the fields set as a user
// would, the search button's command, the event loop run until the run has finished and the
// window has painted nothing for kSettledNs; the time is until its last paint. With
// `stopAfter`, Stop is pressed once that much of the run has gone by, and the time until the
// run has ended, its worker has gone and nothing of it is left queued is what is measured.
TWindowRun RunWindow(const std::string& root, std::u16string_view word, double stopAfter = -1) {
    TWindowRun r;
    auto form = std::make_unique<grep::TFormGrep2005>(std::vector<std::u16string>{
        u"TevGrep", platform::NativeToWide(root), u"*.*", std::u16string(word)});
    form->resize(1000, 700);
    form->show();
    bench::Settle();
    const std::size_t heapBefore = HeapInUse();
    // Input stands for a timer every 10 ms: the longest gap between its turns is the longest
    // the window left its user waiting.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    auto lastTick = std::chrono::steady_clock::now();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        r.longestWaitMs = std::max(
            r.longestWaitMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });
    const auto start = std::chrono::steady_clock::now();
    form->StartSearch();
    lastTick = std::chrono::steady_clock::now();
    probe.start(10);
    bool stopped = false;
    while (form->Running()) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const auto now = std::chrono::steady_clock::now();
        if (stopAfter >= 0 && !stopped &&
            std::chrono::duration<double>(now - start).count() >= stopAfter) {
            stopped = r.stopped = true;
            const auto pressed = std::chrono::steady_clock::now();
            form->CancelGrep();
            const auto ended = std::chrono::steady_clock::now();
            // The run has ended; its worker leaves and what it had queued is dropped.
            while (form->Runner().WorkerBusy()) {
            }
            const auto left = std::chrono::steady_clock::now();
            while (platform::ProcessPendingCalls() > 0) {
            }
            if (std::getenv("TEV_BENCH_STOP_PARTS"))
                std::fprintf(stderr, "stop: ended %.0f ms, worker left %.0f ms, drained %.0f ms\n",
                             std::chrono::duration<double, std::milli>(ended - pressed).count(),
                             std::chrono::duration<double, std::milli>(left - ended).count(),
                             std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - left)
                                 .count());
            r.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        }
    }
    probe.stop();
    if (!stopped) {
        const std::int64_t startNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        r.seconds = static_cast<double>(bench::Settle() - startNs) / 1e9;
    }
    const grep::TKestoUnicodeStrGridGrep& grid = *form->Grid();
    r.rows = grid.Results().Count();
    r.heapBytes = HeapInUse() - heapBefore;
    r.gridBytes = grid.Results().MemoryBytes();
    // The hits' own text: every cell of every row, as a grid of strings would hold it.
    for (int row = 1; row < grid.RowCount(); ++row)
        for (int col = 1; col < grid.ColCount(); ++col)
            r.hitTextBytes += grid.CellText(col, row).size() * sizeof(char16_t);
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// TevGrep started with the folder, the mask and the word, the search started with Return:
// seconds until the picture is still.
double GrepAtScreen(bench::TScreenUser& user, const test::ProgramSandbox& box,
                    const std::string& root, const std::string& utf8Word) {
    const bench::TProgramAtScreen grep(user, box, "TevGrep", {root, "*.*", utf8Word},
                                       platform::WideToNative(grep::kGrepCaption));
    const bench::TProfile profile(grep.Pid());
    const std::int64_t t0 = user.Key("Return");
    const std::optional<std::int64_t> end = user.WaitStill(t0);
    if (!end) throw std::runtime_error("TevGrep did not settle");
    if (const char* picture = std::getenv("TEV_BENCH_PICTURE")) user.SavePicture(picture);
    return static_cast<double>(*end - t0) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    std::random_device seed;
    const std::string base = (fs::temp_directory_path() /
                              ("tev-bench-grep-" + std::to_string(seed()) + std::to_string(seed())))
                                 .string();
    if (!fs::create_directory(base)) {
        std::fprintf(stderr, "cannot create %s\n", base.c_str());
        return 1;
    }
    // The window keeps its histories in a home and a store of the run's own; this process
    // and TevGrep started from outside show their windows on the same screen.
    const test::ProgramSandbox box;
    bench::TScreenUser user;
    if (!user.Ready())
        std::printf("TevGrep is not timed from outside: it needs Xvfb, openbox and XTest (%s)\n",
                    user.Describe().c_str());
    bench::TWindowBench windows(argc, argv, !user.Ready());
    grep::PrepareGrepApplication(*qApp);

    // "large" or "real" runs the figures of that tree alone; "core" and "window" only the
    // core's or the window's runs of many hits (for a profiler).
    const std::string only = argc > 1 ? argv[1] : "";
    const std::string large = base + "/large", real = base + "/real", out = base + "/out";
    if (only.empty() || only == "large") MakeLargeTree(large);
    std::size_t realFiles = 0, realBytes = 0;
    if (only != "large") {
        const std::string origin = MakeRealTree(real, realFiles, realBytes);
        std::printf("real tree: %zu files, %.0f MB, from %s\n", realFiles, realBytes / 1e6,
                    origin.c_str());
    }
    if (only == "core") {
        const grep::TGrepParams p = Params(real, kManyWord, foundation::ccAuto, false);
        for (int i = 0; i < 3; ++i)
            std::printf("GREP-CORE core_s=%.3f\n", Seconds([&] { RunCore(p); }));
    }
    if (only == "window") {
        const TWindowRun r = RunWindow(real, kManyWord);
        for (const double at : {0.3, 1.0, 2.0}) RunWindow(real, kManyWord, at);
        std::printf("GREP-WINDOW window_s=%.3f rows=%zu longest_wait_ms=%.0f\n", r.seconds, r.rows,
                    r.longestWaitMs);
    }

    // The large tree: the core beside rg and grep -F.
    if (only.empty() || only == "large") {
        const std::string kotoSjis = "\x8E\x96", kotoUtf8 = "\xE4\xBA\x8B";
        const double rgSeconds = MedianOfThree([&] { RunTool(Rg(kotoUtf8, large), out + ".rg"); });
        const double grepSeconds = MedianOfThree([&] {
            RunTool({"env", "LC_ALL=C", "grep", "-rnF", kotoSjis, large}, out + ".grep");
        });
        const THits truth = ParseHits(out + ".rg", large);
        const THits grepHits = ParseHits(out + ".grep", large);
        for (const auto& [label, code] : {std::pair{"GREP-BENCH", foundation::ccSJIS},
                                          std::pair{"GREP-BENCH-AUTO", foundation::ccAuto}}) {
            const grep::TGrepParams p = Params(large, u"事", code, true);
            const double ours = MedianOfThree([&] { RunCore(p); });
            THits hits;
            RunCore(p, &hits);
            std::size_t falseOurs = 0, missed = 0, falseGrep = 0;
            for (const auto& h : hits) falseOurs += truth.count(h) == 0;
            for (const auto& h : truth) missed += hits.count(h) == 0;
            for (const auto& h : grepHits) falseGrep += truth.count(h) == 0;
            std::printf(
                "%s core_s=%.3f rg_s=%.3f grepF_s=%.3f core/rg=%.2f core/grepF=%.2f hits=%zu "
                "false_ours=%zu missed_ours=%zu false_grepF=%zu\n",
                label, ours, rgSeconds, grepSeconds, ours / rgSeconds, ours / grepSeconds,
                truth.size(), falseOurs, missed, falseGrep);
        }
    }

    // The real tree: core, window and the plain decode-and-match.
    if (only.empty() || only == "real")
        for (const auto& [label, word] :
             {std::pair{"GREP-REAL-MANY", kManyWord}, std::pair{"GREP-REAL-FEW", kFewWord}}) {
            const std::string utf8Word = platform::WideToNative(word);
            const grep::TGrepParams p = Params(real, word, foundation::ccAuto, false);
            // The sides take turns, so that a change of the machine's load meets them alike:
            // a round of each untimed, then three timed rounds.
            std::vector<double> rgs, cores, plains, windows, waits, outside, rgsWatched;
            std::size_t plainRows = 0;
            TWindowRun window;
            for (int round = 0; round < 6; ++round) {
                const double rg = Seconds([&] { RunTool(Rg(utf8Word, real), out + ".rg"); });
                const double core = Seconds([&] { RunCore(p); });
                const double plain =
                    Seconds([&] { plainRows = PlainDecodeAndMatch(real, utf8Word).size(); });
                window = RunWindow(real, word);
                double rgWatched = 0, atScreen = 0;
                if (user.Ready()) {
                    const std::optional<double> r =
                        user.TimePeer({"rg", "-F", "-E", "shift_jis", "-n", "--hidden",
                                       "--no-ignore", utf8Word, real},
                                      out + ".rg-watched");
                    if (!r) throw std::runtime_error("rg failed");
                    rgWatched = *r;
                    atScreen = GrepAtScreen(user, box, real, utf8Word);
                }
                if (round == 0) continue;
                rgs.push_back(rg);
                cores.push_back(core);
                plains.push_back(plain);
                windows.push_back(window.seconds);
                waits.push_back(window.longestWaitMs);
                rgsWatched.push_back(rgWatched);
                outside.push_back(atScreen);
            }
            const double rgSeconds = Median(rgs), core = Median(cores), plain = Median(plains),
                         windowMedian = Median(windows);
            const THits truth = ParseHits(out + ".rg", real);
            THits hits;
            const std::size_t rows = RunCore(p, &hits);
            // Stop pressed early, half-way and late in the run; "done" where the run had
            // ended first.
            std::string stops;
            for (const double at : {0.1, 0.5, 0.8}) {
                const TWindowRun stopped = RunWindow(real, word, windowMedian * at);
                if (!stops.empty()) stops += ',';
                stops += stopped.stopped ? std::to_string(std::lround(stopped.seconds * 1000))
                                         : std::string("done");
            }
            std::printf(
                "%s files=%zu hits=%zu lines=%zu same_as_rg=%s core_s=%.3f rg_s=%.3f "
                "core/rg=%.2f\n",
                label, realFiles, rows, hits.size(), hits == truth ? "yes" : "NO", core, rgSeconds,
                core / rgSeconds);
            std::printf(
                "%s-WINDOW window_s=%.3f core_s=%.3f window/core=%.2f plain_s=%.3f "
                "window/plain=%.2f "
                "plain_rows=%zu window_rows=%zu longest_wait_ms=%.0f stop_ms=%s "
                "grid_MB=%.1f heap_kept_MB=%.1f hit_text_MB=%.1f grid/text=%.2f\n",
                label, windowMedian, core, windowMedian / core, plain, windowMedian / plain,
                plainRows, window.rows, Median(waits), stops.c_str(), window.gridBytes / 1048576.0,
                window.heapBytes / 1048576.0, window.hitTextBytes / 1048576.0,
                static_cast<double>(window.gridBytes) / static_cast<double>(window.hitTextBytes));
            std::printf("%s-WINDOW window_s=%.3f rg_s=%.3f window/rg=%.2f (in this process)\n",
                        label, windowMedian, rgSeconds, windowMedian / rgSeconds);
            if (user.Ready()) {
                const double a = Median(outside), r = Median(rgsWatched);
                std::printf("%s-TEVGREP tevgrep_s=%.3f rg_s=%.3f tevgrep/rg=%.2f (from outside)\n",
                            label, a, r, a / r);
                if (word == kManyWord) std::printf("RATIO grep_window_real_x_rg %.3f\n", a / r);
            }
        }
    std::error_code ec;
    fs::remove_all(base, ec);
    return 0;
}
