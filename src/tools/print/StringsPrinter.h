#pragma once
// The print engine: lays Shift-JIS lines out on the printer's pages in up to three columns,
// with line numbers, a header and a footer whose keywords expand (page, page count, file
// name, date, time), wraps long lines at the column width, colours them through the
// document's fountain, and records each page for printing or the preview. Its settings are
// published properties, stored as one component stream.
//
// The layout measures and draws through IPrintDevice (PrintCanvas.h), so it runs without a
// printer; Print and Preview put it on the program's printer (StringsPrinterDevice.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/FountainInterface.h"
#include "engine/document/RowStringList.h"
#include "engine/settings/StoreComponent.h"
#include "platform/core/Cp932.h"
#include "platform/core/Graphics.h"
#include "platform/core/StringList.h"
#include "tools/print/PrintCanvas.h"
#include "tools/print/StringsPrinterInfo.h"

class QWidget;

namespace tev::tools {

enum TStringsPrinterHeaderAlign : std::uint8_t { haNone, haLeft, haCenter, haRight };
enum TStringsPrinterRangeOption : std::uint8_t { roWhole, roLimited };
enum TStringsPrinterPageOption : std::uint8_t { poBoth, poOdd, poEven };
enum TStringsPrinterPrintMode : std::uint8_t { pmBW, pmBWFontStyle, pmColorToken, pmThreeColor };

// The text lines to print (Shift-JIS, no line breaks).
using TPrintLines = platform::TStringList;

// Date and time for the header keywords.
struct TPrintClock {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    std::string Time;  // the long time format, "H:mm:ss"
};
// The clock the keywords read; an empty function puts the system's back.
void SetPrintClock(std::function<TPrintClock()> clock);
TPrintClock CurrentPrintClock();

// The message of a layout that cannot hold one character or one row.
extern const char16_t* const kPrintLayoutTooNarrow;

// A text laid out on the pages of one printer: its rows, and where each page begins. Laying
// out measures every row but draws nothing; a page is drawn from here when it is needed.
struct TPrintLayout {
    struct TPageStart {
        int Row = 0;            // the page's first row
        int LineNumber = 0;     // the line number printed last before the page
        int LastNumbered = -1;  // the source line that number went to
    };
    TPrintGeometry Geometry;
    TPrintTextMetric Metric;
    TRect Body, HeaderRect, FooterRect;
    int LineHeight = 0, NumberWidth = 0, ColumnWidth = 0, ColumnStep = 0, LineGap = 0;
    engine::TEditorStringList Rows;
    std::vector<TPageStart> Pages;

    int PageCount() const { return static_cast<int>(Pages.size()); }
};

class TStringsPrinter : public engine::TStoreComponent {
public:
    static constexpr int kMaxNumber = 32767;

    TStringsPrinter();
    ~TStringsPrinter() override;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return engine::CreateComponent<TStringsPrinter>();
    }
    // From another printer every published setting but the three unused ones; a stream
    // read keeps those too.
    void Assign(const platform::TPersistent& source) override;
    engine::TStreamLoad ReadReg(std::string_view rootPath, std::string_view key,
                                std::string_view valueName) override;
    engine::TStreamLoad ReadIni(std::u16string_view fileName, std::string_view section,
                                std::string_view name) override;

