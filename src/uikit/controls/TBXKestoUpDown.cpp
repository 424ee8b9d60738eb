/*
 * Steps a position between two limits with an up and a down button and shows it in an associated
 * edit. A press or its repeat goes to StepUp or StepDown, which move the position through
 * SetPosition and then fire OnUpDownClick. SetPosition writes the edit and refreshes which buttons
 * are enabled. The flow is one way: the edit's text is not read back here.
 */
#include "uikit/controls/TBXKestoUpDown.h"

#include <QEvent>
#include <QLineEdit>

#include "uikit/controls/FireEvent.h"
#include "uikit/controls/KestoTBXEdit.h"

namespace tev::uikit {

void TTBXKestoUpDownButton::enterEvent(QEnterEvent* e) {
    TTBXKestoFlatButton::enterEvent(e);
    hot_ = true;
    update();
    FireEvent(OnMouseEnter);
}

void TTBXKestoUpDownButton::leaveEvent(QEvent* e) {
    TTBXKestoFlatButton::leaveEvent(e);
    hot_ = false;
    update();
    FireEvent(OnMouseLeave);
}

void TTBXKestoUpDownButton::changeEvent(QEvent* e) {
    TTBXKestoFlatButton::changeEvent(e);
    // Reaching a limit disables the button under the mouse, so the hover state is cleared here
    // without waiting for a leave event. OnMouseLeave is not fired.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && hot_) {
        hot_ = false;
        update();
    }
}

TTBXKestoUpDown::TTBXKestoUpDown(QWidget* parent)
    : QWidget(parent),
      up_(new TTBXKestoUpDownButton(Qt::UpArrow, this)),
      down_(new TTBXKestoUpDownButton(Qt::DownArrow, this)) {
    // The press steps at once; the repeat emits `pressed` again.
    connect(up_, &QAbstractButton::pressed, this, &TTBXKestoUpDown::StepUp);
    connect(down_, &QAbstractButton::pressed, this, &TTBXKestoUpDown::StepDown);
    for (TTBXKestoUpDownButton* button : {up_, down_}) {
        button->OnMouseEnter = [this] { SetAssociateHot(true); };
        button->OnMouseLeave = [this] { SetAssociateHot(false); };
    }
    resize(16, 32);
    LayoutButtons();
    UpdateButtons();
}

void TTBXKestoUpDown::SetAssociateHot(bool hot) {
    // Without an associate, or with one of another class, the cast gives null and nothing happens.
    if (auto* edit = qobject_cast<TTBXKestoEdit*>(associate_.data())) edit->SetHot(hot);
}

void TTBXKestoUpDown::LayoutButtons() {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 33 splits into 16 and 17.
    down_->setGeometry(0, half, width(), height() - half);
}

void TTBXKestoUpDown::resizeEvent(QResizeEvent*) {
    LayoutButtons();
}

void TTBXKestoUpDown::UpdateButtons() {
    down_->setEnabled(min_ < position_);
    up_->setEnabled(position_ < max_);
}

void TTBXKestoUpDown::WriteAssociate() {
    // Any QLineEdit will do here. An associated number edit handles this setText like typed text,
    // so its Change runs.
    if (auto* edit = qobject_cast<QLineEdit*>(associate_.data()))
        edit->setText(QString::number(position_));
}

void TTBXKestoUpDown::SetPosition(int position) {
    if (position >= min_ && position <= max_) {
        // The limits have to fit 16 bits for this cast to keep the value.
        position_ = static_cast<std::int16_t>(position);
        WriteAssociate();
    }
    // Runs for a refused position too, so the buttons always match position_ and the limits.
    UpdateButtons();
}

void TTBXKestoUpDown::SetAssociate(QWidget* associate) {
    associate_ = associate;
    WriteAssociate();
}

void TTBXKestoUpDown::StepUp() {
    // Widened before adding, so the sum cannot overflow.
    const long long next = static_cast<long long>(position_) + increment_;
    // A step past the limit is dropped, not shortened: at 95 with increment 10 and maximum 100,
    // the position stays 95 and no event fires.
    if (next > max_) return;
    SetPosition(static_cast<int>(next));
    FireEvent(OnUpDownClick, TUDBtnType::btNext);
}

void TTBXKestoUpDown::StepDown() {
    const long long next = static_cast<long long>(position_) - increment_;
    if (next < min_) return;
    SetPosition(static_cast<int>(next));
    // Fired after SetPosition, so a handler finds the new position in place.
    FireEvent(OnUpDownClick, TUDBtnType::btPrev);
}

}  // namespace tev::uikit
