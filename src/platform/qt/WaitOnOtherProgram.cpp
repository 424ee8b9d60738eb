#include "platform/qt/WaitOnOtherProgram.h"

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/TerminationSignals.h"
#include "platform/core/WorkerThread.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include "platform/qt/XcbReplies.h"
#endif

namespace tev::platform {
namespace {

// How often the wait looks at what may end it.
constexpr std::chrono::milliseconds kLook{20};
// Another program that has not answered for so long is not waited for when a window is to
// close; one that answers more often is sending what is being waited for.
constexpr std::chrono::milliseconds kStalled{300};

// While the wait runs, a window asked to close closes once it is over, not under it.
class TClosesHeld final : public QObject {
public:
    TClosesHeld() { qApp->installEventFilter(this); }
    ~TClosesHeld() override {
        for (const QPointer<QObject>& held : held_)
            if (held)
                QTimer::singleShot(0, held, [held] {
                    if (auto* widget = qobject_cast<QWidget*>(held))
                        widget->close();
                    else if (auto* window = qobject_cast<QWindow*>(held))
                        window->close();
                });
    }
    bool Any() const { return !held_.empty(); }
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        if (std::find(held_.begin(), held_.end(), target) == held_.end()) held_.push_back(target);
        event->ignore();
        return true;
    }

private:
    std::vector<QPointer<QObject>> held_;
};

#if QT_CONFIG(xcb)
// The user's input while the wait runs, taken from the display's events before the toolkit
// sees them: keys are kept and given back afterwards, in their order, as the display's own
// events again; Esc and a window's close request end the wait, the close given back too;
// clicks go nowhere (the window is busy), pointer movement goes on as usual. The toolkit's own
// holding back of input would hold a close request back with the keys, out of sight.
class TInputKept final : public QAbstractNativeEventFilter {
public:
    explicit TInputKept(xcb_connection_t* c) : c_(c) {
        protocols_ = xcb::Atom(c, "WM_PROTOCOLS");
        deleteWindow_ = xcb::Atom(c, "WM_DELETE_WINDOW");
        xcb_generic_error_t* error = nullptr;
        constexpr std::string_view kInput = "XInputExtension";
        const auto input = xcb::Taken(
            xcb_query_extension_reply(
                c, xcb_query_extension(c, static_cast<std::uint16_t>(kInput.size()), kInput.data()),
                &error),
            error);
        if (input && input->present) input_ = input->major_opcode;
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const auto map = xcb::Taken(
            xcb_get_keyboard_mapping_reply(
                c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)),
                &error),
            error);
        if (map) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
            const int perCode = map->keysyms_per_keycode;
            constexpr xcb_keysym_t kEscape = 0xff1b;
            for (int code = 0; code < count; ++code)
                for (int k = 0; k < perCode; ++k)
                    if (syms[code * perCode + k] == kEscape)
                        escape_.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + code));
        }
        qApp->installNativeEventFilter(this);
    }
    ~TInputKept() override { qApp->removeNativeEventFilter(this); }
    TInputKept(const TInputKept&) = delete;
    TInputKept& operator=(const TInputKept&) = delete;

    bool Escaped() const { return escaped_; }
    bool CloseRequested() const { return closeRequested_; }

    // What was kept, back to the windows it was for; whether there was any.
    bool GiveBack() {
        for (const TKept& kept : kept_)
            xcb_send_event(c_, 0, kept.window, XCB_EVENT_MASK_NO_EVENT, kept.bytes.data());
        const bool any = !kept_.empty();
        kept_.clear();
        xcb_flush(c_);
        return any;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                const auto* key = static_cast<const xcb_key_press_event_t*>(message);
                if (std::find(escape_.begin(), escape_.end(), key->detail) != escape_.end()) {
                    escaped_ = escaped_ || (e->response_type & 0x7f) == XCB_KEY_PRESS;
                    return true;
                }
                Keep(key->event, e);
                return true;
            }
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE:
                return true;
            case XCB_CLIENT_MESSAGE: {
                const auto* m = static_cast<const xcb_client_message_event_t*>(message);
                if (m->type != protocols_ || m->format != 32 ||
                    m->data.data32[0] != deleteWindow_ || deleteWindow_ == XCB_ATOM_NONE)
                    return false;
                closeRequested_ = true;
                Keep(m->window, e);
                return true;
            }
            case XCB_GE_GENERIC: {
                const auto* g = static_cast<const xcb_ge_generic_event_t*>(message);
                // The input extension's presses and touches (its numbers 4, 5 and 18-20).
                return input_ != 0 && g->extension == input_ &&
                       (g->event_type == 4 || g->event_type == 5 ||
                        (g->event_type >= 18 && g->event_type <= 20));
            }
            default:
                return false;
        }
    }

private:
    struct TKept {
        xcb_window_t window;
        std::array<char, 32> bytes;
    };

    void Keep(xcb_window_t window, const xcb_generic_event_t* e) {
        TKept kept{window, {}};
        std::memcpy(kept.bytes.data(), e, kept.bytes.size());
        // The server refuses to send an event marked as sent by a client (the window manager's
        // close request is one); it marks the copy so itself.
        kept.bytes[0] = static_cast<char>(kept.bytes[0] & 0x7f);
        kept_.push_back(kept);
    }

    xcb_connection_t* c_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE, deleteWindow_ = XCB_ATOM_NONE;
    std::uint8_t input_ = 0;
    std::vector<xcb_keycode_t> escape_;
    std::vector<TKept> kept_;
    bool escaped_ = false;
    bool closeRequested_ = false;
};
#endif

