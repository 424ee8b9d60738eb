/*
 * Turns source lines into printed pages in two stages: LayOut measures, wraps the lines into rows
 * and records where each page starts, then DrawPage paints one page from that record. Both walk
 * the rows with the same range test and the same height sum, so a change to one needs the same
 * change in the other. RenderPages runs both stages, while CountPages runs only the layout to
 * learn the page total for header and footer. The printer also holds the settings, whose setters
 * force values into range, and the page and line counters that drawing updates.
 */
#include "tools/print/StringsPrinter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/core/Cp932.h"

namespace tev::tools {

using platform::TColor;

const char16_t* const kPrintLayoutTooNarrow =
    u"余白、段組またはフォントの大きさのため、本文を印刷する場所がありません。\r\n"
    u"余白を狭くするか、段組を減らすか、フォントを小さくしてください。";

namespace {

// A function-local static is built on first use, so the hook can be set during static
// initialization too.
std::function<TPrintClock()>& ClockHook() {
    static std::function<TPrintClock()> hook;
    return hook;
}

TPrintClock SystemClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[16];
    // The hour has no leading zero, as in "9:05:03"; the longest time takes 8 characters and the
    // end mark.
    std::snprintf(time, sizeof time, "%d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, time};
}

int Clamp(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

std::string TwoDigits(int v) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d", v);
    return s;
}

// The part of a Shift-JIS path after its last folder separator; a trail byte that looks
// like a backslash is not one.
std::string_view FileNameOnly(std::string_view path) {
    // Without a separator the whole path comes back; a path that ends in one gives an empty view.
    // The result points into the argument's text.
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t len = platform::Cp932CharLength(path, i);
        if (len == 1 && (path[i] == '\\' || path[i] == '/')) start = i + 1;
        i += len;
    }
    return path.substr(start);
}

// 120 is divided to 12 and then to 1, which gives 3; zero counts as one digit.
int DigitCount(int n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// The double-byte character a column must hold at least: "あ".
constexpr std::string_view kWideCharSample = "\x82\xA0";

// Guards against a hook that throws or a reader that leaves the flag on.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    // The flag becomes false whatever it held before, so one flag takes one guard at a time.
    ~TFlagGuard() { flag_ = false; }

private:
    bool& flag_;
};

// Shared by all printers of the process, so that one rendering blocks another on a different
// printer too.
bool gRendering = false;

}  // namespace

// The initializer reads the flag before the body sets it, so only the outermost guard counts as
// the one that acquired it.
TPrintRenderingGuard::TPrintRenderingGuard() : acquired_(!gRendering) {
    gRendering = true;
}

TPrintRenderingGuard::~TPrintRenderingGuard() {
    // An inner guard leaves the flag alone; otherwise its end would announce that the outer
    // rendering is over.
    if (acquired_) gRendering = false;
}

bool TStringsPrinter::Rendering() {
    return gRendering;
}

// Takes the printable area as centred on the paper. With paper 4961 and page 4760 wide, 201 pixels
// are left over: 100 go to the left and the odd one makes 101 on the right. A page larger than its
// paper gives zero instead of a negative offset.
TPrintOffsets UnprintableOffsets(const TPrintGeometry& geo) {
    TPrintOffsets off;
    if (geo.PaperWidth <= 0 || geo.PaperHeight <= 0) return off;
    off.Left = std::max(0, (geo.PaperWidth - geo.PageWidth) / 2);
    off.Top = std::max(0, (geo.PaperHeight - geo.PageHeight) / 2);
    off.Right = std::max(0, geo.PaperWidth - geo.PageWidth - off.Left);
    off.Bottom = std::max(0, geo.PaperHeight - geo.PageHeight - off.Top);
    return off;
}

// An empty function brings the system clock back.
void SetPrintClock(std::function<TPrintClock()> clock) {
    ClockHook() = std::move(clock);
}

TPrintClock CurrentPrintClock() {
    return ClockHook() ? ClockHook()() : SystemClock();
}

// Gives the text with tabs as spaces, and beside it one class character per byte: '1' a visible
// single byte, '2' a space, control byte or the first cell of a tab, '3' the other cells of a tab,
// '4' and '5' the two halves of a double-byte character. WrapLines relies on both strings having
// the same length, and on one '3' standing for one byte that the source does not have.
TPrintExpansion ExpandPrintTabs(std::string_view text, int tabWidth) {
    tabWidth = std::max(1, tabWidth);
    TPrintExpansion x;
    x.Text.reserve(text.size());
    x.Classes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = platform::Cp932CharLength(text, i);
        if (len == 2) {
            x.Text.append(text.substr(i, 2));
            x.Classes.append("45");
        } else if (text[i] == '\t') {
            // Tab stops count bytes of the expanded text. At width 4, a tab after 2 bytes fills 2
            // cells and one after 4 bytes fills 4; it is never 0, so `pad - 1` below cannot wrap
            // around.
            const std::size_t pad = static_cast<std::size_t>(tabWidth) -
                                    x.Text.size() % static_cast<std::size_t>(tabWidth);
            x.Text.append(pad, ' ');
            x.Classes.push_back('2');
            x.Classes.append(pad - 1, '3');
        } else {
            const auto b = static_cast<unsigned char>(text[i]);
            x.Text.push_back(text[i]);
            x.Classes.push_back(b >= '!' ? '1' : '2');
        }
        i += len;
    }
    return x;
}

