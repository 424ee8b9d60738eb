// Replace all in a 30 MB Shift-JIS file with 100,000 hits, as a user does it in TevEditor2 as
// it ships, with undo kept and in the fast mode ("Undoを無視して高速に置換"), beside sed
// replacing the same word in the same file, alternating with it in the same run.
//
// The editor runs as a program of its own on an X server of the benchmark's (see
// outside/ScreenUser.h), started afresh with the file for each run; the opening, the replace
// dialog and the words typed into it are not timed. The clock runs from "すべて置換" (Alt+A)
// going down on the keyboard until the count's box has come and the screen's picture has
// been still for 600 ms, the caret's blink not counted; the still time is not counted
// either. The options ("ファイル先頭から開始", and the fast mode or not) are the user's,
// stored from an earlier session. Afterwards, untimed, the box is answered and the document
// saved: its bytes must be sed's. sed's side runs from its start until it has written its
// result to a file and ended, under the same watch of the screen. One untimed run of each
// side first; then the medians of the runs: `RATIO replace_fast_x_sed`.
//
// Usage: bench_replace [runs (5)]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "JapaneseProse.h"
#include "XDisplay.h"
#include "common/ProgramSandbox.h"
#include "foundation/CharCode.h"
#include "outside/ProgramAtScreen.h"
#include "outside/ScreenUser.h"
#include "platform/core/RegistryStore.h"
#include "prefs/model/Preferences.h"
#include "tools/find/FindOptions.h"

namespace {

using namespace tev;
using bench::NowNs;

constexpr std::size_t kFileBytes = 30u << 20;
constexpr int kHits = 100000;
constexpr std::u16string_view kFind = u"旧称";
constexpr std::u16string_view kWith = u"新しい名称";

// The prose with the word put at the start of evenly spaced lines, kHits times.
std::string MakeText() {
    const std::string prose = bench::MakeProse(kFileBytes);
    const std::string find = foundation::WideToSJIS(kFind);
    std::vector<std::size_t> starts{0};
    for (std::size_t at = prose.find("\r\n"); at != std::string::npos && at + 2 < prose.size();
         at = prose.find("\r\n", at + 2))
        starts.push_back(at + 2);
    if (starts.size() < kHits) throw std::runtime_error("too few lines for the hits");
    std::string text;
    text.reserve(prose.size() + kHits * find.size());
    std::size_t copied = 0;
    for (int i = 0; i < kHits; ++i) {
        const std::size_t at = starts[i * starts.size() / kHits];
        text.append(prose, copied, at - copied);
        text += find;
        copied = at;
    }
    text.append(prose, copied);
    return text;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

class TBench {
public:
    TBench() {
        if (!user_.Ready())
            throw std::runtime_error("needs Xvfb, openbox and XTest: " + user_.Describe());
        std::ofstream(original_, std::ios::binary) << MakeText();
    }

    const bench::TScreenUser& User() const { return user_; }

    // sed over the file into its own output, in the C locale (bytes, as the editor's
    // Shift-JIS); seconds.
    double Sed() {
        const std::string script =
            "s/" + foundation::WideToSJIS(kFind) + "/" + foundation::WideToSJIS(kWith) + "/g";
        const std::optional<double> took = user_.TimePeer({"sed", "-e", script, original_}, sedOut_,
                                                          {0}, {"LC_ALL=C", "PATH=/usr/bin:/bin"});
        if (!took) throw std::runtime_error("sed failed");
        return *took;
    }

    // One replace-all in the editor started afresh on a copy of the file: seconds from Alt+A
    // to the settled picture. The document saved afterwards must hold sed's bytes.
    double Replace(bool fast) {
        const std::string file = box_ / "home/replace.txt";
        std::filesystem::copy_file(original_, file,
                                   std::filesystem::copy_options::overwrite_existing);
        StoreOptions(fast);
        bench::TProgramAtScreen editor(user_, box_, "TevEditor2", {file}, "replace.txt");
        user_.Key("ctrl+r");
        if (!user_.WaitActive("置換")) throw std::runtime_error("the replace dialog did not come");
        user_.Settle();
        user_.Key("ctrl+a");
        user_.Type(kFind);
        user_.Key("alt+n");
        user_.Key("ctrl+a");
        user_.Type(kWith);
        user_.Settle();
        const std::vector<bench::TClientWindow> before = user_.Clients();
        std::int64_t t0 = 0;
        std::optional<std::int64_t> end;
        {
            const bench::TProfile profile(editor.Pid());
            t0 = user_.Key("alt+a");
            end = user_.WaitStill(t0, [&] { return bench::HasNewWindow(user_, before, "情報"); });
        }
        if (!end) throw std::runtime_error("the count's box did not come");
        const double seconds = static_cast<double>(*end - t0) / 1e9;
        if (const char* picture = std::getenv("TEV_BENCH_PICTURE")) user_.SavePicture(picture);
        // Untimed: the box answered, the document saved and compared with sed's result.
        user_.Key("Return");
        user_.Settle();
        user_.Key("ctrl+s");
        const std::string expected = ReadAll(sedOut_);
        const std::int64_t deadline = NowNs() + 120'000'000'000;
        while (ReadAll(file) != expected) {
            if (NowNs() > deadline)
                throw std::runtime_error(std::string("the saved document is not sed's result (") +
                                         (fast ? "fast mode)" : "with undo)"));
            user_.Settle();
        }
        return seconds;
    }

private:
    // The replace dialog's stored options: from the file's start, no question per hit, the
    // fast mode or not.
    void StoreOptions(bool fast) {
        platform::TRegistryStore store(box_.Registry());
        tools::TFindDialogOptions o;
        o.FileAll = true;
        o.ReplaceConfirm = false;
        o.FastReplace = fast;
        tools::SaveFindOptions(store, prefs::kSettingsKey, tools::TFindOptionsSection::Replace, o);
    }

    test::ProgramSandbox box_;
    bench::TScreenUser user_;
    const std::string original_ = box_ / "original.txt";
    const std::string sedOut_ = box_ / "sed.txt";
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        TBench bench;
        std::printf("screen: %s; load average before: %s\n", bench.User().Describe().c_str(),
                    bench::LoadAverage().c_str());
        // Untimed first runs of each side (the editor's also check the result).
        bench.Sed();
        bench.Replace(false);
        bench.Replace(true);
        std::vector<double> normal, fast, sed;
        for (int i = 0; i < runs; ++i) {
            sed.push_back(bench.Sed());
            normal.push_back(bench.Replace(false));
            fast.push_back(bench.Replace(true));
        }
        const double n = Median(normal), f = Median(fast), s = Median(sed);
        std::printf("30 MiB Shift-JIS file, %d hits, median of %d runs each\n", kHits, runs);
        std::printf("  TevEditor2, replace all with undo      %8.3f s  %6.2fx sed\n", n, n / s);
        std::printf("  TevEditor2, replace all in fast mode   %8.3f s  %6.2fx sed\n", f, f / s);
        std::printf("  sed -e s/../../g                       %8.3f s\n", s);
        std::printf("  fast mode / with undo                  %8.3f\n", f / n);
        std::printf("RATIO replace_fast_x_sed %.3f\n", f / s);
        std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
