/*
 * Text measuring, font listing, dropped files and wheel turns, each worked out from the arguments
 * and from Qt or fontconfig at the time of the call. Nothing is kept here between calls: the
 * wheel's remainder lives with the caller. Listing fonts is the longest path: the faces come from
 * fontconfig, each family not yet listed goes through the decision in FontFamilyListed, and Qt
 * measures only a face for which fontconfig gives no spacing.
 */
#include "platform/qt/InputHelpers.h"

#include <fontconfig/fontconfig.h>

#include "platform/core/PairedCallGuard.h"

#include <QApplication>
#include <QDropEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <cmath>
#include <set>
#include "platform/qt/QtText.h"

namespace tev::platform {
namespace {

// Counted in UTF-16 units, as the name's size is: 1,040 passes, 1,041 is left out.
constexpr std::size_t kMaxDroppedNameLength = 1040;

using platform::Q;

// The Latin letters, digits and signs of a fixed-pitch face all advance by the same amount;
// a "dual" face draws its wide characters at twice that, which this does not look at.
bool MeasuresFixed(const QString& family) {
    QFont font(family);
    // A size in pixels keeps the result independent of the screen's resolution.
    font.setPixelSize(32);
    // Qt silently puts another face in place of one it cannot find; measuring that one would
    // answer for the wrong family.
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
    if (advance <= 0) return false;
    // Narrow and wide letters, a digit, signs and the space are held against "M"; the tolerance
    // only takes up rounding. With an "M" of 19.2 pixels, an "i" of 8.9 ends it.
    for (QChar c : QStringLiteral("il1.W_m ")) {
        if (std::abs(metrics.horizontalAdvance(c) - advance) > 0.01) return false;
    }
    return true;
}

struct FcFontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

}  // namespace

QFont TahomaFont(const QFont& base, bool bold) {
    QFont font = base;
    font.setFamily(QStringLiteral("Tahoma"));
    font.setBold(bold);
    return font;
}

bool IsLeftButtonDown() {
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void MeasureTextTahoma(QPainter* canvas, std::u16string_view text, bool bold, int& width,
                       int& height) {
    const QFont font = TahomaFont(canvas ? canvas->font() : QApplication::font(), bold);
    // The canvas keeps this font after the call, so text drawn next comes out as measured.
    if (canvas) canvas->setFont(font);
    const QFontMetrics metrics =
        canvas && canvas->device() ? QFontMetrics(font, canvas->device()) : QFontMetrics(font);
    width = metrics.horizontalAdvance(Q(text));
    // The font's line height, whatever the text: an empty text has width 0 but full height.
    height = metrics.height();
}

int TextWidthTahoma(QPainter* canvas, std::u16string_view text, bool bold) {
    int width = 0, height = 0;
    MeasureTextTahoma(canvas, text, bold, width, height);
    return width;
}

bool FontFamilyListed(std::u16string_view family, int spacing, bool symbol,
                      const std::function<bool()>& measuresFixed) {
    // The test for an empty name must come first, as the next one reads the first character.
    if (family.empty() || family[0] == u'@' || symbol) return false;
    // Fontconfig's values rise from proportional over dual to mono and character cell, so one
    // comparison takes the last three.
    if (spacing >= 0) return spacing >= FC_DUAL;
    // Calling an empty function would throw; without a way to measure, the face is left out.
    return measuresFixed && measuresFixed();
}

void ListFontNames(TWideStringList& list) {
    // An empty pattern matches every font.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_SYMBOL, nullptr);
    std::unique_ptr<FcFontSet, FcFontSetDeleter> fonts(FcFontList(nullptr, pattern, objects));
    // Both served the query only and are freed before the early return, so that no path leaks
    // them.
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts) return;

    std::set<std::u16string> listed;
    TUpdateGuard guard(list);
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* name = nullptr;
        // The name belongs to the font set and is copied below. Only a face's first family name is
        // read.
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch || !name) continue;
        const QString qfamily = QString::fromUtf8(reinterpret_cast<const char*>(name));
        const std::u16string family = qfamily.toStdU16String();
        // Only accepted families are remembered: one whose first face was turned down may still
        // come in through a later face.
        if (listed.count(family)) continue;
        int spacing = -1;
        if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch) spacing = -1;
        FcBool symbol = FcFalse;
        // A face without this property leaves the value at false and counts as no symbol font.
        FcPatternGetBool(font, FC_SYMBOL, 0, &symbol);
        if (!FontFamilyListed(family, spacing, symbol == FcTrue,
                              [&] { return MeasuresFixed(qfamily); }))
            continue;
        listed.insert(family);
        list.Add(family);
    }
}

std::unique_ptr<TWideStringList> DroppedFileList(QDropEvent* event) {
    auto files = std::make_unique<TWideStringList>();
    // The result is never null; without an event it is an empty list.
    if (!event) return files;
    // Shortcut targets need no resolving here: a name is its own target on this system.
    if (const QMimeData* data = event->mimeData()) {
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile()) continue;
            const std::u16string name = url.toLocalFile().toStdU16String();
            // A longer name would only be cut into the name of another file.
            if (name.empty() || name.size() > kMaxDroppedNameLength) continue;
            files->Add(name);
        }
    }
    event->acceptProposedAction();
    return files;
}

int TakeWheelNotches(int& remainder, int delta) {
    constexpr int kNotch = 120;
    // A turn against the last one starts afresh.
    if ((remainder > 0 && delta < 0) || (remainder < 0 && delta > 0)) remainder = 0;
    remainder += delta;
    // Division rounds towards zero, so both directions behave alike. A remainder of 80 and a delta
    // of 80 make 160: one notch, 40 kept. A delta of -150 from 0 gives -1 and keeps -30.
    const int notches = remainder / kNotch;
    remainder -= notches * kNotch;
    return notches;
}

}  // namespace tev::platform