// ---- the component

TStringsPrinter::TStringsPrinter() : info_(std::make_unique<TStringsPrinterInfo>()) {}

TStringsPrinter::~TStringsPrinter() {
    // Withdraws the callback, which holds a pointer to this printer.
    if (fountain_) fountain_->RemoveFreeNotification(this);
}

// The table is built on the first call and shared by all instances. Values set through it pass the
// same setters as those from code, so they are clamped alike. The fountain and the JIS spelling
// have no entry; PreparePrinter supplies them after each read.
const platform::TPropertyTable& TStringsPrinter::ClassProperties() {
    using P = TStringsPrinter;
    static const std::vector<std::string> aligns = {"haNone", "haLeft", "haCenter", "haRight"};
    static const std::vector<std::string> ranges = {"roWhole", "roLimited"};
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<P>("TStringsPrinter",
                                           &engine::TStoreComponent::ClassProperties())
            .Color("BkColor", &P::BkColor, &P::SetBkColor, platform::clWhite)
            .Integer("ColumnCount", &P::ColumnCount, &P::SetColumnCount, 1)
            .Integer("ColumnSpace", &P::ColumnSpace, &P::SetColumnSpace, 4)
            .String("FileName", &P::FileName, &P::SetFileName, std::string())
            .Integer("FirstLineNumber", &P::FirstLineNumber, &P::SetFirstLineNumber, 1)
            .Integer("FirstPageNumber", &P::FirstPageNumber, &P::SetFirstPageNumber, 1)
            .Font("Font", [](const P& p) -> const platform::TFont& { return p.Font(); })
            .String("Footer", &P::Footer, &P::SetFooter, std::string())
            .Enumeration("FooterAlign", aligns, &P::FooterAlign, &P::SetFooterAlign, haNone)
            .String("Header", &P::Header, &P::SetHeader, std::string())
            .Enumeration("HeaderAlign", aligns, &P::HeaderAlign, &P::SetHeaderAlign, haNone)
            .Color("HeaderColor", &P::HeaderColor, &P::SetHeaderColor, platform::clBlack)
            .Integer("LastLine", &P::LastLine, &P::SetLastLine, 0)
            .Integer("LastPage", &P::LastPage, &P::SetLastPage, kMaxNumber)
            .Boolean("LineNumber", &P::LineNumber, &P::SetLineNumber, false)
            .Enumeration("LineRangeOption", ranges, &P::LineRangeOption, &P::SetLineRangeOption,
                         roWhole)
            .Integer("MarginBottom", &P::MarginBottom, &P::SetMarginBottom, 0)
            .Integer("MarginLeft", &P::MarginLeft, &P::SetMarginLeft, 0)
            .Integer("MarginLine", &P::MarginLine, &P::SetMarginLine, 0)
            .Integer("MarginRight", &P::MarginRight, &P::SetMarginRight, 0)
            .Integer("MarginTop", &P::MarginTop, &P::SetMarginTop, 0)
            .Enumeration("PageOption", {"poBoth", "poOdd", "poEven"}, &P::PageOption,
                         &P::SetPageOption, poBoth)
            .Enumeration("PrintMode", {"pmBW", "pmBWFontStyle", "pmColorToken", "pmThreeColor"},
                         &P::PrintMode, &P::SetPrintMode, pmColorToken)
            .Enumeration("RangeOption", ranges, &P::RangeOption, &P::SetRangeOption, roWhole)
            .Integer("StartLine", &P::StartLine, &P::SetStartLine, 1)
            .Integer("StartPage", &P::StartPage, &P::SetStartPage, 1)
            .Integer("TabSpaceCount", &P::TabSpaceCount, &P::SetTabSpaceCount, 4)
            .Boolean("WordBreak", &P::WordBreak, &P::SetWordBreak, true)
            .Boolean("PrintHeader", &P::PrintHeader, &P::SetPrintHeader, false)
            .Boolean("PrintFooter", &P::PrintFooter, &P::SetPrintFooter, false)
            .Integer("PrintHeaderInt", &P::PrintHeaderInt, &P::SetPrintHeaderInt, 0)
            .Build();
    return table;
}

// A plain copy between printers leaves PrintHeader, PrintFooter and PrintHeaderInt of the target
// untouched. A source of another type goes to the base class.
void TStringsPrinter::Assign(const platform::TPersistent& source) {
    if (const auto* p = dynamic_cast<const TStringsPrinter*>(&source)) {
        CopyFrom(*p);
        // A stream read hands its whole result over, the unused three included.
        if (readingStream_) {
            printHeader_ = p->printHeader_;
            printFooter_ = p->printFooter_;
            printHeaderInt_ = p->printHeaderInt_;
        }
        return;
    }
    engine::TStoreComponent::Assign(source);
}

engine::TStreamLoad TStringsPrinter::ReadReg(std::string_view rootPath, std::string_view key,
                                             std::string_view valueName) {
    // Tells Assign that the copy comes from a stream; the guard clears the mark even when the read
    // throws.
    TFlagGuard reading(readingStream_);
    return engine::TStoreComponent::ReadReg(rootPath, key, valueName);
}

