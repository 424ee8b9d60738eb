#include "uikit/controls/TextWidths.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace tev::uikit {

namespace {

// The widths measured in one font at one resolution.
struct TFontWidths {
    QFont font;
    qreal dpi;
    QHash<QString, int> widths;
    // Whether the ten digits take one width, also side by side; asked once.
    int tabularDigits = -1;
};

TFontWidths& WidthsOf(const QFont& font) {
    // A few fonts are measured: they are compared as they are, not by their descriptions,
    // which would cost a good part of a measure each time.
    static std::vector<TFontWidths> fonts;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 0.0;
    auto own = std::find_if(fonts.begin(), fonts.end(),
                            [&](const TFontWidths& f) { return f.dpi == dpi && f.font == font; });
    if (own == fonts.end()) own = fonts.insert(fonts.end(), TFontWidths{font, dpi, {}});
    return *own;
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

bool DigitSwapsMeasureAlike(const QFont& font, const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(IsDigit(a[i]) && IsDigit(b[i]))) return false;
    TFontWidths& own = WidthsOf(font);
    if (own.tabularDigits < 0) {
        const QFontMetricsF metrics(font);
        const qreal one = metrics.horizontalAdvance(QStringLiteral("0"));
        bool tabular = metrics.horizontalAdvance(QStringLiteral("0123456789")) == 10 * one &&
                       metrics.horizontalAdvance(QStringLiteral("9876543210")) == 10 * one;
        for (char16_t d = u'1'; tabular && d <= u'9'; ++d)
            tabular = metrics.horizontalAdvance(QString(QChar(d))) == one;
        own.tabularDigits = tabular ? 1 : 0;
    }
    return own.tabularDigits == 1;
}

int TextWidth(const QFont& font, const QString& text) {
    // Enough for every caption of many windows; a program that measured far more texts (names
    // of many folders over a long session) starts again rather than grow without end.
    constexpr qsizetype kKept = 1 << 14;
    QHash<QString, int>& widths = WidthsOf(font).widths;
    if (const auto found = widths.constFind(text); found != widths.cend()) return *found;
    if (widths.size() >= kKept) widths.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

}  // namespace tev::uikit
