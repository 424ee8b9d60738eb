#pragma once
// "Ruvev", the program's own dark toolbar theme: a style over the platform's that draws the
// bars of our windows (toolbars, menu bar and menus, the status bar, the tab strip) as
// two-colour gradients of a few fixed greys, with white text that turns yellow on hot,
// pushed and selected items; a form's tool window (MarkToolWindow) is painted as a toolbar.
// Dialogs take a dark palette of the same greys, and their check
// boxes, radio buttons, edit frames and spin buttons (the spin boxes' and the flat arrow
// buttons') are drawn by the theme's own rules. Its colours follow the system colours (the
// application's palette) and are set up again whenever that palette changes. While an
// instance is in use the themed drawing helpers take its colours too.

#include <QProxyStyle>
#include <optional>

#include "uikit/theme/ruvev/RuvevColors.h"

namespace tev::uikit {

inline constexpr const char* kRuvevThemeName = "Ruvev";
// The property that marks a form's tool window (MarkToolWindow), painted as a toolbar is.
inline constexpr const char* kToolWindowProperty = "tevToolWindow";

class TRuvevTheme : public QProxyStyle {
public:
    TRuvevTheme();
    ~TRuvevTheme() override;

    const ruvev::TRuvevColors& Colors() const { return colors_; }
    // Computes every colour from the application's palette.
    void SetupColors();
    // The palette of the bars: their grey, white text, dim disabled text.
    QPalette BarPalette() const;
    // The palette of dialogs: the status bar's dark grey, darker fields, white text.
    QPalette DialogPalette() const;
    // The instance that was made last and still lives; nullptr for none.
    static TRuvevTheme* Active();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ruvev::TRuvevItem ItemOf(const QStyleOption* option, std::uint32_t view) const;
    void PaintButton(QPainter& p, const QRect& r, const ruvev::TRuvevItem& item) const;
    void PaintMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void PaintTab(const QStyleOption* option, QPainter* painter) const;
    void PaintStatusBody(QPainter& p, const QRect& r) const;
    // A check box's or radio button's box and mark; `onBase` for a list's item, which sits on
    // the list's own colour.
    void PaintCheck(const QStyleOption* option, QPainter& p, bool radio, bool onBase) const;
    void PaintEditFrame(const QStyleOption* option, QPainter& p) const;
    // One half of a spin button, or a flat arrow button: its face, and with `arrow` the
    // triangle pointing that way.
    void PaintSpinHalf(QPainter& p, const QRect& r, const QPalette& palette, bool enabled, bool hot,
                       bool pressed, std::optional<Qt::ArrowType> arrow) const;

    ruvev::TRuvevColors colors_{};
};

// The theme's own gradient: `a` in the bottom row (vertical) or right column (horizontal),
// `b` at the other end, in steps of whole rows or columns. Fewer than two draws nothing.
void RuvevBandGradient(QPainter& p, const QRect& r, platform::TColor a, platform::TColor b,
                       bool vertical);
// A smooth gradient from `first` at the top (or left) to `second` at the bottom (or right).
void RuvevPackGradient(QPainter& p, const QRect& r, platform::TColor first, platform::TColor second,
                       bool vertical);
// One grip dot: a 3 × 3 group of single pixels at (x, y) in grip greys; `sizeGrip` takes the
// dark shades in the size grip's order.
void RuvevGripDot(QPainter& p, int x, int y, const ruvev::TRuvevColors& colors, bool sizeGrip);

}  // namespace tev::uikit
