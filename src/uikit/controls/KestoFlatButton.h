#pragma once
// The flat arrow button that repeats while held: `pressed` fires on the press and then, after
// kRepeatDelay, every kRepeatInterval while the cursor stays on the button.

#include <QToolButton>

namespace tev::uikit {

class TTBXKestoFlatButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kRepeatDelay = 400;
    static constexpr int kRepeatInterval = 100;

    explicit TTBXKestoFlatButton(Qt::ArrowType arrow, QWidget* parent = nullptr);
};

}  // namespace tev::uikit
