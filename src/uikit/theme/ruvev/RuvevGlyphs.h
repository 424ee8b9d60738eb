#pragma once
// The small monochrome glyphs of the theme "Ruvev", kept as pixel rows ("#" set, "." clear)
// and drawn as masks: their set pixels take the brush colour, the rest of the target stays.

#include <array>
#include <string_view>

class QPainter;
class QColor;
class QPoint;

namespace tev::uikit {

struct TRuvevGlyph {
    int Width = 0;
    int Height = 0;
    std::string_view Rows;  // Height rows of Width characters, no separators

    bool Set(int x, int y) const { return Rows[static_cast<std::size_t>(y * Width + x)] == '#'; }
};

// The strip "TBXGLYPHS": 0 an X, 1 a window outline with a thick top edge, 2 a short bar at
// the bottom, 3 two overlapping window outlines; each 16 × 16.
enum TRuvevGlyphIndex : int { rgClose = 0, rgMaximize = 1, rgMinimize = 2, rgRestore = 3 };
const TRuvevGlyph& RuvevStripGlyph(int index);
// The close cross of floating windows, 8 × 7.
const TRuvevGlyph& RuvevCloseCross();
// Two chevrons: pointing right (8 × 5) for horizontal bars, down (5 × 8) for vertical ones.
const TRuvevGlyph& RuvevChevron(bool vertical);
// A triangle pointing up, the always-on-top picture of the status bar; 16 × 16.
const TRuvevGlyph& RuvevShadeGlyph();
// A padlock, the status bar's picture of a write-protected document; 16 × 16. Every theme
// draws it, in its own text colour.
const TRuvevGlyph& RuvevLockGlyph();

// The glyph's set pixels at `topLeft` in `colour`.
void DrawRuvevGlyph(QPainter& painter, const TRuvevGlyph& glyph, const QPoint& topLeft,
                    const QColor& colour);

}  // namespace tev::uikit
