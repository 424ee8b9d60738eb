#pragma once
// A push button that its mnemonic (Alt and the underlined letter) clicks at once, as the
// program's own buttons (TCuteButton) and the Windows version's are clicked. Qt's own first
// shows the button pressed for a tenth of a second, which the user waits through before a
// long run such as a replace-all starts.

#include <QPushButton>

namespace tev::uikit {

class TPromptPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent* e) override;
};

}  // namespace tev::uikit
