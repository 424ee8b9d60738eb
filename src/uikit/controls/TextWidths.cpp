#include "uikit/controls/TextWidths.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace tev::uikit {

namespace {

// The font as it measures: its description and the resolution it is measured at.
QString MeasureKey(const QFont& font) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return font.key() + QLatin1Char('@') +
           QString::number(screen ? screen->logicalDotsPerInchY() : 0.0);
}

}  // namespace

int TextWidth(const QFont& font, const QString& text) {
    // Enough for every caption of many windows; a program that measured far more texts (names
    // of many folders over a long session) starts again rather than grow without end.
    constexpr qsizetype kKept = 1 << 14;
    static QHash<QString, QHash<QString, int>> widths;
    QHash<QString, int>& ofFont = widths[MeasureKey(font)];
    if (const auto found = ofFont.constFind(text); found != ofFont.cend()) return *found;
    if (ofFont.size() >= kKept) ofFont.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    ofFont.insert(text, width);
    return width;
}

}  // namespace tev::uikit
