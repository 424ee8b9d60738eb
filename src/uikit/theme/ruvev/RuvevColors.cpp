/*
 * Derives the theme's colours from fixed shades and the system's colours, then picks a set for an
 * item's state. ComputeRuvevColors fills the tables with integer arithmetic on each channel.
 * ButtonStateRow and MenuStateRow turn an item's flags into a row number, and ButtonColors and
 * MenuAwareColors return a copy of that row, adjusted for embedded toolbars. The row numbers and
 * the order of the table entries must change together.
 */
#include "uikit/theme/ruvev/RuvevColors.h"

#include <algorithm>
#include <cstdlib>

namespace tev::uikit::ruvev {
namespace {

using platform::clNone;

int Channel(TColor c, int shift) {
    return static_cast<int>((static_cast<std::uint32_t>(c) >> shift) & 0xFF);
}

// Clamping keeps a channel outside 0 to 255 from spilling into its neighbours.
TColor Rgb(int r, int g, int b) {
    return static_cast<TColor>(std::clamp(r, 0, 255) | (std::clamp(g, 0, 255) << 8) |
                               (std::clamp(b, 0, 255) << 16));
}

template <typename F>
TColor PerChannel(TColor a, TColor b, F f) {
    return Rgb(f(Channel(a, 0), Channel(b, 0)), f(Channel(a, 8), Channel(b, 8)),
               f(Channel(a, 16), Channel(b, 16)));
}

}  // namespace

TColor Blend(TColor a, TColor b, int w) {
    // Below 100, w is the share of `a` in per cent, from 100 on in per mille, so 100 means a tenth
    // and not the whole. Blending 100 and 200 with w = 143 gives (14300 + 171400 + 500) / 1000 =
    // 186; d / 2 rounds to the nearest value.
    const int d = w < 100 ? 100 : 1000;
    return PerChannel(a, b, [&](int x, int y) { return (x * w + y * (d - w) + d / 2) / d; });
}

TColor Mix(TColor a, TColor b, int w) {
    // The weights add up to 255 but the divisor is 256, so results come out slightly darker: two
    // channels of 255 give 254.
    return PerChannel(a, b, [&](int x, int y) { return (x * w + y * (255 - w)) / 256; });
}

int Luminance(TColor c) {
    // The weights sum to 256, so white yields exactly 255.
    return (Channel(c, 0) * 76 + Channel(c, 8) * 150 + Channel(c, 16) * 30) / 256;
}

// Moves `c` towards white on a dark `r`, or towards black on a light one, until their luminances
// differ by half the distance. For distance 100, lr = 40 asks for (100 + 12) / 2 = 56, lr = 90 for
// 50. A colour already far enough away comes back unchanged.
TColor Contrast(TColor c, TColor r, int distance) {
    const int lr = Luminance(r);
    // Dark greys lie closer together to the eye than their numbers say.
    const int wanted = std::min(255, lr < 64 ? distance + (64 - lr) / 2 : distance) / 2;
    const TColor target = lr < 128 ? platform::clWhite : platform::clBlack;
    TColor moved = c;
    // Each step blends from the original `c`, so rounding does not build up. It ends at 99 per
    // cent of the target even if the wanted gap is not reached.
    for (int w = 99; w > 0 && std::abs(Luminance(moved) - lr) < wanted; --w)
        moved = Blend(c, target, w);
    return moved;
}

TRuvevColors ComputeRuvevColors(const TSystemColors& system) {
    // System colours must become real RGB values first, because the channel arithmetic works on
    // the raw bits.
    const auto sys = [&](TColor c) { return platform::IsSystemColor(c) ? system(c) : c; };
    const TColor window = sys(platform::clWindow);
    const TColor btnFace = sys(platform::SystemColor(15));
    const TColor btnText = sys(platform::SystemColor(18));
    const TColor grayText = sys(platform::SystemColor(17));
    const TColor white = platform::clWhite;

    TRuvevColors c{};
    c.ShadeBar = Mix(ShadeMid, ShadeDark, 128);
    c.GripBase = Blend(ShadeDark, white, 48);
    c.GripShadow = Blend(ShadeDark, platform::clBlack, 75);
    c.GripLight = Mix(ShadeDark, white, 64);
    // Mixing the shade with itself lowers each non-zero channel by one.
    c.ShadeEdge = Mix(ShadeDark, ShadeDark, 48);
    c.BarFill = ShadeMid;
    c.PopupFill = Blend(ShadeMid, window, 143);
    c.PanelFill = c.PopupFill;
    c.DimText = Blend(ShadeDark, btnText, 80);
    // PopupFill must be set by now, as BarFill must for the Contrast calls that follow: they
    // measure against it.
    c.PopupEdge = Contrast(Blend(btnText, ShadeDark, 20), c.PopupFill, 100);
    c.HotFill = Contrast(Blend(ShadeDark, window, 70), c.BarFill, 50);
    c.RuleColor = Contrast(Blend(ShadeDark, white, 70), c.BarFill, 50);

    const TColor hotFrame = Contrast(Blend(0x808080, HotShadeBottom, 20), c.BarFill, 100);
    const TColor selectedHotFill = Contrast(Blend(ShadeDark, window, 50), c.BarFill, 30);
    // Each row is fill, text, frame, in ButtonStateRow's order: idle, disabled, selected, pushed,
    // hot, disabled under the keyboard, selected and hot, parent of an open popup.
    c.Button = {{
        {clNone, white, clNone},
        {clNone, c.DimText, clNone},
        {Contrast(Blend(ShadeDark, Blend(btnFace, window, 50), 10), c.BarFill, 5), kYellowText,
         ShadeDark},
        {Blend(ShadeDark, window, 50), kYellowText, ShadeDark},
        {c.HotFill, kYellowText, hotFrame},
        {c.HotFill, c.DimText, ShadeDark},
        {selectedHotFill, kYellowText, Contrast(HotShadeBottom, selectedHotFill, 100)},
        {Blend(ShadeDark, window, 50), kYellowText, c.PopupEdge},
    }};
    // MenuStateRow's order: idle, disabled, hot, disabled under the keyboard.
    c.Menu = {{
        {clNone, white, clNone},
        {clNone, c.DimText, clNone},
        {c.HotFill, kYellowText, hotFrame},
        {c.PopupFill, Blend(grayText, window, 70), ShadeDark},
    }};
    const TColor toolBorder = Contrast(Blend(btnText, ShadeDark, 15), c.BarFill, 120);
    const TColor dimCaption = Contrast(c.DimText, btnFace, 120);
    c.Window = {{
        {toolBorder, c.ShadeBar, btnText},
        {toolBorder, btnFace, dimCaption},
        {ShadeDark, c.ShadeBar, btnText},
        {ShadeMid, c.ShadeBar, dimCaption},
    }};
    return c;
}

// The order of the tests is the priority: an enabled item both pushed and selected gives 3 even
// when hovered, and a disabled one reacts to keyboard hover only.
int ButtonStateRow(const TRuvevItem& item) {
    if (!item.Enabled) return item.Hover == hkKeyboard ? 5 : 1;
    if (item.PopupParent) return 7;
    if (item.Pushed) return 3;
    if (item.Selected) return item.Hover != hkNone ? 6 : 2;
    return item.Hover != hkNone ? 4 : 0;
}

int MenuStateRow(const TRuvevItem& item) {
    // The comparison demands all bits of kViewPopupMenu, not just one. -1 sends MenuAwareColors to
    // the button table.
    if ((item.View & kViewPopupMenu) != kViewPopupMenu || (item.Options & 1)) return -1;
    if (item.Enabled) return item.Hover != hkNone ? 2 : 0;
    return item.Hover == hkKeyboard ? 3 : 1;
}

namespace {

bool InEmbeddedToolbar(const TRuvevItem& item) {
    return (item.View & kViewToolbar) && (item.View & kViewEmbedded);
}

}  // namespace

TStateColors ButtonColors(const TRuvevColors& colors, const TRuvevItem& item) {
    TStateColors s = colors.Button[static_cast<std::size_t>(ButtonStateRow(item))];
    if (InEmbeddedToolbar(item)) {
        if (s.Fill == clNone) s.Fill = colors.BarFill;
        // Selection replaces whatever frame the row has, while other items get one only where the
        // row has none.
        if (item.Selected)
            s.Frame = platform::clWindowFrame;
        else if (s.Frame == clNone)
            s.Frame = platform::clBtnShadow;
    }
    return s;
}

TStateColors MenuAwareColors(const TRuvevColors& colors, const TRuvevItem& item) {
    if (const int row = MenuStateRow(item); row >= 0)
        return colors.Menu[static_cast<std::size_t>(row)];
    TStateColors s = colors.Button[static_cast<std::size_t>(ButtonStateRow(item))];
    if (InEmbeddedToolbar(item)) {
        if (s.Fill == clNone) s.Fill = colors.BarFill;
        // Unlike in ButtonColors, a selected item keeps its row's frame here. Menu rows have
        // already returned without these adjustments.
        if (s.Frame == clNone) s.Frame = platform::clBtnShadow;
    }
    return s;
}

}  // namespace tev::uikit::ruvev
