// Printing a Japanese text of about 850 pages on A4, beside Qt's own printing of the same text with
// the same font, paper and margins, in the same run:
// - the page count: our layout of every page (no page drawn) beside QTextDocument's layout
//   of the text on pages of the same size;
// - the preview: from the command until the preview window shows its first page, beside
//   Qt's print preview (QPrintPreviewWidget over QTextDocument::print) shown on its first
//   page, each per page;
// - the preview to the last page, as the user leafs to it: from the command until the
//   preview has shown its first page, then from the last-page button until it shows the
//   last page, until it has painted its last (nothing for half a second after); beside
//   Qt's print preview of the same size shown, then set to its last page, until it has
//   painted its last: `RATIO print_preview_last_page_x_qt`, the whole times' ratio (the
//   page counts are printed beside them);
// - the PDF: every page printed into a PDF file, beside QTextDocument::print to a PDF file,
//   each per page. Ours writes its file as every file of the user's is written (whole, synced,
//   renamed into place).
// One untimed run of each goes first; the medians of the runs are compared. The windows run
// on an X server with a window manager where one is installed (see XDisplay.h), else
// offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "JapaneseProse.h"
#include "MedianTimes.h"
#include "WindowBench.h"
#include "common/TempFolder.h"
#include "engine/document/DoubleByteText.h"
#include "foundation/CharCode.h"
#include "tools/print/StringsPrinter.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterPreview.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::tools;
namespace fs = std::filesystem;

namespace {

// About 850 pages in the editor's own font.
constexpr std::size_t kTextBytes = 4400000;

bench::TMedianTimes gTimes;

struct TSetup {
    TPrintLines lines;  // ours, Shift-JIS
    QString text;       // Qt's, the same text
    std::unique_ptr<TStringsPrinter> printer;
    std::unique_ptr<QPrinter> pdf;
    QFont qtFont;  // the family our print font resolves to, at its size in points
    std::string outFile, qtOutFile;
};

std::unique_ptr<QPrinter> PdfPrinter(const std::string& file) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(QString::fromStdString(file));
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return p;
}

QTextDocument* MakeDocument(const TSetup& s, QPrinter& printer) {
    auto* doc = new QTextDocument;
    doc->setDefaultFont(s.qtFont);
    doc->setDocumentMargin(0);
    doc->setPlainText(s.text);
    doc->setPageSize(printer.pageRect(QPrinter::Point).size());
    return doc;
}

int OurPageCount(TSetup& s) {
    const TPrintGeometry geometry = PrinterGeometry(*s.pdf);
    TQtPrintCanvas measure(nullptr, PrintFont(s.printer->Font(), geometry.LogPixelsX));
    TPrintLayout layout;
    if (!s.printer->LayOut(s.lines, geometry, measure, u"", nullptr, layout)) return 0;
    return layout.PageCount();
}

int QtPageCount(TSetup& s) {
    std::unique_ptr<QTextDocument> doc(MakeDocument(s, *s.pdf));
    return doc->pageCount();
}

int OurPreview(TSetup& s) {
    int pages = 0;
    uikit::SetModalHook([&pages](QDialog& dialog) {
        if (auto* preview = dynamic_cast<TFormStringsPrinterPreview*>(&dialog)) {
            preview->show();
            QApplication::processEvents();
            pages = preview->Pages().DrawnPages() == 1 ? preview->Pages().Count() : 0;
        }
        return static_cast<int>(kPreviewClosed);
    });
    s.printer->Preview(s.lines);
    uikit::SetModalHook({});
    return pages;
}

int QtPreview(TSetup& s) {
    std::unique_ptr<QTextDocument> doc(MakeDocument(s, *s.pdf));
    QPrintPreviewWidget preview(s.pdf.get());
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&doc](QPrinter* printer) { doc->print(printer); });
    preview.resize(655, 459);
    preview.show();
    preview.updatePreview();
    QApplication::processEvents();
    return preview.pageCount();
}

using bench::Settle;

// The preview's size, as ours opened; Qt's is shown at the same.
QSize gPreviewSize(655, 459);

// The command, the first page shown, the last-page button, the last page shown; the pages.
int OurPreviewLastPage(TSetup& s, double& seconds) {
    int pages = 0;
    const std::int64_t t0 = bench::MonotonicNs();
    std::int64_t end = 0;
    uikit::SetModalHook([&](QDialog& dialog) {
        auto* preview = dynamic_cast<TFormStringsPrinterPreview*>(&dialog);
        if (!preview) return static_cast<int>(kPreviewClosed);
        preview->show();
        Settle();
        gPreviewSize = preview->size();
        for (QToolButton* b : preview->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("▶|")) b->click();
        end = Settle();
        pages = preview->PageIndex() + 1 == preview->Pages().Count() ? preview->Pages().Count() : 0;
        return static_cast<int>(kPreviewClosed);
    });
    s.printer->Preview(s.lines);
    uikit::SetModalHook({});
    seconds = static_cast<double>(end - t0) / 1e9;
    return pages;
}

int QtPreviewLastPage(TSetup& s, double& seconds) {
    const std::int64_t t0 = bench::MonotonicNs();
    std::unique_ptr<QTextDocument> doc(MakeDocument(s, *s.pdf));
    QPrintPreviewWidget preview(s.pdf.get());
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&doc](QPrinter* printer) { doc->print(printer); });
    preview.resize(gPreviewSize);
    preview.show();
    preview.updatePreview();
    Settle();
    preview.setCurrentPage(preview.pageCount());
    const std::int64_t end = Settle();
    seconds = static_cast<double>(end - t0) / 1e9;
    return preview.currentPage() == preview.pageCount() ? preview.pageCount() : 0;
}

