/*
 * Forwards the toolbar-theme interface of the editor controls to the themed drawing helpers. The
 * class adds no state, so the one shared instance follows a change of theme name at the next call.
 */
#include "uikit/theme/ToolbarThemePainter.h"

#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {

bool TToolbarThemePainter::ClassicLook() const {
    return IsClassicTheme();
}

platform::TColor TToolbarThemePainter::ToolbarColor() const {
    return ThemeToolbarColor();
}

void TToolbarThemePainter::PaintItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect,
                                          bool Enabled, bool Pushed, bool Hot) {
    TThemeItemInfo info;
    InitThemeItemInfo(Enabled, Pushed, Hot, info);
    DrawThemedItemFrame(Canvas, Rect, info);
}

TToolbarThemePainter& TToolbarThemePainter::Instance() {
    static TToolbarThemePainter painter;
    return painter;
}

}  // namespace tev::uikit
