/*
 * Draws Qt widgets in the dark Ruvev look, as a proxy that paints the elements it knows and passes
 * the rest to the Fusion style. The Qt entry points turn a style option into an item description,
 * look its colours up in tables computed from the system colours, and paint with the shared
 * gradient, frame and line helpers. Some surfaces are reached another way: bars and dialogs get
 * palettes when they are polished, and an application-wide event filter paints status bars and
 * tool windows before their own painting. The same filter recomputes the tables when the
 * application palette changes, and it must do so before handing out new palettes, since those are
 * built from the tables.
 */
#include "uikit/theme/ruvev/RuvevTheme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/qt/QtCanvas.h"
#include "uikit/theme/ruvev/RuvevGlyphs.h"

namespace tev::uikit {
namespace {

using platform::clNone;
using platform::TColor;
using ruvev::TRuvevColors;
using ruvev::TRuvevItem;

// Returns a reference to the one shared slot, so that the constructor and destructor can assign
// through it as well as read it.
TRuvevTheme*& ActiveInstance() {
    static TRuvevTheme* active = nullptr;
    return active;
}

QColor C(TColor c) {
    return platform::ToQColor(c);
}

// Goes k of n steps from a to b in each 8-bit channel; k = 0 gives a and k = n gives b exactly.
// The division truncates: from 37 to 128 at k = 1, n = 2 the result is 37 + 91 / 2 = 82. n must
// not be zero, and system colours must be resolved first, because the bits above the three
// channels are dropped.
TColor Channelwise(TColor a, TColor b, int k, int n) {
    const auto ch = [&](int shift) {
        const int x = (static_cast<std::uint32_t>(a) >> shift) & 0xFF;
        const int y = (static_cast<std::uint32_t>(b) >> shift) & 0xFF;
        return (x + (y - x) * k / n) << shift;
    };
    return static_cast<TColor>(ch(0) | ch(8) | ch(16));
}

// Turns a system colour into its literal value by a round trip through QColor. The channel
// arithmetic here needs this, as it would otherwise mix the bits of a system colour's code as if
// they were red, green and blue.
TColor Resolve(TColor c) {
    return platform::IsSystemColor(c) ? platform::FromQColor(platform::ToQColor(c)) : c;
}

// Outlines r from within. A one-pixel pen draws a rectangle's right and bottom edges one pixel
// beyond its width and height, hence the reduction by one: a 16 × 16 rectangle at 0 is drawn as 15
// × 15 and covers pixels 0 to 15. The colour clNone means that the item has no frame.
void Frame(QPainter& p, const QRect& r, TColor colour) {
    if (colour == clNone || r.isEmpty()) return;
    p.save();
    p.setPen(C(colour));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

// The end x2 is exclusive, while QRect::right() is the last pixel inside, so callers pass right()
// + 1 to reach the edge. An empty or reversed span draws nothing. VLine treats y2 the same way.
void HLine(QPainter& p, int x1, int x2, int y, TColor colour) {
    if (x2 > x1) p.fillRect(x1, y, x2 - x1, 1, C(colour));
}
void VLine(QPainter& p, int x, int y1, int y2, TColor colour) {
    if (y2 > y1) p.fillRect(x, y1, 1, y2 - y1, C(colour));
}

// Tool windows are recognised by a dynamic property instead of a class. The property has to be set
// before the widget is polished for the bar palette to be applied there; the paint filter asks
// again on each paint.
bool IsToolWindow(const QWidget* w) {
    return w && w->property(kToolWindowProperty).toBool();
}

// Our bars, whose palette the theme sets.
bool IsBar(const QWidget* w) {
    return qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const QMenu*>(w) || qobject_cast<const QStatusBar*>(w) ||
           qobject_cast<const QTabBar*>(w) || IsToolWindow(w);
}

// Dialogs, whose palette the theme sets; their controls inherit it.
bool IsDialog(const QWidget* w) {
    return qobject_cast<const QDialog*>(w) != nullptr;
}

// The flat arrow buttons of the tab strip's scroller and of the spinners: a spin half each.
bool IsFlatArrowButton(const QWidget* w) {
    // The parent decides here: an arrow button lying directly on a tool bar is excluded, and is
    // painted as an ordinary tool bar button instead.
    const auto* button = qobject_cast<const QToolButton*>(w);
    return button && button->arrowType() != Qt::NoArrow &&
           !qobject_cast<const QToolBar*>(button->parentWidget());
}

// A filled triangle 5 pixels across and 3 deep (up and down; on its side for left and right),
// its base centred on (cx, cy).
void Triangle(QPainter& p, int cx, int cy, Qt::ArrowType arrow, const QColor& colour) {
    // The shape spans one pixel either side of the centre along its pointing direction: the up
    // arrow has its tip at cy - 1 and its base at cy + 1. Any other arrow type returns before the
    // painter is touched.
    QPolygon points;
    switch (arrow) {
        case Qt::UpArrow:
            points << QPoint(cx - 2, cy + 1) << QPoint(cx + 2, cy + 1) << QPoint(cx, cy - 1);
            break;
        case Qt::DownArrow:
            points << QPoint(cx - 2, cy - 1) << QPoint(cx + 2, cy - 1) << QPoint(cx, cy + 1);
            break;
        case Qt::LeftArrow:
            points << QPoint(cx + 1, cy - 2) << QPoint(cx + 1, cy + 2) << QPoint(cx - 1, cy);
            break;
        case Qt::RightArrow:
            points << QPoint(cx - 1, cy - 2) << QPoint(cx - 1, cy + 2) << QPoint(cx + 1, cy);
            break;
        default:
            return;
    }
    p.save();
    // Smoothing would blur a shape only three pixels deep; pen and brush share the colour so that
    // outline and inside form one solid triangle.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(points);
    p.restore();
}

// Centres the glyph on a transparent square. The 8 × 5 chevron in a square of 10 lands at (1, 2),
// while a 16 × 16 glyph in a square of 16 lands at (0, 0).
QPixmap GlyphPixmap(const TRuvevGlyph& glyph, const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawRuvevGlyph(p, glyph, QPoint((size - glyph.Width) / 2, (size - glyph.Height) / 2), colour);
    return pixmap;
}

}  // namespace

// Paints one line per step, starting from the far edge: a lies at the bottom (or right) and b at
// the top (or left). That is the reverse of RuvevPackGradient, so the colours can't be carried
// over from one to the other in the same order. Three rows from 0x252525 to 0x808080 come out as
// 37, 82 and 128 per channel, counted from the bottom up.
void RuvevBandGradient(QPainter& p, const QRect& r, TColor a, TColor b, bool vertical) {
    const int n = vertical ? r.height() : r.width();
    // The steps are divided by n - 1, so a band one pixel long would divide by zero; it is left
    // unpainted.
    if (n < 2 || r.isEmpty()) return;
    a = Resolve(a);
    b = Resolve(b);
    for (int k = 0; k < n; ++k) {
        const QColor colour = C(Channelwise(a, b, k, n - 1));
        if (vertical)
            p.fillRect(r.left(), r.bottom() - k, r.width(), 1, colour);
        else
            p.fillRect(r.right() - k, r.top(), 1, r.height(), colour);
    }
}

// Runs from first at the top (or left) to second at the bottom (or right), interpolated by Qt
// instead of line by line.
void RuvevPackGradient(QPainter& p, const QRect& r, TColor first, TColor second, bool vertical) {
    if (r.isEmpty()) return;
    QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
    g.setColorAt(0, C(first));
    g.setColorAt(1, C(second));
    p.fillRect(r, g);
}

// Paints seven pixels of a 3 × 3 cell: a 2 × 2 dark block and an L of three light ones below and
// to the right of it. The corners (x + 2, y) and (x, y + 2) keep the background.
void RuvevGripDot(QPainter& p, int x, int y, const TRuvevColors& c, bool sizeGrip) {
    static constexpr int kDark[] = {64, 32, 48, 16};
    static constexpr int kDarkSizeGrip[] = {16, 32, 48, 64};
    static constexpr int kLight[] = {72, 128, 96};
    const QPoint dark[] = {{x, y}, {x, y + 1}, {x + 1, y}, {x + 1, y + 1}};
    const QPoint light[] = {{x + 1, y + 2}, {x + 2, y + 2}, {x + 2, y + 1}};
    // The weight is the share of GripBase, so a small weight lies close to GripShadow. With a base
    // channel of 100 and a shadow of 20, weight 64 gives (6400 + 3820) / 256 = 39 and weight 16
    // gives 24. The size grip swaps the first and last weights, which moves the strongest shadow
    // from the bottom right pixel to the top left.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(dark[i], QSize(1, 1)),
                   C(ruvev::Mix(c.GripBase, c.GripShadow, sizeGrip ? kDarkSizeGrip[i] : kDark[i])));
    // Here the weights blend GripBase with GripLight; the corner pixel, with 128, keeps the
    // largest share of the base.
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(light[i], QSize(1, 1)), C(ruvev::Mix(c.GripBase, c.GripLight, kLight[i])));
}