int OurPdf(TSetup& s) {
    std::error_code ignored;
    fs::remove(s.outFile, ignored);
    if (!s.printer->Print(s.lines) || !fs::exists(s.outFile)) return 0;
    return std::max(1, s.printer->TotalPages());
}

int QtPdf(TSetup& s) {
    std::unique_ptr<QPrinter> printer = PdfPrinter(s.qtOutFile);
    std::unique_ptr<QTextDocument> doc(MakeDocument(s, *printer));
    doc->print(printer.get());
    return fs::exists(s.qtOutFile) ? doc->pageCount() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TWindowBench windows(argc, argv);
    const test::TempFolder folder;

    TSetup s;
    const std::string prose = bench::MakeProse(kTextBytes);
    engine::ForEachLine(prose, [&s](std::string_view l) { s.lines.Add(std::string(l)); });
    s.text = QString::fromStdU16String(foundation::SJISToWide(prose));
    s.outFile = (fs::path(folder.Path()) / "ours.pdf").string();
    s.qtOutFile = (fs::path(folder.Path()) / "qt.pdf").string();
    s.pdf = PdfPrinter(s.outFile);
    SetProgramPrinter(s.pdf.get());
    s.printer = engine::CreateComponent<TStringsPrinter>();
    ApplySharedPrinterDefaults(*s.printer);
    // The editor's own font, as the print commands take it while no print settings are
    // stored; the margins stay 0 mm, from the printable page's edge.
    s.printer->Font().SetName("FixedSys");
    s.printer->Font().SetSize(8);
    // The page number and count in the header, as a user prints them.
    s.printer->SetHeader("%p / %P");
    s.printer->SetHeaderAlign(haRight);
    const QFont ours = PrintFont(s.printer->Font(), 72);
    s.qtFont = QFont(QFontInfo(ours).family());
    s.qtFont.setPointSize(s.printer->Font().Size() > 0 ? s.printer->Font().Size() : 9);
    std::printf("%zu bytes, %d lines, font %s %d pt, A4 with 10 mm unprintable\n", prose.size(),
                s.lines.Count(), QFontInfo(ours).family().toUtf8().constData(),
                s.qtFont.pointSize());

    const auto add = [&s](const std::string& name, int (*run)(TSetup&), int iterations) {
        benchmark::RegisterBenchmark(
            name.c_str(),
            [name, run, &s](benchmark::State& state) {
                run(s);  // untimed first run
                gTimes.Run(state, name, [&] { return bench::TimeWhole([&] { return run(s); }); });
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->UseManualTime();
    };
    add("Ours_PageCount", OurPageCount, 5);
    add("Qt_PageCount", QtPageCount, 5);
    add("Ours_PreviewFirstPage", OurPreview, 5);
    add("Qt_PreviewFirstPage", QtPreview, 3);
    // The preview to its last page, the sides taking turns after an untimed run of each.
    benchmark::RegisterBenchmark(
        "PreviewLastPage",
        [&s](benchmark::State& state) {
            double ours = 0, qt = 0;
            OurPreviewLastPage(s, ours);
            QtPreviewLastPage(s, qt);
            std::vector<double> o, q;
            int ourPages = 0, qtPages = 0;
            for (auto _ : state) {
                ourPages = OurPreviewLastPage(s, ours);
                qtPages = QtPreviewLastPage(s, qt);
                if (ourPages <= 0 || qtPages <= 0) {
                    state.SkipWithError("a preview did not reach its last page");
                    return;
                }
                o.push_back(ours * 1e3);
                q.push_back(qt * 1e3);
                state.SetIterationTime(ours);
            }
            const double om = bench::Median(o), qm = bench::Median(q);
            std::printf(
                "preview to the last page: ours %.1f ms (%d pages), Qt %.1f ms (%d pages)\n", om,
                ourPages, qm, qtPages);
            std::printf("RATIO print_preview_last_page_x_qt %.3f\n", om / qm);
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseManualTime();
    add("Ours_Pdf", OurPdf, 3);
    add("Qt_Pdf", QtPdf, 3);
    benchmark::RunSpecifiedBenchmarks();
    SetProgramPrinter(nullptr);

    std::printf("\nmedian ms (pages), ours / Qt per page (below 1 is faster than Qt):\n");
    for (const char* what : {"PageCount", "PreviewFirstPage", "Pdf"}) {
        const std::string o = std::string("Ours_") + what, q = std::string("Qt_") + what;
        if (!gTimes.Has(o) || !gTimes.Has(q)) continue;
        const double ourPerPage = gTimes.Ms(o) / gTimes.Made(o);
        const double qtPerPage = gTimes.Ms(q) / gTimes.Made(q);
        std::printf(
            "  %-17s ours %8.1f (%4d)  Qt %8.1f (%4d)  per page %.3f / %.3f ms  ratio %.3f\n", what,
            gTimes.Ms(o), gTimes.Made(o), gTimes.Ms(q), gTimes.Made(q), ourPerPage, qtPerPage,
            ourPerPage / qtPerPage);
    }
    benchmark::Shutdown();
    return 0;
}
