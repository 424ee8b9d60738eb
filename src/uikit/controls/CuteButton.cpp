/*
 * Turns mouse, keyboard, focus and mnemonic events into a hand-painted button's bevel, click and
 * menu. A press sets mouseDown_ or spaceHeld_, and the matching release clears it and calls Click,
 * which runs OnClick. With a menu attached, a press goes through DropDownPress to DropDown, at
 * once or after a delay that the release cuts short, and menuShown_ absorbs the click belonging to
 * that press. Handlers and menus run event loops in which the button may be destroyed, hence the
 * QPointer checks after them. TTBXCuteButton reuses the face colour and caption but lets the style
 * draw the frame while hot.
 */
#include "uikit/controls/CuteButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include "platform/qt/QtCanvas.h"
#include "uikit/controls/FireEvent.h"

namespace tev::uikit {

TCuteButton::TCuteButton(QWidget* parent)
    : QWidget(parent),
      highlight_(palette().color(QPalette::Light)),
      shadow_(palette().color(QPalette::Dark)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    resize(75, 25);
}

TCuteButton::~TCuteButton() {
    FreeTimer();
}

void TCuteButton::SetCaption(const QString& caption) {
    caption_ = caption;
    // The old mnemonic has to be given back first, or it would go on triggering the button.
    // "&Open" grabs Alt+O, while a caption without a mnemonic leaves the id at 0, meaning nothing
    // to release.
    if (shortcutId_) releaseShortcut(shortcutId_);
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    shortcutId_ = mnemonic.isEmpty() ? 0 : grabShortcut(mnemonic);
    update();
}

void TCuteButton::SetColor(platform::TColor color) {
    color_ = color;
    update();
}

void TCuteButton::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TCuteButton::SetLayout(Qt::Alignment layout) {
    if (layout == layout_) return;
    layout_ = layout;
    update();
}

void TCuteButton::SetMarginX(int margin) {
    // Setting -5 stores -1, and DrawCaption ignores a negative margin.
    margin = std::max(margin, -1);
    if (margin == marginX_) return;
    marginX_ = margin;
    update();
}

void TCuteButton::SetMarginY(int margin) {
    margin = std::max(margin, -1);
    if (margin == marginY_) return;
    marginY_ = margin;
    update();
}

void TCuteButton::SetBevelWidth(int width) {
    bevelWidth_ = std::max(width, 1);
    update();
}

void TCuteButton::SetBevelHighlightColor(const QColor& color) {
    if (color == highlight_) return;
    highlight_ = color;
    update();
}

void TCuteButton::SetBevelShadowColor(const QColor& color) {
    if (color == shadow_) return;
    shadow_ = color;
    update();
}

void TCuteButton::SetDisabledColor(const QColor& color) {
    disabledColor_ = color;
    // The colour shows only on a disabled button, so an enabled one needs no repaint.
    if (!isEnabled()) update();
}

void TCuteButton::SetUseDisabledColor(bool on) {
    useDisabledColor_ = on;
    if (!isEnabled()) update();
}

void TCuteButton::SetFlat(bool on) {
    // Only the inner bevel goes; the outer one still follows mouse, focus and press.
    bevelInner_ = on ? TBevelCut::bvNone : TBevelCut::bvRaised;
    update();
}

void TCuteButton::SetShowFocusRect(bool on) {
    if (on == showFocusRect_) return;
    showFocusRect_ = on;
    update();
}

void TCuteButton::SetDropDownMenu(QMenu* menu) {
    menu_ = menu;
    update();
}

void TCuteButton::SetBevelOuter(TBevelCut cut) {
    if (cut == bevelOuter_) return;
    bevelOuter_ = cut;
    update();
}

void TCuteButton::RestoreBevel() {
    SetBevelOuter(tabFocusUp_ ? TBevelCut::bvRaised : TBevelCut::bvNone);
}

// Deleting the timer cancels a menu still waiting for its delay, and the null lets the next press
// start a new one.
void TCuteButton::FreeTimer() {
    delete timer_;
    timer_ = nullptr;
}

void TCuteButton::Click() {
    // The menu has already answered this press, so the click is used up by clearing the flag,
    // without running OnClick.
    if (menuShown_) {
        menuShown_ = false;
        return;
    }
    if (!egnoreContClick_) {
        FireEvent(OnClick);
        return;
    }
    // Input that queued up while the handler ran is drained with no handler attached, so a
    // double press on a slow button does not run it twice.
    std::function<void()> handler = std::move(OnClick);
    // A moved-from std::function has no defined content, so it is emptied explicitly. The handler
    // now lives in a local and outlasts the button if its code deletes it.
    OnClick = nullptr;
    const QPointer<TCuteButton> alive(this);
    FireEvent(handler);
    if (alive) QCoreApplication::processEvents();
    // The handler may have set a new one, or closed the form.
    if (alive && !OnClick) OnClick = std::move(handler);
}

void TCuteButton::ClickOrDropDown() {
    // With a delay set, Enter and the mnemonic are plain clicks, since the menu then belongs to
    // holding the button or Space.
    if (!menu_ || dropDownDelay_ != 0)
        Click();
    else
        DropDown();
}

void TCuteButton::DropDownPress(bool keyboard) {
    keyboardPress_ = keyboard;
    if (dropDownDelay_ <= 0) return DropDown();
    // A press during the wait does not start the time over.
    if (timer_) return;
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The timer is still emitting its signal, so it cannot be deleted on the spot. The pointer
        // is cleared before DropDown, whose event loops may reach FreeTimer.
        timer_->deleteLater();
        timer_ = nullptr;
        // With a delay of 500 ms, a release at 300 has already removed the timer and run Click
        // instead; at 500 the menu opens if the press still holds.
        if (keyboardPress_ || mouseDown_) DropDown();
    });
    timer_->start(dropDownDelay_);
}

