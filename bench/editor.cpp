// The editor control on the recording window, coloured by the editor's own fountain:
// - a full repaint of a 60-row screen of coloured text, beside the same rows drawn plainly
//   with one text output each (the reference), as a ratio;
// - one typed character in the middle of a document of 1.5 M / 64, 1.5 M / 8 and 1.5 M
//   lines with word wrap on (the edit, the re-wrap, the colouring state carried on until it
//   converges and the repaint of the changed rows): its time must stay flat as the document
//   grows, printed as the ratio of the largest document to the smallest;
// - one typed line break in the middle of the 1.5 M-line document.
// The key to the pixel in an editor window as it ships is timed from outside, by
// bench_key_to_pixel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProgramSource.h"
#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "engine/editor/Editor.h"
#include "platform/ui/KeyboardState.h"

using namespace tev;
using engine::TEditor;

namespace {

constexpr int kLines = 1'500'000;
constexpr int kScreenRows = 60;

const std::string& Source() {
    static const std::string text = bench::MakeSource(kLines);
    return text;
}

// The first `lines` lines of the source.
std::string_view FirstLines(int lines) {
    const std::string& all = Source();
    size_t cut = 0;
    for (int l = 0; l < lines && cut < all.size(); ++l) cut = all.find('\n', cut) + 1;
    return std::string_view(all).substr(0, cut);
}

// An editor in a 60-row window, focused, colouring with its own fountain set to colour
// words, numbers, strings, symbols, Japanese text and comments.
struct TScreen {
    platform::TKeyboardStateGuard keys;
    platform::TFakeSurface surface;
    std::unique_ptr<TEditor> editor;

    TScreen(std::string_view text, bool wrap) {
        platform::SetKeyboardState({});
        colouring::RegisterEditorFountain();
        editor = TEditor::Create();
        auto& fountain = dynamic_cast<colouring::TEditorFountain&>(editor->View().Fountain());
        fountain.SetCommenter("//");
        fountain.SetQuotation("\"");
        colouring::TEditorColors& colors = fountain.Colors();
        colors.Ank().SetColor(0x800000);
        colors.Int().SetColor(0x0000C0);
        colors.Str().SetColor(0x008000);
        colors.Symbol().SetColor(0x808000);
        colors.DBCS().SetColor(0x800080);
        colors.Comment().SetColor(0x008080);
        surface.SetSize(1000, 2 + kScreenRows * 16 + 5);
        editor->SetSurface(&surface);
        if (wrap) editor->SetWordWrap(true);
        editor->Lines().LoadFromBytes(text);
        surface.SetFocus();
        Flush();
    }
    ~TScreen() { editor.reset(); }

    void Flush() {
        surface.Update();
        surface.FakeCanvas().Ops.clear();
    }
    void Repaint() {
        surface.InvalidateAll();
        surface.Update();
    }
    // The caret on a short line start in the middle of the document, shown.
    void CaretToTheMiddle() {
        engine::TEditorScreenStrings& list = editor->List();
        int row = list.Count() / 2;
        while (list.LineStartRow(row) != row || list.GetRowAttribute(row) != engine::raCrlf ||
               list.Get(row).size() < 10 || list.Get(row).size() > 60 ||
               list.Get(row).find('\t') != std::string::npos)
            ++row;
        editor->SetRowCol(row, 5);
        Flush();
    }
    void Type(std::uint16_t code) { editor->Char({code, 1}); }
};

double gPlainRepaint = 0;

// The reference: the same rows each drawn with one text output in the default colours.
void BM_PlainRowsOnTheCanvas(benchmark::State& state) {
    TScreen screen(FirstLines(kScreenRows * 2), false);
    std::vector<std::string> rows;
    for (int r = 0; r < kScreenRows; ++r) rows.push_back(screen.editor->GetExpandedRow(r));
    platform::TFakeCanvas& canvas = screen.surface.FakeCanvas();
    const int left = screen.editor->GetTextLeft(), cw = screen.editor->ColWidth();
    const int rh = screen.editor->RowHeight(), top = screen.editor->GetTopMargin();
    double seconds = 0;
    for (auto _ : state) {
        canvas.Ops.clear();
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < kScreenRows; ++r) {
            const platform::TRect rect{left, top + r * rh, 1000, top + (r + 1) * rh};
            platform::FillSolidRect(canvas, rect, platform::clWhite);
            canvas.SetFont(screen.editor->Font());
            canvas.ExtTextOut(left, rect.Top, platform::ETO_CLIPPED | platform::ETO_OPAQUE, &rect,
                              rows[static_cast<size_t>(r)], cw);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    gPlainRepaint = seconds / static_cast<double>(state.iterations());
}

void BM_RepaintColouredScreen(benchmark::State& state) {
    TScreen screen(FirstLines(kScreenRows * 2), false);
    double seconds = 0;
    size_t ops = 0;
    for (auto _ : state) {
        screen.surface.FakeCanvas().Ops.clear();
        const auto t0 = std::chrono::steady_clock::now();
        screen.Repaint();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ops = screen.surface.FakeCanvas().Ops.size();
    }
    const double ours = seconds / static_cast<double>(state.iterations());
    state.counters["canvas_calls"] = static_cast<double>(ops);
    if (gPlainRepaint > 0) state.counters["time_x_plain_rows"] = ours / gPlainRepaint;
}

std::map<int, double> gKeystroke;

// One character typed in the middle of the document and repainted; Back Space takes it out
// again, untimed.
void BM_KeystrokeInTheMiddle(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TScreen screen(FirstLines(lines), true);
    screen.CaretToTheMiddle();
    double seconds = 0;
    size_t ops = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        screen.Type('x');
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        ops = screen.surface.FakeCanvas().Ops.size();
        screen.Type(8);
        screen.Flush();
        state.ResumeTiming();
    }
    const double ours = seconds / static_cast<double>(state.iterations());
    gKeystroke[lines] = ours;
    state.counters["rows"] = screen.editor->RowCount();
    state.counters["canvas_calls"] = static_cast<double>(ops);
    state.counters["us_per_key"] = ours * 1e6;
    if (gKeystroke.size() > 1 && lines == gKeystroke.rbegin()->first)
        state.counters["time_x_smallest"] = ours / gKeystroke.begin()->second;
}

// A line break typed in the middle of the largest document; Back Space joins the line again,
// untimed.
void BM_LineBreakInTheMiddle(benchmark::State& state) {
    TScreen screen(FirstLines(kLines), true);
    screen.CaretToTheMiddle();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        screen.Type(13);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        screen.Type(8);
        screen.Flush();
        state.ResumeTiming();
    }
    state.counters["rows"] = screen.editor->RowCount();
    state.counters["ms_per_break"] = seconds / static_cast<double>(state.iterations()) * 1e3;
}

BENCHMARK(BM_PlainRowsOnTheCanvas)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_RepaintColouredScreen)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_KeystrokeInTheMiddle)
    ->ArgName("lines")
    ->Arg(kLines / 64)
    ->Arg(kLines / 8)
    ->Arg(kLines)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK(BM_LineBreakInTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
