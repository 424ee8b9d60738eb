#pragma once
// The colours of the dark toolbar theme "Ruvev": a few fixed greys blended with the system
// colours, and the tables that give an item's fill, text and frame by its state. Pure
// arithmetic on $00BBGGRR colours; system colours are resolved by the caller's table first.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/Graphics.h"

namespace tev::uikit::ruvev {

using platform::TColor;

// Per channel (A·W + B·(D − W) + D div 2) div D, D = 100 below 100 and 1000 from there.
TColor Blend(TColor a, TColor b, int w);
// Per channel (A·W + B·(255 − W)) div 256.
TColor Mix(TColor a, TColor b, int w);
// (R·76 + G·150 + B·30) div 256.
int Luminance(TColor c);
// C moved away from R (toward white next to a dark R, toward black otherwise) until their
// luminances lie `distance` apart; a dark R asks for more, as the eye tells dark greys
// apart less well. C as it is when it lies far enough already.
TColor Contrast(TColor c, TColor r, int distance);

// The fixed colours, whatever the system's.
inline constexpr TColor ShadeDark = 0x0D0D0D;
inline constexpr TColor ShadeMid = 0x666666;
inline constexpr TColor HotShadeTop = 0x808080;
inline constexpr TColor HotShadeBottom = 0x252525;
inline constexpr TColor kYellowText = 0x00FFFF;

struct TStateColors {
    TColor Fill = platform::clNone;
    TColor Text = platform::clNone;
    TColor Frame = platform::clNone;
};
struct TWindowColors {
    TColor Border = platform::clNone;
    TColor CaptionFill = platform::clNone;
    TColor CaptionText = platform::clNone;
};

// The colours that follow the system colours.
struct TRuvevColors {
    TColor BarFill, PopupFill, PanelFill, DimText, PopupEdge, HotFill, RuleColor;
    TColor ShadeBar, GripBase, GripShadow, GripLight, ShadeEdge;
    std::array<TStateColors, 8> Button;
    std::array<TStateColors, 4> Menu;
    std::array<TWindowColors, 4> Window;
};

// Turns a system colour into a literal one; literal colours pass unchanged.
using TSystemColors = std::function<TColor(TColor)>;
TRuvevColors ComputeRuvevColors(const TSystemColors& system);

// What the theme is told of an item.
enum THoverKind : int { hkNone = 0, hkKeyboard = 1, hkMouse = 2 };
inline constexpr std::uint32_t kViewToolbar = 0x1000;
inline constexpr std::uint32_t kViewMenuBar = 0x1002;
inline constexpr std::uint32_t kViewPopup = 0x2000;
inline constexpr std::uint32_t kViewPopupMenu = 0x2001;
inline constexpr std::uint32_t kViewDockPanel = 0x4000;
inline constexpr std::uint32_t kViewEmbedded = 0x200;

struct TRuvevItem {
    std::uint32_t View = kViewToolbar;
    std::uint32_t Options = 0;
    bool Enabled = true;
    bool Pushed = false;
    int Hover = hkNone;
    bool Selected = false;
    bool PopupParent = false;
};

// The row of the button table for an item.
int ButtonStateRow(const TRuvevItem& item);
// The row of the menu table for an item of a popup menu whose option bit 1 is clear; -1 for
// every other item (it takes the button row).
int MenuStateRow(const TRuvevItem& item);
// The colours an item is drawn in: the button query, and the menu-aware one.
TStateColors ButtonColors(const TRuvevColors& colors, const TRuvevItem& item);
TStateColors MenuAwareColors(const TRuvevColors& colors, const TRuvevItem& item);

}  // namespace tev::uikit::ruvev
