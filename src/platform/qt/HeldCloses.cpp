#include "platform/qt/HeldCloses.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/qt/FormHelpers.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include "platform/qt/XcbReplies.h"
#endif

namespace tev::platform {
namespace {

std::vector<const QWidget*>& Deciding() {
    static std::vector<const QWidget*> deciding;
    return deciding;
}

bool BeingDecided(const QWidget* window) {
    const std::vector<const QWidget*>& deciding = Deciding();
    return std::find(deciding.begin(), deciding.end(), window) != deciding.end();
}

class THeldCloses final : public QObject {
public:
    static THeldCloses* Instance() {
        // One per application: a later application (tests make several) has its own.
        static QPointer<THeldCloses> held;
        if (!held && qApp) held = new THeldCloses(qApp);
        return held;
    }

    // `request`: the window manager's request, which leaves a turn that came to the one
    // carried out already.
    bool Hold(QWidget* window, bool request) {
        const bool itsTurn = window == carrying_;
        if (itsTurn && !request) carrying_ = nullptr;
        if (!ShowingModalForm() && (itsTurn || !Waiting())) return false;
        if (std::find(held_.begin(), held_.end(), window) == held_.end()) {
            // A close whose turn came keeps it.
            if (itsTurn)
                held_.emplace_front(window);
            else
                held_.emplace_back(window);
        }
        Schedule();
        return true;
    }

private:
    using QObject::QObject;

    bool Waiting() {
        held_.erase(std::remove_if(held_.begin(), held_.end(),
                                   [](const QPointer<QWidget>& w) { return w.isNull(); }),
                    held_.end());
        return !held_.empty();
    }

    void Schedule() {
        if (std::exchange(scheduled_, true)) return;
        // From the loop, behind what the close before posted: its question shows by then, and
        // is waited for.
        QTimer::singleShot(0, this, [this] { AfterModalForms(this, [this] { CarryOutNext(); }); });
    }

    void CarryOutNext() {
        scheduled_ = false;
        while (!held_.empty()) {
            const QPointer<QWidget> window = held_.front();
            held_.pop_front();
            if (!window) continue;
            carrying_ = window;
            window->close();
            break;
        }
        if (Waiting()) Schedule();
    }

    std::deque<QPointer<QWidget>> held_;
    QPointer<QWidget> carrying_;
    bool scheduled_ = false;
};

#if QT_CONFIG(xcb)
// Whether `window` lies under a showing modal form: it, or one of its own windows, is that
// form, and the toolkit does not block it.
bool PartOfModalForm(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    for (QWidget* form : QApplication::topLevelWidgets()) {
        if (!IsShowingModalForm(form)) continue;
        if (form == window) return true;
        const QWindow* modal = form->windowHandle();
        if (modal && handle && modal->isAncestorOf(handle, QWindow::IncludeTransients)) return true;
    }
    return false;
}

// The window manager's close requests (WM_DELETE_WINDOW), taken before the toolkit refuses
// those of a window a modal form blocks.
class TCloseRequests final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TCloseRequests(xcb_connection_t* c)
        : QObject(qApp),
          protocols_(xcb::Atom(c, "WM_PROTOCOLS")),
          deleteWindow_(xcb::Atom(c, "WM_DELETE_WINDOW")) {
        qApp->installNativeEventFilter(this);
    }
    ~TCloseRequests() override { qApp->removeNativeEventFilter(this); }
    TCloseRequests(const TCloseRequests&) = delete;
    TCloseRequests& operator=(const TCloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->type != protocols_ || m->format != 32 || deleteWindow_ == XCB_ATOM_NONE ||
            m->data.data32[0] != deleteWindow_)
            return false;
        QWidget* window = TopLevelWidget(m->window);
        if (!window || BeingDecided(window) || PartOfModalForm(window)) return false;
        THeldCloses* held = THeldCloses::Instance();
        return held && held->Hold(window, true);
    }

private:
    static QWidget* TopLevelWidget(xcb_window_t id) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const QWindow* handle = w->windowHandle();
            if (handle && handle->handle() && handle->winId() == id) return w;
        }
        return nullptr;
    }

    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
};
#endif

}  // namespace

void HoldCloseRequestsWhileModal() {
#if QT_CONFIG(xcb)
    // One per application, as the queue it feeds.
    static QPointer<TCloseRequests> requests;
    if (!requests)
        if (xcb_connection_t* c = xcb::QtConnection()) requests = new TCloseRequests(c);
#endif
}

bool HoldCloseWhileModal(QWidget* window) {
    THeldCloses* held = THeldCloses::Instance();
    return window && held && held->Hold(window, false);
}

TCloseBeingDecided::TCloseBeingDecided(QWidget* window) : window_(window) {
    Deciding().push_back(window);
}

TCloseBeingDecided::~TCloseBeingDecided() {
    std::vector<const QWidget*>& deciding = Deciding();
    const auto it = std::find(deciding.begin(), deciding.end(), window_);
    if (it != deciding.end()) deciding.erase(it);
}

}  // namespace tev::platform
