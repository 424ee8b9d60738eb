#include "platform/qt/QtTimer.h"

namespace tev::platform {

TQtTimer::TQtTimer() : timer_(new QTimer) {
    timer_->setInterval(1000);
    QObject::connect(timer_, &QTimer::timeout, [this, firing = firing_] {
        // The handler may free this timer; nothing of it is touched afterwards.
        const std::function<void()> handler = OnTimer;
        *firing = true;
        if (handler) handler();
        *firing = false;
    });
}

TQtTimer::~TQtTimer() {
    timer_->stop();
    QObject::disconnect(timer_, nullptr, nullptr, nullptr);
    if (*firing_)
        timer_->deleteLater();  // freed from its own timeout: let the signal return first
    else
        delete timer_;
}

void TQtTimer::SetEnabled(bool enabled) {
    if (enabled)
        timer_->start();
    else
        timer_->stop();
}

}  // namespace tev::platform
