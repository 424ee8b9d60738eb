// The built-in regular-expression engine beside Oniguruma (called directly) on the same
// patterns over the same generated Shift-JIS text, in the same run, as ratios; and the
// editor control finding every hit row by row through each search layer (the built-in
// one, and Oniguruma's), beside the engine it stands on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "colouring/EditorFountain.h"
#include "editorctl/document/KestoEditors2.h"
#include "editorctl/regex/RegularExpression.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "platform/core/Cp932.h"
#include "platform/ui/KeyboardState.h"

#ifdef TEV_HAVE_ONIGURUMA
#include <oniguruma.h>
#endif

using namespace tev::editorctl;

namespace {

constexpr std::size_t kTextSize = 10u << 20;

std::string Sjis(std::u16string_view text) {
    return tev::platform::Utf16ToCp932(text);
}

// Lines of Japanese words, katakana, half-width kana and ASCII, ended by LF.
const std::string& Text() {
    static const std::string text = [] {
        const std::vector<std::string> words = {Sjis(u"東京"),
                                                Sjis(u"大阪"),
                                                Sjis(u"名古屋"),
                                                Sjis(u"検索"),
                                                Sjis(u"開始"),
                                                Sjis(u"終了"),
                                                Sjis(u"テキスト"),
                                                Sjis(u"エディタ"),
                                                Sjis(u"ひらがな"),
                                                Sjis(u"の"),
                                                Sjis(u"は"),
                                                Sjis(u"を"),
                                                Sjis(u"漢字"),
                                                Sjis(u"変換"),
                                                Sjis(u"ｶﾀｶﾅ"),
                                                Sjis(u"。"),
                                                "editor",
                                                "search",
                                                "123",
                                                " ",
                                                Sjis(u"表示"),
                                                Sjis(u"ソフトウェア"),
                                                Sjis(u"設定"),
                                                Sjis(u"、")};
        std::mt19937 rng(116);
        std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
        std::uniform_int_distribution<int> lineWords(4, 30);
        std::string s;
        s.reserve(kTextSize + 256);
        while (s.size() < kTextSize) {
            for (int n = lineWords(rng); n > 0; --n) s += words[pick(rng)];
            s += '\n';
        }
        return s;
    }();
    return text;
}

struct TPattern {
    const char* name;
    std::u16string pattern;
};
const std::vector<TPattern>& Patterns() {
    static const std::vector<TPattern> patterns = {
        {"literal", u"ソフトウェア"},
        {"class_run", u"[ァ-ヶ]+"},
        {"alternation", u"東京|大阪|名古屋"},
        {"dot_star", u"開始.*終了"},
    };
    return patterns;
}

// Counts the matches over the whole text, each search going on after the previous match, all
// given at once by the engine as the search layers take them: the engine's set-up (its
// lock, its anchor choice) and its hand-over of matches cost the same on both sides.
std::size_t CountOurs(const TAWKStr& re, const std::string& text, std::vector<TREMatch>& all) {
    all.clear();
    re.DFA().SearchAll(text, 0, TREAnchors::None, kRESearchStepsBase, kRESearchStepsPerByte, all);
    return all.size();
}

void Ours(benchmark::State& state, const TPattern* p) {
    TAWKStr re;
    re.SetRegExp(Sjis(p->pattern));
    // Untimed, on every side alike: the automaton's states are made as a text first needs
    // them, and the room for the matches is taken.
    std::vector<TREMatch> all;
    std::size_t count = CountOurs(re, Text(), all);
    for (auto _ : state) benchmark::DoNotOptimize(count = CountOurs(re, Text(), all));
    state.counters["matches"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

// The document editor as it searches without Oniguruma.
class TBuiltInLayerEditor : public TKestoEditors2 {
public:
    explicit TBuiltInLayerEditor(TCreateKey key) : TKestoEditors2(key) {}

protected:
    const TOnigurumaLibrary& OnigurumaLibrary() const override {
        return TOnigurumaLibrary::Get("libonig-hidden-by-bench.so.5");
    }
};

// How a control's timed searches find their hits: cold, each in whole stretches of lines with
// the hits filed by an earlier one forgotten first; warm, reusing them; or line by line, as
// edited lines are searched.
enum class TRun { Cold, Warm, ByLine };

// Every hit of the text through a control: the hits of each logical line collected, as
// painting and stepping from hit to hit do.
template <class TControl, TRun Run = TRun::Cold>
void Control(benchmark::State& state, const TPattern* p) {
    tev::platform::TKeyboardStateGuard keys;
    tev::platform::SetKeyboardState({});
    tev::colouring::RegisterEditorFountain();
    auto editor = tev::engine::TEditor::Create<TControl>();
    if (std::is_same_v<TControl, TKestoEditors2> && !editor->OnigurumaBound()) {
        state.SkipWithError("Oniguruma is not installed");
        return;
    }
    editor->AssignText(Text());
    editor->SetStretchSearch(Run != TRun::ByLine);
    editor->SetExSearchOptions(ExOption(keRegexp) | ExOption(keMatchCase));
    editor->SetFindString(Sjis(p->pattern));
    const auto countAll = [&] {
        std::size_t count = 0;
        for (int row = 0; row < editor->RowCount(); row = editor->LastRowOfLine(row) + 1)
            count += static_cast<std::size_t>(editor->CollectRowHits(row));
        return count;
    };
    std::size_t count = countAll();  // untimed warm-up
    for (auto _ : state) {
        if (Run != TRun::Warm) editor->ClearHits();
        benchmark::DoNotOptimize(count = countAll());
    }
    state.counters["matches"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

#ifdef TEV_HAVE_ONIGURUMA
void Onig(benchmark::State& state, const TPattern* p) {
    const std::string pattern = Sjis(p->pattern);
    const auto* pat = reinterpret_cast<const OnigUChar*>(pattern.data());
    OnigRegex reg = nullptr;
    OnigErrorInfo info;
    if (onig_new(&reg, pat, pat + pattern.size(), ONIG_OPTION_NONE, ONIG_ENCODING_SJIS,
                 ONIG_SYNTAX_RUBY, &info) != ONIG_NORMAL) {
        state.SkipWithError("onig_new failed");
        return;
    }
    OnigRegion* region = onig_region_new();
    const std::string& text = Text();
    const auto* str = reinterpret_cast<const OnigUChar*>(text.data());
    const auto* end = str + text.size();
    const auto countAll = [&] {
        std::size_t count = 0;
        const OnigUChar* from = str;
        while (from <= end) {
            const int r = onig_search(reg, str, end, from, end, region, ONIG_OPTION_NONE);
            if (r < 0) break;
            ++count;
            const OnigUChar* start = str + region->beg[0];
            const OnigUChar* stop = str + region->end[0];
            from = stop > start ? stop
                                : start + std::max<std::size_t>(
                                              1, ReadTextChar(text, region->beg[0]).Length);
        }
        return count;
    };
    std::size_t count = countAll();  // untimed warm-up
    for (auto _ : state) benchmark::DoNotOptimize(count = countAll());
    state.counters["matches"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    onig_region_free(region, 1);
    onig_free(reg);
}
#endif

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
            const auto found = r.counters.find("matches");
            if (found != r.counters.end()) matches[r.benchmark_name()] = found->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
    std::map<std::string, double> matches;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Text();  // generate outside the timed loops
#ifdef TEV_HAVE_ONIGURUMA
    OnigEncoding encodings[] = {ONIG_ENCODING_SJIS};
    onig_initialize(encodings, 1);
#endif
    for (const TPattern& p : Patterns()) {
        benchmark::RegisterBenchmark((std::string("Ours/") + p.name).c_str(), Ours, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BuiltInLayer/") + p.name).c_str(),
                                     Control<TBuiltInLayerEditor>, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BuiltInLayerByLine/") + p.name).c_str(),
                                     Control<TBuiltInLayerEditor, TRun::ByLine>, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BuiltInLayerWarm/") + p.name).c_str(),
                                     Control<TBuiltInLayerEditor, TRun::Warm>, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
#ifdef TEV_HAVE_ONIGURUMA
        benchmark::RegisterBenchmark((std::string("Onig/") + p.name).c_str(), Onig, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("OnigLayer/") + p.name).c_str(),
                                     Control<TKestoEditors2>, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("OnigLayerByLine/") + p.name).c_str(),
                                     Control<TKestoEditors2, TRun::ByLine>, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("OnigLayerWarm/") + p.name).c_str(),
                                     Control<TKestoEditors2, TRun::Warm>, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
#endif
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One table per pair of sides over the same text; the match counts show that both
    // found the same.
    const auto table = [&](const char* title, const char* a, const char* b) {
        std::printf("\n%s:\n", title);
        for (const TPattern& p : Patterns()) {
            const std::string suffix = std::string("/") + p.name + "/iterations:3";
            const auto sa = reporter.seconds.find(a + suffix);
            const auto sb = reporter.seconds.find(b + suffix);
            if (sa == reporter.seconds.end() || sb == reporter.seconds.end()) continue;
            const double ma = reporter.matches[a + suffix], mb = reporter.matches[b + suffix];
            std::printf("  %-12s %s %8.2f ms  %s %8.2f ms  ratio %6.2f  matches %.0f%s\n", p.name,
                        a, sa->second, b, sb->second, sa->second / sb->second, ma,
                        ma == mb ? "" : "  (counts differ)");
        }
    };
    table("the built-in layer finding every hit row by row / its engine alone", "BuiltInLayer",
          "Ours");
    table("the built-in layer searching line by line / its engine alone", "BuiltInLayerByLine",
          "Ours");
    table("the built-in layer reusing the hits it filed / its engine alone", "BuiltInLayerWarm",
          "Ours");
#ifdef TEV_HAVE_ONIGURUMA
    table("the Oniguruma layer finding every hit row by row / Oniguruma alone", "OnigLayer",
          "Onig");
    table("the Oniguruma layer searching line by line / Oniguruma alone", "OnigLayerByLine",
          "Onig");
    table("the Oniguruma layer reusing the hits it filed / Oniguruma alone", "OnigLayerWarm",
          "Onig");
    std::printf("\nover %zu MiB of Shift-JIS; below 1 is faster.\n", Text().size() >> 20);
    table("the built-in engine / Oniguruma", "Ours", "Onig");
    onig_end();
#else
    std::printf("\nOniguruma not found by pkg-config: no ratios against it.\n");
#endif
    benchmark::Shutdown();
    return 0;
}