// The proxy takes ownership of the Fusion style it is given. The colours are computed before the
// filter is installed, so no event can meet empty tables. The filter sits on the application and
// therefore sees the events of its objects, which is why eventFilter tests type and target first.
// The newest theme becomes the active one.
TRuvevTheme::TRuvevTheme() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QString::fromLatin1(kRuvevThemeName));
    SetupColors();
    if (qApp) qApp->installEventFilter(this);
    ActiveInstance() = this;
}

// Clears the slot only while it still points here; when a newer theme has taken it over,
// destroying the older one must leave that entry alone.
TRuvevTheme::~TRuvevTheme() {
    if (ActiveInstance() == this) ActiveInstance() = nullptr;
}

// Null until a theme has been constructed, and again once the active one is destroyed.
TRuvevTheme* TRuvevTheme::Active() {
    return ActiveInstance();
}

// The tables are a snapshot of the system colours, so this has to run again whenever those change.
void TRuvevTheme::SetupColors() {
    colors_ = ruvev::ComputeRuvevColors(Resolve);
}

// Starts from the application palette, so roles not set here keep following it.
QPalette TRuvevTheme::BarPalette() const {
    QPalette p = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, C(colors_.BarFill));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText}) {
        // Setting a role without naming a group writes all groups, the disabled one included. The
        // dim colour must therefore come second, or disabled text would turn white again.
        p.setColor(role, Qt::white);
        p.setColor(QPalette::Disabled, role, C(colors_.DimText));
    }
    p.setColor(QPalette::Highlight, C(colors_.HotFill));
    p.setColor(QPalette::HighlightedText, C(ruvev::kYellowText));
    return p;
}

