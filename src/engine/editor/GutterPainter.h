#pragma once
// Paints the strips around the text: the ruler across the top (column numbers, gauge ticks
// and a mark cell at the caret column), the line-number bar, and left of it the image bar
// with each row's bookmark digit and mark. Like the row painter it takes a canvas and emits
// draw calls, so printing and the compare view can draw gutters too. The ruler and the
// edges are drawn by copying from images built once for the whole desktop width, so
// moving the caret copies one cell from the mark image and one from the plain one.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageList.h"

namespace tev::engine {

using platform::ICanvas;
using platform::TBitmap;
using platform::TColor;
using platform::TFont;
using platform::TRect;

// The grid and the gutter settings, colours resolved (no clNone).
struct TGutterStyle {
    int ColWidth = 0;
    int RowHeight = 0;
    int TopMargin = 0;  // the top of the first row
    int TextLeft = 0;
    int ImagebarWidth = 0;  // 0 when the image bar is hidden
    int LeftbarWidth = 0;   // 0 when the line-number bar is hidden
    int LeftbarColumns = 0;
    int RulerHeight = 0;  // 0 when the ruler is hidden
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    TColor Color = platform::clWhite;  // the control's background
    TFont Font;                        // the numbers' font

    TColor RulerBkColor = platform::clSilver;
    TColor RulerColor = platform::clBlack;
    TColor RulerMarkColor = platform::clBlack;
    bool RulerEdge = true;
    int GaugeRange = 10;

    TColor LeftbarBkColor = platform::clSilver;
    TColor LeftbarColor = platform::clBlack;
    bool LeftbarEdge = true;
    int LeftbarLeftMargin = 8;
    bool ShowNumber = true;
    bool ZeroLead = false;

    TColor ImagebarBkColor = platform::clSilver;
    int ImagebarLeftMargin = 2;
    int DigitWidth = 8;

    int GaugeWidth() const { return GaugeRange * ColWidth; }
};

// The images a view's gutters are copied from.
class TGutterImages {
public:
    // The digit font in the ruler's colours, and in the mark's.
    void ColorRulerDigits(const TGutterStyle& Style);
    // A white line over a grey one, as wide as the desktop.
    void CreateRulerEdge(const TGutterStyle& Style);
    // Two columns as high as the desktop: white and grey with an edge, else the bar's
    // background and foreground.
    void CreateLeftbarEdge(const TGutterStyle& Style);
    // One gauge of ticks repeated across the ruler's width.
    void DrawRulerGauge(const TGutterStyle& Style);
    void SizeRulerBitmaps(const TGutterStyle& Style);
    // The ruler and the ruler-mark images numbered from gauge FirstGauge on.
    void PaintRulerBitmap(const TGutterStyle& Style, int FirstGauge);
    // The corner left of the ruler and above the bars.
    void UpdateCornerBitmap(const TGutterStyle& Style);
    // Rebuilds whatever was built for another style: a safety net for a caller that
    // changed the grid without rebuilding.
    void Ensure(const TGutterStyle& Style);

    // Gauge width x (desktop width div gauge width + 2).
    static int RulerBitmapWidth(const TGutterStyle& Style);

    const TBitmap& Ruler() const { return ruler_; }
    const TBitmap& RulerMark() const { return rulerMark_; }
    const TBitmap& Corner() const { return corner_; }
    const TBitmap& LeftbarEdge() const { return leftbarEdge_; }
    const TBitmap& Gauge() const { return gauge_; }
    int RulerGauge() const { return rulerGauge_; }

private:
    void WriteNumbers(TBitmap& Target, const TBitmap& Digits, TColor Bk, int FirstGauge,
                      const TGutterStyle& Style) const;
    static std::string Key(const TGutterStyle& Style);

    TBitmap rulerDigits_, markDigits_, rulerEdge_, leftbarEdge_, gauge_, ruler_, rulerMark_,
        corner_;
    int rulerGauge_ = -1;  // the first gauge the ruler images show; -1 before any
    std::string key_;      // the style they were built for
};

class TGutterPainter {
public:
    TGutterPainter(ICanvas& Canvas, const TGutterStyle& Style, TGutterImages& Images)
        : canvas_(Canvas), style_(Style), images_(Images) {}

    void PaintCorner();
    // The ruler from TextLeft to Right for a text scrolled HorzOffset pixels.
    void PaintRuler(int HorzOffset, int Right);
    // The caret column's cell of the ruler, at cell X of a text scrolled HorzOffset pixels:
    // from the mark image, or from the plain one to erase it.
    void DrawRulerMark(int X, int HorzOffset, bool Erase);
    // Rows from y Top on, one per entry (a number below 0 leaves the row blank), the rest
    // of the strip down to Bottom filled.
    void PaintLeftbar(int Top, const std::vector<int>& Numbers, int Bottom);
    // Rows from y Top on with their mark bits: the lowest bookmark (bits 0-9) from Digits
    // and the lowest further mark (bits 10-15) from Marks, each list falling back to the
    // engine's own images for an index it does not hold. PlaceMark (a further mark, or -1)
    // is drawn over the bookmark's place instead and is not counted as a further mark.
    void PaintImagebar(int Top, const std::vector<std::uint16_t>& RowMarks, int Bottom,
                       const platform::TImageList* Digits, const platform::TImageList* Marks,
                       int PlaceMark = -1);

    // A number right-aligned in Columns, padded with blanks or with zeros.
    static std::string NumberText(int Number, int Columns, bool ZeroLead);

private:
    void Fill(const TRect& Rect, TColor Color);

    ICanvas& canvas_;
    const TGutterStyle& style_;
    TGutterImages& images_;
};

}  // namespace tev::engine