engine::TStreamLoad TStringsPrinter::ReadIni(std::u16string_view fileName, std::string_view section,
                                             std::string_view name) {
    TFlagGuard reading(readingStream_);
    return engine::TStoreComponent::ReadIni(fileName, section, name);
}

// Copies the fields directly, without the setters' clamping, since the source's own setters have
// applied it. A new setting must be added here, or it is lost in every copy.
void TStringsPrinter::CopyFrom(const TStringsPrinter& s) {
    bkColor_ = s.bkColor_;
    columnCount_ = s.columnCount_;
    columnSpace_ = s.columnSpace_;
    fileName_ = s.fileName_;
    jisSpelling_ = s.jisSpelling_;
    firstLineNumber_ = s.firstLineNumber_;
    firstPageNumber_ = s.firstPageNumber_;
    font_.Assign(s.font_);
    footer_ = s.footer_;
    footerAlign_ = s.footerAlign_;
    // Goes through the setter so that this printer registers its own free notification with the
    // fountain.
    SetFountain(s.fountain_);
    header_ = s.header_;
    headerAlign_ = s.headerAlign_;
    headerColor_ = s.headerColor_;
    lastLine_ = s.lastLine_;
    lastPage_ = s.lastPage_;
    lineNumber_ = s.lineNumber_;
    lineRangeOption_ = s.lineRangeOption_;
    marginBottom_ = s.marginBottom_;
    marginLeft_ = s.marginLeft_;
    marginLine_ = s.marginLine_;
    marginRight_ = s.marginRight_;
    marginTop_ = s.marginTop_;
    pageOption_ = s.pageOption_;
    printMode_ = s.printMode_;
    rangeOption_ = s.rangeOption_;
    startLine_ = s.startLine_;
    startPage_ = s.startPage_;
    tabSpaceCount_ = s.tabSpaceCount_;
    wordBreak_ = s.wordBreak_;
}

void TStringsPrinter::SetColumnCount(int v) {
    columnCount_ = Clamp(v, 1, 3);
}
void TStringsPrinter::SetColumnSpace(int v) {
    columnSpace_ = Clamp(v, 0, 100);
}
void TStringsPrinter::SetFirstLineNumber(int v) {
    firstLineNumber_ = Clamp(v, 1, kMaxNumber);
}
void TStringsPrinter::SetFirstPageNumber(int v) {
    firstPageNumber_ = Clamp(v, 1, kMaxNumber);
}
// A value past the last enumerator counts as no footer.
void TStringsPrinter::SetFooterAlign(TStringsPrinterHeaderAlign v) {
    footerAlign_ = v <= haRight ? v : haNone;
}
void TStringsPrinter::SetHeaderAlign(TStringsPrinterHeaderAlign v) {
    headerAlign_ = v <= haRight ? v : haNone;
}
// The printer does not own the fountain. The notification clears the pointer when the fountain is
// freed first, and the early return keeps the same one from being registered twice.
void TStringsPrinter::SetFountain(engine::TFountainBase* v) {
    if (fountain_ == v) return;
    if (fountain_) fountain_->RemoveFreeNotification(this);
    fountain_ = v;
    if (fountain_) fountain_->AddFreeNotification(this, [this] { fountain_ = nullptr; });
}
void TStringsPrinter::SetLastLine(int v) {
    lastLine_ = Clamp(v, 1, kMaxNumber);
}
void TStringsPrinter::SetLastPage(int v) {
    lastPage_ = Clamp(v, 1, kMaxNumber);
}
void TStringsPrinter::SetLineRangeOption(TStringsPrinterRangeOption v) {
    lineRangeOption_ = v == roLimited ? roLimited : roWhole;
}
void TStringsPrinter::SetMarginBottom(int v) {
    marginBottom_ = Clamp(v, 0, 100);
}
void TStringsPrinter::SetMarginLeft(int v) {
    marginLeft_ = Clamp(v, 0, 100);
}
void TStringsPrinter::SetMarginLine(int v) {
    marginLine_ = Clamp(v, 0, 100);
}
void TStringsPrinter::SetMarginRight(int v) {
    marginRight_ = Clamp(v, 0, 100);
}
void TStringsPrinter::SetMarginTop(int v) {
    marginTop_ = Clamp(v, 0, 100);
}
void TStringsPrinter::SetPageOption(TStringsPrinterPageOption v) {
    pageOption_ = v <= poEven ? v : poBoth;
}
// An unknown mode falls back to plain black and white, not to the table's default of pmColorToken.
void TStringsPrinter::SetPrintMode(TStringsPrinterPrintMode v) {
    printMode_ = v <= pmThreeColor ? v : pmBW;
}
void TStringsPrinter::SetRangeOption(TStringsPrinterRangeOption v) {
    rangeOption_ = v == roLimited ? roLimited : roWhole;
}
void TStringsPrinter::SetStartLine(int v) {
    startLine_ = Clamp(v, 1, kMaxNumber);
}
void TStringsPrinter::SetStartPage(int v) {
    startPage_ = Clamp(v, 1, kMaxNumber);
}
void TStringsPrinter::SetTabSpaceCount(int v) {
    // Clearing the lowest bit rounds down to an even width: 7 becomes 6, 3 becomes 2, and 9 is
    // first clamped to 8.
    tabSpaceCount_ = Clamp(v, 2, 8) & ~1;
}