// Sets each role for each colour group in turn, as the disabled group differs from the others. The
// dim text is 45 parts white to 55 parts ShadeBar: for a ShadeBar channel of 64 that is (255 · 45
// + 64 · 55 + 50) / 100 = 150.
QPalette TRuvevTheme::DialogPalette() const {
    QPalette p = QApplication::palette();
    const QColor window = C(colors_.ShadeBar);
    const QColor field = C(ruvev::HotShadeBottom);
    // Dim text as the bars have it is too dark to read on the dialogs' darker grey.
    const QColor dim = C(ruvev::Blend(platform::clWhite, colors_.ShadeBar, 45));
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        // A disabled field takes the window's own colour, so that it sinks into the dialog instead
        // of looking like a place to type.
        p.setColor(group, QPalette::Base, group == QPalette::Disabled ? window : field);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Button, C(colors_.BarFill));
        p.setColor(group, QPalette::Light, C(ruvev::ShadeMid));
        p.setColor(group, QPalette::Midlight, C(ruvev::ShadeMid));
        p.setColor(group, QPalette::Mid, window);
        p.setColor(group, QPalette::Dark, C(ruvev::ShadeDark));
        p.setColor(group, QPalette::Shadow, C(ruvev::ShadeDark));
        p.setColor(group, QPalette::Highlight, C(colors_.HotFill));
        p.setColor(group, QPalette::HighlightedText, C(ruvev::kYellowText));
        p.setColor(group, QPalette::PlaceholderText, dim);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
            p.setColor(group, role, group == QPalette::Disabled ? dim : QColor(Qt::white));
    }
    return p;
}

bool TRuvevTheme::eventFilter(QObject* watched, QEvent* event) {
    // A change of the system colours reaches the application as a palette change.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        // The tables come first, because both palettes below are built from them; the other way
        // round, the widgets would receive the old colours.
        SetupColors();
        for (QWidget* w : QApplication::allWidgets()) {
            // Widgets drawn by another style keep their palettes.
            if (w->style() != this) continue;
            if (IsBar(w)) w->setPalette(BarPalette());
            if (IsDialog(w)) w->setPalette(DialogPalette());
        }
        // The event isn't consumed, so the application still handles its own palette change.
        return false;
    }
    // The filter runs before the widget's own paint event, so what is painted here becomes the
    // background. Each painter lives in its own block and ends before the widget opens one, since
    // a device takes only one active painter at a time.
    if (event->type() == QEvent::Paint) {
        if (auto* bar = qobject_cast<QStatusBar*>(watched); bar && bar->style() == this) {
            QPainter p(bar);
            PaintStatusBody(p, bar->rect());
        } else if (auto* w = qobject_cast<QWidget*>(watched);
                   w && w->style() == this && IsToolWindow(w)) {
            // Its controls paint on it afterwards, on the bars' palette.
            QPainter p(w);
            RuvevPackGradient(p, w->rect(), ruvev::ShadeMid, ruvev::ShadeDark, true);
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

// The base style polishes first, so that the theme's palettes are the last to be set.
void TRuvevTheme::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (IsBar(widget)) widget->setPalette(BarPalette());
    if (IsDialog(widget)) widget->setPalette(DialogPalette());
    // The hover attribute makes Qt repaint these widgets when the mouse enters or leaves; without
    // it their hot look could appear late or stay behind.
    if (qobject_cast<QToolButton*>(widget) || qobject_cast<QTabBar*>(widget) ||
        qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

// An empty palette takes back what polish set, so the widget inherits its colours again before the
// next style polishes it.
void TRuvevTheme::unpolish(QWidget* widget) {
    if (IsBar(widget) || IsDialog(widget)) widget->setPalette(QPalette());
    QProxyStyle::unpolish(widget);
}

// Translates the style state into the theme's terms. Options and PopupParent keep their defaults,
// and the mouse wins over keyboard focus when both are present. Menus and tabs mark their current
// item with State_Selected, which isn't read here, so their painters correct Hover, Selected or
// Pushed afterwards.
TRuvevItem TRuvevTheme::ItemOf(const QStyleOption* option, std::uint32_t view) const {
    TRuvevItem item;
    item.View = view;
    item.Enabled = option->state & State_Enabled;
    item.Pushed = option->state & State_Sunken;
    item.Selected = option->state & State_On;
    item.Hover = (option->state & State_MouseOver)  ? ruvev::hkMouse
                 : (option->state & State_HasFocus) ? ruvev::hkKeyboard
                                                    : ruvev::hkNone;
    return item;
}

// Lays the frame round the edge and at most one visible gradient inside it. An item that is
// neither hot, pushed nor selected gets no fill, which lets the bar's own gradient show through.
void TRuvevTheme::PaintButton(QPainter& p, const QRect& r, const TRuvevItem& item) const {
    const ruvev::TStateColors s = ruvev::ButtonColors(colors_, item);
    const bool hovered = item.Hover != ruvev::hkNone;
    // A disabled item still turns hot under the keyboard, so that the focus can be seen on it, but
    // not under the mouse.
    const bool hot =
        (item.Enabled && hovered) || (!item.Enabled && item.Hover == ruvev::hkKeyboard);
    const QRect inside = r.adjusted(1, 1, -1, -1);
    Frame(p, r, s.Frame);
    // The first colour goes to the bottom: the hot gradient is dark there and light at the top.
    if (hot && !item.Pushed && !item.Selected)
        RuvevBandGradient(p, inside, ruvev::HotShadeBottom, ruvev::HotShadeTop, true);
    // The inner test leaves out a selected item that is merely at rest, which has its own gradient
    // below.
    if ((item.Pushed || item.Selected) && item.Enabled && (item.Pushed || hovered)) {
        if (item.PopupParent)
            p.fillRect(inside, C(ruvev::ShadeMid));
        else
            RuvevBandGradient(p, inside, ruvev::ShadeMid, ruvev::ShadeDark, true);
    }
    // A table entry without a fill falls back to the bar's colour, since the gradient needs a real
    // colour to start from.
    if (item.Selected && !item.Pushed && !hovered)
        RuvevBandGradient(p, inside, s.Fill == clNone ? colors_.BarFill : s.Fill, ruvev::ShadeDark,
                          true);
    // The hot gradient turned upside down, which tells a hovered selected item from a hovered
    // plain one. It has to come after the pushed block, whose fill it covers when the item is
    // enabled.
    if (item.Selected && hovered && !item.Pushed)
        RuvevBandGradient(p, inside, ruvev::HotShadeTop, ruvev::HotShadeBottom, true);
}

void TRuvevTheme::PaintMenuItem(const QStyleOption* option, QPainter* p,
                                const QWidget* widget) const {
    const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!mi) return;
    const QRect r = mi->rect;
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        // The line starts beyond the icon column: with the item at 0 and icons 20 wide, it begins
        // at 29.
        const int x0 = r.left() + mi->maxIconWidth + 9;
        HLine(*p, x0, r.right() - 1, r.top() + r.height() / 2, colors_.RuleColor);
        return;
    }
    TRuvevItem item = ItemOf(option, ruvev::kViewPopupMenu);
    // A menu marks its current item with State_Selected whether the mouse or the keys led there,
    // so that state replaces the hover found by ItemOf.
    item.Hover = (mi->state & State_Selected) ? ruvev::hkMouse : ruvev::hkNone;
    const ruvev::TStateColors s = ruvev::MenuAwareColors(colors_, item);
    // The item frame, narrowed by a pixel on both sides.
    const QRect frame = r.adjusted(1, 0, -1, 0);
    if (item.Enabled && item.Hover != ruvev::hkNone)
        RuvevBandGradient(*p, frame, ruvev::HotShadeBottom, ruvev::HotShadeTop, true);
    // The gradient above fills the frame's rectangle right to its edge, so the outline must follow
    // it or be painted over.
    Frame(*p, frame, s.Frame);
    if (mi->checked && item.Enabled) {
        // The check area of a checked item, a gradient of its own under the mark.
        const QRect inner = r.adjusted(1, 1, -1, -1);
        // The width is held at zero for a menu with a narrow or missing icon column; an empty area
        // then draws neither frame nor gradient.
        const QRect area(inner.left() + 1, inner.top(), std::max(0, mi->maxIconWidth - 2),
                         inner.height());
        const bool hovered = item.Hover != ruvev::hkNone;
        if (!hovered) Frame(*p, area, ruvev::ButtonColors(colors_, item).Frame);
        // The blend works on literal channels, hence the resolved window colour: with a white
        // window, 37 and 255 at weight 50 give (1850 + 12750 + 50) / 100 = 146 at the bottom edge.
        RuvevBandGradient(*p, area.adjusted(1, 1, -1, -1),
                          hovered
                              ? ruvev::Blend(ruvev::HotShadeBottom, Resolve(platform::clWindow), 50)
                              : ruvev::ShadeDark,
                          hovered ? ruvev::HotShadeTop : ruvev::ShadeMid, true);
    }
    // Fusion still lays out the icon, text, shortcut and mark, working from a changed copy because
    // the option is read-only. Without State_Selected it doesn't paint its own highlight over the
    // gradient, and the text roles carry the table's colour in each group, so it doesn't matter
    // which of them Fusion picks.
    QStyleOptionMenuItem copy(*mi);
    copy.state &= ~State_Selected;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                               QPalette::ButtonText, QPalette::HighlightedText})
            copy.palette.setColor(group, role, C(s.Text));
    // No etched shadow under dim text: the light role would show on the dark panel.
    copy.palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    QProxyStyle::drawControl(CE_MenuItem, &copy, p, widget);
}

