#include "tools/print/StringsPrinterDevice.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "platform/core/Cp932.h"
#include "platform/qt/FontMap.h"
#include "platform/qt/QtCanvas.h"
#include "tools/print/StringsPrinterInfo.h"

namespace tev::tools {

namespace {

QPrinter*& InstalledPrinter() {
    static QPrinter* printer = nullptr;
    return printer;
}

std::function<QStringList()>& PrinterListHook() {
    static std::function<QStringList()> hook;
    return hook;
}

QString Text(std::string_view sjis) {
    return QString::fromStdU16String(platform::Cp932ToUtf16(sjis));
}

}  // namespace

QPrinter& ProgramPrinter() {
    if (InstalledPrinter()) return *InstalledPrinter();
    static QPrinter own(QPrinter::HighResolution);
    return own;
}

void SetProgramPrinter(QPrinter* printer) {
    InstalledPrinter() = printer;
}

void SetPrinterListSource(std::function<QStringList()> source) {
    PrinterListHook() = std::move(source);
}

QStringList InstalledPrinterNames() {
    return PrinterListHook() ? PrinterListHook()() : QPrinterInfo::availablePrinterNames();
}

bool PrinterInstalled() {
    return !InstalledPrinterNames().isEmpty();
}

QFont PrintFont(const platform::TFont& font, int logPixelsX) {
    QFont f = platform::ToQFont(font);
    const int size = font.Size() > 0 ? font.Size() : 9;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size * logPixelsX / 72.0))));
    return f;
}

void PlayPage(QPainter& painter, const QPicture& page, double sx, double sy) {
    const QPaintDevice* device = painter.device();
    const double rx = device && device->logicalDpiX() > 0
                          ? static_cast<double>(page.logicalDpiX()) / device->logicalDpiX()
                          : 1.0;
    const double ry = device && device->logicalDpiY() > 0
                          ? static_cast<double>(page.logicalDpiY()) / device->logicalDpiY()
                          : 1.0;
    painter.save();
    painter.scale(sx * rx, sy * ry);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

TPrintGeometry PrinterGeometry(QPrinter& printer) {
    TPrintGeometry g;
    g.PageWidth = printer.width();
    g.PageHeight = printer.height();
    g.LogPixelsX = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : 96;
    TStringsPrinterInfo info;
    if (const std::optional<TPaperSizeMM> paper = info.PaperSize()) {
        const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        const int w = landscape ? paper->Height : paper->Width;
        const int h = landscape ? paper->Width : paper->Height;
        g.PaperWidth = static_cast<int>(std::lround(w * g.LogPixelsX / 25.4));
        g.PaperHeight = static_cast<int>(std::lround(h * g.LogPixelsX / 25.4));
    }
    return g;
}

// ---- canvas

TQtPrintCanvas::TQtPrintCanvas(QPainter* painter, QFont font)
    : painter_(painter), base_(font), font_(font) {
    if (painter_) painter_->setFont(font_);
}

void TQtPrintCanvas::SetFontStyle(platform::TFontStyles style) {
    font_ = base_;
    font_.setBold(style & platform::fsBold);
    font_.setItalic(style & platform::fsItalic);
    font_.setUnderline(style & platform::fsUnderline);
    font_.setStrikeOut(style & platform::fsStrikeOut);
    if (painter_) painter_->setFont(font_);
}

TPrintTextMetric TQtPrintCanvas::TextMetric() {
    const QFontMetrics fm(font_);
    return {fm.height(), std::max(0, fm.leading()), fm.horizontalAdvance(QLatin1Char('x'))};
}

int TQtPrintCanvas::TextWidth(std::string_view text) {
    return QFontMetrics(font_).horizontalAdvance(Text(text));
}

void TQtPrintCanvas::FillRect(const TRect& r, platform::TColor color) {
    if (painter_) painter_->fillRect(platform::ToQRect(r), platform::ToQColor(color));
}

void TQtPrintCanvas::TextOut(int x, int y, const TRect& clip, std::string_view text,
                             platform::TColor color, platform::TColor bkColor, bool opaque) {
    if (!painter_ || text.empty()) return;
    const QString s = Text(text);
    const QFontMetrics fm(font_);
    painter_->save();
    painter_->setClipRect(platform::ToQRect(clip));
    if (opaque)
        painter_->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()),
                           platform::ToQColor(bkColor));
    painter_->setPen(platform::ToQColor(color));
    painter_->drawText(x, y + fm.ascent(), s);
    painter_->restore();
}

void TQtPrintCanvas::DrawAligned(const TRect& r, std::string_view text, TPrintTextAlign align,
                                 platform::TColor color, platform::TColor bkColor) {
    if (!painter_) return;
    const int h = align == TPrintTextAlign::Left     ? Qt::AlignLeft
                  : align == TPrintTextAlign::Center ? Qt::AlignHCenter
                                                     : Qt::AlignRight;
    painter_->setPen(platform::ToQColor(color));
    painter_->drawText(platform::ToQRect(r), h | Qt::AlignTop | Qt::TextSingleLine, Text(text));
}

void TQtPrintCanvas::Rule(int left, int right, int y) {
    if (!painter_) return;
    painter_->save();
    painter_->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    painter_->drawLine(left, y, right, y);
    painter_->restore();
}

// ---- device

TPicturePrintDevice::TPicturePrintDevice(TPrintGeometry geometry, QFont font, TMetaFileList& pages)
    : geometry_(geometry), font_(font), pages_(pages), measure_(nullptr, font) {}

TPicturePrintDevice::~TPicturePrintDevice() {
    EndPage();
}

IPrintCanvas& TPicturePrintDevice::BeginPage() {
    EndPage();
    pages_.push_back(std::make_unique<QPicture>());
    QPicture& page = *pages_.back();
    page.setBoundingRect(QRect(0, 0, geometry_.PageWidth, geometry_.PageHeight));
    painter_ = std::make_unique<QPainter>(&page);
    canvas_ = std::make_unique<TQtPrintCanvas>(painter_.get(), font_);
    return *canvas_;
}

void TPicturePrintDevice::EndPage() {
    canvas_.reset();
    if (painter_) {
        painter_->end();
        painter_.reset();
        // The picture keeps the page's full size even where nothing was drawn.
        pages_.back()->setBoundingRect(QRect(0, 0, geometry_.PageWidth, geometry_.PageHeight));
    }
}

}  // namespace tev::tools
