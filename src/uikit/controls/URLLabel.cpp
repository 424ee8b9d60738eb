/*
 * Runs the link's colours and its click. Hovering saves the current colour in enteredColor_, and
 * press and release then switch colours until the mouse leaves and the saved one returns. Each
 * switch passes through SetFontColor, which keeps fontColor_ and the palette in step.
 */
#include "uikit/controls/URLLabel.h"

#include <QMouseEvent>

#include "platform/core/Process.h"
#include "platform/core/WorkerThread.h"
#include "platform/qt/QtCanvas.h"

namespace tev::uikit {

TURLLabel::TURLLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // The URL is captured by value because the detached thread can outlive the caller's string.
    OpenUrl = [](const std::string& url) {
        // The desktop's handler may take its time; nobody waits for it.
        platform::TWorkerThread::StartDetached([url] { platform::ShellOpen(url, {}); });
    };
}

void TURLLabel::SetHotTrack(bool on) {
    if (hotTrack_ == on) return;
    hotTrack_ = on;
    update();
}

void TURLLabel::SetHotColor(platform::TColor color) {
    if (hotColor_ == color) return;
    hotColor_ = color;
    update();
}

void TURLLabel::SetPushedColor(platform::TColor color) {
    if (pushedColor_ == color) return;
    pushedColor_ = color;
    update();
}

// No early return for an equal colour, unlike the setters above: fontColor_ starts with a value
// the palette was never given.
void TURLLabel::SetFontColor(platform::TColor color) {
    fontColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, platform::ToQColor(color));
    setPalette(p);
}

void TURLLabel::enterEvent(QEnterEvent* e) {
    QLabel::enterEvent(e);
    if (!hotTrack_) return;
    enteredColor_ = fontColor_;
    SetFontColor(hotColor_);
}

void TURLLabel::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    if (hotTrack_) SetFontColor(enteredColor_);
}

void TURLLabel::mousePressEvent(QMouseEvent* e) {
    QLabel::mousePressEvent(e);
    if (hotTrack_) SetFontColor(pushedColor_);
    if (!executable_) return;
    const std::string url = text().trimmed().toStdString();
    if (platform::IsOpenableUrl(url) && OpenUrl) OpenUrl(url);
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (!hotTrack_) return;
    // Qt keeps sending the mouse to the pressed widget, so a release can land outside it; the
    // colour then goes back at once.
    SetFontColor(rect().contains(e->position().toPoint()) ? hotColor_ : enteredColor_);
}

}  // namespace tev::uikit