// Uses the button painter for tabs. The current tab is the one with State_Selected, and Pushed is
// cleared so that holding the mouse down on another tab doesn't make it look current.
void TRuvevTheme::PaintTab(const QStyleOption* option, QPainter* p) const {
    TRuvevItem item = ItemOf(option, ruvev::kViewToolbar);
    item.Selected = option->state & State_Selected;
    item.Pushed = false;
    const QRect r = option->rect.adjusted(0, 0, -1, 0);
    // PaintButton leaves an idle item unfilled, so the whole tab, including the column cut off at
    // its right, needs a base colour first.
    p->fillRect(option->rect, C(colors_.BarFill));
    // The current tab stands pushed in, which keeps its yellow text readable.
    if (item.Selected) {
        item.Selected = false;
        item.Pushed = true;
    }
    PaintButton(*p, r, item);
    if (!item.Selected && item.Hover == ruvev::hkNone)
        VLine(*p, r.right(), r.top() + 4, r.bottom() - 2, ruvev::ShadeDark);
}

// Fills the bar and then shades both edges. The weights are the share of ShadeDark, so the top
// fades out downwards: over a bar channel of 64, weight 200 gives (2600 + 3520) / 256 = 23 in the
// first row and weight 12 gives 61 in the fifth.
void TRuvevTheme::PaintStatusBody(QPainter& p, const QRect& r) const {
    p.fillRect(r, C(colors_.ShadeBar));
    static constexpr int kTop[] = {200, 128, 64, 32, 12};
    static constexpr int kBottom[] = {8, 16, 24};
    // The height test keeps a very low bar from being painted beyond its bottom.
    for (int i = 0; i < 5 && i < r.height(); ++i)
        HLine(p, r.left(), r.right() + 1, r.top() + i,
              ruvev::Mix(ruvev::ShadeDark, colors_.ShadeBar, kTop[i]));
    // The five top rows and three bottom rows need eight together, so the lower edge is shaded
    // only above that height; at nine, one plain row is left between them. The last row is the
    // darkest of the three.
    for (int i = 0; i < 3 && r.height() > 8; ++i)
        HLine(p, r.left(), r.right() + 1, r.bottom() - 2 + i,
              ruvev::Mix(ruvev::ShadeDark, colors_.ShadeBar, kBottom[i]));
}

