/*
 * Draws a header caption as one clipped row of equal cells. DrawCaptionText settles the colour
 * when none is given, then DrawCaptionCells cuts the text, places it and paints it.
 */
#include "editorctl/results/ToolbarTheme.h"

namespace tev::editorctl {

void DrawCaptionCells(platform::ICanvas& Canvas, const platform::TRect& Rect, std::string_view Text,
                      platform::TColor Color, unsigned Format, int CellWidth) {
    // The explicit length 3 keeps the NUL in the set, so the text ends at the first CR, LF or NUL;
    // without any of them npos keeps it whole.
    Text = Text.substr(0, Text.find_first_of(std::string_view("\r\n\0", 3)));
    if (Text.empty() || Rect.IsEmpty()) return;
    const platform::TTextMetrics metrics = Canvas.TextMetrics();
    const int cell = CellWidth > 0 ? CellWidth : metrics.AveCharWidth;
    int y = Rect.Top;
    // A 14-pixel font in a 20-pixel row starts (20 - 14) / 2 = 3 pixels down.
    if (Format & kDtVCenter) y += (Rect.Bottom - Rect.Top - metrics.Height) / 2;
    Canvas.SetFontColor(Color);
    Canvas.SetBrushStyle(platform::TBrushStyle::bsClear);
    Canvas.ExtTextOut(Rect.Left, y, platform::ETO_CLIPPED, &Rect, Text, cell);
}

void IToolbarTheme::DrawCaptionText(platform::ICanvas& Canvas, const platform::TRect& Rect,
                                    std::string_view Text, platform::TColor Color,
                                    bool SystemColour, unsigned Format, int CellWidth) {
    if (Color == platform::clNone)
        Color = SystemColour && ClassicLook() ? platform::clCaptionText : platform::clBtnText;
    DrawCaptionCells(Canvas, Rect, Text, Color, Format, CellWidth);
}

TClassicToolbarTheme& TClassicToolbarTheme::Instance() {
    static TClassicToolbarTheme theme;
    return theme;
}

}  // namespace tev::editorctl
