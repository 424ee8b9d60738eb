#pragma once
// The body of a dialog that asks for its whole size but scrolls where the dialog is smaller
// than it (a small screen, a large font), so that the dialog's buttons below it stay on the
// screen.

#include <QScrollArea>

namespace tev::uikit {

class TScrollingBody : public QScrollArea {
public:
    // Takes `body` over.
    explicit TScrollingBody(QWidget* body, QWidget* parent = nullptr);

    // The body's own size: the dialog opens showing all of it where the screen allows.
    QSize sizeHint() const override;
    // A few lines of the body, with the scroll bars.
    QSize minimumSizeHint() const override;
};

}  // namespace tev::uikit
