#include "uikit/theme/ThemedDrawing.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "foundation/StringUtils.h"
#include "platform/qt/QtCanvas.h"
#include "uikit/theme/ToolbarThemePainter.h"

namespace tev::uikit {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool IsFloatText(std::u16string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    while (n > i && IsBlank(text[n - 1])) --n;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    bool digits = false;
    while (i < n && IsDigit(text[i])) ++i, digits = true;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        bool exponent = false;
        while (i < n && IsDigit(text[i])) ++i, exponent = true;
        if (!exponent) return false;
    }
    return i == n;
}

platform::TColor ThemeToolbarColor() {
    return platform::clBtnFace;
}

bool IsTextInArray(std::string_view Text, std::span<const std::string_view> Items, int LastIndex) {
    const int count = std::clamp(LastIndex + 1, 0, static_cast<int>(Items.size()));
    return foundation::IndexOfTextInArray(Text, Items.first(static_cast<std::size_t>(count))) != -1;
}

namespace {

std::string& ThemeName() {
    static std::string name = "Default";
    return name;
}

}  // namespace

const std::string& CurrentThemeName() {
    return ThemeName();
}

void SetCurrentThemeName(std::string Name) {
    ThemeName() = std::move(Name);
}

bool IsClassicTheme() {
    return IsTextInArray(CurrentThemeName(), kClassicThemeNames,
                         static_cast<int>(kClassicThemeNames.size()) - 1);
}

void InitThemeItemInfo(bool Enabled, bool Pushed, bool Hot, TThemeItemInfo& Info) {
    Info = {};
    Info.ViewType = kThemeViewToolbar;
    Info.ItemOptions = kThemeItemOptions;
    Info.Enabled = Enabled;
    Info.Pushed = Pushed || Hot;
    Info.HoverKind = Hot ? kThemeHoverMouse : 0;
}

void DrawThemedItemFrame(platform::ICanvas& Canvas, const platform::TRect& Rect,
                         const TThemeItemInfo& Info) {
    if (!Info.Enabled || !(Info.Pushed || Info.HoverKind) || Rect.IsEmpty()) return;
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
    canvas.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    const bool number = !forceLeft && IsFloatText(text);
    const QRect inner = number ? rect.adjusted(2, 0, -2, 0) : rect.adjusted(2, 0, 0, 0);
    const int align = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    canvas.drawText(inner, align | Qt::TextSingleLine, ToQString(text));
}

void DrawThemedFixedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                          int leftOffset) {
    canvas.fillRect(rect, platform::ToQColor(ThemeToolbarColor()));
    DrawCellTextW(canvas, rect.adjusted(leftOffset, 0, 0, 0), text, false, false);
}

void DrawThemedSelectedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                             bool forceLeft) {
    canvas.fillRect(rect, QApplication::palette().color(QPalette::Highlight));
    DrawCellTextW(canvas, rect, text, forceLeft, true);
}

}  // namespace tev::uikit
