/*
 * Gives the rest of the program window ids, foreground and stay-on-top control, modal waiting, and
 * monitor placement, all on top of Qt widgets. Windows are known to callers by an id kept as a
 * property on the widget itself, so no separate table has to follow their lifetime. The placement
 * functions take a fresh list of monitors from QScreen, hand plain rectangles to the arithmetic
 * functions and apply the result with move() or resize(). Two small event filters cover what
 * cannot be done at once: one waits for a modal form to close, the other for the desktop to frame
 * a window.
 */
#include "platform/qt/FormHelpers.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/qt/CoveredWindows.h"
#include "platform/qt/UserActivation.h"

namespace tev::platform {
namespace {

// WindowIdOf writes the id under this property name and FindFormByHandle searches by it, so both
// must use the same one.
constexpr const char* kWindowIdProperty = "tevWindowId";

// Passes on the size rather than QRect's right() and bottom(), which lie one pixel inside: at x 0
// with width 100, right() is 99.
TRect ToRect(const QRect& r) {
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

TRect FrameRect(const QWidget* form) {
    return ToRect(form->frameGeometry());
}

// The index counts in the same screen list as ScreenMonitors, so it can be used with the monitor
// functions. It is -1 without a form, or when the form's screen is not in the list.
int ScreenIndexOf(const QWidget* form) {
    if (!form) return -1;
    const QScreen* screen = form->screen();
    return static_cast<int>(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen)));
}

// Does nothing for an id without a form or when the state is already as asked, so repeated calls
// cost no change of flags.
void SetStaysOnTop(TWindowId id, bool on) {
    QWidget* form = FindFormByHandle(id);
    if (!form || form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    Qt::WindowFlags flags = form->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* native = form->windowHandle()) {
        // The window as it stands is told of its new state: the widget's own change of flags
        // would hide the window and show it again, and meanwhile the window manager gives the
        // focus to another window, which then takes the keys the user types next.
        form->overrideWindowFlags(flags);
        // overrideWindowFlags only records the flags in the widget. Without this call
        // windowFlags() would report the new state while the window on the screen kept the old
        // one.
        native->setFlags(flags);
        WatchAgainAfterFlagsChange(form);
        return;
    }
    // With no native window yet there is nothing on the screen to hide, so the ordinary change of
    // flags will do.
    form->setWindowFlags(flags);
}

}  // namespace

// A child widget answers with the id of the window it sits in. The id is made on the first request
// and stored on that window: the first window asked about gets 1, the next 2, and asking again
// returns the stored number.
TWindowId WindowIdOf(QWidget* widget) {
    static std::atomic<TWindowId> next{1};
    if (!widget) return kNoWindow;
    QWidget* window = widget->window();
    const QVariant id = window->property(kWindowIdProperty);
    if (id.isValid()) return id.value<TWindowId>();
    const TWindowId fresh = next++;
    window->setProperty(kWindowIdProperty, QVariant::fromValue(fresh));
    return fresh;
}

// Only windows that WindowIdOf was once asked about carry the property. The others are passed
// over, and a window that has been destroyed is simply no longer in the list, so its old id gives
// nullptr.
QWidget* FindFormByHandle(TWindowId id) {
    if (id == kNoWindow) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QVariant v = w->property(kWindowIdProperty);
        if (v.isValid() && v.value<TWindowId>() == id) return w;
    }
    return nullptr;
}

// Any widget stands for its window. The result says whether the window is visible, not whether it
// got the focus, which the window manager decides.
bool ForceForegroundWindow(QWidget* window) {
    if (!window) return false;
    window = window->window();
    window->raise();
    // For a request the user made in another program, the window comes forward as the
    // user's: the window manager lets it take the focus from that program.
    if (!ActivateWithUserActivation(window)) window->activateWindow();
    return window->isVisible();
}

// The result is settled before the restoring. Qt counts a minimised window as visible, so it can
// be true for one that is restored only afterwards.
bool ActivateWindow(QWidget* window, bool restore) {
    const bool result = ForceForegroundWindow(window);
    if (restore && window && window->window()->isMinimized()) {
        QWidget* w = window->window();
        // Clears the minimised bit alone, so a window that was maximised before it was minimised
        // comes back maximised.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
    return result;
}

// Unlike ActivateWindow, this restores first, so the window is no longer marked minimised when it
// is raised and activated.
void RestoreAndForeground(QWidget* window) {
    if (!window) return;
    QWidget* w = window->window();
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    ForceForegroundWindow(w);
}

bool IsShowingModalForm(const QWidget* form) {
    return form && form->isWindow() && form->isModal() && form->isVisible();
}

// Qt's active modal widget is preferred. When that one is missing, hidden or not a modal window,
// the top-level widgets are searched for one that passes the test.
QWidget* ShowingModalForm() {
    QWidget* modal = QApplication::activeModalWidget();
    if (IsShowingModalForm(modal)) return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsShowingModalForm(w)) return w;
    return nullptr;
}

