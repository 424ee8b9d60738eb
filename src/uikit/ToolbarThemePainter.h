#pragma once
// The current toolbar theme as the editor controls ask for it (the grep-result list's
// header rows): the theme's name decides the classic look, and its colour, background, item
// frame and caption painting are the themed drawing helpers'.

#include "editorctl/ToolbarTheme.h"

namespace tev::uikit {

class TToolbarThemePainter : public editorctl::IToolbarTheme {
public:
    bool ClassicLook() const override;
    platform::TColor ToolbarColor() const override;
    void PaintToolbarBackground(platform::ICanvas& Canvas, const platform::TRect& Rect) override;
    void PaintItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect, bool Enabled,
                        bool Pushed, bool Hot) override;
    void DrawCaptionText(platform::ICanvas& Canvas, const platform::TRect& Rect,
                         std::string_view Text, platform::TColor Color, bool SystemColour,
                         unsigned Format, int CellWidth) override;
    // The one the program's editors share.
    static TToolbarThemePainter& Instance();
};

}  // namespace tev::uikit
