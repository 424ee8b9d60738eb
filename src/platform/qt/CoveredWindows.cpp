#include "platform/qt/CoveredWindows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "platform/core/MemoryPages.h"
#include "platform/qt/ControlHost.h"

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// X11's headers define names (Bool, None, Status, Expose) that collide with Qt's; they come
// last.
#include <X11/Xlib.h>
#undef Expose
#endif

namespace tev::platform {

#if QT_CONFIG(xcb)
namespace {

// Covered windows seldom come alone (a stack of them, while many open): the heap is given
// back once for all when no window has been covered for that long.
constexpr int kGiveBackDelayMs = 300;
constexpr int kUncoverDelayMs = 15;
// Far longer than the next of many windows takes to be made and shown over a new one, and
// short enough not to be seen as a window left blank.
constexpr int kNewWindowSeenMs = 150;

int stayUnpainted = 0;  // holds alive
int newUnpainted = 0;   // holds of new windows alive

// Updates back on, and the whole window drawn at once. A sync that came while updates were off
// left Qt's list of dirty widgets as it was; with that list not empty, the update that turning
// updates on asks for posts no request of its own, and the window would show what was last on
// the screen there (a closed dialog, another window) until something else asks for a paint.
void PaintWhole(QWidget* window) {
    window->setUpdatesEnabled(true);
    window->repaint();
}

class TCoverWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    static TCoverWatch* Instance() {
        static QPointer<TCoverWatch> watch;
        if (!watch && qApp) watch = new TCoverWatch(qApp);
        return watch;
    }

