// Replace all in a 30 MB Shift-JIS file with 100,000 hits, through an editor window as the
// replace dialog asks it, with undo kept and in the fast mode ("Undoを無視して高速に置換"),
// beside sed replacing the same word in the same file in the same run, alternating with it.
// The window's side runs from the request posted to the window until it has told its count
// (the message box answered at once) and painted its last, as the user waits for it (it
// then paints nothing for half a second; the caret does not blink); on an X server with a
// window manager where one is installed (see XDisplay.h), else offscreen. sed's side runs
// from its start until it has written its result to a file and ended. Each side reads the
// file as it stands: the window opens it before the clock starts (that is the open's time,
// not the replace's), sed reads it from the page cache. One untimed run of each side first;
// then the median of the runs: `RATIO replace_fast_x_sed`.
//
// Usage: bench_replace [runs (5)]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EditorSession.h"
#include "JapaneseProse.h"
#include "common/ProgramSandbox.h"
#include "foundation/CharCode.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"
#include "shell/window/SettleEditorForms.h"

extern char** environ;

namespace {

using namespace tev;

constexpr std::size_t kFileBytes = 30u << 20;
constexpr int kHits = 100000;

const std::string& Find() {
    static const std::string s = foundation::WideToSJIS(u"旧称");
    return s;
}
const std::string& With() {
    static const std::string s = foundation::WideToSJIS(u"新しい名称");
    return s;
}

// The prose with the word put at the start of evenly spaced lines, kHits times.
std::string MakeText() {
    const std::string prose = bench::MakeProse(kFileBytes);
    std::vector<std::size_t> starts{0};
    for (std::size_t at = prose.find("\r\n"); at != std::string::npos && at + 2 < prose.size();
         at = prose.find("\r\n", at + 2))
        starts.push_back(at + 2);
    if (starts.size() < kHits) throw std::runtime_error("too few lines for the hits");
    std::string text;
    text.reserve(prose.size() + kHits * Find().size());
    std::size_t copied = 0;
    for (int i = 0; i < kHits; ++i) {
        const std::size_t at = starts[i * starts.size() / kHits];
        text.append(prose, copied, at - copied);
        text += Find();
        copied = at;
    }
    text.append(prose, copied);
    return text;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// sed over the file into `out`, in the C locale (bytes, as the editor's Shift-JIS); seconds.
double RunSed(const std::string& in, const std::string& out) {
    const std::string script = "s/" + Find() + "/" + With() + "/g";
    std::vector<std::string> argv = {"sed", "-e", script, in};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "sed", &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("sed could not be started");
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("sed failed");
    return seconds;
}

class TBench {
public:
    explicit TBench(const std::string& file) : file_(file) {
        // A window stays open throughout, so that closing the measured ones never ends the
        // program.
        shell::NewEditorWindow(nullptr, false);
        test::SettleEditorForms();
    }

    // One replace-all in a window freshly showing the file: seconds from the request to the
    // count told and the window settled; the text replaced is kept in `result`.
    double Replace(bool fast, std::string* result) {
        shell::TEditorForm* w = bench::TEditorSession::Open(file_);
        if (!w || w->MainEditor()->Lines().Count() < 1000)
            throw std::runtime_error("the file did not open: " +
                                     QString::fromStdU16String(session_.Told()).toStdString());
        w->FindText = w->FindTextTyped = Find();
        w->ReplaceText = With();
        w->ExSearchOptions = fast ? editorctl::ExOption(editorctl::keFastReplace) : 0;
        w->SearchOptions = engine::SearchOptionBit(engine::sfrReplaceAll) |
                           engine::SearchOptionBit(engine::sfrReplaceAllFile);
        session_.TakeTold();
        const std::int64_t t0 = bench::MonotonicNs();
        uikit::PostAppMessage(
            w, uikit::Message(uikit::WM_TEV_REPLACEREQUEST, w->RequestParam(w->MainEditor())));
        while (session_.Told().empty()) bench::Pump();
        const double seconds = static_cast<double>(bench::Settle() - t0) / 1e9;
        if (session_.TakeTold() != foundation::ReplacedCountMessage(kHits))
            throw std::runtime_error("the window told another count");
        if (result) *result = w->MainEditor()->Lines().GetTextStr();
        w->MainEditor()->SetModified(false);
        w->close();
        test::SettleEditorForms();
        return seconds;
    }

private:
    std::string file_;
    bench::TEditorSession session_;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::ProgramSandbox box;
    bench::TWindowBench windows(argc, argv);
    try {
        const std::string file = box / "home/replace.txt", out = box / "home/sed.txt";
        {
            const std::string text = MakeText();
            std::ofstream(file, std::ios::binary) << text;
        }
        TBench bench(file);
        // Untimed first runs, and the check that both sides did the same work.
        RunSed(file, out);
        std::string ours;
        for (bool fast : {false, true}) {
            bench.Replace(fast, &ours);
            std::ifstream sed(out, std::ios::binary);
            const std::string expected((std::istreambuf_iterator<char>(sed)), {});
            if (ours != expected) throw std::runtime_error("the window's text differs from sed's");
        }
        std::vector<double> normal, fast, sed;
        for (int i = 0; i < runs; ++i) {
            sed.push_back(RunSed(file, out));
            normal.push_back(bench.Replace(false, nullptr));
            fast.push_back(bench.Replace(true, nullptr));
        }
        const double n = Median(normal), f = Median(fast), s = Median(sed);
        std::printf("30 MiB Shift-JIS file, %d hits, median of %d runs each\n", kHits, runs);
        std::printf("  window, replace all with undo      %8.3f s  %6.2fx sed\n", n, n / s);
        std::printf("  window, replace all in fast mode   %8.3f s  %6.2fx sed\n", f, f / s);
        std::printf("  sed -e s/../../g                   %8.3f s\n", s);
        std::printf("  fast mode / with undo              %8.3f\n", f / n);
        std::printf("RATIO replace_fast_x_sed %.3f\n", f / s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
