#pragma once
// What the grep-result editor asks of the toolbar theme the windows are drawn in, so that
// its header rows look like the toolbars around it. The window layer gives the theme it
// draws with; an editor without one draws in the classic look of TClassicToolbarTheme.

#include <string_view>

#include "platform/core/Graphics.h"
#include "platform/ui/Canvas.h"

namespace tev::editorctl {

class IToolbarTheme {
public:
    virtual ~IToolbarTheme() = default;
    // Whether the theme is one of those drawn in the classic look, whose header rows get no
    // item frame and whose selected captions take the system caption-text colour.
    virtual bool ClassicLook() const = 0;
    // The theme's view colour for toolbars.
    virtual platform::TColor ToolbarColor() const = 0;
    // The theme's toolbar background over Rect, already filled with ToolbarColor.
    virtual void PaintToolbarBackground(platform::ICanvas& Canvas, const platform::TRect& Rect) {}
    // The frame of a toolbar item in the given state.
    virtual void PaintItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect,
                                bool Enabled, bool Pushed, bool Hot) {}
    // Shift-JIS Text as the theme draws captions, on cells CellWidth pixels wide (0: the
    // font's), in Color (clNone: the theme's caption colour, the system caption-text colour
    // when SystemColour and ClassicLook), with text format flags (single line, vertical
    // centring) and never a prefix character.
    virtual void DrawCaptionText(platform::ICanvas& Canvas, const platform::TRect& Rect,
                                 std::string_view Text, platform::TColor Color, bool SystemColour,
                                 unsigned Format, int CellWidth);
};

// The look without a theme of the window layer: button-face toolbars, plain captions.
class TClassicToolbarTheme : public IToolbarTheme {
public:
    bool ClassicLook() const override { return true; }
    platform::TColor ToolbarColor() const override { return platform::clBtnFace; }
    static TClassicToolbarTheme& Instance();
};

// The text format flags of a caption.
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtNoPrefix = 0x800;

// Text on one line of cells CellWidth pixels wide (0: the font's) from the left of Rect,
// clipped to it, vertically centred with kDtVCenter, over a clear brush; what the caption
// painting of every theme comes down to on a canvas. A line break ends the text.
void DrawCaptionCells(platform::ICanvas& Canvas, const platform::TRect& Rect, std::string_view Text,
                      platform::TColor Color, unsigned Format, int CellWidth);

}  // namespace tev::editorctl
