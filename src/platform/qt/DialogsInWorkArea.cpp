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
        framed_.invalidate();
        framing_.start();
        QTimer::singleShot(0, this, [this] { Fit(); });
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != dialog_) return false;
        if (e->type() == QEvent::Show && !e->spontaneous()) {
            Shown();
        } else if (e->type() == QEvent::Resize && dialog_->isVisible() && !Fits()) {
            // Grown past the screen by its own layout (a list filled late), which no desktop
            // lets a user do: fitted again, whenever that comes.
            QTimer::singleShot(0, this, [this] { Fit(); });
        }
        return false;
    }

private:
    // The frame comes with no event of its own: looked for until it is there.
    static constexpr int kLookEveryMs = 40;
    // Past the moment even a busy desktop takes to frame a window, the place is the user's.
    static constexpr qint64 kFramingMs = 10000;
    // A desktop may place a window it has framed once more, after the program's own move (a
    // move made before the frame's size was known lands a border off): for this long after
    // the frame came, the dialog is put back whenever it is not wholly on the screen.
    static constexpr qint64 kSettlingMs = 2000;

    void LookForFrame() {
        if (!dialog_ || !dialog_->isVisible()) {
            framing_.stop();
            return;
        }
        if (framed_.isValid()) {
            if (framed_.elapsed() > kSettlingMs) framing_.stop();
            else if (!OnScreen()) Fit();
            return;
        }
        const bool framed = dialog_->frameGeometry() != dialog_->geometry();
        if (!framed) {
            if (shown_.elapsed() >= kFramingMs) framing_.stop();
            return;
        }
        framed_.start();
        Fit();
    }

    bool OnScreen() const {
        const QScreen* screen = dialog_->screen();
        return !screen || screen->availableGeometry().contains(dialog_->frameGeometry());
    }

    bool Fits() const {
        const QScreen* screen = dialog_->screen();
        if (!screen) return true;
        const QSize work = screen->availableGeometry().size();
        const QSize frame = dialog_->frameGeometry().size();
        return frame.width() <= work.width() && frame.height() <= work.height();
    }

    void Fit() {
        if (dialog_ && dialog_->isVisible()) KeepFrameInWorkArea(dialog_.data());
    }

    QPointer<QDialog> dialog_;
    QTimer framing_;
    QElapsedTimer shown_, framed_;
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