// The page range counts sheets from 1 in layout order, while odd and even go by the printed page
// number; the two can differ once numbering starts elsewhere.
bool TStringsPrinter::PagePrinted(int pageIndex) const {
    if (rangeOption_ == roLimited && (pageIndex + 1 < startPage_ || pageIndex + 1 > lastPage_))
        return false;
    const int number = PageNumberOf(pageIndex);
    if (number < 1) return false;
    if (pageOption_ == poOdd) return number % 2 == 1;
    if (pageOption_ == poEven) return number % 2 == 0;
    return true;
}

// ---- header and footer

bool TStringsPrinter::NeedsPageCount() const {
    // Only "%P" needs the total; "%p" is known while the page is drawn.
    return header_.find("%P") != std::string::npos || footer_.find("%P") != std::string::npos;
}

// Relies on DrawPage having set the current page and LayOut the total. On page 2 of 5, "%p/%P"
// gives "2/5". The clock is read once per call, so date and time within one text agree.
std::string TStringsPrinter::ExpandHeaderText(std::string_view text) {
    const TPrintClock clock = CurrentPrintClock();
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            const std::size_t len = platform::Cp932CharLength(text, i);
            // Copied as a whole character, so that a trail byte is never examined by itself.
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        if (i + 1 >= text.size()) {  // a "%" that ends the text stands for itself
            out.push_back('%');
            break;
        }
        const char key = text[i + 1];
        switch (key) {
            case 'p':
                out += std::to_string(currentPage_);
                break;
            case 'P':
                out += std::to_string(totalPages_);
                break;
            case 'f':
                out += fileName_;
                break;
            case 'F':
                out += FileNameOnly(fileName_);
                break;
            case 'y':
                out += std::to_string(clock.Year);
                break;
            case 'm':
                out += std::to_string(clock.Month);
                break;
            case 'd':
                out += std::to_string(clock.Day);
                break;
            case 'M':
                out += TwoDigits(clock.Month);
                break;
            case 'D':
                out += TwoDigits(clock.Day);
                break;
            case 't':
                out += clock.Time;
                break;
            default: {
                // An unknown key drops the "%" and keeps the character after it, so "%%" prints
                // one "%". The character may be two bytes long, hence its own step instead of the
                // `i += 2` below.
                const std::size_t len = platform::Cp932CharLength(text, i + 1);
                out.append(text.substr(i + 1, len));
                i += 1 + len;
                continue;
            }
        }
        i += 2;
    }
    return out;
}

// The header has its rule below the text, the footer above it. The text is expanded at drawing
// time because it depends on the page.
void TStringsPrinter::DrawHeaderFooter(IPrintCanvas& canvas, const TRect& rect, bool footer,
                                       TPrintTextMetric metric) {
    const TStringsPrinterHeaderAlign align = footer ? footerAlign_ : headerAlign_;
    const std::string& text = footer ? footer_ : header_;
    if (align == haNone || text.empty()) return;
    const bool colour = printMode_ == pmColorToken || printMode_ == pmThreeColor;
    const TColor bk = colour ? bkColor_ : platform::clWhite;
    const TColor fg = colour ? headerColor_ : platform::clBlack;
    canvas.SetFontStyle(font_.Style());
    TRect r = rect;
    if (footer) {
        canvas.Rule(r.Left, r.Right, r.Top);
        // Moves the footer text 4 pixels clear of the rule just drawn; the rectangle keeps its
        // height.
        r.Top += 4;
        r.Bottom += 4;
    }
    const TPrintTextAlign how = align == haLeft     ? TPrintTextAlign::Left
                                : align == haCenter ? TPrintTextAlign::Center
                                                    : TPrintTextAlign::Right;
    canvas.DrawAligned(r, ExpandHeaderText(text), how, fg, bk);
    if (!footer) canvas.Rule(r.Left, r.Right, r.Top + metric.Height + metric.ExternalLeading);
}

// ---- counting and rendering

bool TStringsPrinter::CountPages(const TPrintLines& lines, IPrintDevice& device,
                                 IPrintProgress* progress) {
    // Reset first, so that a cancelled or failed count leaves 0 and not the total of an earlier
    // text. Without "%P" the costly layout is skipped and the call succeeds with 0.
    totalPages_ = 0;
    if (!NeedsPageCount()) return true;
    TPrintLayout layout;
    return LayOut(lines, device.Geometry(), device.MeasureCanvas(), u"ページ数取得中", progress,
                  layout);
}

// WrapLines returns nothing, so the answer is also kept in a member for LayOut to test afterwards.
// Without a progress object a layout cannot be cancelled.
bool TStringsPrinter::WrapCancelled(int line, int lineCount) {
    if (!layoutProgress_) return false;
    layoutProgress_->Update(layoutCaption_, lineCount, line);
    layoutCancelled_ = layoutProgress_->Cancelled();
    return layoutCancelled_;
}

// Bold and slanted glyphs can reach past their measured width, so LayOut then keeps one average
// character free at the right of each column. The fountain counts even in modes that draw without
// a parser.
bool TStringsPrinter::NeedsOverhang() const {
    if (font_.Style() & (platform::fsBold | platform::fsItalic)) return true;
    return fountain_ && fountain_->HasItalicColor();
}

