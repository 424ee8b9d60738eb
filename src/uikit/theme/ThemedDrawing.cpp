/*
 * Holds the current theme's name in one process-wide string and turns it into colours, frames and
 * text. Colour questions first ask CurrentRuvev(); when that gives null, the application palette
 * or the button face colour answers instead. The palette is read afresh on each call, so a theme
 * change shows at the next paint with nothing to invalidate here. Painting goes through the
 * QApplication style or plain QPainter calls, and helpers that change clip or pen restore the
 * painter, except DrawCellTextW, which leaves its pen set.
 */
#include "uikit/theme/ThemedDrawing.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include "foundation/StringUtils.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "uikit/theme/ToolbarThemePainter.h"
#include "uikit/theme/ruvev/RuvevTheme.h"

namespace tev::uikit {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

using platform::Q;

}  // namespace

// One index walks the text from the front while n marks the trimmed end. Each part consumes what
// it recognises, and the text is a number only if nothing is left over: "-1.5e3" is used up, while
// "1,000" stops at index 1 and fails.
bool IsFloatText(std::u16string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    while (n > i && IsBlank(text[n - 1])) --n;
    // No blank may follow the sign, so "- 5" finds no digit and fails below.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    bool digits = false;
    while (i < n && IsAsciiDigit(text[i])) ++i, digits = true;
    // The digits flag is shared by both sides of the point, which lets "5." and ".5" pass and a
    // lone "." fail.
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && IsAsciiDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        bool exponent = false;
        while (i < n && IsAsciiDigit(text[i])) ++i, exponent = true;
        // An exponent mark needs its own digits: "1e" and "1e+" are text.
        if (!exponent) return false;
    }
    return i == n;
}

namespace {

// The theme "Ruvev" while it is the current one and its style lives.
const TRuvevTheme* CurrentRuvev() {
    // Fetched anew on each call and never stored, because the style may be gone by the next one.
    const TRuvevTheme* theme = TRuvevTheme::Active();
    return theme && CurrentThemeName() == kRuvevThemeName ? theme : nullptr;
}

}  // namespace

platform::TColor ThemeToolbarColor() {
    if (const TRuvevTheme* ruvev = CurrentRuvev()) return ruvev->Colors().BarFill;
    return platform::clBtnFace;
}

bool IsTextInArray(std::string_view Text, std::span<const std::string_view> Items, int LastIndex) {
    // LastIndex is inclusive, hence the + 1. With four items, -1 gives an empty span that matches
    // nothing, and 9 is cut to 4.
    const int count = std::clamp(LastIndex + 1, 0, static_cast<int>(Items.size()));
    return foundation::IndexOfTextInArray(Text, Items.first(static_cast<std::size_t>(count))) != -1;
}

namespace {

std::string& ThemeName() {
    static std::string name = "Default";
    return name;
}

}  // namespace

// The reference shows later SetCurrentThemeName calls too; copy the string to keep the old name.
const std::string& CurrentThemeName() {
    return ThemeName();
}

// Stores the name and does nothing else: no style is installed and no widget repainted. A name
// found in none of the lists is accepted and counts as neither classic nor button-splitter.
void SetCurrentThemeName(std::string Name) {
    ThemeName() = std::move(Name);
}

bool IsClassicTheme() {
    return IsTextInArray(CurrentThemeName(), kClassicThemeNames,
                         static_cast<int>(kClassicThemeNames.size()) - 1);
}

bool IsTextInArray(std::u16string_view Text, std::span<const std::u16string_view> Items) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    // std::ranges::equal also compares the lengths, so "rom" does not match "Roma" but "ROMA"
    // does.
    for (std::u16string_view item : Items)
        if (std::ranges::equal(item, Text, {}, lower, lower)) return true;
    return false;
}

bool IsButtonSplitterTheme() {
    const QString name = QString::fromStdString(CurrentThemeName());
    return IsTextInArray(name.toStdU16String(), kButtonSplitterThemes);
}

platform::TColor ThemeBaseColor() {
    // 30 per cent white over black: (255 * 30 + 50) / 100 gives 77 in each channel, a dark grey.
    if (CurrentRuvev()) return ruvev::Blend(platform::clWhite, platform::clBlack, 30);
    return ThemeToolbarColor();
}

