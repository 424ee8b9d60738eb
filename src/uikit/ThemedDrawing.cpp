/*
 * Paints grid cells with colours read from the application palette at each call, so a changed
 * palette shows at the next paint. The header and selected-cell functions fill the background and
 * then leave the text to DrawCellTextW(), which lets IsFloatText() choose the side.
 */
#include "uikit/ThemedDrawing.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "platform/qt/QtCanvas.h"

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

// Moves i over each part of the number in turn and succeeds if it ends exactly at n, the end
// without trailing blanks. " -1.5e3 ", "1." and ".5" pass; "1 2" stops at the inner blank and
// fails.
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
    // One flag serves both sides of the point, so a lone "." or "-" ends here.
    if (!digits) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        bool exponent = false;
        while (i < n && IsDigit(text[i])) ++i, exponent = true;
        // An "e" needs digits after it: "1e" and "1e+" are refused.
        if (!exponent) return false;
    }
    return i == n;
}

platform::TColor ThemeToolbarColor() {
    return platform::clBtnFace;
}

void DrawCellTextW(QPainter& canvas, const QRect& rect, std::u16string_view text, bool forceLeft,
                   bool selected) {
    const QPalette palette = QApplication::palette();
    canvas.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    const bool number = !forceLeft && IsFloatText(text);
    // Only a number is kept off the right edge; other text may run up to it.
    const QRect inner = number ? rect.adjusted(2, 0, -2, 0) : rect.adjusted(2, 0, 0, 0);
    const int align = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    canvas.drawText(inner, align | Qt::TextSingleLine, ToQString(text));
}

void DrawThemedFixedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                          int leftOffset) {
    canvas.fillRect(rect, platform::ToQColor(ThemeToolbarColor()));
    // The offset moves the left edge only, so a numeric header still ends at the right.
    DrawCellTextW(canvas, rect.adjusted(leftOffset, 0, 0, 0), text, false, false);
}

void DrawThemedSelectedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                             bool forceLeft) {
    canvas.fillRect(rect, QApplication::palette().color(QPalette::Highlight));
    DrawCellTextW(canvas, rect, text, forceLeft, true);
}

}  // namespace tev::uikit