// Draws check boxes and radio buttons from one set of state rules. The caller says through onBase
// whether the box lies on a list or field, or on a window, which decides the palette roles
// compared with the mark.
void TRuvevTheme::PaintCheck(const QStyleOption* option, QPainter& p, bool radio,
                             bool onBase) const {
    const bool enabled = option->state & State_Enabled;
    // Pushed and hot both need an enabled box and exclude each other, with pushed winning, so the
    // choices below can test them in order.
    const bool pushed = enabled && (option->state & State_Sunken);
    const bool hot = enabled && !pushed && (option->state & State_MouseOver);
    const bool checked = option->state & State_On;
    const bool mixed = option->state & State_NoChange;
    const TColor shadow = Resolve(platform::clBtnShadow);
    const TColor outline = pushed ? colors_.Button[3].Frame
                           : hot  ? colors_.Button[4].Frame
                                  : shadow;
    const TColor fill = pushed ? colors_.Button[3].Fill : hot ? colors_.Button[4].Fill : clNone;
    // The plain mark is white on the theme's dark grey and the text colour where the box sits
    // on a light window or list the theme leaves alone (a main window's bar, user colours).
    const QPalette& palette = option->palette;
    const QColor under = palette.color(onBase ? QPalette::Base : QPalette::Window);
    const QColor text = palette.color(onBase ? QPalette::Text : QPalette::WindowText);
    // White on a dark ground; on a light one the text colour, provided it is dark itself, else
    // black. A ground of grey 240 with white text thus gets a black mark, where the text colour
    // would vanish.
    const QColor plain = qGray(under.rgb()) < 128  ? QColor(Qt::white)
                         : qGray(text.rgb()) < 128 ? text
                                                   : QColor(Qt::black);
    QColor mark = pushed || hot ? C(ruvev::kYellowText) : mixed ? C(shadow) : plain;
    // Comes last so that the disabled colour overrides the mixed one as well.
    if (!enabled)
        mark = palette.color(QPalette::Disabled, onBase ? QPalette::Text : QPalette::WindowText);
    const QRect box = option->rect.adjusted(1, 1, -1, -1);
    p.save();
    // Only the round shape is smoothed; the square box and its tick keep hard pixel edges.
    p.setRenderHint(QPainter::Antialiasing, radio);
    p.setPen(C(outline));
    if (fill != clNone)
        p.setBrush(C(fill));
    else if (mixed && enabled)
        p.setBrush(QBrush(C(Resolve(platform::clWindow)), Qt::Dense4Pattern));
    else
        p.setBrush(Qt::NoBrush);
    if (radio) {
        // Moved in by half a pixel, so that the one-pixel smoothed outline runs through pixel
        // centres instead of straddling two rows.
        p.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        if (checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            p.drawEllipse(QRectF(box.adjusted(3, 3, -3, -3)));
        }
    } else {
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (checked || mixed) {
            // The tick is built around the middle of the box: with edges at 1 and 11 the centre is
            // (1 + 11 + 1) / 2 = 6. It reaches three pixels to each side, so a much smaller box
            // would not contain it.
            const int mx = (box.left() + box.right() + 1) / 2,
                      my = (box.top() + box.bottom() + 1) / 2;
            // The first three points run along the lower edge of the tick and the last three come
            // back along the upper edge two pixels higher, which gives the stroke its thickness.
            const QPoint check[] = {{mx - 3, my + 1}, {mx - 1, my + 3}, {mx + 3, my - 1},
                                    {mx + 3, my - 3}, {mx - 1, my + 1}, {mx - 3, my - 1}};
            p.setPen(mark);
            p.setBrush(mark);
            p.drawPolygon(check, 6);
        }
    }
    p.restore();
}

// Takes up two pixels on each side, one per ring. Keyboard focus lights the outer ring just as the
// mouse does, and a disabled field stays unlit under both.
void TRuvevTheme::PaintEditFrame(const QStyleOption* option, QPainter& p) const {
    const bool enabled = option->state & State_Enabled;
    const bool hot = enabled && (option->state & (State_MouseOver | State_HasFocus));
    // The outer ring is the item's frame: lit while hot, the theme's darkest grey otherwise;
    // inside it, the field's own colour, or the dim text colour around a disabled field.
    Frame(p, option->rect, hot ? colors_.Button[4].Frame : ruvev::ShadeDark);
    const QRect inner = option->rect.adjusted(1, 1, -1, -1);
    p.save();
    p.setPen(enabled ? option->palette.color(QPalette::Active, QPalette::Base)
                     : option->palette.color(QPalette::Disabled, QPalette::WindowText));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner.adjusted(0, 0, -1, -1));
    p.restore();
}