// Works on the wrapped rows, so it must follow WrapLines. DrawColouredRow starts its parser from
// the state saved here, which lets a page be coloured without parsing the pages before it.
void TStringsPrinter::PrepareRowStates(engine::TRowAttributeStringList& rows) {
    if (!fountain_) return;
    // Cleared before the parser is created, so that no old states remain when there is none.
    for (int i = 0; i < rows.Count(); ++i) rows.ClearRowState(i);
    std::unique_ptr<engine::TFountainParserBase> parser = fountain_->CreateParser();
    if (!parser) return;
    engine::TRowAttributeData data;
    data.BracketIndex = -1;
    for (int i = 0; i < rows.Count(); ++i) {
        data.RowAttribute = rows.GetRowAttribute(i);
        rows.SetRowAttributeData(i, data);
        // The same `data` passes from row to row, so what one row leaves open reaches the next;
        // the rows must be visited in order.
        parser->ComputeNextRowState(i, rows, data);
        data.PrevRowAttribute = rows.GetRowAttribute(i);
    }
}

namespace {

// Adds a row of source line `line`.
void AddRow(engine::TRowAttributeStringList& rows, std::string_view text, bool wrapped, int line) {
    const int i = rows.AddRow(text, wrapped ? engine::raWrapped : engine::raCrlf);
    rows.SetData(i, line);
}

}  // namespace

// Needs a width that holds at least one double-byte character, which LayOut checks beforehand.
// Each pass then takes at least one source byte, so the loop ends. Cancelling leaves the rows
// incomplete.
void TStringsPrinter::WrapLines(const TPrintLines& lines, engine::TRowAttributeStringList& rows,
                                IPrintCanvas& canvas, int wrapWidth) {
    const int W = wrapWidth;
    for (int k = 0; k < lines.Count(); ++k) {
        if (WrapCancelled(k, lines.Count())) return;
        const std::string& line = lines[k];
        TPrintExpansion x = ExpandPrintTabs(line, tabSpaceCount_);
        // A width past the device's range comes back negative: such a line is cut as well.
        const int full = x.Text.empty() ? 0 : canvas.TextWidth(x.Text);
        // An empty line has width 0 and gets its row here, so blank lines keep their place on
        // paper.
        if (full >= 0 && full <= W) {
            AddRow(rows, x.Text, false, k);
            continue;
        }
        // Guesses the characters per row from the average width. With 100 bytes measuring 1000 and
        // W 300, the line needs 4 rows, so the search starts at 25. The sum is 64-bit because
        // `full` may be near the int limit; an unusable width falls back to 64.
        const std::int64_t estimate = full > 0 ? (std::int64_t{full} + W - 1) / W : 0;
        const int guess = estimate > 0
                              ? static_cast<int>(std::max<std::int64_t>(
                                    1, static_cast<std::int64_t>(x.Text.size()) / estimate))
                              : 64;
        // Each row is cut from a window at the front of the rest of the line, widened while
        // the window's text still fits, so that a huge line costs time in proportion to it.
        std::size_t window = std::max<std::size_t>(256, 4 * static_cast<std::size_t>(guess));
        std::string_view rest = line;
        while (!rest.empty()) {
            std::size_t take = std::min(rest.size(), window);
            // Takes one more byte if the window would end between the halves of a double-byte
            // character.
            if (!platform::Cp932IsCharStart(rest, take)) ++take;
            const bool whole = take == rest.size();
            // Expansion begins again at the front of the rest, so tab stops count from the start
            // of each printed row.
            x = ExpandPrintTabs(rest.substr(0, take), tabSpaceCount_);
            const std::string& e = x.Text;
            const int n = static_cast<int>(e.size());
            auto width = [&](int p) {
                return canvas.TextWidth(std::string_view(e).substr(0, static_cast<size_t>(p)));
            };
            if (const int w = width(n); w >= 0 && w <= W) {
                if (whole) {
                    AddRow(rows, e, false, k);
                    break;
                }
                // All of the window fits but more text follows, so the row could be longer;
                // doubling keeps the number of repeats small.
                window *= 2;
                continue;
            }
            // Positions are prefix lengths; cls(p) is the class of the prefix's last byte.
            auto cls = [&](int p) { return x.Classes[static_cast<size_t>(p - 1)]; };
            // The length of the first character, below which no cut may go: 2 for a double-byte
            // one, else 1.
            const int first = cls(1) == '4' ? 2 : 1;
            int p = std::min(guess, n);
            // The guess is a byte count and may fall inside a character or a tab, so it moves back
            // to a boundary.
            if (cls(p) == '4') --p;
            while (p > first && cls(p) == '3') --p;
            p = std::max(p, first);
            // Grows a whole character or tab at a time and may pass the width by one step, which
            // the next loop takes back. A row exactly W wide is accepted.
            while (p < n && width(p) < W) {
                p += cls(p + 1) == '4' ? 2 : 1;
                while (p < n && cls(p + 1) == '3') ++p;
            }
            while (p > first && width(p) > W) {
                p -= cls(p) == '5' ? 2 : 1;
                while (p > first && cls(p) == '3') --p;
            }
            // Goes back to just after the last space or double-byte character. If 8 characters of
            // "hello world" fit, the cut at "hello wo" moves back to "hello " and "world" starts
            // the next row.
            if (wordBreak_ && p < n && cls(p) != '2' && cls(p) != '5') {
                const int cut = p;
                while (p > 1 && cls(p) != '2' && cls(p) != '5') --p;
                if (p <= 1) p = cut;  // no break opportunity: cut at the width
            }
            // Turns the expanded length into source bytes by leaving out the padding cells. "ab",
            // a tab and "c" at width 4 have classes "11231", so p = 4 gives 4 - 1 = 3 bytes.
            const int source =
                p - static_cast<int>(std::count(x.Classes.begin(), x.Classes.begin() + p, '3'));
            // The tab's byte is used up with this row, so as much of its padding as fits stays
            // here and the remainder is dropped. This must be tested before `rest` moves on.
            if (rest[static_cast<size_t>(source - 1)] == '\t')
                while (p < n && cls(p + 1) == '3' && width(p + 1) <= W) ++p;
            rest.remove_prefix(static_cast<size_t>(source));
            // `rest` is already shortened, so the last piece of a line is not marked as wrapped;
            // DrawColouredRow uses the mark to decide whether to join the next row.
            AddRow(rows, std::string_view(e).substr(0, static_cast<size_t>(p)), !rest.empty(), k);
        }
    }
}

