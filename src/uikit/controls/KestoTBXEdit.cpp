/*
 * Draws a themed edit frame around line edits and a memo and lights it under the mouse or with the
 * focus. Qt paints the control first, and PaintKestoEditFrame then covers its border. Mouse and
 * focus events update hot_ or just ask for a repaint, and the paint step combines hot_ with the
 * focus and enabled states.
 */
#include "uikit/controls/KestoTBXEdit.h"

#include <QEvent>
#include <QPainter>

#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {

void PaintKestoEditFrame(QWidget& control, bool hot) {
    QPainter canvas(&control);
    const QRect whole = control.rect();
    QRegion ring(whole);
    // Only a ring 2 pixels wide is filled, so the text already painted inside stays: in a control
    // of 100 by 20 the inner 96 by 16 is left alone.
    ring -= QRegion(whole.adjusted(2, 2, -2, -2));
    canvas.setClipRegion(ring);
    const QWidget* parent = control.parentWidget();
    canvas.fillRect(whole, (parent ? parent : &control)->palette().color(QPalette::Window));
    canvas.setClipping(false);
    DrawThemedEditFrame(canvas, whole, control.isEnabled(), true, hot, &control);
}

TTBXKestoEdit::TTBXKestoEdit(QWidget* parent) : QLineEdit(parent) {
    // The themed frame replaces the style's own.
    setFrame(false);
    // These margins keep the text clear of the 2-pixel ring that is painted over it.
    setTextMargins(3, 2, 3, 2);
    setAttribute(Qt::WA_Hover);
}

void TTBXKestoEdit::SetHot(bool hot) {
    hot_ = hot && isEnabled();
    update();
}

void TTBXKestoEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    PaintKestoEditFrame(*this, isEnabled() && (hot_ || hasFocus()));
}

void TTBXKestoEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (isEnabled() && !hot_) hot_ = true;
    update();
}

void TTBXKestoEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Losing the focus puts the light out even if the mouse is still over the edit, until it
    // enters again.
    hot_ = false;
    update();
}

void TTBXKestoEdit::enterEvent(QEnterEvent* e) {
    QLineEdit::enterEvent(e);
    if (isEnabled() && !hot_) {
        hot_ = true;
        update();
    }
}

void TTBXKestoEdit::leaveEvent(QEvent* e) {
    QLineEdit::leaveEvent(e);
    // A drag that left the edit still belongs to it.
    if (QWidget::mouseGrabber() == this) return;
    hot_ = false;
    update();
}

void TSpKestoTBXEdit::SetText(std::u16string_view text) {
    setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

TTBXKestoMemo::TTBXKestoMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameStyle(QFrame::NoFrame);
    setViewportMargins(2, 2, 2, 2);
    setAttribute(Qt::WA_Hover);
}

bool TTBXKestoMemo::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Enter:
            hot_ = true;
            update();
            break;
        case QEvent::Leave:
            if (hot_) {
                hot_ = false;
                update();
            }
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
    }
    const bool handled = QPlainTextEdit::event(e);
    // The frame belongs to the memo itself, while a scroll area's paintEvent draws its viewport;
    // so it is painted here, after the base class has handled the event.
    if (e->type() == QEvent::Paint) PaintKestoEditFrame(*this, isEnabled() && (hot_ || hasFocus()));
    return handled;
}

}  // namespace tev::uikit