    // ---- published settings (setters clamp as the dialog relies on)
    platform::TColor BkColor() const { return bkColor_; }
    void SetBkColor(platform::TColor v) { bkColor_ = v; }
    int ColumnCount() const { return columnCount_; }
    void SetColumnCount(int v);
    int ColumnSpace() const { return columnSpace_; }
    void SetColumnSpace(int v);
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& v) { fileName_ = v; }
    // How the document spells the characters Unicode writes two ways, so that paper shows
    // the document's own characters; the editor's, never stored.
    platform::TJisSpelling JisSpelling() const { return jisSpelling_; }
    void SetJisSpelling(platform::TJisSpelling v) { jisSpelling_ = v; }
    int FirstLineNumber() const { return firstLineNumber_; }
    void SetFirstLineNumber(int v);
    int FirstPageNumber() const { return firstPageNumber_; }
    void SetFirstPageNumber(int v);
    platform::TFont& Font() { return font_; }
    const platform::TFont& Font() const { return font_; }
    void SetFont(const platform::TFont& v) { font_.Assign(v); }
    const std::string& Footer() const { return footer_; }
    void SetFooter(const std::string& v) { footer_ = v; }
    TStringsPrinterHeaderAlign FooterAlign() const { return footerAlign_; }
    void SetFooterAlign(TStringsPrinterHeaderAlign v);
    // A reference: cleared when the fountain is destroyed.
    engine::TFountainBase* Fountain() const { return fountain_; }
    void SetFountain(engine::TFountainBase* v);
    const std::string& Header() const { return header_; }
    void SetHeader(const std::string& v) { header_ = v; }
    TStringsPrinterHeaderAlign HeaderAlign() const { return headerAlign_; }
    void SetHeaderAlign(TStringsPrinterHeaderAlign v);
    platform::TColor HeaderColor() const { return headerColor_; }
    void SetHeaderColor(platform::TColor v) { headerColor_ = v; }
    int LastLine() const { return lastLine_; }
    void SetLastLine(int v);
    int LastPage() const { return lastPage_; }
    void SetLastPage(int v);
    bool LineNumber() const { return lineNumber_; }
    void SetLineNumber(bool v) { lineNumber_ = v; }
    TStringsPrinterRangeOption LineRangeOption() const { return lineRangeOption_; }
    void SetLineRangeOption(TStringsPrinterRangeOption v);
    int MarginBottom() const { return marginBottom_; }
    void SetMarginBottom(int v);
    int MarginLeft() const { return marginLeft_; }
    void SetMarginLeft(int v);
    int MarginLine() const { return marginLine_; }
    void SetMarginLine(int v);
    int MarginRight() const { return marginRight_; }
    void SetMarginRight(int v);
    int MarginTop() const { return marginTop_; }
    void SetMarginTop(int v);
    TStringsPrinterPageOption PageOption() const { return pageOption_; }
    void SetPageOption(TStringsPrinterPageOption v);
    TStringsPrinterPrintMode PrintMode() const { return printMode_; }
    void SetPrintMode(TStringsPrinterPrintMode v);
    TStringsPrinterRangeOption RangeOption() const { return rangeOption_; }
    void SetRangeOption(TStringsPrinterRangeOption v);
    int StartLine() const { return startLine_; }
    void SetStartLine(int v);
    int StartPage() const { return startPage_; }
    void SetStartPage(int v);
    // 2..8, then down to an even number.
    int TabSpaceCount() const { return tabSpaceCount_; }
    void SetTabSpaceCount(int v);
    bool WordBreak() const { return wordBreak_; }
    void SetWordBreak(bool v) { wordBreak_ = v; }
    // Stored and read back only.
    bool PrintHeader() const { return printHeader_; }
    void SetPrintHeader(bool v) { printHeader_ = v; }
    bool PrintFooter() const { return printFooter_; }
    void SetPrintFooter(bool v) { printFooter_ = v; }
    int PrintHeaderInt() const { return printHeaderInt_; }
    void SetPrintHeaderInt(int v) { printHeaderInt_ = v; }

    // ---- run-time state
    int TotalPages() const { return totalPages_; }
    int CurrentPage() const { return currentPage_; }
    int CurrentLineNumber() const { return currentLineNumber_; }
    TStringsPrinterInfo& PrinterInfo() { return *info_; }

    // The number page i (0-based, of all pages rendered) carries: FirstPageNumber + i. A
    // limited range does not shift it, so the header, the odd and even choice and the
    // "at least 1" test agree with the dialog, which numbers from the range's start page.
    int PageNumberOf(int pageIndex) const { return firstPageNumber_ + pageIndex; }
    // Whether the page of that index goes to the printer (range, number at least 1, odd or
    // even).
    bool PagePrinted(int pageIndex) const;

    // Keyword expansion of a header or footer (Shift-JIS).
    virtual std::string ExpandHeaderText(std::string_view text);
    // True when the header or footer asks for the page count.
    bool NeedsPageCount() const;

    // Counts the pages when a header or footer shows %P (laying them out, drawing none);
    // false when cancelled.
    bool CountPages(const TPrintLines& lines, IPrintDevice& device,
                    IPrintProgress* progress = nullptr);
    // Lays the lines out on pages of `geometry`, measured on `measure`, reporting to
    // `progress` as it goes; false when cancelled or refused (the reason in LastError).
    // TotalPages becomes the page count when a header or footer shows it.
    bool LayOut(const TPrintLines& lines, const TPrintGeometry& geometry, IPrintCanvas& measure,
                std::u16string_view caption, IPrintProgress* progress, TPrintLayout& layout);
    // Draws page `index` of a layout (background, header, rows, footer) on its canvas.
    void DrawPage(const TPrintLayout& layout, int index, IPrintCanvas& canvas);
    // Lays out and draws every page of the lines on the device; false when cancelled or
    // refused (the reason in LastError).
    virtual bool RenderPages(const TPrintLines& lines, IPrintDevice& device,
                             std::u16string_view caption, bool showPosition,
                             IPrintProgress* progress = nullptr);
    // Why the last rendering was refused; empty after a cancel or success.
    const std::u16string& LastError() const { return lastError_; }
    // The pages the last rendering began.
    int RenderedPages() const { return renderedPages_; }

    // Rendering's steps.
    virtual bool NeedsOverhang() const;
    virtual void PrepareRowStates(engine::TRowAttributeStringList& rows);
    virtual void WrapLines(const TPrintLines& lines, engine::TRowAttributeStringList& rows,
                           IPrintCanvas& canvas, int wrapWidth);

    // On the program's printer (StringsPrinterPrint.cpp). Print: false when cancelled or
    // refused. Preview: the preview's modal result (3 printed, 9 settings asked, 1 closed),
    // or `unchanged` when counting or rendering did not finish.
    virtual bool Print(const TPrintLines& lines);
    virtual int Preview(const TPrintLines& lines, int unchanged = 0);
    // The window the progress and the preview belong to.
    QWidget* OwnerWidget() const { return ownerWidget_; }
    void SetOwnerWidget(QWidget* w) { ownerWidget_ = w; }
    // True while any printer counts, renders or prints: another start is refused.
    static bool Rendering();

