/*
 * Wraps a dialog body in a frameless scroll area that asks for the body's full size but caps its
 * own minimum, so a layout can shrink it and let it scroll.
 */
#include "uikit/forms/ScrollingBody.h"

#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace tev::uikit {
namespace {

// The least of the body a dialog keeps in view.
constexpr int kLeastWidth = 240;
constexpr int kLeastHeight = 160;

}  // namespace

TScrollingBody::TScrollingBody(QWidget* body, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(body);
}

QSize TScrollingBody::sizeHint() const {
    const QWidget* body = widget();
    if (!body) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return body->sizeHint().expandedTo(body->minimumSizeHint()) + QSize(frame, frame);
}

QSize TScrollingBody::minimumSizeHint() const {
    const QWidget* body = widget();
    const QSize least = body ? body->minimumSizeHint() : QSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With 16-pixel scroll bars, a body needing 500 by 90 gives 256 by 106: only the width is
    // capped.
    return {std::min(least.width(), kLeastWidth) + bar,
            std::min(least.height(), kLeastHeight) + bar};
}

}  // namespace tev::uikit
