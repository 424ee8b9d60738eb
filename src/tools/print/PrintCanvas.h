#pragma once
// What the print layout measures with and draws on. The layout works in the pixels of one
// page of the printer; the Qt side records each page as a picture, the tests record draw
// calls with a fixed metric. Text is Shift-JIS.

#include <memory>
#include <string_view>

#include "platform/core/Geometry.h"
#include "platform/core/Graphics.h"

namespace tev::tools {

using platform::TColor;
using platform::TFontStyles;
using platform::TRect;

struct TPrintTextMetric {
    int Height = 0;           // ascent plus descent
    int ExternalLeading = 0;  // space the font asks for between rows
    int AveCharWidth = 0;     // width of a typical single-byte character
};

enum class TPrintTextAlign { Left, Center, Right };

class IPrintCanvas {
public:
    virtual ~IPrintCanvas() = default;

    // The print font's style for what follows (the font itself is the printer's).
    virtual void SetFontStyle(TFontStyles style) = 0;
    virtual TPrintTextMetric TextMetric() = 0;
    virtual int TextWidth(std::string_view text) = 0;

    virtual void FillRect(const TRect& rect, TColor color) = 0;
    // One line of text with its top left at (x, y), nothing outside `clip`; the background
    // behind the characters is painted only when `opaque`.
    virtual void TextOut(int x, int y, const TRect& clip, std::string_view text, TColor color,
                         TColor bkColor, bool opaque) = 0;
    // One line of text placed in `rect` by `align`, vertically at its top.
    virtual void DrawAligned(const TRect& rect, std::string_view text, TPrintTextAlign align,
                             TColor color, TColor bkColor) = 0;
    // A solid black rule two pixels wide.
    virtual void Rule(int left, int right, int y) = 0;
};

// The page size and resolution of the printer, in its pixels.
struct TPrintGeometry {
    int PageWidth = 0;  // printable area
    int PageHeight = 0;
    int LogPixelsX = 96;
    // The paper in the printer's pixels; 0 when the paper is unknown (no unprintable offsets).
    int PaperWidth = 0;
    int PaperHeight = 0;
};

// Where the layout's pages go: a scratch canvas for measuring, and one canvas per page.
class IPrintDevice {
public:
    virtual ~IPrintDevice() = default;
    virtual TPrintGeometry Geometry() = 0;
    // A canvas for measuring only, with the print font.
    virtual IPrintCanvas& MeasureCanvas() = 0;
    // Appends a page and gives its canvas, valid until EndPage.
    virtual IPrintCanvas& BeginPage() = 0;
    virtual void EndPage() = 0;
};

// The progress of one rendering; the window the user cancels in.
class IPrintProgress {
public:
    virtual ~IPrintProgress() = default;
    virtual void Update(std::u16string_view caption, int maximum, int position) = 0;
    virtual bool Cancelled() const = 0;
};

}  // namespace tev::tools
