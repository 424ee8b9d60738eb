// Print and Preview: the engine's layout on the program's printer, each page recorded as a
// picture, then played on the printer or shown in the preview.

#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include "foundation/MessageTexts.h"
#include "tools/print/StringsPrinter.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterPreview.h"
#include "tools/print/StringsPrinterProgress.h"

namespace tev::tools {

namespace {

constexpr const char16_t* kPrintStartFailed = u"印刷を開始できませんでした。";

void ShowError(QWidget* owner, std::u16string_view text) {
    foundation::MsgErrorAbort(owner, text);
}

// Counts (when a header or footer needs it) and renders into `pages`; false when cancelled
// or refused, the refusal shown.
bool CountAndRender(TStringsPrinter& p, const TPrintLines& lines, QPrinter& printer,
                    TMetaFileList& pages, std::u16string_view caption) {
    const TPrintGeometry geometry = PrinterGeometry(printer);
    const QFont font = PrintFont(p.Font(), geometry.LogPixelsX);
    bool done = false;
    {
        TMetaFileList scratch;
        TPicturePrintDevice device(geometry, font, scratch);
        auto progress = ShowPrintProgress(u"ページ数取得中", p.OwnerWidget());
        done = p.CountPages(lines, device, progress.get());
    }
    if (done) {
        TPicturePrintDevice device(geometry, font, pages);
        auto progress = ShowPrintProgress(caption, p.OwnerWidget());
        done = p.RenderPages(lines, device, caption, true, progress.get());
    }
    if (!done && !p.LastError().empty()) ShowError(p.OwnerWidget(), p.LastError());
    return done;
}

}  // namespace

bool TStringsPrinter::Print(const TPrintLines& lines) {
    const TPrintRenderingGuard rendering;
    if (!rendering.Acquired()) return false;
    QPrinter& printer = ProgramPrinter();
    TMetaFileList pages;
    if (!CountAndRender(*this, lines, printer, pages, u"印刷中")) return false;
    std::vector<int> printed;
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (PagePrinted(i)) printed.push_back(i);
    // A job without pages would still put out a blank sheet.
    if (printed.empty()) return true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(ownerWidget_, kPrintStartFailed);
        return false;
    }
    for (std::size_t n = 0; n < printed.size(); ++n) {
        if (n > 0) printer.newPage();
        PlayPage(painter, *pages[static_cast<size_t>(printed[n])], 1.0, 1.0);
    }
    painter.end();
    return true;
}

int TStringsPrinter::Preview(const TPrintLines& lines, int unchanged) {
    TMetaFileList pages;
    TPrintGeometry geometry;
    {
        const TPrintRenderingGuard rendering;
        if (!rendering.Acquired()) return unchanged;
        QPrinter& printer = ProgramPrinter();
        geometry = PrinterGeometry(printer);
        if (!CountAndRender(*this, lines, printer, pages, u"プレビューを作成中")) return unchanged;
    }
    const int count = static_cast<int>(pages.size());
    if (rangeOption_ == roLimited && count > 1) {
        if (startPage_ > count) SetStartPage(count);
        if (lastPage_ < startPage_) SetLastPage(startPage_);
        const int last = std::min(lastPage_, count);
        pages.erase(pages.begin() + last, pages.end());
        pages.erase(pages.begin(), pages.begin() + (startPage_ - 1));
    }
    try {
        return ShowPrintPreview(*this, pages, lines, geometry);
    } catch (...) {
        return unchanged;
    }
}

}  // namespace tev::tools
