#pragma once
// The printer the program prints on, the list of installed printers, and the print device
// that records each laid-out page as a picture at the printer's resolution.

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Cp932.h"
#include "platform/core/Graphics.h"
#include "tools/print/PrintCanvas.h"

class QPainter;
class QPicture;
class QPrinter;
class QWidget;

namespace tev::tools {

// The program's printer (printer choice, paper and orientation live here): the system's
// default queue, or a PDF file when there is none. A test or the program may install its
// own; nullptr puts back the one made on first use.
QPrinter& ProgramPrinter();
void SetProgramPrinter(QPrinter* printer);

// The printer that writes a PDF file, offered whenever Qt can write one.
inline constexpr const char16_t* kPdfPrinterName = u"PDF ファイル";

// The installed printers: the system's queues and, after them, the PDF file. A test installs
// the list of queues, and whether PDF can be written; an empty function asks the system.
void SetPrinterListSource(std::function<QStringList()> source, bool pdf = true);
QStringList InstalledPrinterNames();
bool PrinterInstalled();
// Reads the queues again (one may have come or gone since): the program's own printer
// moves to the system's default queue when its queue is gone, or when it wrote PDF only
// for want of a queue; to the PDF file when no queue is left.
void RefreshProgramPrinter();
// The user chose the printer in the print dialog: it stays as chosen.
void KeepChosenPrinter();
// The printer writes a PDF file rather than to a queue.
bool PrintsToPdf(const QPrinter& printer);

// The print job's title: the name of the document's file (Shift-JIS path), without its
// folder.
QString PrintJobTitle(const std::string& fileName);

// Where a PDF is written: the file the print dialog named, else the user is asked with the
// document's name proposed (a test answers instead); empty when the user cancels.
using TPdfFileQuery = std::function<std::u16string(QWidget* owner, const std::u16string& proposed)>;
void SetPdfFileQuery(TPdfFileQuery query);
std::u16string PdfFileName(const QPrinter& printer, QWidget* owner,
                           const std::u16string& documentName);

// One picture per rendered page, owned.
using TMetaFileList = std::vector<std::unique_ptr<QPicture>>;

// The print font at the printer's resolution: the stored size in points scaled to the
// printer's pixels, in a family whose PDF text reads back as it was printed where one is
// installed (TextLayerFamily).
QFont PrintFont(const platform::TFont& font, int logPixelsX);
// For a Noto CJK family, an installed Japanese family of the same kind whose glyphs a PDF
// names rightly (IPA or VL fonts); otherwise the family itself.
QString TextLayerFamily(const QString& family);
// For a family that TextLayerFamily gives, the Noto family it stands in for; otherwise empty.
QString TextLayerFallback(const QString& family);

// Plays a recorded page on a painter scaled by (sx, sy) from the printer's pixels. A
// picture played on a device of another resolution is scaled by the two resolutions on its
// own; that is taken back out, as the page is laid out in the printer's pixels already.
void PlayPage(QPainter& painter, const QPicture& page, double sx, double sy);

// A PDF file has no edge that cannot be printed on, yet its pages should look as they will on
// paper: the PDF printer leaves the border that office laser printers cannot reach, 1/6 inch
// (4.23 mm) on every side of the sheet. Their manuals give that figure for A4, Letter and the
// other cut sheets alike, and it is the widest of the usual ones (inkjets leave about 3 mm),
// so a page laid out for the PDF also fits on those printers.
inline constexpr double kPdfUnprintableMM = 25.4 / 6;

// The page layout printing uses: a print queue's own; for a PDF file its paper and orientation
// with at least kPdfUnprintableMM on every side (wider where Qt's page setup set it so). The
// user's margins of the print settings are measured from the paper's edge as ever.
QPageLayout PrintPageLayout(const QPrinter& printer);

// The page geometry of the program's printer: its printable page (PrintPageLayout) in device
// pixels, its resolution and the current paper (from the paper information) in the same
// pixels.
TPrintGeometry PrinterGeometry(QPrinter& printer);

// Draws on a QPainter in the printer's pixels with the print font.
class TQtPrintCanvas : public IPrintCanvas {
public:
    // Text is drawn as a document of `spelling` holds it.
    TQtPrintCanvas(QPainter* painter, QFont font, platform::TJisSpelling spelling = 0);

    void SetFontStyle(platform::TFontStyles style) override;
    TPrintTextMetric TextMetric() override;
    int TextWidth(std::string_view text) override;
    void FillRect(const TRect& rect, platform::TColor color) override;
    void TextOut(int x, int y, const TRect& clip, std::string_view text, platform::TColor color,
                 platform::TColor bkColor, bool opaque) override;
    void DrawAligned(const TRect& rect, std::string_view text, TPrintTextAlign align,
                     platform::TColor color, platform::TColor bkColor) override;
    void Rule(int left, int right, int y) override;

private:
    // The advance of one Shift-JIS character (its code: one byte, or lead and trail byte) in
    // the current style, measured once.
    double Advance(unsigned code, std::string_view character);

    QString Text(std::string_view sjis) const;
    // Whether some character of `text` is drawn in named_.
    bool Renames(const QString& text) const;
    // Draws `text`, that of `sjis`, from `x` on the baseline `y`.
    void DrawText(int x, int y, std::string_view sjis, const QString& text);

    QPainter* painter_;  // nullptr: measuring only
    platform::TJisSpelling spelling_;
    QFont base_;
    QFont font_;
    // A PDF made through Qt names each glyph by the lowest code that maps to it, and a font
    // that names the kanji rightly may give one glyph to two characters (IPAGothic draws
    // U+2015 with U+2014's): the characters it would name wrongly are drawn in `named_`, the
    // family it stands in for, where that one names them rightly (one flag for each UTF-16
    // unit; nullptr when there are none).
    const std::vector<bool>* renamed_ = nullptr;
    QFont named_;
    QFontMetrics metrics_;
    QFontMetricsF metricsF_;
    // Per style, the advances by character code (negative: not measured yet).
    std::map<int, std::vector<float>> advances_;
    std::vector<float>* styleAdvances_ = nullptr;
};

// Records pages into a page list.
class TPicturePrintDevice : public IPrintDevice {
public:
    TPicturePrintDevice(TPrintGeometry geometry, QFont font, TMetaFileList& pages);
    ~TPicturePrintDevice() override;

    TPrintGeometry Geometry() override { return geometry_; }
    IPrintCanvas& MeasureCanvas() override { return measure_; }
    IPrintCanvas& BeginPage() override;
    void EndPage() override;

private:
    TPrintGeometry geometry_;
    QFont font_;
    TMetaFileList& pages_;
    TQtPrintCanvas measure_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TQtPrintCanvas> canvas_;
};

}  // namespace tev::tools