    void Watch(QWidget* window, bool again = false) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        Display* display = x11 ? x11->display() : nullptr;
        QWindow* handle = window->windowHandle();
        if (!display || !handle) return;
        const auto id = static_cast<::Window>(handle->winId());
        if (windows_.contains(id) && !again) return;
        // Added to what Qt asks of the window, which the server keeps per client.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, id, &attributes)) return;
        XSelectInput(display, id, attributes.your_event_mask | VisibilityChangeMask);
        XFlush(display);
        if (windows_.contains(id)) return;
        windows_.insert(id, window);
        handle->installEventFilter(this);
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this, id, window] {
            windows_.remove(id);
            covered_.remove(window);
        });
        if (newUnpainted > 0 && window->updatesEnabled()) Hold(window);
    }

    // The new windows still held, painted now unless covered; those the display has not shown
    // yet wait for their moment in sight from when it does.
    void ReleaseNew() {
        const QList<QPointer<QWidget>> held = fresh_;
        for (const QPointer<QWidget>& window : held)
            if (window) Release(window);
        fresh_.removeAll(nullptr);
    }

    bool Covered(const QWidget* window) const { return covered_.contains(window); }

    // The windows that showed again while the hold lasted, painted now if still open.
    void PaintHeld() {
        const QList<QPointer<QWidget>> held = std::exchange(held_, {});
        for (const QPointer<QWidget>& window : held)
            if (window) UncoverSoon(window);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The server asks a covered window for pixels: whatever told it so, it is in sight.
        if ((event->response_type & 0x7f) == XCB_EXPOSE) {
            const auto* expose = static_cast<const xcb_expose_event_t*>(message);
            if (const QPointer<QWidget> window = windows_.value(expose->window)) {
                hidden_.remove(expose->window);
                UncoverSoon(window);
            }
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
        const auto* notice = static_cast<const xcb_visibility_notify_event_t*>(message);
        const QPointer<QWidget> window = windows_.value(notice->window);
        if (!window) return false;
        if (notice->state != XCB_VISIBILITY_FULLY_OBSCURED) {
            hidden_.remove(notice->window);
            UncoverSoon(window);
            return false;
        }
        // Given back once the events that came with the notice have run, if still covered.
        hidden_.insert(notice->window);
        QMetaObject::invokeMethod(
            this,
            [this, window, id = notice->window] {
                if (window && hidden_.contains(id)) Cover(window);
            },
            Qt::QueuedConnection);
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The server asks for pixels, or the window shows anew: it is painted whole first.
        if (e->type() == QEvent::Expose || e->type() == QEvent::Show) {
            QWidget* window = qobject_cast<QWidget*>(watched);
            if (!window)
                for (auto it = windows_.cbegin(); it != windows_.cend() && !window; ++it)
                    if (it.value() && it.value()->windowHandle() == watched) window = it.value();
            if (window && fresh_.contains(window)) {
                if (Shown(window)) SeenSoon(window);
            } else if (window) {
                UncoverSoon(window);
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    explicit TCoverWatch(QObject* parent) : QObject(parent) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        giveBack_.setSingleShot(true);
        giveBack_.setInterval(kGiveBackDelayMs);
        connect(&giveBack_, &QTimer::timeout, this, [] { GiveBackFreeHeap(); });
    }

    void Hold(QWidget* window) {
        fresh_.append(window);
        window->setUpdatesEnabled(false);
        if (Shown(window)) SeenSoon(window);
    }

    // Whether the display shows the window: a busy window manager maps new windows well after
    // the program made them, and one not yet mapped has not been seen, however long ago it
    // was made.
    static bool Shown(const QWidget* window) {
        const QWindow* handle = window->windowHandle();
        return handle && handle->isExposed();
    }

    // The moment in sight that a new window waits for, from now: the next window, shown over
    // it meanwhile, covers it and it stays unpainted.
    void SeenSoon(QWidget* window) {
        QTimer::singleShot(kNewWindowSeenMs, this, [this, guarded = QPointer<QWidget>(window)] {
            if (guarded) Release(guarded);
        });
    }

    void Release(QWidget* window) {
        if (!fresh_.contains(window)) return;
        if (!covered_.contains(window) && !Shown(window)) return;
        fresh_.removeOne(window);
        if (!covered_.contains(window)) PaintWhole(window);
    }

    void Cover(QWidget* window) {
        if (!window->isVisible() || covered_.contains(window)) return;
        covered_.insert(window);
        fresh_.removeOne(window);
        // Nothing is painted until it can be seen: what changes meanwhile is drawn then.
        window->setUpdatesEnabled(false);
        // The hosts carry no meta-object of their own: found among the widgets by their type.
        for (QWidget* child : window->findChildren<QWidget*>())
            if (auto* host = dynamic_cast<TControlHost*>(child)) host->DropImage();
        // A window image of another size than the window's is painted whole at the next paint.
        if (QBackingStore* store = window->backingStore()) store->resize(QSize(1, 1));
        giveBack_.start();
    }

    // Painted a moment later, within a frame: a window closed meanwhile (the one above closed
    // and this one is next, as when the program closes its windows at its end) is not painted.
    void UncoverSoon(QWidget* window) {
        if (!covered_.contains(window)) return;
        QTimer::singleShot(kUncoverDelayMs, this, [this, guarded = QPointer<QWidget>(window)] {
            if (!guarded || !guarded->isVisible() || !covered_.contains(guarded)) return;
            if (stayUnpainted > 0) {
                if (!held_.contains(guarded)) held_.append(guarded);
                return;
            }
            covered_.remove(guarded);
            PaintWhole(guarded);
        });
    }

    QHash<::Window, QPointer<QWidget>> windows_;
    QSet<::Window> hidden_;
    QSet<const QWidget*> covered_;
    QList<QPointer<QWidget>> held_;
    QList<QPointer<QWidget>> fresh_;  // new windows not yet seen
    QTimer giveBack_;
};

}  // namespace

void GiveBackImagesWhileCovered(QWidget* window) {
    if (!window || !window->isWindow()) return;
    if (TCoverWatch* watch = TCoverWatch::Instance()) watch->Watch(window);
}

void WatchAgainAfterFlagsChange(QWidget* window) {
    if (!window || !window->isWindow()) return;
    if (TCoverWatch* watch = TCoverWatch::Instance()) watch->Watch(window, true);
}

bool ImagesGivenBack(const QWidget* window) {
    const TCoverWatch* watch = TCoverWatch::Instance();
    return watch && watch->Covered(window);
}

TCoveredWindowsStayUnpainted::TCoveredWindowsStayUnpainted(bool hold) : hold_(hold) {
    if (hold_) ++stayUnpainted;
}

TCoveredWindowsStayUnpainted::~TCoveredWindowsStayUnpainted() {
    if (!hold_ || --stayUnpainted > 0) return;
    if (TCoverWatch* watch = TCoverWatch::Instance()) watch->PaintHeld();
}

TNewWindowsPaintWhenSeen::TNewWindowsPaintWhenSeen(bool hold) : hold_(hold) {
    if (hold_) ++newUnpainted;
}

TNewWindowsPaintWhenSeen::~TNewWindowsPaintWhenSeen() {
    if (!hold_ || --newUnpainted > 0) return;
    if (TCoverWatch* watch = TCoverWatch::Instance()) watch->ReleaseNew();
}

bool NewWindowsHeldUnpainted() {
    if (newUnpainted == 0) return false;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->display();
}

#else

TCoveredWindowsStayUnpainted::TCoveredWindowsStayUnpainted(bool hold) : hold_(hold) {}

TCoveredWindowsStayUnpainted::~TCoveredWindowsStayUnpainted() = default;

TNewWindowsPaintWhenSeen::TNewWindowsPaintWhenSeen(bool hold) : hold_(hold) {}

TNewWindowsPaintWhenSeen::~TNewWindowsPaintWhenSeen() = default;

bool NewWindowsHeldUnpainted() {
    return false;
}

void GiveBackImagesWhileCovered(QWidget*) {}

void WatchAgainAfterFlagsChange(QWidget*) {}

bool ImagesGivenBack(const QWidget*) {
    return false;
}

#endif

}  // namespace tev::platform
