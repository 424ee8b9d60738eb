// The built-in regular-expression engine beside Oniguruma (called directly) on the same
// patterns over the same generated Shift-JIS text, in the same run, as ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "editorctl/regex/RegularExpression.h"
#include "platform/core/Cp932.h"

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

// Counts the matches over the whole text, each search going on after the previous match.
std::size_t CountOurs(const TAWKStr& re, const std::string& text) {
    std::size_t count = 0, pos = 0;
    while (pos <= text.size()) {
        const auto m = re.SearchPlain(std::string_view(text).substr(pos));
        if (!m) break;
        ++count;
        const std::size_t end = pos + m->End;
        pos = end > pos + m->Start
                  ? end
                  : pos + m->Start +
                        std::max<std::size_t>(1, ReadTextChar(text, pos + m->Start).Length);
    }
    return count;
}

void Ours(benchmark::State& state, const TPattern* p) {
    TAWKStr re;
    re.SetRegExp(Sjis(p->pattern));
    std::size_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = CountOurs(re, Text()));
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
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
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
        benchmark::DoNotOptimize(count);
    }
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
#ifdef TEV_HAVE_ONIGURUMA
        benchmark::RegisterBenchmark((std::string("Onig/") + p.name).c_str(), Onig, &p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
#endif
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef TEV_HAVE_ONIGURUMA
    std::printf("\nours / Oniguruma over %zu MiB of Shift-JIS (below 1 is faster):\n",
                Text().size() >> 20);
    for (const TPattern& p : Patterns()) {
        const std::string suffix = std::string(p.name) + "/iterations:3";
        const auto ours = reporter.seconds.find("Ours/" + suffix);
        const auto onig = reporter.seconds.find("Onig/" + suffix);
        if (ours == reporter.seconds.end() || onig == reporter.seconds.end()) continue;
        const double oursHits = reporter.matches["Ours/" + suffix];
        const double onigHits = reporter.matches["Onig/" + suffix];
        std::printf("  %-12s ours %8.2f ms  onig %8.2f ms  ratio %6.2f  matches %.0f%s\n", p.name,
                    ours->second, onig->second, ours->second / onig->second, oursHits,
                    oursHits == onigHits ? "" : "  (Oniguruma counts differently)");
    }
    onig_end();
#else
    std::printf("\nOniguruma not found by pkg-config: no ratios.\n");
#endif
    benchmark::Shutdown();
    return 0;
}
