/*
 * Draws text, lines, rectangles and bitmaps into a QImage through a QPainter that is opened at the
 * first drawing call and kept until Flush() or a new target ends it. Each drawing call obtains the
 * painter, gives up quietly when there is no usable image, and afterwards reports the touched
 * rectangle through OnDrawn. Clipping combines a base region with a stack of rectangles and is
 * reapplied whenever either changes. Text takes its metrics and glyph sources from a small cache
 * of fonts, and colours are resolved against the Qt palette at the time of drawing.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "platform/core/Cp932.h"
#include "platform/qt/FontMap.h"

namespace tev::platform {
namespace {

// Indexes without a case of their own, 25 for one, fall back to the window colour.
QColor SystemQColor(int index, const QPalette& pal) {
    switch (index) {
        case 0:
            return pal.color(QPalette::Button);  // clScrollBar
        case 1:
            return pal.color(QPalette::Dark);  // clBackground
        case 2:
            return pal.color(QPalette::Highlight);  // clActiveCaption
        case 3:
            return pal.color(QPalette::Mid);  // clInactiveCaption
        case 4:
            return pal.color(QPalette::Window);  // clMenu
        case 5:
            return pal.color(QPalette::Base);  // clWindow
        case 6:
            return pal.color(QPalette::WindowText);  // clWindowFrame
        case 7:
            return pal.color(QPalette::WindowText);  // clMenuText
        case 8:
            return pal.color(QPalette::Text);  // clWindowText
        case 9:
            return pal.color(QPalette::HighlightedText);  // clCaptionText
        case 10:
        case 11:
            return pal.color(QPalette::Window);  // clActiveBorder, clInactiveBorder
        case 12:
            return pal.color(QPalette::Mid);  // clAppWorkSpace
        case 13:
            return pal.color(QPalette::Highlight);
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button);  // clBtnFace
        case 16:
            return pal.color(QPalette::Dark);  // clBtnShadow
        case 17:
            return pal.color(QPalette::Disabled, QPalette::Text);  // clGrayText
        case 18:
            return pal.color(QPalette::ButtonText);
        case 19:
            return pal.color(QPalette::Disabled, QPalette::WindowText);
        case 20:
            return pal.color(QPalette::Light);  // clBtnHighlight
        case 21:
            return pal.color(QPalette::Shadow);  // cl3DDkShadow
        case 22:
            return pal.color(QPalette::Midlight);  // cl3DLight
        case 23:
            return pal.color(QPalette::ToolTipText);
        case 24:
            return pal.color(QPalette::ToolTipBase);
        case 26:
            return pal.color(QPalette::Link);  // clHotLight
        case 27:
        case 29:
            return pal.color(QPalette::Highlight);
        case 28:
            return pal.color(QPalette::Mid);
        default:
            return pal.color(QPalette::Window);
    }
}

// What tells cached fonts apart. Colour is not part of it, so fonts that differ only in colour
// share an entry.
struct TFontKey {
    std::string name;
    int height = 0;
    TFontStyles style = 0;
    TFontPitch pitch = TFontPitch::fpDefault;
    bool operator==(const TFontKey&) const = default;
};

}  // namespace

// Plain colours keep red in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. System
// colours carry a palette index there instead.
QColor ToQColor(TColor color) {
    if (color == clNone) return QColor(Qt::transparent);
    if (IsSystemColor(color)) return SystemQColor(color & 0xFF, QGuiApplication::palette());
    const auto c = static_cast<std::uint32_t>(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QColor ToQColor(TColor color, const QPalette& palette) {
    if (IsSystemColor(color)) return SystemQColor(color & 0xFF, palette);
    return ToQColor(color);
}

// Alpha is dropped, so a translucent colour comes back as its opaque red, green and blue.
TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// Fonts in use with their metrics and glyph sources: the font itself, and the font Qt
// takes for Japanese text when the first lacks a character (none when the font covers it).
struct TQtCanvas::TFontCache {
    struct TEntry {
        TFontKey key;
        QFont font;
        TTextMetrics metrics;
        QRawFont primary;
        QRawFont japanese;
    };
    std::vector<TEntry> entries;  // most recently used last

    // Finds the entry or builds it. The reference points into the vector and holds only until the
    // next call, which may reorder, erase or reallocate the entries.
    TEntry& Get(const TFont& f) {
        TFontKey key{f.Name(), f.Height(), f.Style(), f.Pitch()};
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const TEntry& e) { return e.key == key; });
        if (it != entries.end()) {
            // Moves the hit to the back and keeps the order of the others: A B C with a hit on A
            // becomes B C A.
            std::rotate(it, it + 1, entries.end());
            return entries.back();
        }
        // The front entry is the one unused for longest, so it makes room once 16 are held.
        if (entries.size() >= 16) entries.erase(entries.begin());
        TEntry e;
        e.key = key;
        e.font = ToQFont(f);
        const QFontMetrics fm(e.font);
        e.metrics.Ascent = fm.ascent();
        e.metrics.Descent = fm.descent();
        e.metrics.Height = fm.ascent() + fm.descent();
        e.metrics.ExternalLeading = std::max(0, fm.leading());
        e.metrics.AveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
        e.metrics.MaxCharWidth = fm.maxWidth();
        e.primary = QRawFont::fromFont(e.font);
        // A font that covers Japanese is its own fallback: looked up for Japanese, it would
        // only be loaded a second time.
        if (!e.primary.supportedWritingSystems().contains(QFontDatabase::Japanese))
            e.japanese = QRawFont::fromFont(e.font, QFontDatabase::Japanese);
        entries.push_back(std::move(e));
        return entries.back();
    }
};

TQtCanvas::TQtCanvas() : fonts_(std::make_unique<TFontCache>()) {}

// Defined here because destroying the unique_ptr needs the complete TFontCache.
TQtCanvas::~TQtCanvas() = default;

void TQtCanvas::SetTarget(QImage* image, const QRegion& clip) {
    // The painter must end while its old image is still the target; the next drawing call opens
    // one on the new image. Clips already pushed stay in force.
    Flush();
    image_ = image;
    baseClip_ = clip;
}

void TQtCanvas::SetBaseClip(const QRegion& clip) {
    baseClip_ = clip;
    if (painter_) ApplyClip();
}

void TQtCanvas::Flush() {
    if (painter_) painter_->end();
    painter_.reset();
}

// Callers must check for null. A new painter starts without a clip, so the current one is applied
// at once.
QPainter* TQtCanvas::Painter() {
    if (!image_ || image_->isNull()) return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        ApplyClip();
    }
    return painter_.get();
}

// Needs an open painter. The top of the stack is already cut by the rectangles below it, so it
// alone is intersected with the base region, whose exact shape is kept.
void TQtCanvas::ApplyClip() {
    QRegion clip = baseClip_;
    if (!clips_.empty()) clip &= clips_.back();
    painter_->setClipRegion(clip);
}

void TQtCanvas::Drawn(const QRect& r) {
    if (OnDrawn && !r.isEmpty()) OnDrawn(r);
}

TRect TQtCanvas::ClipRect() const {
    QRect r = baseClip_.boundingRect();
    if (!clips_.empty()) r &= clips_.back();
    return ToTRect(r);
}

void TQtCanvas::SetClipRect(const TRect& rect) {
    // Each level is stored already intersected: after a clip from x 10 to 60, pushing 40 to 80
    // stores 40 to 60. Popping then restores the previous level without recomputing.
    clips_.push_back(ToQRect(IntersectRect(ClipRect(), rect)));
    if (painter_) ApplyClip();
}

void TQtCanvas::RestoreClipRect() {
    if (clips_.empty()) return;
    clips_.pop_back();
    if (painter_) ApplyClip();
}

void TQtCanvas::SetFont(const TFont& font) {
    font_.Assign(font);
    // The text colour is kept apart from the font; SetFontStyle() leaves it alone.
    fontColor_ = font.Color();
}

void TQtCanvas::SetFontStyle(TFontStyles style) {
    font_.SetStyle(style);
}

// The reference points into the cache, so use it before another font is looked up.
const QFont& TQtCanvas::Font() {
    return fonts_->Get(font_).font;
}

TTextMetrics TQtCanvas::TextMetrics() {
    return fonts_->Get(font_).metrics;
}

void TQtCanvas::FillRect(const TRect& rect) {
    if (brushStyle_ == TBrushStyle::bsClear || rect.IsEmpty()) return;
    QPainter* p = Painter();
    if (!p) return;
    p->fillRect(ToQRect(rect), ToQColor(brushColor_));
    Drawn(ToQRect(rect));
}

void TQtCanvas::LineTo(int x, int y) {
    QPainter* p = Painter();
    const TPoint from = pen_;
    // The pen moves even when nothing can be drawn, so that the next line starts at the right
    // place.
    pen_ = {x, y};
    if (!p) return;
    const QColor color = ToQColor(penColor_);
    // Runs of pixels on one row are filled at once; a pixel is a 1 x 1 rectangle so that it
    // covers whole device pixels at any pixel ratio.
    QRect run;
    QRect all;
    auto flush = [&] {
        if (run.isEmpty()) return;
        p->fillRect(run, color);
        all |= run;
        run = QRect();
    };
    ForEachLinePixel(from.X, from.Y, x, y, [&](int px, int py) {
        // A run may grow to either side, since lines go both ways. A run covering x 3 to 4 on row
        // 5 takes in (5, 5), while (6, 6) closes it and starts another.
        if (!run.isEmpty() && run.top() == py && (run.right() + 1 == px || run.left() - 1 == px))
            run |= QRect(px, py, 1, 1);
        else {
            flush();
            run = QRect(px, py, 1, 1);
        }
    });
    // The last run has no following pixel to close it.
    flush();
    Drawn(all);
}

void TQtCanvas::SetPixel(int x, int y, TColor color) {
    QPainter* p = Painter();
    if (!p) return;
    p->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    Drawn(QRect(x, y, 1, 1));
}

void TQtCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text,
                           int cellWidth) {
    QPainter* p = Painter();
    if (!p) return;
    // This reference stays in use to the end, so no other font may be looked up in between.
    TFontCache::TEntry& f = fonts_->Get(font_);
    const bool clipped = rect && (options & ETO_CLIPPED);
    const QRect box = rect ? ToQRect(*rect) : QRect();
    p->save();
    // Narrows the canvas clip instead of replacing it; the restore() at the end brings the old one
    // back.
    if (clipped) p->setClipRect(box, Qt::IntersectClip);
    QRect drawn;
    if (rect && (options & ETO_OPAQUE)) {
        p->fillRect(box, ToQColor(brushColor_));
        drawn = box;
    }

    int cells = 0;
    ForEachTextCell(text, [&](std::uint16_t, int, int n) { cells += n; });
    // The background spans whole cells rather than glyph widths: 3 cells of 8 pixels from x 10
    // cover pixels 10 to 33.
    const QRect textBox(x, y, cells * cellWidth, f.metrics.Height);
    if (!(options & ETO_OPAQUE) && brushStyle_ == TBrushStyle::bsSolid) {
        p->fillRect(textBox, ToQColor(brushColor_));
    }
    drawn |= clipped ? (textBox & box) : textBox;

    // Each character is placed at its own cell, whatever its advance in the font. Glyphs
    // come from the font or from its Japanese fallback; a character neither holds is left
    // to Qt's own font fallback.
    QVector<quint32> glyphs[2];
    QVector<QPointF> positions[2];
    // Index 0 is the font, 1 its Japanese fallback, in step with the glyph and position lists. The
    // fallback is invalid when the font covers Japanese itself, and is then skipped.
    const QRawFont* raw[2] = {&f.primary, &f.japanese};
    // Glyphs are placed by baseline while y is the top of the text: y 20 with an ascent of 12
    // gives 32.
    const qreal baseline = y + f.metrics.Ascent;
    QString leftovers;
    QVector<QPointF> leftoverPositions;
    ForEachTextCell(text, [&](std::uint16_t code, int cell, int) {
        char16_t unit = Cp932DecodeCode(code);
        if (unit == 0xFFFF) unit = kCp932Unassigned;
        if (unit < 0x20 || unit == 0x7F) return;  // control characters draw nothing
        const QPointF pos(x + cell * cellWidth, baseline);
        for (int i = 0; i < 2; ++i) {
            if (!raw[i]->isValid()) continue;
            quint32 glyph = 0;
            int n = 1;
            const QChar ch(unit);
            // Glyph 0 is a font's "missing character" shape, so it counts as not found and the
            // next source is tried.
            if (raw[i]->glyphIndexesForChars(&ch, 1, &glyph, &n) && n == 1 && glyph != 0) {
                glyphs[i].push_back(glyph);
                positions[i].push_back(pos);
                return;
            }
        }
        leftovers.append(QChar(unit));
        leftoverPositions.push_back(pos);
    });
    p->setPen(ToQColor(fontColor_));
    for (int i = 0; i < 2; ++i) {
        if (glyphs[i].isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(*raw[i]);
        run.setGlyphIndexes(glyphs[i]);
        run.setPositions(positions[i]);
        // A raw font carries no underline or strike-out, so the run has to be told.
        run.setUnderline(font_.Style() & fsUnderline);
        run.setStrikeOut(font_.Style() & fsStrikeOut);
        // The positions are already canvas coordinates, hence the zero origin.
        p->drawGlyphRun(QPointF(0, 0), run);
    }
    if (!leftovers.isEmpty()) {
        p->setFont(f.font);
        for (qsizetype i = 0; i < leftovers.size(); ++i)
            p->drawText(leftoverPositions[i], QString(leftovers[i]));
    }
    p->restore();
    Drawn(drawn);
}

void TQtCanvas::Draw(int x, int y, const TBitmap& bitmap, const TRect& from, TColor transparent) {
    QPainter* p = Painter();
    if (!p) return;
    // Only the part of `from` inside the bitmap is read. The target moves by what was cut off:
    // with from.Left at -2, drawing starts 2 pixels further right.
    const TRect src = IntersectRect(from, {0, 0, bitmap.Width(), bitmap.Height()});
    if (src.IsEmpty()) return;
    x += src.Left - from.Left;
    y += src.Top - from.Top;
    QImage image(src.Width(), src.Height(), QImage::Format_ARGB32);
    // Bitmaps hold few distinct colours; resolve each once.
    TColor lastColor = clNone;
    QRgb lastRgb = 0;
    for (int row = 0; row < src.Height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < src.Width(); ++col) {
            const TColor c = bitmap.Pixel(src.Left + col, src.Top + row);
            if (c == transparent || c == clNone) {
                // Zero is a fully transparent pixel, which leaves the target as it was.
                line[col] = 0;
                continue;
            }
            if (c != lastColor) {
                lastColor = c;
                lastRgb = ToQColor(c).rgba();
            }
            line[col] = lastRgb;
        }
    }
    p->drawImage(QPoint(x, y), image);
    Drawn(QRect(x, y, src.Width(), src.Height()));
}

}  // namespace tev::platform