int waits = 0;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterWaits;

void RunWhenNotWaiting(QObject* context, std::function<void()> then) {
    QTimer::singleShot(0, context, [context, then = std::move(then)]() mutable {
        // A key given back after one wait may have begun another meanwhile.
        if (waits > 0)
            afterWaits.emplace_back(context, std::move(then));
        else
            then();
    });
}

void WaitEnded() {
    if (--waits > 0) return;
    for (auto& [context, then] : std::exchange(afterWaits, {}))
        if (context) RunWhenNotWaiting(context, std::move(then));
}

#if QT_CONFIG(xcb)
// The input a wait kept goes back to the windows through the display, behind what came
// meanwhile; the wait counts as over once it is back, so that what waited for its end (the
// notice of a paste given up, a file handed over) comes after the keys typed during it, not
// over them. A mark sent to a window of the program's own behind the input says when it is
// back: the display hands events to a program in the order they were sent.
class TInputBack final : public QObject, public QAbstractNativeEventFilter {
public:
    static TInputBack* Instance(xcb_connection_t* c) {
        // One per application: a later application (tests make several) has its own.
        static QPointer<TInputBack> back;
        if (!back) back = new TInputBack(c);
        return back;
    }

    // Counts the wait as ended once what was sent before now has come back.
    void EndBehindInput() {
        const std::uint32_t mark = ++sent_;
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window_;
        m.type = type_;
        m.data.data32[0] = mark;
        xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
        pending_.push_back(mark);
        // Should the mark be lost, the wait ends all the same.
        QTimer::singleShot(kMarkLost, this, [this, mark] { Arrived(mark); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->window != window_ || m->type != type_) return false;
        Arrived(m->data.data32[0]);
        return true;
    }

private:
    static constexpr std::chrono::milliseconds kMarkLost{2000};

    explicit TInputBack(xcb_connection_t* c)
        : QObject(qApp), c_(c), type_(xcb::Atom(c, "TEV_INPUT_GIVEN_BACK")) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        qApp->installNativeEventFilter(this);
    }
    ~TInputBack() override {
        qApp->removeNativeEventFilter(this);
        for (std::size_t k = pending_.size(); k > 0; --k) WaitEnded();
    }

    void Arrived(std::uint32_t mark) {
        const auto it = std::find(pending_.begin(), pending_.end(), mark);
        if (it == pending_.end()) return;
        pending_.erase(it);
        WaitEnded();
    }

    xcb_connection_t* c_;
    xcb_atom_t type_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::uint32_t sent_ = 0;
    std::vector<std::uint32_t> pending_;
};
#endif

// Counts a wait while it lives, and afterwards until the input it kept is back.
class TWaitCounted {
public:
    TWaitCounted() { ++waits; }
    ~TWaitCounted() {
#if QT_CONFIG(xcb)
        if (back_) {
            back_->EndBehindInput();
            return;
        }
#endif
        WaitEnded();
    }
    TWaitCounted(const TWaitCounted&) = delete;
    TWaitCounted& operator=(const TWaitCounted&) = delete;
#if QT_CONFIG(xcb)
    void EndBehindInput(xcb_connection_t* c) { back_ = TInputBack::Instance(c); }

private:
    QPointer<TInputBack> back_;
#endif
};

}  // namespace

bool WaitingOnOtherProgram() {
    return waits > 0;
}

void AfterWaitingOnOtherProgram(QObject* context, std::function<void()> then) {
    if (waits > 0)
        afterWaits.emplace_back(context, std::move(then));
    else
        RunWhenNotWaiting(context, std::move(then));
}

TWaitEnd WaitOnOtherProgram(const std::function<void(std::stop_token, TWaitProgress&)>& work,
                            std::chrono::milliseconds briefly) {
    QEventLoop loop;
    TWorkerThread worker;
    TWaitProgress progress;
    worker.Start([&](std::stop_token stop) {
        work(stop, progress);
        // Dropped if the wait ended before it came.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (worker.WaitFor(briefly) || !qApp) {
        worker.Join();
        return TWaitEnd::Done;
    }
    TWaitEnd why = TWaitEnd::Done;
    TWaitCounted counted;
    const TClosesHeld closes;
#if QT_CONFIG(xcb)
    std::optional<TInputKept> input;
    if (xcb_connection_t* c = xcb::QtConnection()) input.emplace(c);
#endif
    QTimer look;
    look.setInterval(kLook);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (why != TWaitEnd::Done) return;
        bool closeRequested = closes.Any();
#if QT_CONFIG(xcb)
        closeRequested = closeRequested || (input && input->CloseRequested());
        if (input && input->Escaped()) why = TWaitEnd::Escape;
#endif
        if (TerminationSignalArrived())
            why = TWaitEnd::EndSignal;
        else if (closeRequested && progress.Silent() >= kStalled)
            why = TWaitEnd::CloseRequest;
        if (why != TWaitEnd::Done) worker.Cancel();
    });
    look.start();
    // Off the display, the toolkit keeps the user's input for after the wait.
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
#if QT_CONFIG(xcb)
    if (input) flags = QEventLoop::AllEvents;
#endif
    if (worker.Running()) loop.exec(flags);
    worker.Join();
#if QT_CONFIG(xcb)
    if (input && input->GiveBack()) counted.EndBehindInput(xcb::QtConnection());
#endif
    return why;
}

}  // namespace tev::platform
