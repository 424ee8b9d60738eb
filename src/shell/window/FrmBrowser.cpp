/*
 * Opens a preview form and counts the refresh messages it gets. ShowHtmlPreview makes the form,
 * brings it to the front and sends it one message, which event() answers by raising the counter
 * and scheduling a repaint.
 */
#include "shell/window/FrmBrowser.h"

#include "shell/window/EditorForm.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {

TFrmBrowser::TFrmBrowser() {
    setObjectName(QStringLiteral("FrmBrowser"));
    setWindowTitle(QStringLiteral("FrmBrowser"));
    // Closing the form deletes it, so the pointer ShowHtmlPreview returned must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
}

bool TFrmBrowser::event(QEvent* e) {
    if (e->type() == uikit::TAppMessageEvent::EventType()) {
        auto* m = static_cast<uikit::TAppMessageEvent*>(e);
        if (m->Message().msg == uikit::WM_TEV_BROWSERREFRESH) {
            ++refreshes_;
            update();
            m->SetHandled(true);
            return true;
        }
    }
    return QWidget::event(e);
}

TFrmBrowser* ShowHtmlPreview(TEditorForm& /*window*/) {
    auto* preview = new TFrmBrowser();
    preview->show();
    preview->raise();
    preview->activateWindow();
    uikit::SendAppMessage(preview, uikit::Message(uikit::WM_TEV_BROWSERREFRESH));
    return preview;
}

}  // namespace tev::shell