protected:
    std::u16string lastError_;

private:
    void CopyFrom(const TStringsPrinter& source);
    void DrawHeaderFooter(IPrintCanvas& canvas, const TRect& rect, bool footer,
                          TPrintTextMetric metric);
    void DrawColouredRow(IPrintCanvas& canvas, engine::TFountainParserBase& parser,
                         const engine::TRowAttributeStringList& rows, int i, int left, int y,
                         const TRect& clip);

    platform::TColor bkColor_ = platform::clWhite;
    int columnCount_ = 1;
    int columnSpace_ = 4;
    std::string fileName_;
    platform::TJisSpelling jisSpelling_ = 0;
    int firstLineNumber_ = 1;
    int firstPageNumber_ = 1;
    platform::TFont font_;
    std::string footer_;
    TStringsPrinterHeaderAlign footerAlign_ = haNone;
    engine::TFountainBase* fountain_ = nullptr;
    std::string header_;
    TStringsPrinterHeaderAlign headerAlign_ = haNone;
    platform::TColor headerColor_ = platform::clBlack;
    int lastLine_ = 0;
    int lastPage_ = kMaxNumber;
    bool lineNumber_ = false;
    TStringsPrinterRangeOption lineRangeOption_ = roWhole;
    int marginBottom_ = 0;
    int marginLeft_ = 0;
    int marginLine_ = 0;
    int marginRight_ = 0;
    int marginTop_ = 0;
    TStringsPrinterPageOption pageOption_ = poBoth;
    TStringsPrinterPrintMode printMode_ = pmColorToken;
    TStringsPrinterRangeOption rangeOption_ = roWhole;
    int startLine_ = 1;
    int startPage_ = 1;
    int tabSpaceCount_ = 4;
    bool wordBreak_ = true;
    bool printHeader_ = false;
    bool printFooter_ = false;
    int printHeaderInt_ = 0;

    // Reports WrapLines' progress while a layout runs; true once the user has cancelled.
    bool WrapCancelled(int line, int lineCount);
    IPrintProgress* layoutProgress_ = nullptr;
    std::u16string_view layoutCaption_;
    bool layoutCancelled_ = false;

    int totalPages_ = 0;
    int currentPage_ = 0;
    int currentLineNumber_ = 0;
    int renderedPages_ = 0;
    bool readingStream_ = false;
    std::unique_ptr<TStringsPrinterInfo> info_;
    QWidget* ownerWidget_ = nullptr;
};

// Holds the one rendering of the program for its lifetime; Acquired is false when another
// rendering already runs (its progress window lets the user start commands meanwhile).
class TPrintRenderingGuard {
public:
    TPrintRenderingGuard();
    ~TPrintRenderingGuard();
    TPrintRenderingGuard(const TPrintRenderingGuard&) = delete;
    TPrintRenderingGuard& operator=(const TPrintRenderingGuard&) = delete;
    bool Acquired() const { return acquired_; }

private:
    bool acquired_;
};

// The paper beyond the printable page, split evenly on both sides; all 0 for an unknown
// paper.
struct TPrintOffsets {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TPrintOffsets UnprintableOffsets(const TPrintGeometry& geometry);

// The settings of the hidden form's printer: "ＭＳ Ｐゴシック" at height -12 in the
// Shift-JIS character set, black and white.
void ApplySharedPrinterDefaults(TStringsPrinter& printer);

// Tab expansion for printing: each tab runs to the next multiple of `tabWidth` counted from
// the start of the text. The class map has a code per byte of the expansion: '1' a
// single-byte character from "!" up, '2' a blank or control character (the tab too), '3' a
// tab's padding, '4' and '5' the lead and trail byte of a double-byte character.
struct TPrintExpansion {
    std::string Text;
    std::string Classes;
};
TPrintExpansion ExpandPrintTabs(std::string_view text, int tabWidth);

}  // namespace tev::tools
