/*
 * Sets up a flat 16 by 16 pixel arrow button that leaves the keyboard focus where it is when
 * clicked.
 */
#include "uikit/controls/KestoFlatButton.h"

namespace tev::uikit {

TTBXKestoFlatButton::TTBXKestoFlatButton(Qt::ArrowType arrow, QWidget* parent)
    : QToolButton(parent) {
    setArrowType(arrow);
    setAutoRaise(true);
    setAutoRepeat(true);
    setAutoRepeatDelay(kRepeatDelay);
    setAutoRepeatInterval(kRepeatInterval);
    setFocusPolicy(Qt::NoFocus);
    resize(16, 16);
}

}  // namespace tev::uikit
