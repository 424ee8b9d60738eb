/*
 * Sizes a toolbar item to fill the room its neighbours leave. sizeHint gathers the toolbar's state
 * into a TAutoWidthInput, and AutoWidthItemSize does the arithmetic on it without touching a
 * widget. Once shown, the item watches the toolbar's parent, and each resize there invalidates the
 * hint so that the layout asks again.
 */
#include "uikit/bars/KestoAutoWidthItem.h"

#include <QEvent>
#include <QLayout>
#include <QToolBar>
#include <algorithm>
#include <vector>

namespace tev::uikit {

QSize AutoWidthItemSize(const TAutoWidthInput& in) {
    if (!in.visible || !in.inToolbar || !in.docked || !in.fullSizeOrStretch) return {0, 0};
    int used = 0, tallest = 0;
    for (const QSize& s : in.others) {
        used += in.horizontal ? s.width() : s.height();
        tallest = std::max(tallest, in.horizontal ? s.height() : s.width());
    }
    // With a dock of 800, a frame of 20 and others of 100x22 and 150x24, a horizontal bar gives
    // 800 - 20 - 250 = 530 by 24.
    const int extent = std::max(0, in.dockExtent - in.nonClientExtent - used);
    return in.horizontal ? QSize(extent, tallest) : QSize(tallest, extent);
}

TTBXKestoAutoWidthItem::TTBXKestoAutoWidthItem(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the widget beneath, and the fixed policy holds the item to
    // exactly its hint.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TTBXKestoAutoWidthItem::SetStretch(bool on) {
    stretch_ = on;
    updateGeometry();
}

QToolBar* TTBXKestoAutoWidthItem::Toolbar() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* bar = qobject_cast<QToolBar*>(w)) return bar;
    return nullptr;
}

QSize TTBXKestoAutoWidthItem::sizeHint() const {
    QToolBar* bar = Toolbar();
    TAutoWidthInput in;
    in.inToolbar = bar != nullptr;
    if (!bar) {
        in.visible = isVisibleTo(parentWidget());
        return AutoWidthItemSize(in);
    }
    in.docked = !bar->isFloating() && bar->parentWidget() != nullptr;
    in.fullSizeOrStretch = stretch_;
    in.horizontal = bar->orientation() == Qt::Horizontal;
    const QWidget* dock = bar->parentWidget();
    // Measured on the toolbar's parent, since the toolbar's own extent depends on this hint.
    in.dockExtent = dock ? (in.horizontal ? dock->width() : dock->height()) : 0;
    const QMargins m = bar->contentsMargins() + bar->layout()->contentsMargins();
    const int spacing = bar->layout()->spacing();
    in.nonClientExtent = in.horizontal ? m.left() + m.right() : m.top() + m.bottom();
    std::vector<QSize> others;
    for (QAction* action : bar->actions()) {
        QWidget* w = bar->widgetForAction(action);
        if (w == this) in.visible = action->isVisible();
        // The item must not count itself, or its width would be taken from its own room.
        if (!w || w == this || !action->isVisible()) continue;
        // What the toolbar's layout gives the item: its hint within its own least and most.
        const QSize given = w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
        others.push_back(given + QSize(spacing, spacing));
    }
    // The toolbar's handle, when it has one, takes room too.
    if (bar->isMovable()) in.nonClientExtent += 10;
    // The span only points into the vector, so it is set after the last push_back, which could
    // move the elements.
    in.others = others;
    return AutoWidthItemSize(in);
}

void TTBXKestoAutoWidthItem::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The filter is installed once; a show without a docked parent leaves the flag false, so a
    // later show tries again.
    if (watching_) return;
    if (QToolBar* bar = Toolbar(); bar && bar->parentWidget()) {
        bar->parentWidget()->installEventFilter(this);
        watching_ = true;
    }
    updateGeometry();
}

bool TTBXKestoAutoWidthItem::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize) updateGeometry();
    return QWidget::eventFilter(watched, e);
}

}  // namespace tev::uikit
