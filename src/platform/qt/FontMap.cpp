#include "platform/qt/FontMap.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <initializer_list>

#include <fontconfig/fontconfig.h>

#include "platform/core/Cp932.h"

namespace tev::platform {
namespace {

enum class TKind { Other, FixedGothic, Gothic, Mincho };

// Compared after NFKC (full-width letters become ASCII), case folding and without spaces,
// so "ＭＳ ゴシック", "MS ゴシック" and "ms gothic" are one name.
QString Key(const QString& name) {
    QString k = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    k.remove(QLatin1Char(' '));
    return k;
}

TKind KindOf(const QString& stored) {
    static const QHash<QString, TKind> kinds = [] {
        QHash<QString, TKind> h;
        auto add = [&](TKind kind, std::initializer_list<const char16_t*> names) {
            for (const char16_t* n : names) h.insert(Key(QString::fromUtf16(n)), kind);
        };
        add(TKind::FixedGothic, {u"ＭＳ ゴシック", u"MS Gothic", u"Osaka－等幅", u"Osaka-Mono",
                                 u"FixedSys", u"Terminal"});
        add(TKind::Gothic,
            {u"ＭＳ Ｐゴシック", u"MS PGothic", u"MS UI Gothic", u"メイリオ", u"Meiryo",
             u"Meiryo UI", u"游ゴシック", u"Yu Gothic", u"Yu Gothic UI", u"Osaka"});
        add(TKind::Mincho,
            {u"ＭＳ 明朝", u"MS Mincho", u"ＭＳ Ｐ明朝", u"MS PMincho", u"游明朝", u"Yu Mincho"});
        return h;
    }();
    return kinds.value(Key(stored), TKind::Other);
}

QString FirstInstalled(std::initializer_list<const char*> candidates, const QString& otherwise) {
    for (const char* c : candidates) {
        const QString family = InstalledFamilyNamed(QString::fromLatin1(c));
        if (!family.isEmpty()) return family;
    }
    return otherwise;
}

}  // namespace

QStringList FontFamilyNames(const QString& name) {
    QStringList names;
    if (name.isEmpty()) return names;
    // Fontconfig matches a family by any of its names, whatever their language.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* value = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &value) == FcResultMatch;
             ++k) {
            const QString other = QString::fromUtf8(reinterpret_cast<const char*>(value));
            if (!names.contains(other)) names << other;
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    return names;
}

QString InstalledFamilyNamed(const QString& name) {
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    const QStringList listed = QFontDatabase::families();
    auto listedAs = [&listed](const QString& family) {
        for (const QString& l : listed)
            if (l.compare(family, Qt::CaseInsensitive) == 0) return l;
        return QString();
    };
    QString found = listedAs(name);
    if (found.isEmpty())
        for (const QString& other : FontFamilyNames(name))
            if (found.isEmpty()) found = listedAs(other);
    cache.insert(name, found);
    return found;
}

QString SubstituteFontFamily(const QString& stored) {
    static QHash<QString, QString> cache;
    auto it = cache.constFind(stored);
    if (it != cache.constEnd()) return *it;
    QString family = stored;
    switch (KindOf(stored)) {
        // The IPA fonts first: drawn to the widths of the fonts these names stand for, they are
        // what printing uses in place of Noto CJK, so the screen shows the printed face. Being
        // TrueType, they also open and draw in a fraction of the time of Noto CJK's CFF
        // collections, which every start pays for its first window.
        case TKind::FixedGothic:
            family = FirstInstalled({"IPAGothic", "TakaoGothic", "VL Gothic",
                                     "Noto Sans Mono CJK JP", "Noto Sans CJK JP"},
                                    stored);
            break;
        case TKind::Gothic:
            family = FirstInstalled({"IPAPGothic", "TakaoPGothic", "VL PGothic", "Noto Sans CJK JP",
                                     "Noto Sans Mono CJK JP"},
                                    stored);
            break;
        case TKind::Mincho:
            family = FirstInstalled(
                {"IPAMincho", "TakaoMincho", "Noto Serif CJK JP", "Noto Sans Mono CJK JP"}, stored);
            break;
        case TKind::Other:
            // A name the desktop lists in another language ("IPAゴシック" stored on a Japanese
            // desktop, read on an English one) is the family listed here.
            if (const QString listed = InstalledFamilyNamed(stored); !listed.isEmpty())
                family = listed;
            break;
    }
    cache.insert(stored, family);
    return family;
}

namespace {

// Asked of fontconfig, which Qt asks for a family name it does not list itself (an alias such
// as "Sans Serif"): Qt's own answer would load the font.
bool HasKanaAndKanji(const QString& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcCharSet* chars = nullptr;
    const bool has = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                     FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x30A2) &&
                     FcCharSetHasChar(chars, 0x65E5);
    FcPatternDestroy(match);
    return has;
}

bool IsFixedSys(const TFont& font) {
    return Key(QString::fromStdU16String(Cp932ToUtf16(font.Name()))) == QStringLiteral("fixedsys");
}

int FixedSysPixelHeight(const TFont& font) {
    return font.Size() > 0 ? 2 * font.Size() : kFixedSysPixelHeight;
}

}  // namespace

int ScreenPixelHeight(const TFont& font) {
    if (IsFixedSys(font)) return FixedSysPixelHeight(font);
    const int px = -font.Height();
    return px > 0 ? px : 16;
}

int PrintPointSize(const TFont& font) {
    return IsFixedSys(font) ? FixedSysPixelHeight(font) * 72 / TFont::kPixelsPerInch : font.Size();
}

QFont ToQFont(const TFont& font) {
    QFont f(SubstituteFontFamily(QString::fromStdU16String(Cp932ToUtf16(font.Name()))));
    f.setPixelSize(ScreenPixelHeight(font));
    f.setBold(font.Style() & fsBold);
    f.setItalic(font.Style() & fsItalic);
    f.setUnderline(font.Style() & fsUnderline);
    f.setStrikeOut(font.Style() & fsStrikeOut);
    f.setKerning(false);
    if (font.Pitch() == TFontPitch::fpFixed) f.setFixedPitch(true);
    return f;
}

void UseInterfaceFontWithJapanese() {
    QFont font = QApplication::font();
    const QString stored = QString::fromUtf16(u"ＭＳ Ｐゴシック");
    const QString japanese = SubstituteFontFamily(stored);
    // With no stand-in installed the name comes back as stored.
    if (japanese == stored || HasKanaAndKanji(font.family())) return;
    font.setFamilies({japanese});
    QApplication::setFont(font);
}

}  // namespace tev::platform
