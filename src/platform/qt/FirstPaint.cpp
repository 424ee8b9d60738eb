#include "platform/qt/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

namespace tev::platform {
namespace {

// A start that shows nothing (a message box can be its first window) must not keep the work
// back for long.
constexpr int kLongestWaitMs = 1000;

class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch() : QObject(QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, [this] { Done(); });
    }
    void Add(std::function<void()> work) { pending_.push_back(std::move(work)); }
    bool IsDone() const { return done_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The paint is still being made: the work runs once the event loop takes over again.
        if (e->type() == QEvent::Paint && !std::exchange(painted_, true))
            QTimer::singleShot(0, this, [this] { Done(); });
        return false;
    }

private:
    void Done() {
        if (done_) return;
        done_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // Each in a turn of its own, so that input is never kept waiting behind them all.
        for (std::function<void()>& work : std::exchange(pending_, {}))
            QTimer::singleShot(0, this, std::move(work));
    }

    std::vector<std::function<void()>> pending_;
    bool painted_ = false;
    bool done_ = false;
};

TFirstPaintWatch* Watch() {
    // One per application: a later application (tests make several) watches afresh.
    static QPointer<TFirstPaintWatch> watch;
    if (!watch) watch = new TFirstPaintWatch;
    return watch;
}

}  // namespace

void AfterFirstPaint(std::function<void()> work) {
    TFirstPaintWatch* watch = Watch();
    if (watch->IsDone())
        QTimer::singleShot(0, watch, std::move(work));
    else
        watch->Add(std::move(work));
}

bool FirstPaintDone() {
    return Watch()->IsDone();
}

bool NowOrAfterFirstPaint(QObject& owner, bool& waiting, std::function<void()> again) {
    if (FirstPaintDone()) return true;
    if (!std::exchange(waiting, true)) {
        AfterFirstPaint([owner = QPointer<QObject>(&owner), &waiting, again = std::move(again)] {
            if (!owner) return;
            waiting = false;
            again();
        });
    }
    return false;
}

}  // namespace tev::platform
