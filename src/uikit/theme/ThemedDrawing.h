#pragma once
// The cell painting that the grids share: a cell text placed by whether it reads as a number,
// a header cell and a cell of the current row in the colours of the current theme (the
// application's palette).

#include <QRect>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Graphics.h"
#include "platform/ui/Canvas.h"

class QPainter;
class QColor;
class QPalette;
class QString;
class QWidget;

namespace tev::uikit {

// True when the whole text, blanks around it allowed, reads as a decimal number: an optional
// sign, digits with at most one "." (a digit on at least one side), an optional exponent.
// An empty text, full-width digits and thousands separators are no number.
bool IsFloatText(std::u16string_view text);

// The colour of toolbars and header cells in the current theme.
platform::TColor ThemeToolbarColor();

// True when Text equals one of Items[0..LastIndex], both sides upper-cased (ASCII letters of
// Shift-JIS text; trail bytes stay). A LastIndex past the items stops at the last one.
bool IsTextInArray(std::string_view Text, std::span<const std::string_view> Items, int LastIndex);

// The same for the theme names a control compares, upper and lower case of ASCII letters alike.
bool IsTextInArray(std::u16string_view Text, std::span<const std::u16string_view> Items);

// The themes drawn in the classic look: no item frames, the system caption-text colour.
inline constexpr std::array<std::string_view, 4> kClassicThemeNames{"Default", "Stripes", "Roma",
                                                                    "Zezio"};
// The current toolbar theme's name; "Default" until a theme is chosen.
const std::string& CurrentThemeName();
void SetCurrentThemeName(std::string Name);
bool IsClassicTheme();

// What the theme is told of an item it paints: ten 32-bit words, the unused ones zero.
struct TThemeItemInfo {
    std::uint32_t ViewType = 0;
    std::uint32_t ItemOptions = 0;
    std::uint32_t Enabled = 0;
    std::uint32_t Pushed = 0;
    std::uint32_t HoverKind = 0;
    std::uint32_t Selected = 0;
    std::array<std::uint32_t, 4> Reserved{};
};
inline constexpr std::uint32_t kThemeViewToolbar = 0x1201;
inline constexpr std::uint32_t kThemeItemOptions = 33;
inline constexpr std::uint32_t kThemeHoverMouse = 1;
// Clears Info and describes an item of a toolbar in the given state; a hot item counts as
// pushed, as the theme draws a hovered button.
void InitThemeItemInfo(bool Enabled, bool Pushed, bool Hot, TThemeItemInfo& Info);

// The frame of a toolbar item as the theme draws it: a pushed or hot item on the button
// face inside a highlight frame; nothing for an idle or disabled one.
void DrawThemedItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect,
                         const TThemeItemInfo& Info);
// Shift-JIS Text through the theme's caption painting, with Format plus no-prefix, on cells
// CellWidth pixels wide (0: the font's). The colour is the system caption-text colour when
// SystemColour is set and the theme has the classic look, otherwise the theme's item text
// colour.
void DrawThemedCaptionText(platform::ICanvas& Canvas, const platform::TRect& Rect,
                           std::string_view Text, bool SystemColour, unsigned Format,
                           int CellWidth = 0);

// A number right-aligned 2 pixels in from the right edge, any other text (or every text with
// `forceLeft`) left-aligned from 2 pixels in; one line, vertically centred, "&" shown as
// it is; in the selected or the normal text colour.
void DrawCellTextW(QPainter& canvas, const QRect& rect, std::u16string_view text, bool forceLeft,
                   bool selected);
// A header cell: the toolbar colour with the text from `leftOffset` pixels in.
void DrawThemedFixedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                          int leftOffset);
// A cell of the current row: the highlight with the text in the highlighted text colour.
void DrawThemedSelectedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                             bool forceLeft);

// The themes whose splitters look like a pressed toolbar button.
inline constexpr std::array<std::u16string_view, 10> kButtonSplitterThemes{
    u"Aluminum", u"Default", u"OfficeXP", u"Relifer", u"Roma",
    u"SentimoX", u"Zezio",   u"Eos",      u"Nexos2",  u"Nexos3"};
bool IsButtonSplitterTheme();

// The base colour of the theme's controls (the toolbar colour).
platform::TColor ThemeBaseColor();
// The theme's text colour for an item in that state.
QColor ThemeItemTextColor(bool enabled, bool selected);

// The theme's vertical toolbar separator: an etched line at the middle of `rect`.
void PaintVerticalSeparator(QPainter& canvas, const QPalette& palette, const QRect& rect);

// The toolbar colour, then the theme's toolbar background over `rect`.
void FillThemedToolbarBackground(QPainter& canvas, const QRect& rect);
// An edit frame in the colours of `control` (of the application without one); with
// `frameOnly` the inside (1 pixel in when hot, 2 otherwise) is left as it was.
void DrawThemedEditFrame(QPainter& canvas, const QRect& rect, bool enabled, bool frameOnly,
                         bool hot, const QWidget* control = nullptr);
// An edit box with a drop-down button `buttonWidth` wide at its right (none for 0).
void DrawThemedEditBox(QPainter& canvas, const QRect& rect, bool enabled, int buttonWidth,
                       bool pushed, bool hot);

// The text a halo text call shows: a text that begins with "utf8=" stands for the UTF-8 bytes
// after the prefix (one byte per character).
QString HaloDisplayText(std::u16string_view text);
// Text with a clear background in the painter's font and pen colour; with `halo` first four
// times in `haloColour`, one pixel off on each diagonal. `flags` are Qt's alignment and text
// flags.
void DrawTextHalo(QPainter& canvas, std::u16string_view text, const QRect& rect,
                  const QColor& haloColour, bool halo, int flags);
// A caption in the UI font: the system caption-text colour when selected under a classic
// theme, otherwise the theme's item colour for an enabled item.
void DrawThemedCaptionTextW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                            bool selected, int flags);

}  // namespace tev::uikit