// Returns false both when the text has no room and when the user cancels; only the first sets
// lastError_, which is how a caller can tell them apart.
bool TStringsPrinter::LayOut(const TPrintLines& lines, const TPrintGeometry& geo,
                             IPrintCanvas& measure, std::u16string_view caption,
                             IPrintProgress* progress, TPrintLayout& layout) {
    lastError_.clear();
    layout.Geometry = geo;
    layout.Rows.Clear();
    layout.Pages.clear();
    const int dpi = geo.LogPixelsX > 0 ? geo.LogPixelsX : 96;
    // Millimetres to pixels, rounded: 10 mm at 600 dpi is 236.2, so 236.
    auto px = [dpi](int mm) { return static_cast<int>(std::lround(mm * dpi / 25.4)); };

    // Margins count from the paper's edge.
    const TPrintOffsets off = UnprintableOffsets(geo);
    // The part of a margin that the printer cannot reach anyway is taken off. A 236 pixel left
    // margin with an offset of 100 starts the body at 136, and a margin smaller than the offset
    // starts it at 0.
    const TRect body{std::max(0, px(marginLeft_) - off.Left), std::max(0, px(marginTop_) - off.Top),
                     std::min(geo.PageWidth, geo.PageWidth + off.Right - px(marginRight_)),
                     std::min(geo.PageHeight, geo.PageHeight + off.Bottom - px(marginBottom_))};

    // Set before measuring, because the style affects the metric and the widths.
    measure.SetFontStyle(font_.Style());
    const TPrintTextMetric metric = measure.TextMetric();
    const int lineHeight = metric.Height + metric.ExternalLeading;
    const int charWidth = metric.AveCharWidth;

    const bool hasHeader = headerAlign_ != haNone && !header_.empty();
    const bool hasFooter = footerAlign_ != haNone && !footer_.empty();
    layout.Body = body;
    layout.Metric = metric;
    layout.LineHeight = lineHeight;
    // Header and footer each take one and a half lines when shown, which leaves room for the rule;
    // a line height of 20 gives 30. Without text the rectangle is empty and the body begins at the
    // margin.
    layout.HeaderRect = {body.Left, body.Top, body.Right,
                         hasHeader ? body.Top + 3 * lineHeight / 2 : body.Top};
    layout.FooterRect = {body.Left, hasFooter ? body.Bottom - 3 * lineHeight / 2 : body.Bottom,
                         body.Right, body.Bottom};
    // Room for the digits of the line count, the colon and one spare character: 120 lines take 3 +
    // 2 = 5 character widths.
    layout.NumberWidth = lineNumber_ ? charWidth * (DigitCount(lines.Count()) + 2) : 0;
    const int columnGap = px(columnSpace_);
    // Each column has its own number strip. With a body of 1000, numbers of 50, a gap of 20 and 2
    // columns, this is (950 - 70) / 2 = 440; the step is 510, so the second column's text runs
    // from 560 to 1000.
    layout.ColumnWidth = (body.Right - (body.Left + layout.NumberWidth) -
                          (columnGap + layout.NumberWidth) * (columnCount_ - 1)) /
                         columnCount_;
    layout.ColumnStep = columnGap + layout.NumberWidth + layout.ColumnWidth;
    layout.LineGap = px(marginLine_);
    const int wrapWidth = layout.ColumnWidth - (NeedsOverhang() ? charWidth : 0);
    const int top = layout.HeaderRect.Bottom;
    const int bottom = layout.FooterRect.Top;

    // A column that holds no character would never finish wrapping, and a page that holds
    // no row would never finish paging.
    if (wrapWidth <= 0 || wrapWidth < measure.TextWidth(kWideCharSample) ||
        bottom - top < lineHeight + layout.LineGap) {
        lastError_ = kPrintLayoutTooNarrow;
        return false;
    }

    layoutProgress_ = progress;
    layoutCaption_ = caption;
    layoutCancelled_ = false;
    // Drops the pointer to the caller's progress object on every way out, an exception included.
    struct TReset {
        TStringsPrinter& p;
        ~TReset() { p.layoutProgress_ = nullptr; }
    } reset{*this};
    WrapLines(lines, layout.Rows, measure, wrapWidth);
    // The rows are incomplete after a cancel and must not be paged.
    if (layoutCancelled_) return false;
    PrepareRowStates(layout.Rows);

    // The pages: where each begins, and the numbering carried into it.
    int lineNumber = firstLineNumber_ - 1;
    // Holds the index of the source line numbered last; -1 matches no line, so the first one gets
    // a number.
    int lastNumbered = -1;
    int y = top;
    int column = 1;
    // The first page exists before any row is seen, so an empty text still gives one page.
    layout.Pages.push_back({0, lineNumber, lastNumbered});
    const int count = layout.Rows.Count();
    for (int i = 0; i < count; ++i) {
        // Asks for a cancel once every 1024 rows, to keep the cost of the updates low.
        if (progress && (i & 1023) == 0) {
            progress->Update(caption, count, i);
            if (progress->Cancelled()) return false;
        }
        const int source = layout.Rows.GetData(i);
        // Rows outside the line range take no space and no number, so the first printed line gets
        // FirstLineNumber even when StartLine is 10.
        if (lineRangeOption_ == roLimited && (source < startLine_ - 1 || source > lastLine_ - 1))
            continue;
        // A full column moves on to the next one, and only the last column ends the page. The gap
        // below a row counts as part of its height.
        if (y + lineHeight + layout.LineGap > bottom) {
            if (column < columnCount_) {
                ++column;
            } else {
                // Stores the numbering as it stood before this row, so DrawPage can start at any
                // page and continue correctly.
                layout.Pages.push_back({i, lineNumber, lastNumbered});
                column = 1;
            }
            y = top;
        }
        // Only the first row of a source line advances the number; its wrapped rows have the same
        // source index.
        if (lineNumber_ && source != lastNumbered) {
            lastNumbered = source;
            ++lineNumber;
        }
        y += lineHeight + layout.LineGap;
    }
    currentLineNumber_ = lineNumber;
    // The total includes pages that the page range or the odd and even option may later leave out.
    if (NeedsPageCount()) totalPages_ = layout.PageCount();
    return true;
}

