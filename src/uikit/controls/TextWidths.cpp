#include "uikit/controls/TextWidths.h"

#include <QFontMetrics>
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
};

}  // namespace

int TextWidth(const QFont& font, const QString& text) {
    // Enough for every caption of many windows; a program that measured far more texts (names
    // of many folders over a long session) starts again rather than grow without end.
    constexpr qsizetype kKept = 1 << 14;
    // A few fonts are measured: they are compared as they are, not by their descriptions,
    // which would cost a good part of a measure each time.
    static std::vector<TFontWidths> fonts;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 0.0;
    auto own = std::find_if(fonts.begin(), fonts.end(),
                            [&](const TFontWidths& f) { return f.dpi == dpi && f.font == font; });
    if (own == fonts.end()) own = fonts.insert(fonts.end(), TFontWidths{font, dpi, {}});
    if (const auto found = own->widths.constFind(text); found != own->widths.cend()) return *found;
    if (own->widths.size() >= kKept) own->widths.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    own->widths.insert(text, width);
    return width;
}

}  // namespace tev::uikit
