#pragma once
// The drawing surface the engine's controls paint on. Text goes on a fixed cell grid:
// every byte of a Shift-JIS string advances one cell, so a double-byte character takes two
// cells whatever the font's own widths, and columns line up with proportional fonts too.

#include <cstdint>
#include <string_view>

#include "platform/core/Cp932.h"
#include "platform/core/Graphics.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

namespace tev::platform {

// Text output options (the values of the window system's text output).
inline constexpr unsigned ETO_OPAQUE = 0x0002;   // fill the rectangle with the brush colour
inline constexpr unsigned ETO_CLIPPED = 0x0004;  // clip the text to the rectangle

enum class TBrushStyle { bsSolid, bsClear };

// Metrics of the canvas font in pixels. Height = Ascent + Descent.
struct TTextMetrics {
    int Height = 0;
    int Ascent = 0;
    int Descent = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;  // the width of a single-byte cell of the font
    int MaxCharWidth = 0;
};

class ICanvas {
public:
    virtual ~ICanvas() = default;

    // Name (Shift-JIS, as stored), size, style and colour are taken; the text colour is
    // the font colour. Stored names without an installed font are substituted.
    virtual void SetFont(const TFont& font) = 0;
    virtual void SetFontColor(TColor color) = 0;
    virtual void SetFontStyle(TFontStyles style) = 0;
    virtual TTextMetrics TextMetrics() = 0;

    // The brush fills rectangles and, unless clear, the cells behind text.
    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetBrushStyle(TBrushStyle style) = 0;
    // The pen draws one-pixel solid lines.
    virtual void SetPenColor(TColor color) = 0;

    virtual void FillRect(const TRect& rect) = 0;
    // A line from the pen position to (x, y) without its end point; the pen moves there.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void SetPixel(int x, int y, TColor color) = 0;

    // Shift-JIS `text` with its top-left corner at (x, y), each byte `cellWidth` pixels
    // wide. `rect` is used with ETO_OPAQUE and ETO_CLIPPED and may be null without them.
    virtual void ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                            std::string_view text, int cellWidth) = 0;

    // Copies `from` of `bitmap` to (x, y); pixels of colour `transparent` are skipped
    // unless it is clNone.
    virtual void Draw(int x, int y, const TBitmap& bitmap, const TRect& from,
                      TColor transparent = clNone) = 0;

    // The area drawing reaches: the damaged area while painting, else the client area,
    // narrowed by SetClipRect until RestoreClipRect.
    virtual TRect ClipRect() const = 0;
    virtual void SetClipRect(const TRect& rect) = 0;
    virtual void RestoreClipRect() = 0;
};

// Fills `rect` with `color` with a solid brush; the brush keeps that colour and style.
inline void FillSolidRect(ICanvas& canvas, const TRect& rect, TColor color) {
    canvas.SetBrushStyle(TBrushStyle::bsSolid);
    canvas.SetBrushColor(color);
    canvas.FillRect(rect);
}

// Narrows the clip of a canvas for one scope: TCanvasClip clip(canvas, rect).
using TCanvasClip = TPairedCallGuard<ICanvas, &ICanvas::SetClipRect, &ICanvas::RestoreClipRect>;

// Cells of a Shift-JIS text as the canvas lays it out: a lead byte with a valid trail byte
// after it is one character of two cells; any other byte is one cell, so a stray lead byte
// does not swallow the character after it (the codec's rule).
template <typename Visit>  // Visit(std::uint16_t code, int cell, int cells)
void ForEachTextCell(std::string_view text, Visit visit) {
    int cell = 0;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (Cp932CharLength(text, i) == 2) {
            visit(static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(text[i + 1])), cell,
                  2);
            i += 2;
            cell += 2;
        } else {
            visit(static_cast<std::uint16_t>(b), cell, 1);
            ++i;
            ++cell;
        }
    }
}

}  // namespace tev::platform