// Draws from the layout alone, in any page order. The layout must have been made with the current
// settings, since the range, columns and modes are read again here.
void TStringsPrinter::DrawPage(const TPrintLayout& layout, int index, IPrintCanvas& page) {
    const TPrintLayout::TPageStart& start = layout.Pages[static_cast<std::size_t>(index)];
    const int end = index + 1 < layout.PageCount()
                        ? layout.Pages[static_cast<std::size_t>(index) + 1].Row
                        : layout.Rows.Count();
    const TPrintGeometry& geo = layout.Geometry;
    const bool colour = printMode_ == pmColorToken || printMode_ == pmThreeColor;
    // Set before the header is drawn, because "%p" reads it.
    currentPage_ = PageNumberOf(index);
    currentLineNumber_ = start.LineNumber;
    int lastNumbered = start.LastNumbered;

    page.SetFontStyle(font_.Style());
    // Covers the whole printable page, margins included, so a coloured background leaves no white
    // border.
    page.FillRect({0, 0, geo.PageWidth, geo.PageHeight}, colour ? bkColor_ : platform::clWhite);
    DrawHeaderFooter(page, layout.HeaderRect, false, layout.Metric);

    // Only the font-style and token-colour modes need tokens. pmThreeColor draws plain rows using
    // the background, font and header colours. Without a fountain, or if it gives no parser, rows
    // are plain as well.
    std::unique_ptr<engine::TFountainParserBase> parser;
    if (fountain_ && (printMode_ == pmBWFontStyle || printMode_ == pmColorToken))
        parser = fountain_->CreateParser();
    const TColor textBk = colour ? bkColor_ : platform::clWhite;
    const TColor textFg = colour ? font_.Color() : platform::clBlack;
    const TColor numberFg = colour ? headerColor_ : platform::clBlack;

    const int top = layout.HeaderRect.Bottom;
    const int bottom = layout.FooterRect.Top;
    const int lineHeight = layout.LineHeight;
    TRect numberRect{layout.Body.Left, top, layout.Body.Left + layout.NumberWidth, bottom};
    TRect textRect{numberRect.Right, top, numberRect.Right + layout.ColumnWidth, bottom};
    int y = top;
    for (int i = start.Row; i < end; ++i) {
        const int source = layout.Rows.GetData(i);
        if (lineRangeOption_ == roLimited && (source < startLine_ - 1 || source > lastLine_ - 1))
            continue;
        if (y + lineHeight + layout.LineGap > bottom) {
            // The page's rows were counted to fit its columns: the next column begins.
            for (TRect* r : {&numberRect, &textRect}) {
                r->Left += layout.ColumnStep;
                r->Right += layout.ColumnStep;
            }
            y = top;
        }
        if (lineNumber_ && source != lastNumbered) {
            lastNumbered = source;
            ++currentLineNumber_;
            // A coloured row before this may have left a token's style on the canvas.
            page.SetFontStyle(font_.Style());
            page.DrawAligned({numberRect.Left, y, numberRect.Right, y + lineHeight},
                             std::to_string(currentLineNumber_) + ":", TPrintTextAlign::Right,
                             numberFg, textBk);
        }
        // The clip is the column's own strip, so an overhanging glyph cannot run into the next
        // column.
        const TRect clip{textRect.Left, y, textRect.Right, y + lineHeight};
        if (!parser) {
            page.SetFontStyle(font_.Style());
            page.TextOut(textRect.Left, y, clip, layout.Rows.Get(i), textFg, textBk, false);
        } else {
            DrawColouredRow(page, *parser, layout.Rows, i, textRect.Left, y, clip);
        }
        y += lineHeight + layout.LineGap;
    }
    parser.reset();
    DrawHeaderFooter(page, layout.FooterRect, true, layout.Metric);
}

