/*
 * Turns the time of the user's last input into a text token, reads it back from one, and brings
 * windows forward with it. A scope object stores the token's time in one shared variable and puts
 * an event filter on the application; while that time is set, a qualifying window that is shown is
 * activated with it, at once if already exposed, otherwise at its first exposure. Explicit
 * requests take the same path through the shared time. The variable has no lock, so scopes and
 * requests belong on the main thread, and scopes have to end in the reverse order of their start.
 */
#include "platform/qt/UserActivation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Activation.h"

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/qt/XcbReplies.h"
#endif

namespace tev::platform {
namespace {

// A window shown under an activation and not mapped within this long is left as it is.
constexpr std::chrono::seconds kMapWait{10};

// The time of the innermost scope; none outside every scope, or in one without a time.
std::optional<std::uint32_t>& TimeInEffect() {
    static std::optional<std::uint32_t> time;
    return time;
}

#if QT_CONFIG(xcb)

// Null without a QGuiApplication or off X11; callers then make no token and send no request.
xcb_connection_t* Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 32-bit values of a window's property (at most `count`).
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type, std::uint32_t count) {
    std::vector<std::uint32_t> values;
    // An atom looked up with onlyIfKnown may be none, and RootOf gives no window on failure; both
    // end here as an empty result, without a request to the server.
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE) return values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes and a format 32 value takes four: a single time gives 4 / 4 = 1
        // value.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The time of the user's last key or click in a window, as the toolkit notes it on the window
// (or on the window it names for its user time).
std::optional<std::uint32_t> UserTimeOf(xcb_connection_t* c, xcb_window_t window) {
    const std::vector<std::uint32_t> timeWindow =
        Values(c, window, xcb::Atom(c, "_NET_WM_USER_TIME_WINDOW", true), XCB_ATOM_WINDOW, 1);
    if (!timeWindow.empty() && timeWindow.front() != XCB_WINDOW_NONE) window = timeWindow.front();
    const std::vector<std::uint32_t> time =
        Values(c, window, xcb::Atom(c, "_NET_WM_USER_TIME", true), XCB_ATOM_CARDINAL, 1);
    // Zero counts as no time here and in ActivationTime, so a token never carries it.
    if (time.empty() || time.front() == 0) return std::nullopt;
    return time.front();
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

// _NET_ACTIVE_WINDOW for the window, from an application, with the user's time; false where
// no window manager takes the request.
bool RequestActivation(QWidget* window, std::uint32_t time) {
    // Returns true once the request is sent, which does not say that the window manager granted
    // it. On false nothing was sent, so the caller can fall back.
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = RootOf(c, id);
    const xcb_atom_t active = xcb::Atom(c, "_NET_ACTIVE_WINDOW", true);
    const std::vector<std::uint32_t> supported =
        Values(c, root, xcb::Atom(c, "_NET_SUPPORTED", true), XCB_ATOM_ATOM, 4096);
    // If the root window could not be found, the list is empty and this returns false as well.
    if (active == XCB_ATOM_NONE ||
        std::find(supported.begin(), supported.end(), active) == supported.end())
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = active;
    event.data.data32[0] = 1;  // the request of an application
    event.data.data32[1] = time;
    // The third value names the window of this program that has the focus now, or 0 if none has.
    const QWindow* focus = QGuiApplication::focusWindow();
    event.data.data32[2] = focus ? static_cast<std::uint32_t>(focus->winId()) : 0;
    // Sent to the root with the substructure masks, because that is where a window manager listens
    // for such requests; the event still names the window to activate.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // xcb buffers requests, so without the flush this one could sit unsent while the program is
    // idle.
    xcb_flush(c);
    return true;
}

#else

bool RequestActivation(QWidget*, std::uint32_t) {
    return false;
}

#endif

// The fallback carries no time; it is the toolkit's ordinary activation.
void Activate(QWidget* window, std::uint32_t time) {
    if (!RequestActivation(window, time)) window->activateWindow();
}

// Activates a shown window with the time once the window system has mapped it (the toolkit
// tells of that as the window's first exposure).
class TActivateWhenMapped : public QObject {
public:
    // The window must have its window handle by now, as exposures arrive there and not at the
    // widget. Being a child of the window, this object goes when the window does.
    TActivateWhenMapped(QWidget* window, std::uint32_t time)
        : QObject(window), window_(window), time_(time) {
        window->windowHandle()->installEventFilter(this);
        QTimer::singleShot(kMapWait, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Expose && !done_ && window_ &&
            watched == window_->windowHandle() && window_->windowHandle()->isExposed()) {
            // deleteLater takes effect only back in the event loop, so a second exposure before
            // then must not send another request.
            done_ = true;
            Activate(window_, time_);
            deleteLater();
        }
        // The event is only observed; the window still has to receive it to paint.
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::uint32_t time_;
    bool done_ = false;
};

void ActivateOnceMapped(QWidget* window, std::uint32_t time) {
    if (window->windowHandle() && window->windowHandle()->isExposed())
        Activate(window, time);
    else
        new TActivateWhenMapped(window, time);
}

// A window that comes forward when it is shown, as a new window of a program the user
// started does.
bool TakesActivation(const QWidget* w) {
    // Child widgets, windows shown without activating and those that refuse focus are left alone.
    // The type test below also leaves out popups, tool tips, tool windows and splash screens.
    if (!w->isWindow() || w->testAttribute(Qt::WA_ShowWithoutActivating) ||
        w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// Watches the windows shown while an activation is in effect.
class TShownWindows : public QObject {
public:
    static TShownWindows& Instance() {
        // The application owns the watcher and deletes it; the QPointer then turns null, so a
        // later application in the same process gets a new one.
        static QPointer<TShownWindows> watch;
        if (!watch) {
            watch = new TShownWindows();
            watch->setParent(QCoreApplication::instance());
        }
        return *watch;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Installed on the application, the filter sees events of all its objects, so the cheap
        // type test comes first.
        if (e->type() == QEvent::Show && TimeInEffect())
            if (auto* w = qobject_cast<QWidget*>(watched); w && TakesActivation(w))
                ActivateOnceMapped(w, *TimeInEffect());
        return false;
    }
};

}  // namespace

std::string UserActivationToken() {
#if QT_CONFIG(xcb)
    QWidget* active = QApplication::activeWindow();
    xcb_connection_t* c = Connection();
    // Without an active window of this program, the request did not come from the user's action
    // here.
    if (!active || !c) return {};
    const std::optional<std::uint32_t> time =
        UserTimeOf(c, static_cast<xcb_window_t>(active->winId()));
    if (!time) return {};
    // Keeps tokens of one process apart even when two are made from the same user event.
    static std::atomic<unsigned> sequence{0};
    std::string program = QCoreApplication::applicationName().toStdString();
    // Each byte that is not a letter or digit becomes an underscore. For "my app", process 4242,
    // the second token and time 98765, the result is my_app-4242-2_TIME98765.
    for (char& ch : program)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    const std::string token = (program.empty() ? std::string("tev") : program) + "-" +
                              std::to_string(QCoreApplication::applicationPid()) + "-" +
                              std::to_string(++sequence) + "_TIME" + std::to_string(*time);
    return IsActivationToken(token) ? token : std::string();
#else
    return {};
#endif
}

std::optional<std::uint32_t> ActivationTime(std::string_view token) {
    // The last "_TIME" counts, so a program name that contains the same text does no harm.
    const std::size_t at = token.rfind("_TIME");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = token.substr(at + 5);
    std::uint32_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    // The whole rest must be a number that fits 32 bits: "98765" gives 98765, while "", "98765x",
    // "0" and "4294967296" give none.
    if (error != std::errc() || end != digits.data() + digits.size() || time == 0)
        return std::nullopt;
    return time;
}

TUserActivationScope::TUserActivationScope(std::string_view token) : outer_(TimeInEffect()) {
    // A token without a valid time sets none, which hides an outer scope's time until this scope
    // ends.
    TimeInEffect() = IsActivationToken(token) ? ActivationTime(token) : std::nullopt;
    if (TimeInEffect() && QCoreApplication::instance()) {
        // Qt keeps one registration of a filter however often it is installed, so nested scopes do
        // not handle a Show event twice.
        QCoreApplication::instance()->installEventFilter(&TShownWindows::Instance());
        watching_ = true;
    }
}

TUserActivationScope::~TUserActivationScope() {
    // Restored first, so that the test below asks about the outer scope's time and not this one's.
    TimeInEffect() = outer_;
    // The filter stays for an outer scope that has a time of its own.
    if (watching_ && !TimeInEffect() && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(&TShownWindows::Instance());
}

bool ActivateWithUserActivation(QWidget* window) {
    if (!TimeInEffect() || !window) return false;
    // The request concerns the top-level window, so a child widget may be passed too.
    window = window->window();
    if (!window->isVisible() || !window->windowHandle()) return false;
    const std::uint32_t time = *TimeInEffect();
    // Here a refusal goes back to the caller, who does the ordinary activation. For a window not
    // yet exposed the answer is true at once, and Activate falls back by itself later.
    if (window->windowHandle()->isExposed()) return RequestActivation(window, time);
    ActivateOnceMapped(window, time);
    return true;
}

void GiveActivation(QProcess& process, std::string_view token) {
    if (!IsActivationToken(token)) return;
    // Starts from this program's own environment so that the child keeps the rest of it. The
    // result replaces an environment set on the process earlier, and has to be in place before the
    // process starts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kActivationVariable.data(),
                                           static_cast<qsizetype>(kActivationVariable.size())),
                       QString::fromLatin1(token.data(), static_cast<qsizetype>(token.size())));
    process.setProcessEnvironment(environment);
}

}  // namespace tev::platform