void TCuteButton::DropDown() {
    if (!menu_) return;
    menuShown_ = true;
    const QPointer<TCuteButton> alive(this);
    // Lets the pressed bevel be painted before the menu blocks. The menu may disappear meanwhile,
    // so it is checked again below.
    QCoreApplication::processEvents();
    if (alive && menu_) menu_->exec(mapToGlobal(rect().bottomLeft()));
    if (!alive) return;
    // The release that started nothing: its click is the one the flag drops.
    spaceHeld_ = false;
    mouseDown_ = false;
    // With menuShown_ still set, this call only takes the flag down and OnClick does not run.
    Click();
    menuShown_ = false;
    RestoreBevel();
}

bool TCuteButton::event(QEvent* e) {
    // Sent for the mnemonic grabbed in SetCaption. It has no release event, so the bevel is
    // lowered and restored around the action.
    if (e->type() == QEvent::Shortcut && isEnabled()) {
        SetBevelOuter(TBevelCut::bvLowered);
        ClickOrDropDown();
        RestoreBevel();
        return true;
    }
    return QWidget::event(e);
}

void TCuteButton::enterEvent(QEnterEvent* e) {
    FireEvent(OnMouseEnter, QApplication::keyboardModifiers(), e->position().toPoint());
    SetBevelOuter((QApplication::mouseButtons() & Qt::LeftButton) ? TBevelCut::bvLowered
                                                                  : TBevelCut::bvRaised);
}

// Kept apart from leaveEvent so that the derived button can run it from its own. A leave event
// carries no position, so the cursor is asked for it.
void TCuteButton::LeaveHandling(QEvent*) {
    FireEvent(OnMouseLeave, QApplication::keyboardModifiers(), mapFromGlobal(QCursor::pos()));
    if (!(hasFocus() && tabFocusUp_)) SetBevelOuter(TBevelCut::bvNone);
}

void TCuteButton::leaveEvent(QEvent* e) {
    LeaveHandling(e);
}

void TCuteButton::mousePressEvent(QMouseEvent* e) {
    // Taking the focus raises the bevel through focusInEvent, so lowering it has to come
    // afterwards.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    SetBevelOuter(TBevelCut::bvLowered);
    // Set before the menu is handled: without a delay DropDown runs inside this call and clears
    // it, and setting it later would leave a press that never ended.
    mouseDown_ = true;
    if (menu_) DropDownPress(false);
}

void TCuteButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const bool inside = rect().contains(e->position().toPoint());
    SetBevelOuter(inside || (tabFocusUp_ && hasFocus()) ? TBevelCut::bvRaised : TBevelCut::bvNone);
    // A click needs both ends on the button: pressing here and releasing outside does nothing.
    const bool clicked = mouseDown_ && inside;
    mouseDown_ = false;
    // The pending menu is cancelled before the click. Click comes last because its handler may
    // destroy the button.
    FreeTimer();
    if (clicked) Click();
}

void TCuteButton::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (tabFocusUp_) SetBevelOuter(TBevelCut::bvRaised);
    update();
}

void TCuteButton::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    SetBevelOuter(TBevelCut::bvNone);
}

void TCuteButton::keyPressEvent(QKeyEvent* e) {
    if (!isEnabled()) return QWidget::keyPressEvent(e);
    switch (e->key()) {
        case Qt::Key_Space:
            // Repeats of a held Space are accepted but ignored; the click waits for the release,
            // whereas Enter acts on the press.
            if (e->isAutoRepeat()) break;
            spaceHeld_ = true;
            SetBevelOuter(TBevelCut::bvLowered);
            if (menu_) DropDownPress(true);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SetBevelOuter(TBevelCut::bvLowered);
            ClickOrDropDown();
            RestoreBevel();
            break;
        default:
            // Another key pressed while Space is down calls the click off, and the later release
            // of Space finds nothing held.
            if (spaceHeld_) {
                spaceHeld_ = false;
                RestoreBevel();
            }
            return QWidget::keyPressEvent(e);
    }
    e->accept();
}