// Paints one arrow button of a spinner or tab scroller; at rest it has no background or frame of
// its own. An empty arrow means body only, for callers whose arrow arrives as a separate
// primitive.
void TRuvevTheme::PaintSpinHalf(QPainter& p, const QRect& r, const QPalette& palette, bool enabled,
                                bool hot, bool pressed, std::optional<Qt::ArrowType> arrow) const {
    TRuvevItem item;
    item.Enabled = enabled;
    item.Pushed = pressed;
    // A pressed half counts as hovered too, so its table row doesn't depend on the caller passing
    // both flags.
    item.Hover = hot || pressed ? ruvev::hkMouse : ruvev::hkNone;
    const QRect inside = r.adjusted(1, 1, -1, -1);
    if (enabled && pressed)
        RuvevBandGradient(p, inside, ruvev::ShadeMid, ruvev::ShadeDark, true);
    else if (enabled && hot)
        RuvevBandGradient(p, inside, ruvev::HotShadeBottom, ruvev::HotShadeTop, true);
    if (enabled && (pressed || hot)) Frame(p, r, ruvev::ButtonColors(colors_, item).Frame);
    if (!arrow) return;
    const QColor text = !enabled ? palette.color(QPalette::Disabled, QPalette::ButtonText)
                                 : C(ruvev::MenuAwareColors(colors_, item).Text);
    // At an even height there are two middle rows, and the up arrow takes the upper one and the
    // others the lower: rows 0 to 9 give 4 for up and 5 for down.
    const int cx = r.left() + r.width() / 2;
    const int cy =
        *arrow == Qt::UpArrow ? (r.top() + r.bottom()) / 2 : (r.top() + r.bottom() + 1) / 2;
    Triangle(p, cx, cy, *arrow, text);
}

void TRuvevTheme::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                                const QWidget* widget) const {
    const QRect r = option->rect;
    const bool arrow = element == PE_IndicatorArrowUp || element == PE_IndicatorArrowDown ||
                       element == PE_IndicatorArrowLeft || element == PE_IndicatorArrowRight;
    // Has to stand before the switch, whose own down-arrow case is for tool bar buttons and would
    // hand these to Fusion. The test accepts a null widget, which then goes on to the switch.
    if (arrow && IsFlatArrowButton(widget)) {
        const Qt::ArrowType type = element == PE_IndicatorArrowUp     ? Qt::UpArrow
                                   : element == PE_IndicatorArrowDown ? Qt::DownArrow
                                   : element == PE_IndicatorArrowLeft ? Qt::LeftArrow
                                                                      : Qt::RightArrow;
        const bool enabled = option->state & State_Enabled;
        const bool lit = option->state & (State_MouseOver | State_Sunken);
        const QColor text = !enabled
                                ? option->palette.color(QPalette::Disabled, QPalette::ButtonText)
                            : lit ? C(ruvev::kYellowText)
                                  : QColor(Qt::white);
        Triangle(*p, r.left() + r.width() / 2, r.top() + r.height() / 2, type, text);
        return;
    }
    switch (element) {
        case PE_IndicatorCheckBox:
            PaintCheck(option, *p, false, false);
            return;
        case PE_IndicatorItemViewItemCheck:
            PaintCheck(option, *p, false, true);
            return;
        case PE_IndicatorRadioButton:
            PaintCheck(option, *p, true, false);
            return;
        case PE_FrameLineEdit:
            PaintEditFrame(option, *p);
            return;
        // The fill leaves out the outer pixel, where the frame goes. A disabled field isn't
        // filled, so whatever lies beneath shows inside its rings, and a line width of zero marks
        // a field without a frame.
        case PE_PanelLineEdit: {
            if (option->state & State_Enabled)
                p->fillRect(r.adjusted(1, 1, -1, -1), option->palette.color(QPalette::Base));
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            if (frame && frame->lineWidth > 0) PaintEditFrame(option, *p);
            return;
        }
        case PE_PanelMenuBar:
            p->fillRect(r, C(colors_.ShadeBar));
            return;
        case PE_PanelToolBar:
            // The shading runs across the bar, not along it: top to bottom on a horizontal bar,
            // left to right on an upright one.
            RuvevPackGradient(*p, r, ruvev::ShadeMid, ruvev::ShadeDark,
                              option->state & State_Horizontal);
            return;
        case PE_PanelMenu:
            p->fillRect(r, C(colors_.PopupFill));
            // Not vertical, so the shade runs sideways, from dark at the left to mid grey at the
            // right.
            RuvevBandGradient(*p, r, ruvev::ShadeMid, ruvev::ShadeDark, false);
            return;
        case PE_FrameMenu:
            Frame(*p, r, colors_.PopupEdge);
            return;
        case PE_PanelButtonTool: {
            // The body only; Qt asks for this button's arrow as a primitive of its own, which the
            // branch above the switch draws.
            if (IsFlatArrowButton(widget)) {
                const bool enabled = option->state & State_Enabled;
                PaintSpinHalf(*p, r, option->palette, enabled, option->state & State_MouseOver,
                              option->state & State_Sunken, std::nullopt);
                return;
            }
            // A tool button outside a tool bar keeps the Fusion look. With no widget to ask, the
            // theme's look is used.
            if (widget && !qobject_cast<const QToolBar*>(widget->parentWidget())) break;
            PaintButton(*p, r, ItemOf(option, ruvev::kViewToolbar));
            return;
        }
        case PE_IndicatorToolBarSeparator: {
            if (option->state & State_Horizontal) {
                // A horizontal bar's separator stands upright.
                const int x = r.left() + r.width() / 2;
                // A light line with a dark one to its left and a pixel higher, which together read
                // as a groove.
                VLine(*p, x, r.top() + 4, r.bottom() - 1, ruvev::ShadeMid);
                VLine(*p, x - 1, r.top() + 3, r.bottom() - 2, ruvev::ShadeDark);
            } else {
                const int y = r.top() + r.height() / 2;
                HLine(*p, r.left() + 4, r.right() - 1, y, ruvev::ShadeMid);
                HLine(*p, r.left() + 3, r.right() - 2, y - 1, ruvev::ShadeDark);
            }
            return;
        }
        case PE_IndicatorToolBarHandle: {
            // The dots are three pixels deep and repeat every four, leaving a gap of one. On a bar
            // with rows 0 to 23 they start at 4, 8, 12 and 16, as the next start, 20, is past the
            // limit of 18.
            const bool horizontal = option->state & State_Horizontal;
            if (horizontal)
                for (int y = r.top() + 4; y < r.bottom() - 5; y += 4)
                    RuvevGripDot(*p, r.left() + 1, y, colors_, false);
            else
                for (int x = r.left() + 4; x < r.right() - 5; x += 4)
                    RuvevGripDot(*p, x, r.top() + 1, colors_, false);
            return;
        }
        case PE_FrameStatusBarItem: {
            const int x = r.right() - 2;
            VLine(*p, x, r.top() + 4, r.bottom() - 2, ruvev::ShadeDark);
            VLine(*p, x + 1, r.top() + 5, r.bottom() - 1, ruvev::ShadeMid);
            return;
        }
        case PE_IndicatorArrowDown: {
            // The drop-down arrow of a toolbar button: a small filled triangle.
            if (!widget || !qobject_cast<const QToolBar*>(widget->parentWidget())) break;
            const ruvev::TStateColors s =
                ruvev::MenuAwareColors(colors_, ItemOf(option, ruvev::kViewToolbar));
            const QPoint c = r.center();
            const QPoint triangle[] = {
                {c.x() - 2, c.y() - 1}, {c.x() + 2, c.y() - 1}, {c.x(), c.y() + 1}};
            p->save();
            p->setPen(C(s.Text));
            p->setBrush(C(s.Text));
            p->drawPolygon(triangle, 3);
            p->restore();
            return;
        }
        case PE_FrameTabBarBase:
            HLine(*p, r.left(), r.right() + 1, r.top(), ruvev::ShadeDark);
            return;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, p, widget);
}

