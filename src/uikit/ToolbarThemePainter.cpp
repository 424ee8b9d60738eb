/*
 * Adapts the theme interface of the editor controls to the shared themed drawing helpers. The
 * class keeps no state of its own, so one instance can serve all callers and each call asks the
 * helpers for the current theme.
 */
#include "uikit/ToolbarThemePainter.h"

#include "uikit/ThemedDrawing.h"

namespace tev::uikit {

bool TToolbarThemePainter::ClassicLook() const {
    return IsClassicTheme();
}

platform::TColor TToolbarThemePainter::ToolbarColor() const {
    return ThemeToolbarColor();
}

void TToolbarThemePainter::PaintToolbarBackground(platform::ICanvas& Canvas,
                                                  const platform::TRect& Rect) {
    FillThemedToolbarBackground(Canvas, Rect);
}

void TToolbarThemePainter::PaintItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect,
                                          bool Enabled, bool Pushed, bool Hot) {
    TThemeItemInfo info;
    InitThemeItemInfo(Enabled, Pushed, Hot, info);
    DrawThemedItemFrame(Canvas, Rect, info);
}

void TToolbarThemePainter::DrawCaptionText(platform::ICanvas& Canvas, const platform::TRect& Rect,
                                           std::string_view Text, platform::TColor Color,
                                           bool SystemColour, unsigned Format, int CellWidth) {
    // clNone means that the caller sets no colour, and the theme's caption drawing decides it.
    if (Color == platform::clNone) {
        DrawThemedCaptionText(Canvas, Rect, Text, SystemColour, Format, CellWidth);
        return;
    }
    // With an explicit colour an "&" is drawn as a character; the themed branch passes Format on
    // unchanged.
    editorctl::DrawCaptionCells(Canvas, Rect, Text, Color, Format | editorctl::kDtNoPrefix,
                                CellWidth);
}

TToolbarThemePainter& TToolbarThemePainter::Instance() {
    // Created at the first call and kept until the program ends.
    static TToolbarThemePainter painter;
    return painter;
}

}  // namespace tev::uikit
