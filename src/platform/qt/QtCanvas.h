#pragma once
// The canvas of a hosted control, drawing into the host's backing image, so the engine can
// paint outside paint events as well.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <QRegion>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Canvas.h"

namespace tev::platform {

// A colour value as Qt draws it; system colours are resolved through the application's
// palette. clNone gives a transparent colour.
QColor ToQColor(TColor color);
// The same, a system colour as `palette` gives it: the colours of a widget's own window, which
// a dark theme's dialog sets apart from the application's.
QColor ToQColor(TColor color, const QPalette& palette);
// The colour as the model layers keep it (blue in the high byte).
TColor FromQColor(const QColor& color);

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect ToTRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

class TQtCanvas : public ICanvas {
public:
    TQtCanvas();
    ~TQtCanvas() override;

    // The image drawn into, and the area reachable by drawing (the damaged region while a
    // paint runs, else the whole image).
    void SetTarget(QImage* image, const QRegion& clip);
    void SetBaseClip(const QRegion& clip);
    // Called with each drawn area (the host shows it on screen).
    std::function<void(const QRect&)> OnDrawn;
    // Ends the open painter, so the image can be read, scrolled or replaced.
    void Flush();

    void SetFont(const TFont& font) override;
    void SetFontColor(TColor color) override { fontColor_ = color; }
    void SetFontStyle(TFontStyles style) override;
    TTextMetrics TextMetrics() override;
    void SetBrushColor(TColor color) override { brushColor_ = color; }
    void SetBrushStyle(TBrushStyle style) override { brushStyle_ = style; }
    void SetPenColor(TColor color) override { penColor_ = color; }
    void FillRect(const TRect& rect) override;
    void MoveTo(int x, int y) override { pen_ = {x, y}; }
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, TColor color) override;
    void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text,
                    int cellWidth) override;
    void Draw(int x, int y, const TBitmap& bitmap, const TRect& from, TColor transparent) override;
    TRect ClipRect() const override;
    void SetClipRect(const TRect& rect) override;
    void RestoreClipRect() override;

    const QFont& Font();

private:
    struct TFontCache;
    QPainter* Painter();
    void ApplyClip();
    void Drawn(const QRect& r);

    QImage* image_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    QRegion baseClip_;
    std::vector<QRect> clips_;
    TFont font_;
    bool fontDirty_ = true;
    std::unique_ptr<TFontCache> fonts_;
    TColor fontColor_ = clBlack;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    TColor penColor_ = clBlack;
    TPoint pen_;
};

}  // namespace tev::platform
