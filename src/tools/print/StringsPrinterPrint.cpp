// Print and Preview: the engine's layout on the program's printer, laid out once; Print draws
// each page straight onto the printer (or into a PDF kept in memory until it is whole), the
// preview draws a page when it is shown.

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>

#include "foundation/MessageTexts.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"
#include "platform/core/SafeFile.h"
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

// Lays the lines out for a device of `geometry` while the progress shows; false when the user
// cancelled or the layout was refused (the refusal shown).
bool LayOutShowingProgress(TStringsPrinter& p, const TPrintLines& lines,
                           const TPrintGeometry& geometry, const QFont& font,
                           std::u16string_view caption, IPrintProgress& progress,
                           TPrintLayout& layout) {
    TQtPrintCanvas measure(nullptr, font, p.JisSpelling());
    if (p.LayOut(lines, geometry, measure, caption, &progress, layout)) return true;
    if (!p.LastError().empty()) ShowError(p.OwnerWidget(), p.LastError());
    return false;
}

}  // namespace

bool TStringsPrinter::Print(const TPrintLines& lines) {
    const TPrintRenderingGuard rendering;
    if (!rendering.Acquired()) return false;
    QPrinter& printer = ProgramPrinter();
    const bool pdf = PrintsToPdf(printer);
    const QString title = PrintJobTitle(fileName_);
    std::u16string target;
    if (pdf) {
        target = PdfFileName(printer, ownerWidget_, platform::Cp932ToUtf16(fileName_));
        if (target.empty()) return false;
    }
    // A PDF is made in memory and written as a whole, as every file of the user's is.
    QBuffer bytes;
    std::unique_ptr<QPdfWriter> writer;
    QPagedPaintDevice* device = &printer;
    if (pdf) {
        bytes.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&bytes);
        writer->setPageLayout(PrintPageLayout(printer));
        writer->setResolution(printer.resolution());
        writer->setTitle(title);
        writer->setCreator(QString::fromStdU16String(kPrintProgramName));
        device = writer.get();
    } else {
        printer.setDocName(title);
    }
    const TPrintGeometry geometry = PrinterGeometry(printer);
    const QFont font = PrintFont(font_, geometry.LogPixelsX);
    auto progress = ShowPrintProgress(u"印刷中", ownerWidget_);
    TPrintLayout layout;
    if (!LayOutShowingProgress(*this, lines, geometry, font, u"印刷中", *progress, layout))
        return false;
    std::vector<int> printed;
    for (int i = 0; i < layout.PageCount(); ++i)
        if (PagePrinted(i)) printed.push_back(i);
    // A job without pages would still put out a blank sheet.
    if (printed.empty()) return true;
    QPainter painter;
    if (!painter.begin(device)) {
        ShowError(ownerWidget_, kPrintStartFailed);
        return false;
    }
    TQtPrintCanvas canvas(&painter, font, jisSpelling_);
    const int count = static_cast<int>(printed.size());
    for (int n = 0; n < count; ++n) {
        progress->Update(u"印刷中", count, n);
        if (progress->Cancelled()) {
            if (!pdf) printer.abort();
            painter.end();
            return false;
        }
        if (n > 0) device->newPage();
        DrawPage(layout, printed[static_cast<std::size_t>(n)], canvas);
    }
    painter.end();
    if (pdf) {
        writer.reset();
        const platform::TFileResult written = platform::WriteFileAtomically(
            platform::WideToNative(target), bytes.data().toStdString());
        if (!written) {
            ShowError(ownerWidget_, QString::fromStdString(written.message).toStdU16String());
            return false;
        }
    }
    return true;
}

int TStringsPrinter::Preview(const TPrintLines& lines, int unchanged) {
    auto layout = std::make_unique<TPrintLayout>();
    QFont font;
    {
        const TPrintRenderingGuard rendering;
        if (!rendering.Acquired()) return unchanged;
        const TPrintGeometry geometry = PrinterGeometry(ProgramPrinter());
        font = PrintFont(font_, geometry.LogPixelsX);
        auto progress = ShowPrintProgress(u"プレビューを作成中", ownerWidget_);
        if (!LayOutShowingProgress(*this, lines, geometry, font, u"プレビューを作成中", *progress,
                                   *layout))
            return unchanged;
    }
    const int count = layout->PageCount();
    int first = 0, shown = count;
    if (rangeOption_ == roLimited && count > 1) {
        if (startPage_ > count) SetStartPage(count);
        if (lastPage_ < startPage_) SetLastPage(startPage_);
        first = startPage_ - 1;
        shown = std::min(lastPage_, count) - first;
    }
    try {
        TPreviewPages pages(*this, std::move(layout), font, first, shown);
        return ShowPrintPreview(*this, pages, lines);
    } catch (...) {
        return unchanged;
    }
}

}  // namespace tev::tools
