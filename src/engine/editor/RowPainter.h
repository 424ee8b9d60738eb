#pragma once
// Paints rows of text on a canvas's cell grid: a row in its default colours in one output,
// then again where its fountain's parser gives a token other colours or another style; a
// selected or hit piece in the selection colours; and the marks after a row's text. The
// editor paints its rows with it, and printing and the compare view can too: it needs only
// a canvas, the grid and colours, a row's text, the state carried into the row and a
// parser.

#include <cstdint>
#include <string_view>

#include "engine/document/FountainInterface.h"
#include "engine/document/RowStringList.h"
#include "platform/core/Graphics.h"
#include "platform/ui/Canvas.h"

namespace tev::engine {

using platform::ICanvas;
using platform::TColor;
using platform::TFont;
using platform::TRect;

// A colour setting where clNone stands for another colour (the control's own).
inline TColor ResolveColor(TColor color, TColor otherwise) {
    return color == platform::clNone ? otherwise : color;
}

// A row is drawn up to this many columns, one more when a double-byte character starts at
// the last of them; what lies beyond is hidden and marked.
inline constexpr int kMaxDrawnColumns = 32768;

// A mark after a row's text: drawn when Visible, in Color (clNone: the font colour).
struct TRowMarkStyle {
    bool Visible = false;
    TColor Color = platform::clNone;
};

struct TRowPaintStyle {
    int ColWidth = 0;  // pixels per byte cell
    int FontHeight = 0;
    int TextLeft = 0;  // nothing is marked left of it
    // Text is never drawn right of it (0: no limit).
    int WidthLimit = 0;
    // The default font: its colour and style are the default foreground and style.
    TFont Font;
    // The control's background: a token on it is drawn transparently token by token.
    TColor Color = platform::clWhite;
    // Every token drawn by itself, transparent over the background (italics would be cut
    // by a second output over the same cells).
    bool PerToken = false;
    // Selection and hit colours; clNone background is the font colour and clNone
    // foreground the control's colour (inverse video).
    TTokenColor Select;
    TTokenColor Hit;
    TRowMarkStyle EofMark, RetMark, WrapMark, HideMark;
};

// How a piece of a row is drawn.
enum class TRowPiece : std::uint8_t { Normal, Selected, Hit };

// The mark that follows a row's text.
enum class TRowMark : std::uint8_t { None, Eof, Ret, Wrap, Hide };

class TRowPainter {
public:
    TRowPainter(ICanvas& Canvas, const TRowPaintStyle& Style) : canvas_(Canvas), style_(Style) {}

    const TRowPaintStyle& Style() const { return style_; }
    // The colours of a selected or hit piece, clNone resolved.
    TColor PieceBkColor(TRowPiece Piece) const;
    TColor PieceColor(TRowPiece Piece) const;

    // How many leading bytes of a row are drawn.
    static size_t DrawnLength(std::string_view Text);
    // The x right after the drawn text of a row whose first cell is at X.
    int RowEndX(int X, std::string_view Text) const;
    // The mark after a row of that text, ending so, by the marks' visibility.
    TRowMark MarkAfter(std::string_view Text, TRowAttribute Attribute, bool LastRow) const;

    // One text output with the first cell of Text at X: only the characters reaching into
    // Rect, at most a row's drawn length, never right of the width limit. An underlined
    // font gets a dotted underline in the brush and font colours.
    void DrawTextRect(const TRect& Rect, int X, unsigned Options, std::string_view Text, int Y);
    // Rect filled with Bk and, unless per token, Text drawn over it in the default font.
    void FillRow(const TRect& Rect, int X, std::string_view Text, int Y, TColor Bk);
    // Rect filled with the piece's selection background and, unless per token, Text drawn
    // in its foreground as far as the text reaches.
    void FillSelected(const TRect& Rect, int X, std::string_view Text, int Y, TRowPiece Piece);
    // Draws the tokens of a row again where they differ from what the fill drew: for a
    // normal piece their colours or style (RowBk being the default background), for a
    // selected one their style. ParseText is the row's RowBytes bytes, possibly followed by
    // the next row's text so that a token crossing a wrap is parsed whole; Data is the
    // state carried into the row.
    void PaintTokens(const TRect& Rect, int X, TFountainParserBase& Parser,
                     std::string_view ParseText, size_t RowBytes, const TRowAttributeData& Data,
                     int Y, TRowPiece Piece, TColor RowBk);

    // Mark shapes in the cell at X of the row at Y.
    void DrawRetMark(int X, int Y, TColor Color);
    void DrawWrapMark(int X, int Y, TColor Color);
    void DrawHideMark(int X, int Y, TColor Color);
    // "[EOF]" on Bk in a box six cells wide, clipped to Clip.
    void DrawEofMark(int X, int Y, TColor Color, TColor Bk, const TRect& Clip);

private:
    void SetFont(const TFont& Font);
    void SetFontColor(TColor Color);
    void SetFontStyle(platform::TFontStyles Style);
    void SetBrush(TColor Color, bool Clear);
    void Line(int X1, int Y1, int X2, int Y2);

    ICanvas& canvas_;
    const TRowPaintStyle& style_;
    // What was last set on the canvas: the underline and its colours need it.
    platform::TFontStyles fontStyle_ = 0;
    TColor fontColor_ = platform::clBlack;
    TColor brushColor_ = platform::clWhite;
    bool brushClear_ = false;
};

// A one-pixel dotted line at Y from X1 to X2 (exclusive): Color on every second pixel
// starting at X1, Bk on the others (left as they are when Bk is clNone). Lines of one
// colour pair share one cached image.
void DrawDottedLine(ICanvas& Canvas, int X1, int Y, TColor Bk, TColor Color, int X2);

}  // namespace tev::engine
