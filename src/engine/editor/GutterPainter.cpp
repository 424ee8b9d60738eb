/*
 * Draws the editor's margins: the ruler, the row numbers, the strip of marks beside them and the
 * corner where they meet. The image class builds bitmaps from a style and keeps them until one of
 * the style's values changes; the painter has that checked before it copies from them to the
 * canvas. The ruler has a plain and a marked bitmap, which also depend on horizontal scrolling and
 * are redrawn when the first visible gauge changes. Marking a column copies a piece of the marked
 * one, and erasing copies the same piece of the plain one.
 */
#include "engine/editor/GutterPainter.h"

#include <algorithm>
#include <string>

#include "engine/editor/EditorResources.h"

namespace tev::engine {

namespace {

// The largest column number the ruler writes; the rest of the ruler stays blank.
constexpr int kLastRulerNumber = 32767;

// The digit font with ink in Color on Bk.
TBitmap ColoredDigits(TColor Color, TColor Bk) {
    const TBitmap& font = DigitFont();
    TBitmap b(font.Width(), font.Height(), Bk);
    // Only the black pixels of the font are ink; the others keep the background the bitmap was
    // created with.
    for (int y = 0; y < font.Height(); ++y)
        for (int x = 0; x < font.Width(); ++x)
            if (font.Pixel(x, y) == platform::clBlack) b.SetPixel(x, y, Color);
    return b;
}

}  // namespace

// ---- images

int TGutterImages::RulerBitmapWidth(const TGutterStyle& Style) {
    // Whole gauges that cover the screen, and two to spare, because PaintRuler may start copying
    // almost a gauge into the image. A gauge of 80 pixels and a screen of 1920 give 80 * 26 =
    // 2080.
    const int gauge = std::max(1, Style.GaugeWidth());
    return gauge * (Style.ScreenWidth / gauge + 2);
}

// The marked digits swap the roles: they are written in the ruler's background colour on the mark
// colour. A gauge of -1 matches no scroll position, so the ruler bitmaps are repainted before
// their next use.
void TGutterImages::ColorRulerDigits(const TGutterStyle& Style) {
    rulerDigits_ = ColoredDigits(Style.RulerColor, Style.RulerBkColor);
    markDigits_ = ColoredDigits(Style.RulerBkColor, Style.RulerMarkColor);
    rulerGauge_ = -1;
}

void TGutterImages::CreateRulerEdge(const TGutterStyle& Style) {
    rulerEdge_ = TBitmap(std::max(1, Style.ScreenWidth), 2, platform::clGray);
    rulerEdge_.FillRect({0, 0, rulerEdge_.Width(), 1}, platform::clWhite);
}

// The two-pixel strip right of the numbers is a white and a grey line when the edge is on;
// otherwise it is a blank column and a line in the colour of the numbers.
void TGutterImages::CreateLeftbarEdge(const TGutterStyle& Style) {
    const int height = std::max(1, Style.ScreenHeight);
    leftbarEdge_ = TBitmap(2, height);
    leftbarEdge_.FillRect({0, 0, 1, height},
                          Style.LeftbarEdge ? platform::clWhite : Style.LeftbarBkColor);
    leftbarEdge_.FillRect({1, 0, 2, height},
                          Style.LeftbarEdge ? platform::clGray : Style.LeftbarColor);
}

// Draws one gauge and repeats it over the width. With a range of 10 the line at column 0 has the
// full height, the one at column 5 starts at pixel 3 and the others at pixel 6.
void TGutterImages::DrawRulerGauge(const TGutterStyle& Style) {
    const int height = std::max(1, Style.RulerHeight);
    const int gauge = std::max(1, Style.GaugeWidth());
    gauge_ = TBitmap(RulerBitmapWidth(Style), height, Style.RulerBkColor);
    // Leaves the bottom to the edge, which is two pixels high, or to the single base line.
    const int bottom = Style.RulerEdge ? height - 2 : height - 1;
    for (int b = 0; b < Style.GaugeRange; ++b) {
        const int x = b * Style.ColWidth;
        const int top = b == 0 ? 0 : b == Style.GaugeRange / 2 ? 3 : 6;
        gauge_.Line(x, top, x, bottom, Style.RulerColor);
    }
    if (Style.RulerEdge) {
        if (rulerEdge_.Width() < gauge) CreateRulerEdge(Style);
        gauge_.CopyRect(0, height - 2, rulerEdge_, {0, 0, gauge, 2});
    } else {
        gauge_.Line(0, height - 1, gauge, height - 1, Style.RulerColor);
    }
    // The source is the finished first gauge and the copies start behind it, so source and target
    // never overlap.
    for (int x = gauge; x < gauge_.Width(); x += gauge)
        gauge_.CopyRect(x, 0, gauge_, {0, 0, gauge, height});
    rulerGauge_ = -1;
}

void TGutterImages::SizeRulerBitmaps(const TGutterStyle& Style) {
    const int width = RulerBitmapWidth(Style), height = std::max(1, Style.RulerHeight);
    ruler_.SetSize(width, height, Style.RulerBkColor);
    rulerMark_.SetSize(width, height, Style.RulerMarkColor);
    rulerGauge_ = -1;
}

// Writes the column number of each gauge one pixel right of its first line. FirstGauge 3 with a
// range of 10 gives 30, 40, 50 and so on.
void TGutterImages::WriteNumbers(TBitmap& Target, const TBitmap& Digits, TColor Bk, int FirstGauge,
                                 const TGutterStyle& Style) const {
    const int gauge = std::max(1, Style.GaugeWidth());
    for (int k = 0; k * gauge < Target.Width(); ++k) {
        const int number = (FirstGauge + k) * Style.GaugeRange;
        const int left = k * gauge;
        const bool last = number > kLastRulerNumber;
        if (last) Target.FillRect({left, 0, Target.Width(), Target.Height()}, Bk);
        int x = left + 1;
        for (const char c : std::to_string(number)) {
            const int d = c - '0';
            // The digits sit in cells of equal width, but only the advance of each is copied and
            // stepped over, so narrow digits stand closer together.
            Target.CopyRect(
                x, 0, Digits,
                {d * kDigitCellWidth, 0, d * kDigitCellWidth + DigitAdvance(d), kDigitCellHeight});
            x += DigitAdvance(d);
        }
        if (last) break;
    }
}

// The gauge lines go in first and the digits over them. The marked bitmap has no lines, just
// digits on the mark colour. The gauge is recorded last, and callers compare it to skip this work.
void TGutterImages::PaintRulerBitmap(const TGutterStyle& Style, int FirstGauge) {
    ruler_.CopyRect(0, 0, gauge_, {0, 0, gauge_.Width(), gauge_.Height()});
    WriteNumbers(ruler_, rulerDigits_, Style.RulerBkColor, FirstGauge, Style);
    rulerMark_.FillRect({0, 0, rulerMark_.Width(), rulerMark_.Height()}, Style.RulerMarkColor);
    WriteNumbers(rulerMark_, markDigits_, Style.RulerMarkColor, FirstGauge, Style);
    rulerGauge_ = FirstGauge;
}

// Copies from both edge bitmaps, so these must have been made for the same style before.
void TGutterImages::UpdateCornerBitmap(const TGutterStyle& Style) {
    corner_ = TBitmap(std::max(0, Style.TextLeft), std::max(0, Style.TopMargin), Style.Color);
    int rulerFrom = 0;
    if (Style.LeftbarWidth > 0 && Style.LeftbarEdge) {
        const int right = Style.ImagebarWidth + Style.LeftbarWidth;
        corner_.FillRect({0, 0, right, corner_.Height()}, Style.LeftbarBkColor);
        corner_.CopyRect(right - 2, 0, leftbarEdge_, {0, 0, 2, corner_.Height()});
        rulerFrom = right;
    }
    if (Style.RulerHeight > 0 && Style.RulerEdge) {
        corner_.FillRect({rulerFrom, 0, corner_.Width(), Style.RulerHeight}, Style.RulerBkColor);
        // Starts one pixel to the left, on the last column of the number bar's edge, so the two
        // edges join without a gap.
        corner_.CopyRect(std::max(0, rulerFrom - 1), Style.RulerHeight - 2, rulerEdge_,
                         {0, 0, corner_.Width(), 2});
    }
}

// Holds the style values that the bitmaps are built from; a value newly used in one of them must
// be added here, or the old image stays in use. The comma keeps 1 and 23 apart from 12 and 3.
std::string TGutterImages::Key(const TGutterStyle& s) {
    std::string key;
    for (const int v : {s.ColWidth, s.RulerHeight, s.GaugeRange, s.ScreenWidth, s.ScreenHeight,
                        s.TextLeft, s.TopMargin, s.ImagebarWidth, s.LeftbarWidth,
                        static_cast<int>(s.Color), static_cast<int>(s.RulerBkColor),
                        static_cast<int>(s.RulerColor), static_cast<int>(s.RulerMarkColor),
                        static_cast<int>(s.RulerEdge), static_cast<int>(s.LeftbarBkColor),
                        static_cast<int>(s.LeftbarColor), static_cast<int>(s.LeftbarEdge)})
        key += std::to_string(v) + ',';
    return key;
}

// The order matters: the gauge and the corner copy from the edges made before them. The key is
// stored last, once all the images match it.
void TGutterImages::Ensure(const TGutterStyle& Style) {
    std::string key = Key(Style);
    if (key == key_) return;
    ColorRulerDigits(Style);
    CreateRulerEdge(Style);
    CreateLeftbarEdge(Style);
    DrawRulerGauge(Style);
    SizeRulerBitmaps(Style);
    UpdateCornerBitmap(Style);
    key_ = std::move(key);
}

// ---- painting

void TGutterPainter::Fill(const TRect& Rect, TColor Color) {
    if (!Rect.IsEmpty()) platform::FillSolidRect(canvas_, Rect, Color);
}

void TGutterPainter::PaintCorner() {
    images_.Ensure(style_);
    const TBitmap& corner = images_.Corner();
    if (corner.Width() > 0 && corner.Height() > 0)
        canvas_.Draw(0, 0, corner, {0, 0, corner.Width(), corner.Height()});
}

// The bitmap starts at a whole gauge and the copy at the first visible column. With columns of 8
// pixels, a range of 10 and an offset of 200, the first column is 25, the gauge 2, and the copy
// starts 5 columns in, at pixel 40.
void TGutterPainter::PaintRuler(int HorzOffset, int Right) {
    if (style_.RulerHeight <= 0 || style_.ColWidth <= 0) return;
    images_.Ensure(style_);
    const int column = HorzOffset / style_.ColWidth;
    const int gauge = column / std::max(1, style_.GaugeRange);
    if (images_.RulerGauge() != gauge) images_.PaintRulerBitmap(style_, gauge);
    const int from = style_.ColWidth * (column % std::max(1, style_.GaugeRange));
    const TBitmap& ruler = images_.Ruler();
    const int width = std::max(0, Right - style_.TextLeft);
    const int drawn = std::min(width, ruler.Width() - from);
    if (drawn > 0)
        canvas_.Draw(style_.TextLeft, 0, ruler, {from, 0, from + drawn, style_.RulerHeight});
    // A window wider than the desktop shows the background past the image.
    Fill({style_.TextLeft + std::max(drawn, 0), 0, Right, style_.RulerHeight}, style_.RulerBkColor);
}

// Covers the pixels between one column line and the next, so a column one pixel wide has no room
// for a mark. X is the column's line on the canvas. Since both bitmaps have the same layout, one
// source rectangle serves for marking and erasing.
void TGutterPainter::DrawRulerMark(int X, int HorzOffset, bool Erase) {
    if (style_.RulerHeight <= 0 || style_.ColWidth <= 1) return;
    images_.Ensure(style_);
    const int column = HorzOffset / style_.ColWidth;
    const int gauge = column / std::max(1, style_.GaugeRange);
    if (images_.RulerGauge() != gauge) images_.PaintRulerBitmap(style_, gauge);
    const int from =
        style_.ColWidth * (column % std::max(1, style_.GaugeRange)) + (X - style_.TextLeft) + 1;
    // The edge or base line at the bottom is left untouched.
    const int height = style_.RulerHeight - (style_.RulerEdge ? 2 : 1);
    const TBitmap& source = Erase ? images_.Ruler() : images_.RulerMark();
    canvas_.Draw(X + 1, 0, source, {from, 0, from + style_.ColWidth - 1, height});
}

// Pads on the left: 7 in four columns gives "   7" or "0007". A number with more digits than
// columns is returned whole.
std::string TGutterPainter::NumberText(int Number, int Columns, bool ZeroLead) {
    std::string digits = std::to_string(Number);
    if (static_cast<int>(digits.size()) >= Columns) return digits;
    return std::string(static_cast<size_t>(Columns) - digits.size(), ZeroLead ? '0' : ' ') + digits;
}

// Takes one entry for each row shown, from Top downwards; a negative number leaves its cell blank.
void TGutterPainter::PaintLeftbar(int Top, const std::vector<int>& Numbers, int Bottom) {
    if (style_.LeftbarWidth <= 0 || style_.RowHeight <= 0) return;
    images_.Ensure(style_);
    const int left = style_.ImagebarWidth;
    const int edge = left + style_.LeftbarWidth - 2;
    int y = Top;
    bool fontSet = false;
    for (const int number : Numbers) {
        const TRect cell{left, y, edge, y + style_.RowHeight};
        if (style_.ShowNumber && number >= 0) {
            if (!fontSet) {
                canvas_.SetFont(style_.Font);
                canvas_.SetFontColor(style_.LeftbarColor);
                fontSet = true;
            }
            canvas_.SetBrushStyle(platform::TBrushStyle::bsSolid);
            canvas_.SetBrushColor(style_.LeftbarBkColor);
            // The opaque flag fills the whole cell with the background in the same call, and
            // clipping keeps a long number off the edge strip.
            canvas_.ExtTextOut(
                left + style_.LeftbarLeftMargin, y, platform::ETO_OPAQUE | platform::ETO_CLIPPED,
                &cell, NumberText(number, style_.LeftbarColumns, style_.ZeroLead), style_.ColWidth);
        } else {
            Fill(cell, style_.LeftbarBkColor);
        }
        y += style_.RowHeight;
    }
    // The space below the last row is filled down to Bottom, and the edge then runs the whole
    // height beside the cells.
    Fill({left, y, edge, Bottom}, style_.LeftbarBkColor);
    if (Bottom > Top) canvas_.Draw(edge, Top, images_.LeftbarEdge(), {0, 0, 2, Bottom - Top});
}

// Bits 0 to 9 of a row's marks pick digit images and bits 10 to 15 mark images. With bits 2, 5, 10
// and 11 set and PlaceMark 11, the row shows digit 2, mark image 1 at the same place, and mark
// image 0 to the right of them.
void TGutterPainter::PaintImagebar(int Top, const std::vector<std::uint16_t>& RowMarks, int Bottom,
                                   const platform::TImageList* Digits,
                                   const platform::TImageList* Marks, int PlaceMark) {
    if (style_.ImagebarWidth <= 0 || style_.RowHeight <= 0) return;
    const int width = style_.ImagebarWidth;
    platform::TCanvasClip clip(canvas_, TRect{0, Top, width, Bottom});
    // Decided for each image: a given list that is too short still supplies the images it has, and
    // the default list the others.
    auto pick = [](const platform::TImageList* own, const platform::TImageList& fallback,
                   int index) { return own && index < own->Count() ? own : &fallback; };
    int y = Top;
    for (const std::uint16_t marks : RowMarks) {
        Fill({0, y, width, y + style_.RowHeight}, style_.ImagebarBkColor);
        const int x = style_.ImagebarLeftMargin;
        // Only the lowest digit is shown, as there is room for one.
        for (int bit = 0; bit < 10; ++bit) {
            if (!(marks & (1u << bit))) continue;
            pick(Digits, DefaultDigitImages(), bit)->Draw(canvas_, x, y + 2, bit);
            break;
        }
        // Drawn after the digit at the same position, so it lies on top of it.
        if (PlaceMark >= 10 && PlaceMark < 16 && (marks & (1u << PlaceMark)))
            pick(Marks, DefaultMarkImages(), PlaceMark - 10)
                ->Draw(canvas_, x, y + 2, PlaceMark - 10);
        // The right-hand place takes the lowest remaining mark; PlaceMark is passed over because
        // it has been drawn already.
        for (int bit = 10; bit < 16; ++bit) {
            if (!(marks & (1u << bit)) || bit == PlaceMark) continue;
            pick(Marks, DefaultMarkImages(), bit - 10)
                ->Draw(canvas_, x + style_.DigitWidth, y + 2, bit - 10);
            break;
        }
        y += style_.RowHeight;
    }
    Fill({0, y, width, Bottom}, style_.ImagebarBkColor);
}

}  // namespace tev::engine