void TRuvevTheme::drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                              const QWidget* widget) const {
    const QRect r = option->rect;
    switch (element) {
        case CE_MenuBarEmptyArea:
            p->fillRect(r, C(colors_.ShadeBar));
            return;
        case CE_MenuBarItem: {
            const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (!mi) break;
            p->fillRect(r, C(colors_.ShadeBar));
            TRuvevItem item = ItemOf(option, ruvev::kViewMenuBar);
            // Menu bars report the current entry by State_Selected and an open one by
            // State_Sunken, so these replace the hover from ItemOf, and a disabled entry never
            // lights up.
            const bool hot = item.Enabled && (option->state & (State_Selected | State_Sunken));
            item.Hover = hot ? ruvev::hkMouse : ruvev::hkNone;
            const ruvev::TStateColors s = ruvev::MenuAwareColors(colors_, item);
            if (hot) {
                // The open entry is filled flat and the merely current one gets a gradient. Both
                // are framed in PopupEdge, the colour PE_FrameMenu gives the popup, so that entry
                // and menu look joined.
                if (option->state & State_Sunken)
                    p->fillRect(r.adjusted(1, 1, -1, -1), C(ruvev::ShadeMid));
                else
                    RuvevBandGradient(*p, r.adjusted(1, 1, -1, -1),
                                      s.Fill == clNone ? colors_.BarFill : s.Fill, ruvev::ShadeMid,
                                      true);
                Frame(*p, r, colors_.PopupEdge);
            }
            p->save();
            p->setPen(C(s.Text));
            p->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, mi->text);
            p->restore();
            return;
        }
        case CE_MenuItem:
            PaintMenuItem(option, p, widget);
            return;
        case CE_ToolBar:
            RuvevPackGradient(*p, r, ruvev::ShadeMid, ruvev::ShadeDark,
                              option->state & State_Horizontal);
            // Drawn after the gradient, which also covers the bottom row. The line leaves out the
            // first and last pixel.
            HLine(*p, r.left() + 1, r.right(), r.bottom(), colors_.ShadeEdge);
            return;
        case CE_ToolButtonLabel: {
            if (widget && !qobject_cast<const QToolBar*>(widget->parentWidget())) break;
            const auto* tb = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            if (!tb) break;
            // Fusion keeps placing the icon and text; the copy only replaces the text colour with
            // the one from the button table.
            QStyleOptionToolButton copy(*tb);
            const ruvev::TStateColors s = ruvev::ButtonColors(colors_, ItemOf(option, 0x1001));
            copy.palette.setColor(QPalette::ButtonText, C(s.Text));
            copy.palette.setColor(QPalette::Disabled, QPalette::ButtonText, C(s.Text));
            QProxyStyle::drawControl(element, &copy, p, widget);
            return;
        }
        case CE_TabBarTabShape:
            PaintTab(option, p);
            return;
        case CE_TabBarTabLabel: {
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            if (!tab) break;
            QStyleOptionTab copy(*tab);
            TRuvevItem item = ItemOf(option, ruvev::kViewToolbar);
            // As in PaintTab, State_Selected marks the current tab and a mouse press is ignored,
            // so that pressing doesn't change the text colour.
            item.Selected = option->state & State_Selected;
            item.Pushed = false;
            const TColor text = ruvev::ButtonColors(colors_, item).Text;
            copy.palette.setColor(QPalette::WindowText, C(text));
            copy.palette.setColor(QPalette::ButtonText, C(text));
            QProxyStyle::drawControl(element, &copy, p, widget);
            return;
        }
        case CE_MenuScroller: {
            // A popup's scroll button: hot in the hot gradient, else mid grey, and a triangle.
            const bool hot = option->state & State_MouseOver;
            if (hot) {
                Frame(*p, r, colors_.Button[4].Frame);
                RuvevBandGradient(*p, r.adjusted(1, 1, -1, -1), ruvev::HotShadeBottom,
                                  ruvev::HotShadeTop, true);
            } else {
                Frame(*p, r, ruvev::ShadeDark);
                p->fillRect(r.adjusted(1, 1, -1, -1), C(ruvev::ShadeMid));
            }
            // Scales the triangle to the smaller side so that it stays inside: a button of 100 ×
            // 10 gives min(50, 5) · 3 / 4 = 3, half the base width.
            const int size = std::min(r.width() / 2, r.height() / 2) * 3 / 4;
            const QPoint c = r.center();
            const bool down = option->state & State_DownArrow;
            // The sign turns the shape over. With size 3 the tip lies one pixel below the centre
            // for down and one above for up, and the base lies as far on the opposite side.
            const int tip = down ? size / 2 : -size / 2;
            const QPoint triangle[] = {
                {c.x() - size, c.y() - tip}, {c.x() + size, c.y() - tip}, {c.x(), c.y() + tip}};
            p->save();
            p->setPen(Qt::NoPen);
            p->setBrush(hot ? C(ruvev::kYellowText) : QColor(Qt::white));
            p->drawPolygon(triangle, 3);
            p->restore();
            return;
        }
        case CE_SizeGrip: {
            // Measured from just outside the bottom right corner. Rows of three, two and one dots,
            // four pixels apart, form a triangle in that corner and leave the outermost pixel
            // clear.
            const int x = r.right() + 1, y = r.bottom() + 1;
            const QPoint dots[] = {{x - 12, y - 4}, {x - 8, y - 4}, {x - 4, y - 4},
                                   {x - 8, y - 8},  {x - 4, y - 8}, {x - 4, y - 12}};
            for (const QPoint& d : dots) RuvevGripDot(*p, d.x(), d.y(), colors_, true);
            return;
        }
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, p, widget);
}

