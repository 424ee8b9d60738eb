#include "platform/qt/DialogsInWorkArea.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/qt/FormHelpers.h"

namespace tev::platform {
namespace {

// Follows one dialog: each time it shows, it is fitted once it has placed itself (a dialog
// centres itself on its owner in its own show handling, after the application's filters), and
// again as soon as the desktop has framed it.
class TDialogFit : public QObject {
public:
    static constexpr const char* kName = "tevDialogFit";

    explicit TDialogFit(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(QLatin1String(kName));
        dialog->installEventFilter(this);
        framing_.setInterval(kLookEveryMs);
        connect(&framing_, &QTimer::timeout, this, [this] { LookForFrame(); });
    }

    void Shown() {
        shown_.start();
        framing_.start();
        QTimer::singleShot(0, this, [this] { Fit(); });
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == dialog_ && e->type() == QEvent::Show && !e->spontaneous()) Shown();
        return false;
    }

private:
    // The frame comes with no event of its own: looked for until it is there.
    static constexpr int kLookEveryMs = 40;
    // Past the moment even a busy desktop takes to frame a window, the place is the user's.
    static constexpr qint64 kFramingMs = 10000;

    void LookForFrame() {
        if (!dialog_ || !dialog_->isVisible()) {
            framing_.stop();
            return;
        }
        const bool framed = dialog_->frameGeometry() != dialog_->geometry();
        if (!framed && shown_.elapsed() < kFramingMs) return;
        framing_.stop();
        if (framed) Fit();
    }

    void Fit() {
        if (dialog_ && dialog_->isVisible()) KeepFrameInWorkArea(dialog_.data());
    }

    QPointer<QDialog> dialog_;
    QTimer framing_;
    QElapsedTimer shown_;
};

class TDialogWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override {
        // Every event of the application passes here: the type is all that is looked at first.
        if (e->type() != QEvent::Show || !watched->isWidgetType() || e->spontaneous()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() ||
            dialog->findChild<TDialogFit*>(QLatin1String(TDialogFit::kName),
                                           Qt::FindDirectChildrenOnly))
            return false;
        // Its own filter sees its later shows; this one it is told of.
        (new TDialogFit(dialog))->Shown();
        return false;
    }
};

}  // namespace

QSize LargestClientSize(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const TFrameMargins frame = FrameMarginsOf(&window);
    const QRect work = screen->availableGeometry();
    return {std::max(1, work.width() - frame.Left - frame.Right),
            std::max(1, work.height() - frame.Top - frame.Bottom)};
}

void KeepDialogsInWorkArea() {
    static TDialogWatch* watch = nullptr;
    if (watch || !qApp) return;
    watch = new TDialogWatch(qApp);
    qApp->installEventFilter(watch);
}

}  // namespace tev::platform
