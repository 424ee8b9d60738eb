/*
 * Draws rows in passes over a grid where one byte of text takes one cell. FillRow or FillSelected
 * paints the background and, unless PerToken is set, the text in one output. PaintTokens has to
 * follow, because it adds only the tokens that differ from that output, or with PerToken the
 * tokens that the fill left out. Text goes through DrawTextRect, which cuts it to what shows and
 * takes the dotted underline's colours from the remembered font and brush state. That state
 * follows the canvas only through the painter's own setters.
 */
#include "engine/editor/RowPainter.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "engine/editor/EditorResources.h"
#include "platform/core/Cp932.h"
#include "platform/ui/Bitmap.h"

namespace tev::engine {

// ---- colours and extents

TColor TRowPainter::PieceBkColor(TRowPiece Piece) const {
    // Anything but Hit, Normal included, takes the selection colours. With black text on a white
    // control and both settings clNone, a piece gets a black background and white text.
    const TTokenColor& c = Piece == TRowPiece::Hit ? style_.Hit : style_.Select;
    return ResolveColor(c.BkColor, style_.Font.Color());
}

TColor TRowPainter::PieceColor(TRowPiece Piece) const {
    const TTokenColor& c = Piece == TRowPiece::Hit ? style_.Hit : style_.Select;
    return ResolveColor(c.Color, style_.Color);
}

size_t TRowPainter::DrawnLength(std::string_view Text) {
    const size_t max = kMaxDrawnColumns;
    // The limit may fall inside a double-byte character. With 32768 columns, one starting at byte
    // 32767 makes the result 32769. The start check is needed as well, because a trail byte at
    // that place can look like a lead byte.
    if (Text.size() <= max) return Text.size();
    // A character covering the last drawn column and the one after it is drawn whole.
    return platform::Cp932CharLength(Text, max - 1) == 2 &&
                   platform::Cp932IsCharStart(Text, max - 1)
               ? max + 1
               : max;
}

int TRowPainter::RowEndX(int X, std::string_view Text) const {
    // Bytes serve as cells, since a double-byte character has two of both: 10 bytes at 8 pixels
    // from X = 4 end at 84.
    return X + static_cast<int>(DrawnLength(Text)) * style_.ColWidth;
}

TRowMark TRowPainter::MarkAfter(std::string_view Text, TRowAttribute Attribute,
                                bool LastRow) const {
    // A cut row is settled here: even with the hide mark switched off it gets no other mark, as
    // its real end is not on screen.
    if (DrawnLength(Text) < Text.size())
        return style_.HideMark.Visible ? TRowMark::Hide : TRowMark::None;
    if (style_.EofMark.Visible && LastRow && Attribute == raEof) return TRowMark::Eof;
    if (Attribute == raCrlf && style_.RetMark.Visible) return TRowMark::Ret;
    if (Attribute == raWrapped && style_.WrapMark.Visible) return TRowMark::Wrap;
    return TRowMark::None;
}

// ---- canvas state

void TRowPainter::SetFont(const TFont& Font) {
    canvas_.SetFont(Font);
    fontStyle_ = Font.Style();
    fontColor_ = Font.Color();
}

void TRowPainter::SetFontColor(TColor Color) {
    canvas_.SetFontColor(Color);
    fontColor_ = Color;
}

void TRowPainter::SetFontStyle(platform::TFontStyles Style) {
    canvas_.SetFontStyle(Style);
    fontStyle_ = Style;
}

void TRowPainter::SetBrush(TColor Color, bool Clear) {
    canvas_.SetBrushStyle(Clear ? platform::TBrushStyle::bsClear : platform::TBrushStyle::bsSolid);
    // A clear brush leaves the canvas colour alone, but the colour is still remembered for the
    // underline in DrawTextRect.
    if (!Clear) canvas_.SetBrushColor(Color);
    brushColor_ = Color;
    brushClear_ = Clear;
}

// ---- text

void TRowPainter::DrawTextRect(const TRect& Rect, int X, unsigned Options, std::string_view Text,
                               int Y) {
    const int cw = style_.ColWidth;
    if (cw <= 0) return;
    Text = Text.substr(0, DrawnLength(Text));
    // Only the characters that reach into the rectangle: a row of any length costs what
    // shows of it, and a character half scrolled off is drawn from its own first cell.
    size_t from = 0;
    // Skips characters that end at or before the left edge. With 8-pixel cells, X = -20 and
    // Rect.Left = 0, two single-byte characters are skipped and drawing starts at x = -4 with the
    // third.
    int x = X;
    while (from < Text.size()) {
        const size_t n = platform::Cp932CharLength(Text, from);
        if (x + static_cast<int>(n) * cw > Rect.Left) break;
        x += static_cast<int>(n) * cw;
        from += n;
    }
    // The two right edges differ: a character crossing Rect.Right is included and left to
    // clipping, while one crossing the width limit is dropped whole. With a limit of 100 and
    // 8-pixel cells, a single-byte character may start at 92 at the latest. The width is
    // subtracted from the limit because adding it to the position could overflow near INT_MAX.
    const int limit = style_.WidthLimit > 0 ? style_.WidthLimit : INT_MAX;
    size_t to = from;
    for (int right = x; to < Text.size() && right < Rect.Right;) {
        const size_t n = platform::Cp932CharLength(Text, to);
        if (right > limit - static_cast<int>(n) * cw) break;
        right += static_cast<int>(n) * cw;
        to += n;
    }
    // With no character in reach there is no output, so ETO_OPAQUE fills nothing either; callers
    // fill the rectangle beforehand.
    if (to == from) return;
    const std::string_view drawn = Text.substr(from, to - from);
    if (!(fontStyle_ & platform::fsUnderline)) {
        canvas_.ExtTextOut(x, Y, Options, &Rect, drawn, cw);
        return;
    }
    // A font's own underline is solid; the editor's is dotted.
    const platform::TFontStyles style = fontStyle_;
    // The underline is taken off for the text output only, then restored so that the remembered
    // style still matches what the caller set.
    SetFontStyle(static_cast<platform::TFontStyles>(style & ~platform::fsUnderline));
    canvas_.ExtTextOut(x, Y, Options, &Rect, drawn, cw);
    SetFontStyle(style);
    const int x1 = std::max(x, Rect.Left);
    const int x2 = std::min(x + static_cast<int>(drawn.size()) * cw, Rect.Right);
    // The gaps between dots take the background colour only if the text itself was drawn on one;
    // otherwise they stay transparent and show what lies beneath.
    const bool opaque = !brushClear_ || (Options & platform::ETO_OPAQUE);
    DrawDottedLine(canvas_, x1, Y + style_.FontHeight - 2, opaque ? brushColor_ : platform::clNone,
                   fontColor_, x2);
}

void TRowPainter::FillRow(const TRect& Rect, int X, std::string_view Text, int Y, TColor Bk) {
    SetBrush(Bk, false);
    canvas_.FillRect(Rect);
    // Per token, the text is left to PaintTokens; drawing it here as well would put two outputs
    // over the same cells.
    if (style_.PerToken) return;
    SetFont(style_.Font);
    DrawTextRect(Rect, X, platform::ETO_CLIPPED | platform::ETO_OPAQUE, Text, Y);
}

void TRowPainter::FillSelected(const TRect& Rect, int X, std::string_view Text, int Y,
                               TRowPiece Piece) {
    SetBrush(PieceBkColor(Piece), false);
    canvas_.FillRect(Rect);
    if (style_.PerToken) return;
    SetFont(style_.Font);
    SetFontColor(PieceColor(Piece));
    TRect textRect = Rect;
    // The opaque output stops at the end of the text, and if no text reaches into Rect the plain
    // fill is the whole result.
    textRect.Right = std::min(Rect.Right, RowEndX(X, Text));
    if (textRect.Right <= textRect.Left) return;
    DrawTextRect(textRect, X, platform::ETO_CLIPPED | platform::ETO_OPAQUE, Text, Y);
}

void TRowPainter::PaintTokens(const TRect& Rect, int X, TFountainParserBase& Parser,
                              std::string_view ParseText, size_t RowBytes,
                              const TRowAttributeData& Data, int Y, TRowPiece Piece, TColor RowBk) {
    const int cw = style_.ColWidth;
    if (cw <= 0) return;
    // Bytes beyond the row itself help parsing but are not drawn. With RowBytes 80, a token
    // starting at 76 with length 10 is cut to end at 80, and one starting at 80 ends the loop.
    const size_t rowBytes = std::min(RowBytes, DrawnLength(ParseText.substr(0, RowBytes)));
    const TColor defaultColor = style_.Font.Color();
    const platform::TFontStyles defaultStyle = style_.Font.Style();
    const bool selected = Piece != TRowPiece::Normal;
    bool fontSet = false;
    // Parsing starts at the beginning of the row even if Rect lies far to the right, because later
    // tokens depend on the earlier ones; those left of Rect are read and skipped.
    Parser.StartRow(ParseText, Data);
    while (Parser.NextToken() != 0) {
        const int start = Parser.SourcePos();
        if (start < 0 || static_cast<size_t>(start) >= rowBytes) break;
        const int tx = X + start * cw;
        if (tx >= Rect.Right) break;
        const size_t end =
            std::min(rowBytes, static_cast<size_t>(start) +
                                   static_cast<size_t>(std::max(0, Parser.TokenLength())));
        if (end <= static_cast<size_t>(start) || X + static_cast<int>(end) * cw <= Rect.Left)
            continue;

        TTokenColor color;
        const bool own = Parser.GetTokenColor(color);
        const platform::TFontStyles tokenStyle = own ? color.Style : defaultStyle;
        TColor fg, bk;
        bool clear;
        if (selected) {
            // FillSelected has already drawn the text in the piece's colours, so only a token with
            // another style, such as bold, needs drawing again.
            if (!style_.PerToken && tokenStyle == defaultStyle) continue;
            fg = PieceColor(Piece);
            bk = PieceBkColor(Piece);
            clear = style_.PerToken;
        } else {
            fg = own ? ResolveColor(color.Color, defaultColor) : defaultColor;
            bk = own ? ResolveColor(color.BkColor, RowBk) : RowBk;
            // Compares with exactly what FillRow drew: default colour and style on RowBk. RowBk
            // must therefore be the colour given to FillRow, or tokens would be skipped over the
            // wrong background.
            if (!style_.PerToken && fg == defaultColor && bk == RowBk && tokenStyle == defaultStyle)
                continue;
            // Per token, a token on the control's background is drawn transparently, so it does
            // not cut off an overhanging slanted neighbour; one with its own background still
            // needs a solid brush.
            clear = style_.PerToken && bk == style_.Color;
        }
        // The full font is set once, at the first token that needs drawing; after that only colour
        // and style change, and a row without such tokens leaves the canvas font alone.
        if (!fontSet) {
            SetFont(style_.Font);
            fontSet = true;
        }
        SetFontColor(fg);
        SetFontStyle(tokenStyle);
        SetBrush(bk, clear);
        // ETO_OPAQUE is left out on purpose: it would fill the whole of Rect with this token's
        // background and wipe out its neighbours.
        DrawTextRect(Rect, tx, platform::ETO_CLIPPED,
                     ParseText.substr(static_cast<size_t>(start), end - static_cast<size_t>(start)),
                     Y);
    }
}

// ---- marks

void TRowPainter::Line(int X1, int Y1, int X2, int Y2) {
    // LineTo leaves out its end pixel, which is why the marks below aim one pixel past the last
    // point they want.
    canvas_.MoveTo(X1, Y1);
    canvas_.LineTo(X2, Y2);
}

void TRowPainter::DrawRetMark(int X, int Y, TColor Color) {
    const int fh = style_.FontHeight;
    // A downward arrow scaled to the font. At height 16, d is 2 and f is 3: the stem runs from Y +
    // 4 to Y + 12 and the head spreads 3 pixels to each side. The lower bounds keep it visible in
    // tiny fonts.
    const int d = std::max(1, fh / 8), f = std::max(d, 3);
    const int x = X + style_.ColWidth / 2;
    const int bottom = Y + fh - 2 * d;
    canvas_.SetPenColor(Color);
    Line(x, Y + 2 * d, x, bottom + 1);
    Line(x - f, bottom - f, x, bottom);
    Line(x, bottom, x + f + 1, bottom - f - 1);
}

void TRowPainter::DrawWrapMark(int X, int Y, TColor Color) {
    // A "<" shape with its open side at the cell's right edge. At width 8 and height 16, e is 4,
    // so it runs from (X + 8, Y + 4) through (X + 4, Y + 8) to (X + 8, Y + 12).
    const int e = std::max(2, style_.ColWidth * 3 / 5), m = Y + style_.FontHeight / 2;
    const int right = X + style_.ColWidth;
    canvas_.SetPenColor(Color);
    canvas_.MoveTo(right, m - e);
    canvas_.LineTo(right - e, m);
    canvas_.LineTo(right + 1, m + e + 1);
}

void TRowPainter::DrawHideMark(int X, int Y, TColor Color) {
    // The mirror image of the wrap mark: a ">" with its point at the cell's right edge.
    const int e = std::max(2, style_.ColWidth * 3 / 5), m = Y + style_.FontHeight / 2;
    const int right = X + style_.ColWidth;
    canvas_.SetPenColor(Color);
    canvas_.MoveTo(right - e, m - e);
    canvas_.LineTo(right, m);
    canvas_.LineTo(right - e - 1, m + e + 1);
}

void TRowPainter::DrawEofMark(int X, int Y, TColor Color, TColor Bk, const TRect& Clip) {
    // The text needs five cells; the sixth stays blank in Bk. A box wholly outside Clip is empty
    // and leaves the canvas state untouched.
    const TRect box =
        platform::IntersectRect({X, Y, X + 6 * style_.ColWidth, Y + style_.FontHeight}, Clip);
    if (box.IsEmpty()) return;
    SetBrush(Bk, false);
    SetFont(style_.Font);
    SetFontColor(Color);
    DrawTextRect(box, X, platform::ETO_CLIPPED | platform::ETO_OPAQUE, "[EOF]", Y);
}

// ---- dotted lines

namespace {

// One image per colour pair, one pixel high, as wide as the widest line drawn so far (at
// least the desktop): Color on even pixels, the other colour on odd ones.
platform::TBitmap& DotLineImage(TColor color, TColor other, int width) {
    static std::map<std::pair<TColor, TColor>, platform::TBitmap> images;
    // The first request for a pair creates an empty image, which the width test then fills.
    // References into a std::map stay valid when other pairs are added, so returning one is sound.
    platform::TBitmap& image = images[{color, other}];
    if (image.Width() < width) {
        // Growing to at least the desktop width keeps longer lines from rebuilding the image again
        // and again; after a resize the even pixels are set anew from 0.
        image.SetSize(std::max(width, VirtualScreenWidth()), 1, other);
        for (int x = 0; x < image.Width(); x += 2) image.SetPixel(x, 0, color);
    }
    return image;
}

}  // namespace

void DrawDottedLine(ICanvas& Canvas, int X1, int Y, TColor Bk, TColor Color, int X2) {
    const int width = X2 - X1;
    if (width <= 0) return;
    // Without a background the odd pixels take a colour that is not Color and are skipped.
    const bool clear = Bk == platform::clNone;
    // Flipping the lowest bit gives a colour sure to differ from Color, so declaring it
    // transparent in Draw cannot remove the dots themselves.
    const TColor other = clear ? (Color ^ 1u) : Bk;
    const platform::TBitmap& image = DotLineImage(Color, other, width);
    // The image is copied from its pixel 0, so the dots are counted from X1 and not from the
    // canvas edge: a line from 10 to 15 has dots at 10, 12 and 14.
    Canvas.Draw(X1, Y, image, {0, 0, width, 1}, clear ? other : platform::clNone);
}

}  // namespace tev::engine