// Lays the text out anew, which also renews the total for "%P". Every page is drawn here; the page
// range and the odd and even option are not consulted.
bool TStringsPrinter::RenderPages(const TPrintLines& lines, IPrintDevice& device,
                                  std::u16string_view caption, bool showPosition,
                                  IPrintProgress* progress) {
    renderedPages_ = 0;
    TPrintLayout layout;
    if (!LayOut(lines, device.Geometry(), device.MeasureCanvas(), caption, progress, layout))
        return false;
    const int pages = layout.PageCount();
    for (int p = 0; p < pages; ++p) {
        if (progress) {
            progress->Update(caption, pages, showPosition ? p : 0);
            // Tested before BeginPage, so a cancel never leaves a page open. Pages finished
            // earlier stay with the device, and renderedPages_ tells how many.
            if (progress->Cancelled()) return false;
        }
        IPrintCanvas& page = device.BeginPage();
        ++renderedPages_;
        DrawPage(layout, p, page);
        device.EndPage();
    }
    return true;
}

// Draws one row token by token. The parser starts from the state PrepareRowStates saved, so text
// that began in an earlier row is still recognised.
void TStringsPrinter::DrawColouredRow(IPrintCanvas& canvas, engine::TFountainParserBase& parser,
                                      const engine::TRowAttributeStringList& rows, int i, int left,
                                      int y, const TRect& clip) {
    std::string text = rows.Get(i);
    const int length = static_cast<int>(text.size());
    const engine::TRowAttributeData data = rows.GetRowAttributeData(i);
    // A token that crosses the row's end is recognised whole.
    if (rows.GetRowAttribute(i) == engine::raWrapped && i + 1 < rows.Count())
        text += rows.Get(i + 1);
    const bool colour = printMode_ == pmColorToken || printMode_ == pmThreeColor;
    const TColor textBk = colour ? bkColor_ : platform::clWhite;
    const TColor textFg = colour ? font_.Color() : platform::clBlack;
    parser.StartRow(text, data);
    int previousEnd = left;
    while (parser.NextToken() != 0) {
        const int pos = parser.SourcePos();
        // From here on the tokens belong to the joined next row, which draws them itself.
        if (pos >= length) break;
        const int tokenLength = parser.TokenLength();
        // Positions are measured in the font's own style, not in that of the token drawn before.
        canvas.SetFontStyle(font_.Style());
        // A bold token can be wider than its measure in the base style. If the prefix gives 100
        // but the last piece ended at 104, drawing goes on at 104 and nothing overlaps.
        const int x = std::max(
            left + canvas.TextWidth(std::string_view(text).substr(0, static_cast<size_t>(pos))),
            previousEnd);
        TColor bk = textBk;
        TColor fg = textFg;
        bool opaque = false;
        platform::TFontStyles style = font_.Style();
        engine::TTokenColor tc;
        if (parser.GetTokenColor(tc)) {
            // clNone means that the token has no colour of its own and takes the printer's. A
            // background is painted only where it differs from the page's.
            bk = tc.BkColor == platform::clNone ? bkColor_ : tc.BkColor;
            opaque = bk != bkColor_;
            fg = tc.Color == platform::clNone ? font_.Color() : tc.Color;
            style = tc.Style;
        }
        // Keeps the token's style, such as bold, and drops its colours.
        if (printMode_ == pmBWFontStyle) {
            bk = platform::clWhite;
            fg = platform::clBlack;
        }
        canvas.SetFontStyle(style);
        // A token of 10 bytes at position 75 in a row of 80 shows only 5 here; the other 5 are
        // drawn with the next row, and the loop ends below.
        const int shown = std::min(tokenLength, length - pos);
        const std::string_view piece =
            std::string_view(text).substr(static_cast<size_t>(pos), static_cast<size_t>(shown));
        canvas.TextOut(x, y, clip, piece, fg, bk, opaque);
        if (tokenLength > shown) break;
        previousEnd = x + canvas.TextWidth(piece);
    }
}

// CreateSharedPrinter calls this before it reads the stored settings, so these values last only
// where nothing stored replaces them. The font name is converted because the printer's texts are
// Shift-JIS.
void ApplySharedPrinterDefaults(TStringsPrinter& printer) {
    platform::TFont font;
    font.SetName(platform::Utf16ToCp932(u"ＭＳ Ｐゴシック"));
    font.SetHeight(-12);
    font.SetCharset(platform::SHIFTJIS_CHARSET);
    printer.SetFont(font);
    printer.SetPrintMode(pmBW);
}

}  // namespace tev::tools