// Composes a spin box from pieces painted elsewhere: the field through PE_PanelLineEdit and the
// buttons through PaintSpinHalf. The field goes first, because its fill would cover the buttons.
void TRuvevTheme::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* p, const QWidget* widget) const {
    if (control == CC_SpinBox) {
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            // The field as an edit, and the buttons as the theme's spin halves.
            QStyleOptionFrame field;
            // Takes over only the part common to all options, such as state, rectangle and
            // palette; the line width, which PE_PanelLineEdit checks before framing, is set
            // separately.
            field.QStyleOption::operator=(*spin);
            field.lineWidth = spin->frame ? 1 : 0;
            drawPrimitive(PE_PanelLineEdit, &field, p, widget);
            const bool enabled = spin->state & State_Enabled;
            struct THalf {
                SubControl part;
                QAbstractSpinBox::StepEnabledFlag step;
                Qt::ArrowType arrow;
            };
            for (const THalf half :
                 {THalf{SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, Qt::UpArrow},
                  THalf{SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, Qt::DownArrow}}) {
                // A spin box shown without buttons doesn't ask for these parts, so they are
                // skipped.
                if (!(spin->subControls & half.part)) continue;
                const QRect r = subControlRect(CC_SpinBox, spin, half.part, widget);
                // The option's state describes the whole spin box; only with the active part does
                // it say which half is under the mouse, and without this test both would light up.
                const bool active = spin->activeSubControls & half.part;
                // A half that can't step is drawn as disabled even in an enabled box: at the
                // maximum, without wrapping, the up arrow is dim and doesn't react to the mouse.
                PaintSpinHalf(*p, r, spin->palette, enabled && (spin->stepEnabled & half.step),
                              active && (spin->state & State_MouseOver),
                              active && (spin->state & State_Sunken), half.arrow);
            }
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, p, widget);
}

// The icons are drawn in fixed white for the theme's dark bars and are built anew on each call;
// nothing is cached here.
QIcon TRuvevTheme::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                const QWidget* widget) const {
    const QColor text = Qt::white;
    switch (icon) {
        case SP_TitleBarCloseButton:
        case SP_DockWidgetCloseButton:
            return QIcon(GlyphPixmap(RuvevStripGlyph(rgClose), text, 16));
        case SP_TitleBarMinButton:
            return QIcon(GlyphPixmap(RuvevStripGlyph(rgMinimize), text, 16));
        case SP_TitleBarShadeButton:
            return QIcon(GlyphPixmap(RuvevShadeGlyph(), text, 16));
        case SP_TitleBarNormalButton:
            return QIcon(GlyphPixmap(RuvevStripGlyph(rgRestore), text, 16));
        case SP_TitleBarMaxButton: {
            // The maximise button shows no glyph.
            QPixmap empty(16, 16);
            // A new pixmap has undefined contents and must be cleared. The blank icon keeps the
            // usual 16 × 16 size, so the button's layout stays the same.
            empty.fill(Qt::transparent);
            return QIcon(empty);
        }
        case SP_ToolBarHorizontalExtensionButton:
            // Ten pixels hold either chevron with a margin: the horizontal one sits at (1, 2) and
            // the vertical one at (2, 1).
            return QIcon(GlyphPixmap(RuvevChevron(false), text, 10));
        case SP_ToolBarVerticalExtensionButton:
            return QIcon(GlyphPixmap(RuvevChevron(true), text, 10));
        default:
            break;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

}  // namespace tev::uikit
