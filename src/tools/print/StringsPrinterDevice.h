#pragma once
// The printer the program prints on, the list of installed printers, and the print device
// that records each laid-out page as a picture at the printer's resolution.

#include <QFont>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Graphics.h"
#include "tools/print/PrintCanvas.h"

class QPainter;
class QPicture;
class QPrinter;

namespace tev::tools {

// The program's printer (printer choice, paper and orientation live here). A test or the
// program may install its own; nullptr puts back the one made on first use.
QPrinter& ProgramPrinter();
void SetProgramPrinter(QPrinter* printer);

// The installed printers; a test installs the list. An empty function asks the system.
void SetPrinterListSource(std::function<QStringList()> source);
QStringList InstalledPrinterNames();
bool PrinterInstalled();

// One picture per rendered page, owned.
using TMetaFileList = std::vector<std::unique_ptr<QPicture>>;

// The print font at the printer's resolution: the stored size in points scaled to the
// printer's pixels.
QFont PrintFont(const platform::TFont& font, int logPixelsX);

// Plays a recorded page on a painter scaled by (sx, sy) from the printer's pixels. A
// picture played on a device of another resolution is scaled by the two resolutions on its
// own; that is taken back out, as the page is laid out in the printer's pixels already.
void PlayPage(QPainter& painter, const QPicture& page, double sx, double sy);

// The page geometry of a printer: its printable page in device pixels, its resolution and
// the current paper (from the paper information) in the same pixels.
TPrintGeometry PrinterGeometry(QPrinter& printer);

// Draws on a QPainter in the printer's pixels with the print font.
class TQtPrintCanvas : public IPrintCanvas {
public:
    TQtPrintCanvas(QPainter* painter, QFont font);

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
    QPainter* painter_;  // nullptr: measuring only
    QFont base_;
    QFont font_;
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
