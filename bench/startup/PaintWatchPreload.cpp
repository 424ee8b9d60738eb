// The start-up benchmark's watch inside a program as it ships: loaded into it with
// LD_PRELOAD, it sees every paint once the program has made its application, and reports on
// descriptor 3 (see PaintWatch.h) when the program's text area first painted in a window
// whose title names the file given in TEV_BENCH_TITLE without the loading mark, that is, with
// the file's text in it. The text area is the largest widget of its window, at least 40% of
// it (a scroll bar, a tool bar or the status bar never is). Then the program is closed as a
// user closes it, by closing its windows.

#include <QApplication>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "PaintWatch.h"

namespace {

using namespace tev::bench;

constexpr int kCloseTimeoutMs = 10000;
constexpr double kTextAreaShare = 0.4;
const char16_t kLoadingMark[] = u"読み込み中";

// The programs a watched program starts (dbus-launch, a helper) run without the watch, as they
// do for a user: with it they would load Qt as they start.
const bool gLoaded = (Report("main_ns", MonotonicNs()), unsetenv("LD_PRELOAD"), true);

bool IsTextArea(const QWidget& w) {
    const QWidget* window = w.window();
    const double area = double(window->width()) * window->height();
    return area > 0 && double(w.width()) * w.height() >= kTextAreaShare * area;
}

bool TitledWithText(const QWidget& w) {
    static const QString name = QString::fromLocal8Bit(std::getenv("TEV_BENCH_TITLE"));
    const QString title = w.window()->windowTitle();
    return !name.isEmpty() && title.contains(name) &&
           !title.contains(QString::fromUtf16(kLoadingMark));
}

void CloseWhenMeasured() {
    EndReport();
    QMetaObject::invokeMethod(
        qApp,
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) w->close();
        },
        Qt::QueuedConnection);
    // A close that waits for a user fails the run rather than hang it.
    QTimer::singleShot(kCloseTimeoutMs, [] {
        std::fprintf(stderr, "the program did not end within %d ms of closing its windows\n",
                     kCloseTimeoutMs);
        EndMeasured(4);
    });
}

class TWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint || inside_ || measured_ || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!IsTextArea(*widget)) return false;
        // The moment counts once the widget has painted: it is painted here, inside the
        // paint that Qt runs, and the event goes no further.
        inside_ = true;
        QCoreApplication::sendEvent(widget, e);
        inside_ = false;
        const std::int64_t now = MonotonicNs();
        if (!firstPainted_) {
            firstPainted_ = true;
            Report("empty_paint_ns", now);
        }
        if (TitledWithText(*widget)) {
            measured_ = true;
            Report("first_paint_ns", now);
            Report("window_width", widget->window()->width());
            Report("window_height", widget->window()->height());
            CloseWhenMeasured();
        }
        return true;
    }

private:
    bool inside_ = false;
    bool firstPainted_ = false;
    bool measured_ = false;
};

void InstallWatch() {
    if (!Reporting() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    Report("application_ns", MonotonicNs());
    qApp->installEventFilter(new TWatch(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatch)