// The owner is raised before the dialog, since the reverse order would leave the owner above it.
// An exception on the way counts as no form activated.
bool ActivateModalForm() {
    try {
        QWidget* modal = ShowingModalForm();
        if (!modal) return false;
        if (QWidget* owner = modal->parentWidget()) ForceForegroundWindow(owner->window());
        ForceForegroundWindow(modal);
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// Waits until a modal form is hidden or goes, then looks for another.
class TModalFormWait : public QObject {
public:
    // Being a child of the context, the wait is destroyed with it, and the stored function then
    // never runs. Both hiding and destruction are watched, since a form may be deleted without a
    // Hide event reaching the filter.
    TModalFormWait(QWidget* modal, QObject* context, std::function<void()> then)
        : QObject(context), modal_(modal), then_(std::move(then)) {
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, [this] { Ended(); });
    }
    // Returning false lets the form handle its own events as usual; the filter only observes.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == modal_ && e->type() == QEvent::Hide) Ended();
        return false;
    }

private:
    // A form that is hidden and then deleted reports twice, and the exchange lets only the first
    // report through. modal_ is already null when the form is being destroyed.
    void Ended() {
        if (std::exchange(ended_, true)) return;
        if (modal_) modal_->removeEventFilter(this);
        // From the loop, once the dialog's own loop has taken in that it closed.
        QTimer::singleShot(0, this, [this] {
            // The deletion waits for the event loop, so parent() and then_ can still be used on
            // the next line. AfterModalForms starts over there: if another modal form is showing,
            // a new wait is made for that one.
            deleteLater();
            AfterModalForms(parent(), std::move(then_));
        });
    }

    QPointer<QWidget> modal_;
    std::function<void()> then_;
    bool ended_ = false;
};

}  // namespace

void AfterModalForms(QObject* context, std::function<void()> then) {
    if (QWidget* modal = ShowingModalForm())
        new TModalFormWait(modal, context, std::move(then));
    else
        then();
}