QColor ThemeItemTextColor(bool enabled, bool selected) {
    // Disabled is tested before selected here and in the palette branch, so a selected but
    // disabled item looks disabled.
    if (const TRuvevTheme* ruvev = CurrentRuvev())
        return platform::ToQColor(!enabled   ? ruvev->Colors().DimText
                                  : selected ? ruvev::kYellowText
                                             : platform::clWhite);
    const QPalette palette = QApplication::palette();
    if (!enabled) return palette.color(QPalette::Disabled, QPalette::ButtonText);
    return palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText);
}

void PaintVerticalSeparator(QPainter& canvas, const QPalette& palette, const QRect& rect) {
    // Centres a pair of one-pixel lines: for left 10 and width 8 they fall on columns 13 and 14.
    // The dark line on the left and the light one on the right make the groove.
    const int x = rect.left() + (rect.width() - 2) / 2;
    canvas.save();
    canvas.setPen(palette.color(QPalette::Mid));
    canvas.drawLine(x, rect.top(), x, rect.bottom());
    canvas.setPen(palette.color(QPalette::Light));
    canvas.drawLine(x + 1, rect.top(), x + 1, rect.bottom());
    canvas.restore();
}

void FillThemedToolbarBackground(QPainter& canvas, const QRect& rect) {
    canvas.fillRect(rect, platform::ToQColor(ThemeToolbarColor()));
}

void DrawThemedEditFrame(QPainter& canvas, const QRect& rect, bool enabled, bool frameOnly,
                         bool hot, const QWidget* control) {
    canvas.save();
    if (frameOnly) {
        const int inset = hot ? 1 : 2;
        QRegion clip(rect);
        // Only a ring along the edge stays paintable, so a style that also fills the field cannot
        // cover what is already inside. This clip replaces the painter's own until restore().
        clip -= QRegion(rect.adjusted(inset, inset, -inset, -inset));
        canvas.setClipRegion(clip);
    }
    QStyleOptionFrame option;
    option.rect = rect;
    option.palette = control ? control->palette() : QApplication::palette();
    option.state = QStyle::State_Sunken;
    if (enabled) option.state |= QStyle::State_Enabled;
    // The style lights a field's frame for the focus; hot is the same light, mouse or focus.
    if (hot) option.state |= QStyle::State_MouseOver | QStyle::State_HasFocus;
    option.lineWidth = 1;
    option.frameShape = QFrame::StyledPanel;
    QApplication::style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &canvas, control);
    canvas.restore();
}

// Paints from back to front: the field's background, the frame with frameOnly set so that this
// background survives, then the button and its arrow.
void DrawThemedEditBox(QPainter& canvas, const QRect& rect, bool enabled, int buttonWidth,
                       bool pushed, bool hot) {
    const QPalette palette = QApplication::palette();
    canvas.fillRect(rect.adjusted(2, 2, -2, -2),
                    palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    DrawThemedEditFrame(canvas, rect, enabled, true, hot);
    if (buttonWidth <= 0) return;
    QStyleOptionButton button;
    // QRect::right() is the last column inside, so for a 100-pixel box at 0 and a 17-pixel button
    // the button covers columns 81 to 97 and leaves two for the frame.
    button.rect =
        QRect(rect.right() - 1 - buttonWidth, rect.top() + 2, buttonWidth, rect.height() - 4);
    button.palette = palette;
    button.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    if (pushed)
        button.state |= QStyle::State_Sunken;
    else
        button.state |= QStyle::State_Raised;
    if (hot) button.state |= QStyle::State_MouseOver;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonTool, &button, &canvas);
    QStyleOption arrow;
    arrow.rect = button.rect.adjusted(2, 2, -2, -2);
    arrow.palette = palette;
    // The arrow takes the button's state, so both look pressed, hot or disabled together.
    arrow.state = button.state;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &canvas);
}

QString HaloDisplayText(std::u16string_view text) {
    constexpr std::u16string_view prefix = u"utf8=";
    if (!text.starts_with(prefix)) return Q(text);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size() - prefix.size()));
    // Each character carries one byte in its low eight bits: U+00C3 followed by U+00A9 becomes the
    // bytes C3 A9, which decode to "é". Higher bits are dropped.
    for (char16_t c : text.substr(prefix.size())) bytes.append(static_cast<char>(c & 0xFF));
    return QString::fromUtf8(bytes);
}