void TCuteButton::keyReleaseEvent(QKeyEvent* e) {
    // Auto-repeat sends releases as well, which would otherwise click over and over while Space is
    // held.
    if (e->isAutoRepeat()) return;
    FreeTimer();
    if (e->key() == Qt::Key_Space && spaceHeld_) {
        spaceHeld_ = false;
        Click();
        RestoreBevel();
        return e->accept();
    }
    QWidget::keyReleaseEvent(e);
}

void TCuteButton::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) update();
}

QColor TCuteButton::FaceColor() const {
    return useDisabledColor_ && !isEnabled() ? disabledColor_
                                             : platform::ToQColor(color_, palette());
}

// Draws the outer bevel first and shrinks the caller's rect by a pixel per side for each line. Two
// bevels of width 2 take a 75 by 25 rect down to 67 by 17; bvNone takes no room.
void TCuteButton::DrawBevels(QPainter& canvas, QRect& rect) const {
    for (const TBevelCut cut : {bevelOuter_, bevelInner_}) {
        if (cut == TBevelCut::bvNone) continue;
        const QColor& topLeft = cut == TBevelCut::bvRaised ? highlight_ : shadow_;
        const QColor& bottomRight = cut == TBevelCut::bvRaised ? shadow_ : highlight_;
        for (int i = 0; i < bevelWidth_; ++i) {
            canvas.setPen(topLeft);
            canvas.drawLine(rect.topLeft(), rect.topRight());
            canvas.drawLine(rect.topLeft(), rect.bottomLeft());
            canvas.setPen(bottomRight);
            canvas.drawLine(rect.bottomLeft(), rect.bottomRight());
            canvas.drawLine(rect.topRight(), rect.bottomRight());
            rect.adjust(1, 1, -1, -1);
        }
    }
}

void TCuteButton::DrawCaption(QPainter& canvas, const QRect& client) const {
    // Counts the outer bevel even while it is bvNone, so the caption does not jump when the bevel
    // appears. At width 1 a 75 by 25 button leaves 71 by 21 for the text.
    const int inset = Flat() ? bevelWidth_ : 2 * bevelWidth_;
    QRect text = client.adjusted(inset, inset, -inset, -inset);
    if (marginX_ >= 0) {
        if (alignment_ & Qt::AlignLeft) text.setLeft(text.left() + marginX_);
        if (alignment_ & Qt::AlignRight) text.setRight(text.right() - marginX_);
    }
    if (marginY_ >= 0) {
        if (layout_ & Qt::AlignTop) text.setTop(text.top() + marginY_);
        if (layout_ & Qt::AlignBottom) text.setBottom(text.bottom() - marginY_);
    }
    // The pressed caption moves 2 pixels right and down, and the focus frame, built from the same
    // rect, moves with it.
    if (bevelOuter_ == TBevelCut::bvLowered) text.translate(2, 2);
    const int flags =
        static_cast<int>(alignment_ | layout_) | Qt::TextSingleLine | Qt::TextShowMnemonic;
    canvas.setFont(font());
    if (!isEnabled()) {
        canvas.setPen(palette().color(QPalette::Light));
        // A light copy one pixel off, with the dark text over it, gives the engraved look of a
        // disabled caption.
        canvas.drawText(text.translated(1, 1), flags, caption_);
        canvas.setPen(palette().color(QPalette::Dark));
    } else {
        canvas.setPen(palette().color(QPalette::ButtonText));
    }
    canvas.drawText(text, flags, caption_);
    if (showFocusRect_ && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &canvas, this);
    }
}

void TCuteButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.fillRect(rect(), FaceColor());
    QRect inside = rect();
    DrawBevels(canvas, inside);
    // Takes the whole rect, not the shrunken one, because DrawCaption subtracts the bevels itself.
    DrawCaption(canvas, rect());
}

void TTBXCuteButton::paintEvent(QPaintEvent* e) {
    if (!(hot_ && isEnabled())) return TCuteButton::paintEvent(e);
    QPainter canvas(this);
    QStyleOptionToolButton frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.state |= QStyle::State_MouseOver | QStyle::State_Raised | QStyle::State_AutoRaise;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &frame, &canvas, this);
    // Stops 3 pixels short of each edge so that the style's frame stays visible: 69 by 19 on a 75
    // by 25 button.
    canvas.fillRect(rect().adjusted(3, 3, -3, -3), FaceColor());
    DrawCaption(canvas, rect());
}

void TTBXCuteButton::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void TTBXCuteButton::leaveEvent(QEvent* e) {
    // Runs while hot_ is still set, so an OnMouseLeave handler that asks Hot() gets true.
    LeaveHandling(e);
    hot_ = false;
    update();
}

}  // namespace tev::uikit
