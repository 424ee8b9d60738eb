// The editor control on the recording window, coloured by the editor's own fountain:
// - a full repaint of a 60-row screen of coloured text, beside the same rows drawn plainly
//   with one text output each (the reference), as a ratio;
// - one typed character in the middle of a document of 1.5 M / 64, 1.5 M / 8 and 1.5 M
//   lines with word wrap on (the edit, the re-wrap, the colouring state carried on until it
//   converges and the repaint of the changed rows): its time must stay flat as the document
//   grows, printed as the ratio of the largest document to the smallest;
// - one typed line break in the middle of the 1.5 M-line document.
// Then key to pixel, as the user waits for a typed letter: the 1.5 M-line document (about
// 100 MB of Shift-JIS program text with CR LF) open in an editor window, the caret at its
// end; from a key press sent to the focused editor until its window has shown the letter
// (the end of the window's update that painted the editor, with whatever else of the window
// it painted and the flush to the display); beside a QPlainTextEdit holding the same text, of
// the same size, its cursor at the end, the same key sent to it until its window has shown
// its viewport's paint alike. The sides take turns, a key each, settled in between (nothing
// painted for half a second; the caret does not blink), after an untimed key each;
// `RATIO keystroke_to_pixel_x_qt` from the medians. On an X server with a window manager
// where one is installed (see XDisplay.h), else offscreen.
#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EditorSession.h"
#include "MedianTimes.h"
#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "engine/editor/Editor.h"
#include "platform/qt/ControlHost.h"
#include "platform/ui/KeyboardState.h"

using namespace tev;
using engine::TEditor;

namespace {

constexpr int kLines = 1'500'000;
constexpr int kScreenRows = 60;

// Lines of program text with words, numbers, strings, symbols, Japanese text and comments,
// 0 to 120 bytes long (a third of them wrap at 80 columns).
std::string MakeSource(int lines) {
    std::mt19937 rng(60);
    std::uniform_int_distribution<int> length(0, 120), kind(0, 9), letter('a', 'z'),
        digit('0', '9'), hira(0x9F, 0xF1);
    std::string s;
    s.reserve(static_cast<size_t>(lines) * 66);
    for (int l = 0; l < lines; ++l) {
        const size_t end = s.size() + static_cast<size_t>(length(rng));
        while (s.size() < end) {
            switch (kind(rng)) {
                case 0:
                case 1:
                case 2:
                    for (int i = 0; i < 5; ++i) s += static_cast<char>(letter(rng));
                    s += ' ';
                    break;
                case 3:
                    for (int i = 0; i < 3; ++i) s += static_cast<char>(digit(rng));
                    s += ' ';
                    break;
                case 4:
                    s += "\"str\" ";
                    break;
                case 5:
                    s += "= (";
                    break;
                case 6:
                case 7:
                    s += '\x82';
                    s += static_cast<char>(hira(rng));
                    break;
                case 8:
                    s += "); ";
                    break;
                default:
                    if (rng() % 4 == 0) s += "// note ";
                    s += '\t';
                    break;
            }
        }
        s += "\r\n";
    }
    return s;
}

const std::string& Source() {
    static const std::string text = MakeSource(kLines);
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

// Notes when a window has put on the screen a paint of the widget watched: the end of the
// update that painted it, with every other widget of the window that it painted and the
// flush to the display, which is when the pixel can be seen.
class TFlushWatch : public QObject {
public:
    QWidget* watched = nullptr;
    bool painted = false;      // set by the paint watch
    std::int64_t shownNs = 0;  // set here

    bool eventFilter(QObject* window, QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest || inside_) return false;
        inside_ = true;
        window->event(e);
        inside_ = false;
        if (painted && shownNs == 0) shownNs = bench::MonotonicNs();
        return true;
    }

private:
    bool inside_ = false;
};

// One key sent to `target` once the windows have settled, until the window has shown its
// paint of `flush.watched`; the seconds it took, -1 when none came.
double KeyToPixel(QWidget* target, TFlushWatch& flush) {
    bench::Settle();
    flush.painted = false;
    flush.shownNs = 0;
    const std::int64_t t0 = bench::MonotonicNs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    while (flush.shownNs == 0) {
        bench::Pump();
        if (bench::MonotonicNs() - t0 > 60'000'000'000) return -1;
    }
    return static_cast<double>(flush.shownNs - t0) / 1e9;
}

int KeyToPixelBeside(int argc, char** argv) {
    char pattern[] = "/tmp/tev-bench-editor-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string file = folder + "/source.txt";
    std::ofstream(file, std::ios::binary) << Source();
    setenv("TEV_REGISTRY", (folder + "/registry.db").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    int rc = 0;
    {
        bench::TWindowBench windows(argc, argv);
        TFlushWatch flush;
        windows.OnPainted = [&](QObject* painted) {
            if (painted == flush.watched) flush.painted = true;
        };
        bench::TEditorSession session;
        shell::TEditorForm* w = bench::TEditorSession::Open(file);
        QPlainTextEdit edit;
        if (!w || w->MainEditor()->Lines().Count() < kLines) {
            std::fprintf(stderr, "the editor window did not open the file\n");
            rc = 1;
        } else {
            QWidget* host = w->HostOf(w->MainEditor());
            w->activateWindow();
            host->setFocus();
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::sendEvent(host, &end);
            QStringDecoder decode("Shift_JIS");
            edit.setPlainText(decode(QByteArray::fromStdString(Source())));
            edit.resize(w->size());
            edit.show();
            w->installEventFilter(&flush);
            edit.installEventFilter(&flush);
            edit.activateWindow();
            edit.moveCursor(QTextCursor::End);
            bench::Settle();
            std::vector<double> ours, qt;
            for (int i = 0; i <= 15; ++i) {
                w->activateWindow();
                host->setFocus();
                flush.watched = host;
                const double o = KeyToPixel(host, flush);
                edit.activateWindow();
                edit.setFocus();
                flush.watched = edit.viewport();
                const double q = KeyToPixel(&edit, flush);
                if (o < 0 || q < 0) {
                    std::fprintf(stderr, "a key was not painted\n");
                    rc = 1;
                    break;
                }
                if (i == 0) continue;
                ours.push_back(o * 1e3);
                qt.push_back(q * 1e3);
            }
            if (rc == 0) {
                const double om = bench::Median(ours), qm = bench::Median(qt);
                std::printf("key to pixel at the end of %d lines, median of %zu keys:\n", kLines,
                            ours.size());
                std::printf("  editor window   %8.2f ms\n  QPlainTextEdit  %8.2f ms\n", om, qm);
                std::printf("RATIO keystroke_to_pixel_x_qt %.3f\n", om / qm);
            }
            w->MainEditor()->SetModified(false);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return KeyToPixelBeside(argc, argv);
}
