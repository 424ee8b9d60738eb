/*
 * Chooses the printer the program prints on, derives fonts and page sizes in that printer's
 * pixels, and records laid-out pages as pictures that can be played later. The chosen printer, the
 * list hook and the PDF query live in function-local statics, so the whole process shares them.
 * Text arrives as Shift-JIS, is converted to UTF-16, and is measured and drawn by the canvas with
 * the same advances, so a drawn row is as wide as the layout took it to be. The recording device
 * opens a picture, a painter and a canvas for a page and must close them in the reverse order
 * before the picture is complete.
 */
#include "tools/print/StringsPrinterDevice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/core/Cp932.h"
#include "platform/qt/FontMap.h"
#include "platform/qt/QtCanvas.h"
#include "tools/print/StringsPrinterInfo.h"
#include "tools/print/StringsPrinterProgress.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/forms/OpenLiteDialog.h"

namespace tev::tools {

namespace {

// Holds a borrowed pointer; nullptr means that ProgramPrinter falls back to the program's own
// printer.
QPrinter*& InstalledPrinter() {
    static QPrinter* printer = nullptr;
    return printer;
}

struct TPrinterList {
    std::function<QStringList()> queues;
    bool pdf = true;
};
TPrinterList& PrinterListHook() {
    static TPrinterList hook;
    return hook;
}

TPdfFileQuery& PdfFileQuery() {
    static TPdfFileQuery query;
    return query;
}

// The program's own printer writes PDF because no queue was there, not by the user's choice.
bool gPdfForWantOfQueue = false;

// The system is asked again on each call and nothing is cached, so a queue that has just come or
// gone is seen.
QStringList SystemQueues() {
    return PrinterListHook().queues ? PrinterListHook().queues()
                                    : QPrinterInfo::availablePrinterNames();
}

bool PdfAvailable() {
#if QT_CONFIG(pdf)
    return PrinterListHook().pdf;
#else
    return false;
#endif
}

// Kept apart from OwnPrinter because RefreshProgramPrinter needs the printer while OwnPrinter's
// static is still being initialised; going through OwnPrinter there would enter that
// initialisation a second time.
QPrinter& OwnPrinterAsMade() {
    static QPrinter own(QPrinter::HighResolution);
    return own;
}

QPrinter& OwnPrinter() {
    // The static initialiser places the printer on a queue or on PDF once, at first use. Later
    // changes in the queues are noticed only when someone calls RefreshProgramPrinter.
    static const bool placed = [] {
        RefreshProgramPrinter();
        return true;
    }();
    (void)placed;
    return OwnPrinterAsMade();
}

QString Text(std::string_view sjis) {
    return QString::fromStdU16String(platform::Cp932ToUtf16(sjis));
}

}  // namespace

QPrinter& ProgramPrinter() {
    return InstalledPrinter() ? *InstalledPrinter() : OwnPrinter();
}

// The caller keeps ownership, so the printer must stay alive until another one or nullptr is set
// here.
void SetProgramPrinter(QPrinter* printer) {
    InstalledPrinter() = printer;
}

// The pdf flag counts only where Qt is built with PDF support; elsewhere PdfAvailable is false
// whatever is passed.
void SetPrinterListSource(std::function<QStringList()> source, bool pdf) {
    PrinterListHook() = {std::move(source), pdf};
}

QStringList InstalledPrinterNames() {
    QStringList names = SystemQueues();
    if (PdfAvailable()) names << QString::fromUtf16(kPdfPrinterName);
    return names;
}

bool PrinterInstalled() {
    // Asking the system for its queues is slow (every window asks as it is made): the PDF
    // file answers first.
    return PdfAvailable() || !SystemQueues().isEmpty();
}

bool PrintsToPdf(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat;
}

// Works on the program's own printer even while another one is installed through
// SetProgramPrinter, and leaves it alone when its present target is still valid.
void RefreshProgramPrinter() {
    QPrinter& printer = OwnPrinterAsMade();
    const QStringList queues = SystemQueues();
    if (PrintsToPdf(printer)) {
        // A PDF the user chose stays; one taken for want of a queue gives way to a queue.
        if (!gPdfForWantOfQueue || queues.isEmpty()) return;
    } else if (queues.contains(printer.printerName())) {
        return;
    }
    if (queues.isEmpty()) {
        // With neither a queue nor PDF there is nothing to move to, and the printer stays as it
        // was.
        if (!PdfAvailable()) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        gPdfForWantOfQueue = true;
        return;
    }
    // The system's default is checked against the list because it may be empty or, with a list
    // installed by a test, may not be in it. The list is not empty at this point, so front()
    // exists.
    const QString fallback = QPrinterInfo::defaultPrinterName();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(queues.contains(fallback) ? fallback : queues.front());
    gPdfForWantOfQueue = false;
}

void KeepChosenPrinter() {
    // With the flag down, RefreshProgramPrinter returns early for a PDF printer even when queues
    // exist, which is what makes the choice last.
    gPdfForWantOfQueue = false;
}

void SetPdfFileQuery(TPdfFileQuery query) {
    PdfFileQuery() = std::move(query);
}

QString PrintJobTitle(const std::string& fileName) {
    // The conversion comes before the search for separators because the second byte of a Shift-JIS
    // character can be 0x5C, the code of the backslash: a search in the bytes could cut inside a
    // character.
    QString name = Text(fileName);
    // For "C:\doc\a.txt" the last separator is at 6 and the name starts at 7. Without a separator
    // both searches give -1, and the name starts at 0. A path that ends in a separator leaves
    // nothing, and the program's name is used.
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    return name.isEmpty() ? QString::fromUtf16(kPrintProgramName) : name;
}

std::u16string PdfFileName(const QPrinter& printer, QWidget* owner,
                           const std::u16string& documentName) {
    // A file the print dialog named; a folder there is no file yet.
    const QString named = printer.outputFileName();
    // The test for a trailing slash also catches a folder that does not exist, for which isDir()
    // is false.
    if (!named.isEmpty() && !named.endsWith(u'/') && !QFileInfo(named).isDir())
        return named.toStdU16String();
    QString proposed = QString::fromStdU16String(documentName);
    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        // Only the last suffix is replaced and the folder is kept: "a.b.txt" is proposed as
        // "a.b.pdf" beside the document.
        proposed = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    }
    // The installed query replaces the dialog completely; it gets an empty proposal when the
    // document has no name.
    if (PdfFileQuery()) return PdfFileQuery()(owner, proposed.toStdU16String());
    uikit::TLiteFileDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("PDF ファイルに印刷"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF ファイル (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    uikit::ApplyJapaneseCaptions(dialog, u"保存(&S)");
    if (uikit::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdU16String();
}

namespace {

// Noto's CJK fonts map the Kangxi radicals to the glyphs of the kanji they look like, and a PDF
// made through Qt names each glyph by the lowest code that maps to it: text copied from it reads
// "⽤" for "用". These fonts of the same kind map each kanji's glyph once (each gives every
// kanji of JIS X 0208 back from a PDF; IPAex, like Noto, does not).
const struct {
    const char* noto;
    // In order of preference: TextLayerFamily takes the first one that is installed.
    std::initializer_list<const char*> instead;
} kKinds[] = {{"Noto Sans Mono CJK JP", {"IPAGothic", "TakaoGothic", "VL Gothic"}},
              {"Noto Sans CJK JP", {"IPAPGothic", "TakaoPGothic", "VL PGothic"}},
              {"Noto Serif CJK JP", {"IPAMincho", "IPAPMincho", "TakaoMincho"}}};

// For each UTF-16 unit, whether a PDF made through Qt names `family`'s glyph for it by another
// unit, a lower one that maps to the same glyph. A unit the family lacks is not.
std::vector<bool> NamedByAnother(const QString& family) {
    // Each unit stands at its own index, so that glyph number i belongs to unit i. The surrogates
    // stay spaces, as 0xDBFF and 0xDC00 would stand side by side, be read as one character and
    // shift the glyphs after them.
    QString units(0x10000, QChar(u' '));
    for (char32_t u = 0; u < 0x10000; ++u)
        if (u < 0xD800 || u >= 0xE000) units[static_cast<int>(u)] = QChar(static_cast<char16_t>(u));
    QFont font(family);
    font.setPixelSize(64);
    const QList<quint32> glyphs = QRawFont::fromFont(font).glyphIndexesForString(units);
    std::vector<bool> wrong(0x10000, false);
    std::unordered_map<quint32, char32_t> first;
    // Going upwards, the first unit stored for a glyph is the lowest one. If U+2F64 and U+7528
    // share a glyph, U+2F64 is stored first and U+7528 is marked. A font that returns no glyphs
    // marks nothing.
    for (char32_t u = 0; u < 0x10000 && u < static_cast<char32_t>(glyphs.size()); ++u) {
        // Glyph 0 stands for a missing character; without this test all the units the font lacks
        // would count as sharing one glyph.
        if (glyphs[static_cast<int>(u)] == 0 || (u >= 0xD800 && u < 0xE000)) continue;
        wrong[u] = first.try_emplace(glyphs[static_cast<int>(u)], u).first->second != u;
    }
    return wrong;
}

// The units that `family` names wrongly and `fallback` rightly, made once for each pair;
// nullptr when there are none.
const std::vector<bool>* Renamed(const QString& family, const QString& fallback) {
    static std::mutex mutex;
    // Entries are never erased and each table sits behind its own pointer, so a returned pointer
    // stays valid while the program runs. An entry left null records that the pair has no such
    // units and spares another scan.
    static std::map<std::pair<QString, QString>, std::unique_ptr<std::vector<bool>>> made;
    // Held while the tables are built too, so a second thread asking for the same pair waits and
    // does not find the entry still empty.
    const std::lock_guard lock(mutex);
    auto [it, fresh] = made.try_emplace({family, fallback});
    if (fresh) {
        std::vector<bool> renamed = NamedByAnother(family);
        const std::vector<bool> other = NamedByAnother(fallback);
        QFont font(fallback);
        font.setPixelSize(64);
        const QRawFont raw = QRawFont::fromFont(font);
        bool any = false;
        for (char32_t u = 0; u < 0x10000; ++u) {
            // NamedByAnother is also false for a unit the fallback lacks, so supportsCharacter has
            // to confirm that the fallback can draw it.
            renamed[u] = renamed[u] && !other[u] && raw.supportsCharacter(u);
            any = any || renamed[u];
        }
        if (any) it->second = std::make_unique<std::vector<bool>>(std::move(renamed));
    }
    return it->second.get();
}

}  // namespace

QString TextLayerFamily(const QString& family) {
    for (const auto& kind : kKinds) {
        const QString noto = platform::InstalledFamilyNamed(QString::fromLatin1(kind.noto));
        if (noto.isEmpty() || family.compare(noto, Qt::CaseInsensitive) != 0) continue;
        for (const char* candidate : kind.instead)
            if (QString listed = platform::InstalledFamilyNamed(QString::fromLatin1(candidate));
                !listed.isEmpty())
                return listed;
    }
    return family;
}

QString TextLayerFallback(const QString& family) {
    for (const auto& kind : kKinds)
        for (const char* candidate : kind.instead)
            if (const QString listed =
                    platform::InstalledFamilyNamed(QString::fromLatin1(candidate));
                !listed.isEmpty() && family.compare(listed, Qt::CaseInsensitive) == 0)
                return platform::InstalledFamilyNamed(QString::fromLatin1(kind.noto));
    return {};
}

QFont PrintFont(const platform::TFont& font, int logPixelsX) {
    QFont f = platform::ToQFont(font);
    f.setFamily(TextLayerFamily(f.family()));
    // Shaping gives digits and Latin letters next to Japanese glyphs that a PDF's text layer
    // cannot name: copied text would lose them.
    f.setStyleStrategy(QFont::PreferNoShaping);
    // A size that is not positive becomes 9 points.
    const int size = platform::PrintPointSize(font) > 0 ? platform::PrintPointSize(font) : 9;
    // A point is 1/72 inch, so 9 points at 600 dpi are 9 * 600 / 72 = 75 pixels. The result is
    // held at 1 or more, since Qt refuses a pixel size of zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size * logPixelsX / 72.0))));
    return f;
}

void PlayPage(QPainter& painter, const QPicture& page, double sx, double sy) {
    const QPaintDevice* device = painter.device();
    // The inverse of the factor drawPicture applies. With a picture of 96 dpi on a device of 1200
    // dpi Qt enlarges by 12.5 and rx is 0.08, so together they give 1. Without a usable device
    // resolution the factor is 1.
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

QPageLayout PrintPageLayout(const QPrinter& printer) {
    // A copy: raising its margins below does not change the printer.
    QPageLayout layout = printer.pageLayout();
    if (!PrintsToPdf(printer)) return layout;
    const QMarginsF set = layout.margins(QPageLayout::Millimeter);
    const auto atLeast = [](double mm) { return std::max(mm, kPdfUnprintableMM); };
    // The minimum is cleared first so that it cannot make setMargins refuse the new values, and
    // the units are set before the margins because those are read in the layout's current units.
    layout.setMinimumMargins(QMarginsF());
    layout.setUnits(QPageLayout::Millimeter);
    // A side set to 0 mm becomes about 4.23 mm, while one set to 10 mm stays at 10.
    layout.setMargins(QMarginsF(atLeast(set.left()), atLeast(set.top()), atLeast(set.right()),
                                atLeast(set.bottom())));
    return layout;
}

TPrintGeometry PrinterGeometry(QPrinter& printer) {
    TPrintGeometry g;
    if (PrintsToPdf(printer)) {
        const QRect page = PrintPageLayout(printer).paintRectPixels(printer.resolution());
        g.PageWidth = page.width();
        g.PageHeight = page.height();
    } else {
        g.PageWidth = printer.width();
        g.PageHeight = printer.height();
    }
    // A printer that reports no resolution is taken as 96 dpi, which keeps the paper size below
    // from becoming zero.
    g.LogPixelsX = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : 96;
    TStringsPrinterInfo info;
    // When the paper is unknown, PaperWidth and PaperHeight keep the values TPrintGeometry starts
    // with.
    if (const std::optional<TPaperSizeMM> paper = info.PaperSize()) {
        const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        const int w = landscape ? paper->Height : paper->Width;
        const int h = landscape ? paper->Width : paper->Height;
        // Millimetres to pixels: 210 mm at 600 dpi are 210 * 600 / 25.4, rounded to 4961.
        g.PaperWidth = static_cast<int>(std::lround(w * g.LogPixelsX / 25.4));
        g.PaperHeight = static_cast<int>(std::lround(h * g.LogPixelsX / 25.4));
    }
    return g;
}

// ---- canvas

TQtPrintCanvas::TQtPrintCanvas(QPainter* painter, QFont font, platform::TJisSpelling spelling)
    : painter_(painter),
      spelling_(spelling),
      base_(font),
      font_(font),
      metrics_(font),
      metricsF_(font) {
    if (painter_) painter_->setFont(font_);
    // Key -1 keeps the widths of the font as it was given apart from those of the styles set
    // later. The pointer stays valid as the map grows, since a std::map does not move its entries.
    styleAdvances_ = &advances_[-1];
    if (const QString fallback = TextLayerFallback(font.family()); !fallback.isEmpty()) {
        renamed_ = Renamed(font.family(), fallback);
        named_ = font;
        named_.setFamily(fallback);
    }
}

void TQtPrintCanvas::SetFontStyle(platform::TFontStyles style) {
    // Starts from base_ and not from the current font, so a new style replaces the last one and
    // does not add to it.
    QFont font = base_;
    font.setBold(style & platform::fsBold);
    font.setItalic(style & platform::fsItalic);
    font.setUnderline(style & platform::fsUnderline);
    font.setStrikeOut(style & platform::fsStrikeOut);
    if (font == font_) return;
    // The second font takes the new style but keeps its own family, so that both fonts of a mixed
    // row look alike.
    const QString named = named_.family();
    named_ = font;
    named_.setFamily(named);
    font_ = font;
    metrics_ = QFontMetrics(font_);
    metricsF_ = QFontMetricsF(font_);
    styleAdvances_ = &advances_[static_cast<int>(style)];
    if (painter_) painter_->setFont(font_);
}

QString TQtPrintCanvas::Text(std::string_view sjis) const {
    return QString::fromStdU16String(platform::Cp932ToUtf16Spelt(sjis, spelling_));
}

double TQtPrintCanvas::Advance(unsigned code, std::string_view character) {
    std::vector<float>& table = *styleAdvances_;
    // A style's table of 65536 entries is made only when something is first measured in that
    // style.
    if (table.empty()) table.assign(0x10000, -1.0f);
    float& advance = table[code & 0xFFFF];
    if (advance < 0) advance = static_cast<float>(metricsF_.horizontalAdvance(Text(character)));
    return advance;
}

TPrintTextMetric TQtPrintCanvas::TextMetric() {
    // A font may report a negative leading, which would pull the lines together; it counts as
    // zero.
    return {metrics_.height(), std::max(0, metrics_.leading()),
            metrics_.horizontalAdvance(QLatin1Char('x'))};
}

int TQtPrintCanvas::TextWidth(std::string_view text) {
    // The print font is laid out without kerning or shaping (PrintFont), so a text is as
    // wide as its characters' advances together; each is measured once, as the layout
    // measures every prefix of a row it wraps.
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = platform::Cp932CharLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        // A two-byte character is keyed by both bytes, so 0x82 followed by 0xA0 gives 0x82A0.
        const unsigned code =
            length == 2 ? (lead << 8 | static_cast<unsigned char>(text[i + 1])) : lead;
        width += Advance(code, text.substr(i, length));
        i += length;
    }
    // Rounded once for the whole text: ten characters of 7.4 pixels make 74, where rounding each
    // would give 70.
    return static_cast<int>(std::lround(width));
}

void TQtPrintCanvas::FillRect(const TRect& r, platform::TColor color) {
    if (painter_) painter_->fillRect(platform::ToQRect(r), platform::ToQColor(color));
}

// Here y is the top of the row; the ascent is added for the baseline that DrawText expects. Saving
// and restoring the painter keeps the clip and the pen from reaching later drawing.
void TQtPrintCanvas::TextOut(int x, int y, const TRect& clip, std::string_view text,
                             platform::TColor color, platform::TColor bkColor, bool opaque) {
    if (!painter_ || text.empty()) return;
    const QString s = Text(text);
    painter_->save();
    painter_->setClipRect(platform::ToQRect(clip));
    if (opaque)
        painter_->fillRect(QRect(x, y, metrics_.horizontalAdvance(s), metrics_.height()),
                           platform::ToQColor(bkColor));
    painter_->setPen(platform::ToQColor(color));
    DrawText(x, y + metrics_.ascent(), text, s);
    painter_->restore();
}

bool TQtPrintCanvas::Renames(const QString& text) const {
    return renamed_ &&
           std::any_of(text.begin(), text.end(), [&](QChar c) { return (*renamed_)[c.unicode()]; });
}

void TQtPrintCanvas::DrawText(int x, int y, std::string_view sjis, const QString& text) {
    if (!Renames(text)) {
        painter_->drawText(x, y, text);
        return;
    }
    // In runs of one font or the other, each where the layout's widths put it.
    double at = x;
    for (std::size_t from = 0; from < sjis.size();) {
        // The text is walked by its Shift-JIS characters, so that a run never ends between the two
        // bytes of one.
        const std::size_t first = platform::Cp932CharLength(sjis, from);
        const bool named = Renames(Text(sjis.substr(from, first)));
        std::size_t to = from + first;
        while (to < sjis.size()) {
            const std::size_t length = platform::Cp932CharLength(sjis, to);
            if (Renames(Text(sjis.substr(to, length))) != named) break;
            to += length;
        }
        const std::string_view run = sjis.substr(from, to - from);
        painter_->setFont(named ? named_ : font_);
        painter_->drawText(QPointF(at, y), Text(run));
        // TextWidth measures in the main font for runs drawn in the other one too, so the next run
        // starts where the layout expects it.
        at += TextWidth(run);
        from = to;
    }
    // SetFontStyle leaves the painter alone when the style does not change, so the main font has
    // to be back in place here.
    painter_->setFont(font_);
}

void TQtPrintCanvas::DrawAligned(const TRect& r, std::string_view text, TPrintTextAlign align,
                                 platform::TColor color, platform::TColor bkColor) {
    if (!painter_) return;
    const int h = align == TPrintTextAlign::Left     ? Qt::AlignLeft
                  : align == TPrintTextAlign::Center ? Qt::AlignHCenter
                                                     : Qt::AlignRight;
    painter_->setPen(platform::ToQColor(color));
    const QString s = Text(text);
    if (!Renames(s)) {
        painter_->drawText(platform::ToQRect(r), h | Qt::AlignTop | Qt::TextSingleLine, s);
        return;
    }
    const QRect box = platform::ToQRect(r);
    // Room left over: a box of 400 pixels with a text of 300 leaves 100, so centred text starts at
    // 50 and right-aligned text at 100. For a text wider than the box it is negative, and the clip
    // cuts what sticks out.
    const int free = box.width() - TextWidth(text);
    painter_->save();
    painter_->setClipRect(box);
    DrawText(box.left() + (h == Qt::AlignLeft      ? 0
                           : h == Qt::AlignHCenter ? free / 2
                                                   : free),
             box.top() + metrics_.ascent(), text, s);
    painter_->restore();
}

void TQtPrintCanvas::Rule(int left, int right, int y) {
    if (!painter_) return;
    painter_->save();
    // The flat cap ends the two-pixel line at its end points; a square one would lengthen it.
    painter_->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    painter_->drawLine(left, y, right, y);
    painter_->restore();
}

// ---- device

TPicturePrintDevice::TPicturePrintDevice(TPrintGeometry geometry, QFont font, TMetaFileList& pages)
    : geometry_(geometry), font_(font), pages_(pages), measure_(nullptr, font) {}

// Completes a page still open when the device goes. The page list is only referred to, so it must
// outlive the device.
TPicturePrintDevice::~TPicturePrintDevice() {
    EndPage();
}

// Closes the previous page by itself. The canvas returned is valid until the next BeginPage or
// EndPage, and each page starts with the font as given, without the style left from the page
// before.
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
    // The canvas goes first because it holds a bare pointer to the painter. A second call finds no
    // painter and does nothing. The last picture in the list is taken to be the open page, so the
    // list must not change while a page is recorded.
    canvas_.reset();
    if (painter_) {
        painter_->end();
        painter_.reset();
        // The picture keeps the page's full size even where nothing was drawn.
        pages_.back()->setBoundingRect(QRect(0, 0, geometry_.PageWidth, geometry_.PageHeight));
    }
}

}  // namespace tev::tools
