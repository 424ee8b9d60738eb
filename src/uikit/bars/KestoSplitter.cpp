/*
 * Handles forward their mouse and paint events to the splitter that created them. A press saves
 * the application's hint setting and turns hints off until the release puts it back; enter and
 * leave set the hot flag that painting reads. Painting asks the owner first: a plain splitter
 * leaves it to the Qt style, a themed one draws the handle itself through PaintHandle.
 */
#include "uikit/bars/KestoSplitter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/qt/QtCanvas.h"
#include "uikit/forms/HintWindows.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {

TKestoSplitterHandle::TKestoSplitterHandle(Qt::Orientation orientation, TKestoSplitter* parent)
    : QSplitterHandle(orientation, parent), owner_(parent) {
    setAttribute(Qt::WA_Hover);
}

void TKestoSplitterHandle::mousePressEvent(QMouseEvent* e) {
    // A hint popping up over the moving splitter would follow the mouse around.
    if (!dragging_) {
        // Saved on the first press only: a second button pressed during a drag would otherwise
        // save the false set below, and hints would stay off after the release.
        hintsBefore_ = ApplicationShowHint();
        dragging_ = true;
    }
    SetApplicationShowHint(false);
    QSplitterHandle::mousePressEvent(e);
}

void TKestoSplitterHandle::mouseReleaseEvent(QMouseEvent* e) {
    QSplitterHandle::mouseReleaseEvent(e);
    // Qt sends press, release, double click, release, so the last release comes without a press of
    // its own and must not restore anything.
    if (dragging_) SetApplicationShowHint(hintsBefore_);
    dragging_ = false;
}

void TKestoSplitterHandle::mouseDoubleClickEvent(QMouseEvent* e) {
    // Calling an empty std::function throws, so the callback is optional.
    if (owner_->OnDblClick) owner_->OnDblClick();
    e->accept();
}

void TKestoSplitterHandle::enterEvent(QEnterEvent* e) {
    hot_ = true;
    update();
    QSplitterHandle::enterEvent(e);
}

void TKestoSplitterHandle::leaveEvent(QEvent* e) {
    hot_ = false;
    update();
    QSplitterHandle::leaveEvent(e);
}

void TKestoSplitterHandle::paintEvent(QPaintEvent* e) {
    if (!owner_->Themed()) {
        QSplitterHandle::paintEvent(e);
        return;
    }
    QPainter canvas(this);
    owner_->PaintHandle(canvas, rect(), hot_);
}

TKestoSplitter::TKestoSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {}

// QSplitter calls this for each widget it takes in, which is how its handles come to be of this
// type.
QSplitterHandle* TKestoSplitter::createHandle() {
    return new TKestoSplitterHandle(orientation(), this);
}

TTBXKestoSplitter::TTBXKestoSplitter(Qt::Orientation orientation, QWidget* parent)
    : TKestoSplitter(orientation, parent) {}

void TTBXKestoSplitter::SetEdge(bool on) {
    edge_ = on;
    RepaintHandles();
}

void TTBXKestoSplitter::SetEffectiveColor(platform::TColor colour) {
    effectiveColor_ = colour;
    RepaintHandles();
}

void TTBXKestoSplitter::RepaintHandles() {
    for (int i = 0; i < count(); ++i)
        if (QSplitterHandle* h = handle(i)) h->update();
}

void TTBXKestoSplitter::PaintHandle(QPainter& canvas, const QRect& rect, bool hot) const {
    if (IsButtonSplitterTheme()) {
        QStyleOptionButton button;
        button.rect = rect;
        button.palette = palette();
        button.state = QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On;
        if (hot) button.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &button, &canvas, this);
    } else if (effectiveColor_ != platform::clNone) {
        canvas.fillRect(rect, platform::ToQColor(effectiveColor_));
    } else {
        FillThemedToolbarBackground(canvas, rect);
    }
    // Drawn after the fill, which would cover it. A one-pixel pen draws a rectangle one pixel
    // wider than its size, hence the extra -1: on a handle 6 wide the dark line takes columns 0
    // and 5, the light one 1 and 4.
    if (edge_) {
        // An etched edge: a shadow line with a light line one pixel inside it.
        const QPalette p = palette();
        canvas.setPen(p.color(QPalette::Dark));
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
        canvas.setPen(p.color(QPalette::Light));
        canvas.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

}  // namespace tev::uikit
