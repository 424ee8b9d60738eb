#pragma once
// The current toolbar theme as the editor controls ask for it (the grep-result list's
// header rows): the theme's name decides the classic look, and its colour and item frame are
// the themed drawing helpers'.

#include "editorctl/results/ToolbarTheme.h"

namespace tev::uikit {

class TToolbarThemePainter : public editorctl::IToolbarTheme {
public:
    bool ClassicLook() const override;
    platform::TColor ToolbarColor() const override;
    void PaintItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect, bool Enabled,
                        bool Pushed, bool Hot) override;
    // The one the program's editors share.
    static TToolbarThemePainter& Instance();
};

}  // namespace tev::uikit
