#pragma once
// An engine timer over QTimer. It may be freed from its own OnTimer.

#include <QTimer>
#include <memory>

#include "platform/ui/ControlSurface.h"

namespace tev::platform {

class TQtTimer : public ITimer {
public:
    TQtTimer();
    ~TQtTimer() override;
    void SetInterval(int milliseconds) override { timer_->setInterval(milliseconds); }
    int Interval() const override { return timer_->interval(); }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
    std::shared_ptr<bool> firing_ = std::make_shared<bool>(false);
};

}  // namespace tev::platform
