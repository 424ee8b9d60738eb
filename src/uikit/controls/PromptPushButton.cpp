#include "uikit/controls/PromptPushButton.h"

#include <QShortcutEvent>

namespace tev::uikit {

bool TPromptPushButton::event(QEvent* e) {
    // A mnemonic that more buttons share only moves the focus among them, as Qt's does.
    if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
        if (!isEnabled()) return true;
        if (isCheckable() && (focusPolicy() & Qt::ClickFocus)) setFocus();
        click();
        return true;
    }
    return QPushButton::event(e);
}

}  // namespace tev::uikit