bool IsTopMostWindow(TWindowId id) {
    const QWidget* form = FindFormByHandle(id);
    return form && form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SetTopMost(TWindowId id) {
    SetStaysOnTop(id, true);
}

void ClearTopMost(TWindowId id) {
    SetStaysOnTop(id, false);
}

// Only a tool window is changed. The type bits are replaced as a whole, because Qt::Tool is made
// of several bits, while hints outside the mask are kept.
void ShowOnTaskbarParams(QWidget* form) {
    if (!form || form->windowType() != Qt::Tool) return;
    form->setWindowFlags((form->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
}

// The low four bits of the command are ignored: 0xF023 & 0xFFF0 gives 0xF020, which is
// SC_MINIMIZE.
bool HandleTaskbarSysCommand(int command, QWidget* window) {
    if (!window) return false;
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            window->showMinimized();
            return true;
        case SC_RESTORE:
            window->showNormal();
            return true;
        default:
            return false;
    }
}

// Built anew on each call, so an index is good only as long as the screens stay the same.
TMonitorList ScreenMonitors() {
    TMonitorList monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens())
        monitors.push_back({ToRect(s->geometry()), ToRect(s->availableGeometry()), s == primary});
    return monitors;
}

// Until the desktop has decorated the form, both rectangles have the same top and the difference
// is 0, so the style's figures are used. With the client area at 130 and the frame at 100 the
// answer is 30.
int CaptionAndFrameHeight(const QWidget* form) {
    if (form && form->isWindow() && form->isVisible()) {
        const int decoration = form->geometry().top() - form->frameGeometry().top();
        if (decoration > 0) return decoration;
    }
    const QStyle* style = QApplication::style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight) +
           style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

bool HasMultipleMonitors() {
    return HasMultipleMonitors(ScreenMonitors());
}

int PrimaryMonitorNum() {
    return PrimaryMonitorNum(ScreenMonitors());
}

int ValidMonitorIndex(int index) {
    return ValidMonitorIndex(ScreenMonitors(), index);
}

bool PointOnMonitor(int x, int y) {
    return PointOnMonitor(ScreenMonitors(), x, y, CaptionAndFrameHeight());
}

int MonitorWorkWidth(int index) {
    return MonitorWorkWidth(ScreenMonitors(), index);
}

int MonitorWorkHeight(int index) {
    return MonitorWorkHeight(ScreenMonitors(), index);
}

int FormMonitorWorkWidth(const QWidget* form) {
    return MonitorWorkWidth(ScreenIndexOf(form));
}

int FormMonitorWorkHeight(const QWidget* form) {
    return MonitorWorkHeight(ScreenIndexOf(form));
}

// With the frame's corner at (100, 100) and the client area's at (104, 130), the left margin is 4
// and the top one 30. QRect's right and bottom edges are one pixel short in both rectangles, so
// their differences come out right.
TFrameMargins FrameMarginsOf(const QWidget* form) {
    const auto of = [](const QWidget* w) {
        const QRect frame = w->frameGeometry(), client = w->geometry();
        return TFrameMargins{client.left() - frame.left(), client.top() - frame.top(),
                             frame.right() - client.right(), frame.bottom() - client.bottom()};
    };
    const auto framed = [](const QWidget* w) {
        return w && w->isWindow() && w->isVisible() && w->frameGeometry() != w->geometry();
    };
    // The last window found framed answers for the next: the list of top-level widgets holds
    // every window's menus, so walking it for each of many new windows costs dearly.
    static QPointer<const QWidget> lastFramed;
    if (framed(form)) {
        // Only plain windows are remembered, so the frame of a dialog or tool window is not taken
        // as the model for others. The QPointer becomes null when the remembered window is
        // deleted.
        if (form->windowType() == Qt::Window) lastFramed = form;
        return of(form);
    }
    if (lastFramed && lastFramed != form && framed(lastFramed)) return of(lastFramed);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != form && other->windowType() == Qt::Window && framed(other)) {
            lastFramed = other;
            return of(other);
        }
    const QStyle* style = QApplication::style();
    const int border = std::max(0, style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    return {border, CaptionAndFrameHeight(form), border, border};
}

// A false result does not mean that nothing moved: a visible form without a frame is already
// fitted with the margins FrameMarginsOf supposes. Hidden, minimised, maximised and full-screen
// forms are left alone.
bool KeepFrameInWorkArea(QWidget* form) {
    if (!form || !form->isVisible() || form->windowState() != Qt::WindowNoState) return false;
    const bool framed = form->frameGeometry() != form->geometry();
    const QScreen* screen = form->screen();
    if (!screen) return framed;
    const QRect work = screen->availableGeometry();
    const QPoint corner = form->pos();  // a window's position is that of its frame
    const QSize least = form->minimumSize();
    const TRect fit =
        FitFrameInArea(corner.x(), corner.y(), form->width(), form->height(), FrameMarginsOf(form),
                       ToRect(work), TPoint{least.width(), least.height()});
    // Size and position are set only where they differ. Each change sends an event on which
    // TFrameWatch calls this function again, and a form that already fits ends that round.
    if (fit.Width() != form->width() || fit.Height() != form->height())
        form->resize(fit.Width(), fit.Height());
    if (fit.Left != corner.x() || fit.Top != corner.y()) form->move(fit.Left, fit.Top);
    return framed;
}

namespace {

// Watches a window from its placement until the desktop has framed it.
class TFrameWatch : public QObject {
public:
    // The object name by which KeepFrameInWorkAreaOnceFramed recognises a watch already on the
    // form.
    static constexpr const char* kName = "tevFrameWatch";

    // The watch is a child of the form, so the plain pointer form_ does not outlive what it points
    // to.
    explicit TFrameWatch(QWidget* form) : QObject(form), form_(form) {
        setObjectName(QLatin1String(kName));
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (watched != form_ || (type != QEvent::Show && type != QEvent::Move &&
                                 type != QEvent::Resize && type != QEvent::WindowStateChange))
            return false;
        // The clock starts at the first Show and is not restarted by later ones. Before that,
        // moves and resizes of the hidden form neither count as late nor lead to a fitting.
        if (type == QEvent::Show && !shown_.isValid()) shown_.start();
        // Past the moment even a busy desktop takes to frame a window, any move is the user's.
        constexpr qint64 kFramingMs = 10000;
        const bool late = shown_.isValid() && shown_.elapsed() > kFramingMs;
        if (late || (form_->isVisible() && KeepFrameInWorkArea(form_))) {
            // The filter is taken off at once because deleteLater waits for the event loop, and
            // events arriving in between would still be acted on.
            form_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* form_;
    QElapsedTimer shown_;
};

}  // namespace

void KeepFrameInWorkAreaOnceFramed(QWidget* form) {
    if (!form ||
        form->findChild<QObject*>(QLatin1String(TFrameWatch::kName), Qt::FindDirectChildrenOnly))
        return;
    new TFrameWatch(form);
}

// Only the position changes here. The index is returned even without a form, so the caller learns
// which monitor was chosen.
int MakeFullyVisibleOn(QWidget* form, int index) {
    const TMonitorList monitors = ScreenMonitors();
    const int monitor = ValidMonitorIndex(monitors, index);
    if (!form || monitors.empty()) return monitor;
    const TRect r = FullyVisibleRect(FrameRect(form), monitors[monitor].WorkareaRect);
    form->move(r.Left, r.Top);  // a window's position is that of its frame
    return monitor;
}

void PositionMessageForm(QWidget* messageForm, const QWidget* owner) {
    if (!messageForm) return;
    const TMonitorList monitors = ScreenMonitors();
    if (monitors.empty()) return;
    const TRect form = FrameRect(messageForm);
    const TRect r = owner ? PositionMessageFormRect(monitors, form, FrameRect(owner),
                                                    CaptionAndFrameHeight(owner))
                          : CenteredRect(form, monitors[PrimaryMonitorNum(monitors)].WorkareaRect);
    messageForm->move(r.Left, r.Top);
}

// The form is made normal first so that the move applies to its ordinary placement. The earlier
// state is then put back, so a maximised form ends up maximised again.
void MoveFormToMonitor(QWidget* form, int monitor) {
    if (!form) return;
    const Qt::WindowStates state = form->windowState();
    if (state != Qt::WindowNoState) form->setWindowState(Qt::WindowNoState);
    MakeFullyVisibleOn(form, monitor);
    if (state != Qt::WindowNoState) form->setWindowState(state);
}

void MoveFormToPrimary(QWidget* form) {
    MoveFormToMonitor(form, PrimaryMonitorNum());
}

// The search goes through children at every depth, and isWindow() leaves out the ordinary
// controls, which must keep their places inside their forms.
void MoveFormsToPrimary(QWidget* form) {
    if (!form) return;
    MoveFormToPrimary(form);
    for (QWidget* child : form->findChildren<QWidget*>())
        if (child->isWindow()) MoveFormToPrimary(child);
}

QMenu* AddMonitorMenu(QMenu* menu, QAction* before) {
    return AddMonitorMenu(menu, before, static_cast<int>(QGuiApplication::screens().size()));
}

// The number of entries is capped so that every command stays in the range HandleMonitorMenu
// accepts. With three monitors the data are 30 for the primary and 31, 32 and 33 for the rest.
QMenu* AddMonitorMenu(QMenu* menu, QAction* before, int monitorCount) {
    if (!menu || monitorCount <= 1) return nullptr;
    auto* popup = new QMenu(QStringLiteral("指定モニターに表示"), menu);
    popup->addAction(QStringLiteral("プライマリモニタ"))->setData(kMonitorMenuPrimary);
    popup->addSeparator();
    const int count = std::min(monitorCount, kMonitorMenuMaxMonitors);
    for (int i = 0; i < count; ++i)
        popup->addAction(QStringLiteral("モニタ ") + QString::number(i))
            ->setData(kMonitorMenuFirst + i);
    menu->insertMenu(before, popup);
    // Inserted before the same action as the pop-up, so the separator lands between the two.
    menu->insertSeparator(before);
    return popup;
}

// Command 33 means monitor 33 - 31 = 2. MakeFullyVisibleOn passes the number through
// ValidMonitorIndex, since the screens may have changed after the menu was built.
bool HandleMonitorMenu(QWidget* form, int command) {
    if (command == kMonitorMenuPrimary) {
        MoveFormsToPrimary(form);
        return true;
    }
    if (command >= kMonitorMenuFirst && command < kMonitorMenuFirst + kMonitorMenuMaxMonitors) {
        MoveFormToMonitor(form, command - kMonitorMenuFirst);
        return true;
    }
    return false;
}

}  // namespace tev::platform
