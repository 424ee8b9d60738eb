/*
 * Tells which paper and printer are current by asking the program's printer on each call, and
 * keeps a list of the papers an installed printer offers. Name and size lookups take one path:
 * refresh the list, get the current paper number, search the printer's own papers, then the static
 * table. The list belongs to the printer at printerIndex_, its place among the installed names, so
 * the refresh has to come before the search.
 */
#include "tools/print/StringsPrinterInfo.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "tools/print/StringsPrinterDevice.h"

namespace tev::tools {

namespace {

// The standard papers by platform paper number, sizes in millimetres.
constexpr TFallbackPaper kPapers[kFallbackPaperCount] = {
    {"DMPAPER_LETTER", 216, 279},
    {"DMPAPER_LETTERSMALL", 216, 279},
    {"DMPAPER_TABLOID", 279, 432},
    {"DMPAPER_LEDGER", 432, 279},
    {"DMPAPER_LEGAL", 216, 356},
    {"DMPAPER_STATEMENT", 140, 216},
    {"DMPAPER_EXECUTIVE", 184, 267},
    {"DMPAPER_A3", 297, 420},
    {"DMPAPER_A4", 210, 297},
    {"DMPAPER_A4SMALL", 210, 297},
    {"DMPAPER_A5", 148, 210},
    {"DMPAPER_B4", 250, 354},
    {"DMPAPER_B5", 182, 257},
    {"DMPAPER_FOLIO", 216, 330},
    {"DMPAPER_QUARTO", 215, 275},
    {"DMPAPER_10X14", 254, 356},
    {"DMPAPER_11X17", 279, 432},
    {"DMPAPER_NOTE", 216, 279},
    {"DMPAPER_ENV_9", 98, 225},
    {"DMPAPER_ENV_10", 105, 241},
    {"DMPAPER_ENV_11", 114, 263},
    {"DMPAPER_ENV_12", 121, 279},
    {"DMPAPER_ENV_14", 127, 292},
    {"DMPAPER_CSHEET", 100, 100},
    {"DMPAPER_DSHEET", 100, 100},
    {"DMPAPER_ESHEET", 100, 100},
    {"DMPAPER_ENV_DL", 110, 220},
    {"DMPAPER_ENV_C5", 162, 229},
    {"DMPAPER_ENV_C3", 324, 458},
    {"DMPAPER_ENV_C4", 229, 324},
    {"DMPAPER_ENV_C6", 114, 162},
    {"DMPAPER_ENV_C65", 114, 229},
    {"DMPAPER_ENV_B4", 250, 353},
    {"DMPAPER_ENV_B5", 176, 250},
    {"DMPAPER_ENV_B6", 176, 125},
    {"DMPAPER_ENV_ITALY", 110, 230},
    {"DMPAPER_ENV_MONARCH", 98, 191},
    {"DMPAPER_ENV_PERSONAL", 92, 165},
    {"DMPAPER_FANFOLD_US", 378, 279},
    {"DMPAPER_FANFOLD_STD_GERMAN", 216, 305},
    {"DMPAPER_FANFOLD_LGL_GERMAN", 216, 330},
    {"DMPAPER_ISO_B4", 250, 353},
    {"DMPAPER_JAPANESE_POSTCARD", 100, 148},
    {"DMPAPER_9X11", 229, 279},
    {"DMPAPER_10X11", 254, 279},
    {"DMPAPER_15X11", 381, 279},
    {"DMPAPER_ENV_INVITE", 220, 220},
    {"DMPAPER_RESERVED_48", 100, 100},
    {"DMPAPER_RESERVED_49", 100, 100},
    {"DMPAPER_LETTER_EXTRA", 241, 305},
    {"DMPAPER_LEGAL_EXTRA", 241, 381},
    {"DMPAPER_TABLOID_EXTRA", 297, 457},
    {"DMPAPER_A4_EXTRA", 236, 322},
    {"DMPAPER_LETTER_TRANSVERSE", 210, 279},
    {"DMPAPER_A4_TRANSVERSE", 210, 297},
    {"DMPAPER_LETTER_EXTRA_TRANSVERSE", 241, 305},
    {"DMPAPER_A_PLUS", 227, 356},
    {"DMPAPER_B_PLUS", 305, 487},
    {"DMPAPER_LETTER_PLUS", 216, 322},
    {"DMPAPER_A4_PLUS", 210, 330},
    {"DMPAPER_A5_TRANSVERSE", 148, 210},
    {"DMPAPER_B5_TRANSVERSE", 182, 257},
    {"DMPAPER_A3_EXTRA", 322, 445},
    {"DMPAPER_A5_EXTRA", 174, 235},
    {"DMPAPER_B5_EXTRA", 201, 276},
    {"DMPAPER_A2", 420, 594},
    {"DMPAPER_A3_TRANSVERSE", 297, 420},
    {"DMPAPER_A3_EXTRA_TRANSVERSE", 322, 445},
};

int WholeMM(double mm) {
    return static_cast<int>(std::trunc(mm + 0.5));
}

}  // namespace

const TFallbackPaper* FallbackPaper(int id) {
    // Numbers start at 1 and the array at 0, so 9 reads kPapers[8], the 210 x 297 entry. An
    // entry's position is its number: inserting or reordering rows would shift the papers after
    // it.
    return id >= 1 && id <= kFallbackPaperCount ? &kPapers[id - 1] : nullptr;
}

std::u16string TStringsPrinterInfo::PrinterName() const {
    // PDF output is tested first, since an empty printer name further down would be reported as
    // 不明.
    if (PrintsToPdf(ProgramPrinter())) return kPdfPrinterName;
    const QString name = ProgramPrinter().printerName();
    return name.isEmpty() ? std::u16string(u"不明") : name.toStdU16String();
}

int TStringsPrinterInfo::CurrentPaperId() const {
    const QPageSize size = ProgramPrinter().pageLayout().pageSize();
    // Qt answers 0 for a valid page that has no platform number, and FallbackPaper() rejects 0.
    return size.isValid() ? size.windowsId() : 9;
}

void TStringsPrinterInfo::RefreshPaperList() {
    const QString name = ProgramPrinter().printerName();
    const int index = name.isEmpty() ? -1 : static_cast<int>(InstalledPrinterNames().indexOf(name));
    // An installed printer is asked once; even a list that came out empty stands until the index
    // changes.
    if (index == printerIndex_ && (index >= 0 || papers_.empty())) return;
    printerIndex_ = index;
    papers_.clear();
    // Without an installed printer the list stays empty, which lets PrinterPaper() turn to Qt's
    // own page.
    if (index < 0) return;
    try {
        const QPrinterInfo printer = QPrinterInfo::printerInfo(name);
        for (const QPageSize& size : printer.supportedPageSizes()) {
            const QSizeF mm = size.size(QPageSize::Millimeter);
            TPaperItem item;
            item.Name = size.name().left(64).toStdU16String();
            item.Width = WholeMM(mm.width());
            item.Height = WholeMM(mm.height());
            item.Id = static_cast<std::uint16_t>(size.windowsId());
            papers_.push_back(std::move(item));
        }
    } catch (...) {
        // A failure halfway drops the papers read so far, so lookups treat the printer as one that
        // lists none.
        papers_.clear();
    }
}

std::optional<TPaperItem> TStringsPrinterInfo::PrinterPaper(int id) const {
    for (const TPaperItem& p : papers_)
        if (p.Id == id) return p;
    // Output that is no installed printer (PDF) lists no papers: Qt's page is its paper.
    const QPageSize size = ProgramPrinter().pageLayout().pageSize();
    // Qt's page counts only while the list is empty. If the printer lists papers but not this
    // number, the empty result sends the callers on to the fallback table.
    if (!papers_.empty() || !size.isValid() || size.windowsId() != id) return std::nullopt;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return TPaperItem{size.name().left(64).toStdU16String(), WholeMM(mm.width()),
                      WholeMM(mm.height()), static_cast<std::uint16_t>(id)};
}

std::u16string TStringsPrinterInfo::PaperName() {
    RefreshPaperList();
    const int id = CurrentPaperId();
    if (const std::optional<TPaperItem> p = PrinterPaper(id)) return p->Name;
    if (const TFallbackPaper* f = FallbackPaper(id)) {
        // The table's names are plain ASCII, so widening them character by character gives valid
        // UTF-16.
        const std::string_view n = f->Name;
        return std::u16string(n.begin(), n.end());
    }
    return {};
}

// Searches in the same order as PaperName(), so both describe the same paper while the printer's
// settings stay unchanged. Number 5, known only to the table, gives 216 x 356.
std::optional<TPaperSizeMM> TStringsPrinterInfo::PaperSize() {
    RefreshPaperList();
    const int id = CurrentPaperId();
    if (const std::optional<TPaperItem> p = PrinterPaper(id))
        return TPaperSizeMM{p->Width, p->Height};
    if (const TFallbackPaper* f = FallbackPaper(id)) return TPaperSizeMM{f->Width, f->Height};
    return std::nullopt;
}

}  // namespace tev::tools
