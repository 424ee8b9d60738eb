// Colouring a generated 10 MiB source with the editor's own fountain: every row cut into
// tokens with their colours, with and without carrying the state from row to row, and the
// start state of every row computed as the window does after loading (the row list's own
// pass, through a view that asks for the whole text). Beside them a plain byte scan of the
// same rows, one table lookup a byte, as the reference; the ratio is time_x_scan.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "colouring/EditorFountain.h"
#include "common/RowListFakes.h"
#include "engine/document/RowStringList.h"

using namespace tev::colouring;
using tev::engine::TEditorStringList;
using tev::engine::TRowAttributeData;

namespace {

constexpr std::size_t kBytes = 10u << 20;

// Source-like lines: words, numbers, hexadecimal numbers, strings, line and block
// comments, control codes, URLs, kana and kanji, tabs.
void MakeRows(TEditorStringList& rows) {
    static const char* const kWords[] = {"int",   "return", "value",       "count", "if",
                                         "while", "x",      "buffer_size", "for",   "else"};
    std::mt19937 rng(10485760);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::size_t total = 0;
    int commentRows = 0;
    while (total < kBytes) {
        std::string line(static_cast<std::size_t>(pick(3) * 4), ' ');
        const int pieces = 3 + pick(10);
        for (int i = 0; i < pieces; ++i) {
            switch (pick(14)) {
                case 0:
                    line += "\"a string, with \"\"quotes\"\"\"";
                    break;
                case 1:
                    line += std::to_string(rng() % 100000);
                    break;
                case 2:
                    line += "0x" + std::to_string(rng() % 0xFFFF) + "Af";
                    break;
                case 3:
                    line += "3.25e-4";
                    break;
                case 4:
                    line += "\x82\xA0\x82\xA2\x82\xA4";  // hiragana
                    break;
                case 5:
                    line += "\x8A\xBF\x8E\x9A";  // kanji
                    break;
                case 6:
                    line += "\x83\x4A\x83\x5E\x83\x4A\x83\x69";  // katakana
                    break;
                case 7:
                    line += "#13 #$1F";
                    break;
                case 8:
                    line += pick(8) ? "(a, b);" : "http://example.jp/x?y=1 mail@example.jp";
                    break;
                case 9:
                    line += pick(4) ? "\t" : "/* note */";
                    break;
                default:
                    line += kWords[pick(10)];
                    break;
            }
            line += ' ';
        }
        if (!pick(5)) line += "// a comment to the end of the row";
        // Now and then a comment over a few rows.
        if (commentRows > 0 && --commentRows == 0) line.insert(0, "*/ ");
        if (commentRows == 0 && !pick(40)) {
            line += "/* begins here";
            commentRows = 1 + pick(3);
        }
        total += line.size() + 2;
        rows.Add(line);
    }
}

const TEditorStringList& Rows() {
    static TEditorStringList rows;
    static const bool made = [] {
        MakeRows(rows);
        for (int i = 0; i < rows.Count(); ++i)
            rows.SetRowAttribute(i,
                                 i + 1 == rows.Count() ? tev::engine::raEof : tev::engine::raCrlf);
        return true;
    }();
    (void)made;
    return rows;
}

std::unique_ptr<TEditorFountain> MakeFountain() {
    auto f = tev::engine::CreateComponent<TEditorFountain>();
    f->SetCommenter("//");
    f->SetQuotation("\"");
    f->SetHexPrefix("0x");
    f->SetControlCode(true);
    f->SetUrl(true);
    f->SetMail(true);
    TFountainBracketItem& comment = f->Brackets().Add();
    comment.SetLeftBracket("/*");
    comment.SetRightBracket("*/");
    for (const char* w : {"int", "return", "if", "while", "for", "else"})
        f->ReserveWordList().Add(w);
    return f;
}

double gScanSeconds = 0;

void BM_ByteScan(benchmark::State& state) {
    const TEditorStringList& rows = Rows();
    std::array<unsigned char, 256> cls{};
    for (int b = 0; b < 256; ++b) cls[b] = static_cast<unsigned char>(b * 7 % 5);
    auto scan = [&] {
        std::size_t changes = 0;
        for (int r = 0; r < rows.Count(); ++r) {
            unsigned char last = 0;
            for (char c : rows.Get(r)) {
                const unsigned char k = cls[static_cast<unsigned char>(c)];
                changes += k != last;
                last = k;
            }
        }
        benchmark::DoNotOptimize(changes);
    };
    scan();  // warm-up, untimed
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scan();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    gScanSeconds = seconds / state.iterations();
    state.counters["MiB_per_s"] = kBytes / gScanSeconds / (1 << 20);
}

// Every row cut into tokens with their colours, from the state carried into it. With
// range 1 the states are computed on the way, as after loading; with 0 they are known, as
// when a document is painted or printed whole.
void BM_ParseDocument(benchmark::State& state) {
    const bool carry = state.range(0) != 0;
    const TEditorStringList& rows = Rows();
    auto fountain = MakeFountain();
    auto parser = fountain->CreateFountainParser();
    auto carrier = fountain->CreateFountainParser();
    std::vector<TRowAttributeData> states;
    TRowAttributeData data = tev::engine::InitialRowAttributeData();
    for (int r = 0; r < rows.Count(); ++r) {
        data.RowAttribute = rows.GetRowAttribute(r);
        states.push_back(data);
        carrier->ComputeNextRowState(r, rows, data);
    }
    double seconds = 0;
    std::size_t tokens = 0;
    for (auto _ : state) {
        tokens = 0;
        const auto t0 = std::chrono::steady_clock::now();
        data = tev::engine::InitialRowAttributeData();
        for (int r = 0; r < rows.Count(); ++r) {
            data.RowAttribute = rows.GetRowAttribute(r);
            parser->StartRow(rows.Get(r), carry ? data : states[static_cast<size_t>(r)]);
            while (parser->NextToken() != tkEndOfRow) {
                benchmark::DoNotOptimize(parser->TokenColor());
                ++tokens;
            }
            if (carry) carrier->ComputeNextRowState(r, rows, data);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perRun = seconds / state.iterations();
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["tokens_per_s"] = tokens / perRun;
    state.counters["MiB_per_s"] = kBytes / perRun / (1 << 20);
    if (gScanSeconds > 0) state.counters["time_x_scan"] = perRun / gScanSeconds;
}

// The start states of all rows as the window computes them when a text is loaded.
void BM_WindowRowStates(benchmark::State& state) {
    auto fountain = MakeFountain();
    tev::engine::testing::TFakeView view;
    view.fountain = fountain.get();
    view.initBracketsFull = true;
    tev::engine::TEditorScreenStrings& list = view.List();
    const TEditorStringList& rows = Rows();
    for (int r = 0; r < rows.Count(); ++r) {
        list.Add(rows.Get(r));
        list.SetRowAttribute(r, rows.GetRowAttribute(r));
    }
    list.InitRowStates();  // warm-up, untimed
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        list.InitRowStates();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    benchmark::DoNotOptimize(list.GetBracketIndex(list.Count() - 1));
    const double perRun = seconds / state.iterations();
    state.counters["MiB_per_s"] = kBytes / perRun / (1 << 20);
    if (gScanSeconds > 0) state.counters["time_x_scan"] = perRun / gScanSeconds;
}

BENCHMARK(BM_ByteScan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseDocument)
    ->ArgName("carry_state")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WindowRowStates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