void DrawTextHalo(QPainter& canvas, std::u16string_view text, const QRect& rect,
                  const QColor& haloColour, bool halo, int flags) {
    const QString shown = HaloDisplayText(text);
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    if (halo) {
        const QPen textPen = canvas.pen();
        canvas.setPen(haloColour);
        for (const QPoint offset : {QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)})
            canvas.drawText(rect.translated(offset), flags, shown);
        // The caller's pen must be back before the last drawText, or the text itself would come
        // out in the halo colour.
        canvas.setPen(textPen);
    }
    canvas.drawText(rect, flags, shown);
    canvas.restore();
}

void DrawThemedCaptionTextW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                            bool selected, int flags) {
    canvas.save();
    canvas.setFont(QApplication::font());
    canvas.setPen(selected && IsClassicTheme()
                      ? QApplication::palette().color(QPalette::HighlightedText)
                      : ThemeItemTextColor(true, selected));
    // With halo off the empty QColor is never used. Going through DrawTextHalo gives captions the
    // "utf8=" form as well.
    DrawTextHalo(canvas, text, rect, QColor(), false, flags | Qt::TextSingleLine);
    canvas.restore();
}

void InitThemeItemInfo(bool Enabled, bool Pushed, bool Hot, TThemeItemInfo& Info) {
    Info = {};
    Info.ViewType = kThemeViewToolbar;
    Info.ItemOptions = kThemeItemOptions;
    Info.Enabled = Enabled;
    // Hot also sets Pushed, so a press without hover can be told only by Pushed together with a
    // zero HoverKind, as DrawThemedItemFrame does.
    Info.Pushed = Pushed || Hot;
    Info.HoverKind = Hot ? kThemeHoverMouse : 0;
}

void DrawThemedItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect,
                         const TThemeItemInfo& Info) {
    if (!Info.Enabled || !(Info.Pushed || Info.HoverKind) || Rect.IsEmpty()) return;
    // Only a press without hover gets the shadow colour; an item both pressed and hovered is
    // filled with the toolbar colour.
    platform::FillSolidRect(
        Canvas, Rect, Info.Pushed && !Info.HoverKind ? platform::clBtnShadow : ThemeToolbarColor());
    Canvas.SetPenColor(platform::clHighlight);
    Canvas.MoveTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Right - 1, Rect.Top);
    Canvas.LineTo(Rect.Right - 1, Rect.Bottom - 1);
    Canvas.LineTo(Rect.Left, Rect.Bottom - 1);
    Canvas.LineTo(Rect.Left, Rect.Top);
}

void DrawThemedCaptionText(platform::ICanvas& Canvas, const platform::TRect& Rect,
                           std::string_view Text, bool SystemColour, unsigned Format,
                           int CellWidth) {
    TToolbarThemePainter::Instance().DrawCaptionText(Canvas, Rect, Text, platform::clNone,
                                                     SystemColour, Format, CellWidth);
}

void DrawCellTextW(QPainter& canvas, const QRect& rect, std::u16string_view text, bool forceLeft,
                   bool selected) {
    const QPalette palette = QApplication::palette();
    // The pen stays changed after the call; a caller that draws on must set its own.
    canvas.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    const bool number = !forceLeft && IsFloatText(text);
    const QRect inner = number ? rect.adjusted(2, 0, -2, 0) : rect.adjusted(2, 0, 0, 0);
    const int align = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    canvas.drawText(inner, align | Qt::TextSingleLine, Q(text));
}

void DrawThemedFixedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                          int leftOffset) {
    canvas.fillRect(rect, platform::ToQColor(ThemeToolbarColor()));
    // Only the text is shifted; the fill above covers the whole cell. As forceLeft is false, a
    // header such as "2024" is right-aligned.
    DrawCellTextW(canvas, rect.adjusted(leftOffset, 0, 0, 0), text, false, false);
}

void DrawThemedSelectedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                             bool forceLeft) {
    canvas.fillRect(rect, QApplication::palette().color(QPalette::Highlight));
    DrawCellTextW(canvas, rect, text, forceLeft, true);
}

}  // namespace tev::uikit
