#include "platform/qt/ClipboardPieces.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/WorkerThread.h"
#include "platform/qt/SjisMimeData.h"

#if QT_CONFIG(xcb)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/qt/XcbReplies.h"
#endif

namespace tev::platform {

#if QT_CONFIG(xcb)
namespace {

using Clock = std::chrono::steady_clock;

// Small enough that the server's copying of what a reader has not taken yet stays cheap,
// large enough that the round trips between pieces do not count.
constexpr std::size_t kPieceBytes = 1 << 20;
// Above about this many bytes Qt hands a text out in pieces from the window's thread.
constexpr qsizetype kQtPiecesAbove = 200 << 10;
// A reader that has taken nothing for so long has gone (as Qt gives up on its own transfers),
// at the program's end too: a busy machine can hold a reader that long between two pieces. One
// whose window has gone is given up at once.
constexpr std::chrono::milliseconds kReaderGone{5000};

struct TRequest {
    xcb_window_t requestor;
    xcb_atom_t selection, target, property;
    xcb_timestamp_t time;
    // Its desktop's text made here when no one asked for it before.
    std::shared_ptr<const TSjisText> text;
    // Asked for as Latin-1 (STRING, TEXT), which Qt makes of the desktop's text so.
    bool latin1 = false;
};

// Tells the reader of `r` that its text is in `property`; XCB_ATOM_NONE refuses it.
void Notify(xcb_connection_t* c, const TRequest& r, xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = r.time;
    notify.requestor = r.requestor;
    notify.selection = r.selection;
    notify.target = r.target;
    notify.property = property;
    xcb_send_event(c, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
}

// The thread that answers the requests handed to it, and takes each transfer in pieces to
// its end. Stopped, it refuses the requests it has not begun to answer, ends empty each text
// announced whose reader has taken nothing yet, and returns once the texts under way are over:
// no reader is left waiting for an answer that never comes.
class TServingThread {
public:
    TServingThread(std::string display, std::size_t requestBytes)
        : display_(std::move(display)), requestBytes_(requestBytes) {
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    }
    ~TServingThread() {
        worker_.Cancel();
        Wake();
        worker_.Join();
        for (const int fd : wake_)
            if (fd >= 0) ::close(fd);
    }
    TServingThread(const TServingThread&) = delete;
    TServingThread& operator=(const TServingThread&) = delete;

    void Add(TRequest request) {
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(request));
            ++busy_;
            lastRequest_ = Clock::now();
        }
        if (!worker_.Running()) worker_.Start([this](std::stop_token stop) { Run(stop); });
        Wake();
    }

    // When the last request came or was answered to its end.
    Clock::time_point LastRequest() {
        const std::lock_guard lock(mutex_);
        return lastRequest_;
    }

    // True once no request is waiting and no transfer is under way, waiting at most `limit`
    // for that.
    bool Idle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, limit, [this] { return busy_ == 0; });
    }
    // Returns once every request handed over has been answered to its end, or its reader has
    // gone.
    void Stop() {
        worker_.Cancel();
        Wake();
        worker_.Join();
    }

private:
    struct TTransfer {
        xcb_window_t requestor;
        xcb_atom_t property, type;
        QByteArray text;
        std::size_t sent = 0;
        Clock::time_point gone;
        // Announced, at the end, before a piece went: the reader's first step ends it empty.
        bool endEmpty = false;
    };

    void Wake() {
        const char byte = 1;
        // A full pipe already says that there is something to look at.
        if (wake_[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
        }
    }

    void Done(std::size_t count = 1) {
        const std::lock_guard lock(mutex_);
        busy_ -= count;
        lastRequest_ = Clock::now();
        if (busy_ == 0) idle_.notify_all();
    }

    void Run(const std::stop_token& stop) {
        xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            // Nothing can be served: every request handed over counts as done.
            const std::lock_guard lock(mutex_);
            busy_ -= waiting_.size();
            waiting_.clear();
            idle_.notify_all();
            return;
        }
        // Large properties go in one request where the server offers large requests.
        xcb_get_maximum_request_length(c);
        const xcb_atom_t incr = xcb::Atom(c, "INCR");
        std::list<TTransfer> transfers;
        for (;;) {
            const bool stopping = stop.stop_requested();
            std::vector<TRequest> taken;
            {
                const std::lock_guard lock(mutex_);
                taken.swap(waiting_);
            }
            for (TRequest& r : taken) {
                if (stopping) Notify(c, r, XCB_ATOM_NONE);
                if (stopping || !Start(c, r, incr, transfers)) Done();
            }
            if (stopping)
                for (TTransfer& t : transfers) t.endEmpty = t.endEmpty || t.sent == 0;
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const xcb::TReply<xcb_generic_event_t> event(e);
                const auto type = e->response_type & 0x7f;
                if (type == XCB_PROPERTY_NOTIFY)
                    Next(c, *reinterpret_cast<const xcb_property_notify_event_t*>(e), transfers);
                if (type == XCB_DESTROY_NOTIFY)
                    Gone(c, reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window,
                         transfers);
            }
            xcb_flush(c);
            const auto now = Clock::now();
            for (auto it = transfers.begin(); it != transfers.end();)
                it = now < it->gone ? std::next(it) : End(c, it, transfers);
            if (stopping && transfers.empty()) {
                const std::lock_guard lock(mutex_);
                if (waiting_.empty()) break;
            }
            if (xcb_connection_has_error(c)) break;
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_[0], POLLIN, 0}};
            ::poll(fds, wake_[0] >= 0 ? 2 : 1, 100);
            char drain[64];
            while (wake_[0] >= 0 && ::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        Done(transfers.size());
        {
            const std::lock_guard lock(mutex_);
            busy_ -= waiting_.size();
            waiting_.clear();
            idle_.notify_all();
        }
        xcb::Disconnect(c);
    }

    // Answers a request: the whole text at once where one request holds it, else announced as
    // coming in pieces, the first sent when the reader is ready. False when it is answered.
    bool Start(xcb_connection_t* c, const TRequest& r, xcb_atom_t incr,
               std::list<TTransfer>& transfers) {
        const QByteArray text =
            r.latin1 ? QString::fromUtf8(r.text->Utf8()).toLatin1() : r.text->Utf8();
        const auto size = static_cast<std::size_t>(text.size());
        if (size <= requestBytes_ || incr == XCB_ATOM_NONE) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, r.property, r.target, 8,
                                static_cast<std::uint32_t>(size), text.constData());
            Notify(c, r, r.property);
            return false;
        }
        for (auto it = transfers.begin(); it != transfers.end(); ++it)
            if (it->requestor == r.requestor && it->property == r.property) {
                End(c, it, transfers);
                break;
            }
        transfers.push_back(
            {r.requestor, r.property, r.target, text, 0, Clock::now() + kReaderGone});
        const std::uint32_t events =
            XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &events);
        const auto announced = static_cast<std::uint32_t>(size);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, r.property, incr, 32, 1,
                            &announced);
        Notify(c, r, r.property);
        return true;
    }

    // The reader took the last piece (deleted the property): the next one, or the empty one
    // that ends the text (at once where the text is to end empty).
    void Next(xcb_connection_t* c, const xcb_property_notify_event_t& event,
              std::list<TTransfer>& transfers) {
        if (event.state != XCB_PROPERTY_DELETE) return;
        const auto it = std::find_if(transfers.begin(), transfers.end(), [&](const TTransfer& t) {
            return t.requestor == event.window && t.property == event.atom;
        });
        if (it == transfers.end()) return;
        TTransfer& t = *it;
        const std::size_t piece =
            t.endEmpty ? 0
                       : std::min(kPieceBytes, static_cast<std::size_t>(t.text.size()) - t.sent);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8,
                            static_cast<std::uint32_t>(piece), t.text.constData() + t.sent);
        t.sent += piece;
        t.gone = Clock::now() + kReaderGone;
        if (piece == 0) End(c, it, transfers);
    }

    // The reader's window has gone, and with it the reader.
    void Gone(xcb_connection_t* c, xcb_window_t window, std::list<TTransfer>& transfers) {
        for (auto it = transfers.begin(); it != transfers.end();)
            it = it->requestor == window ? End(c, it, transfers, false) : std::next(it);
    }

    std::list<TTransfer>::iterator End(xcb_connection_t* c, std::list<TTransfer>::iterator it,
                                       std::list<TTransfer>& transfers, bool windowThere = true) {
        const xcb_window_t requestor = it->requestor;
        it = transfers.erase(it);
        if (windowThere &&
            std::none_of(transfers.begin(), transfers.end(),
                         [&](const TTransfer& t) { return t.requestor == requestor; })) {
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &none);
        }
        Done();
        return it;
    }

    const std::string display_;
    const std::size_t requestBytes_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<TRequest> waiting_;
    std::size_t busy_ = 0;  // requests handed over and not yet answered to their end
    Clock::time_point lastRequest_;
    TWorkerThread worker_;
};

class TPieceServer final : public QObject, public QAbstractNativeEventFilter {
public:
    static TPieceServer* Instance(bool make = true) {
        static QPointer<TPieceServer> server;
        if (!server && make && qApp)
            if (xcb_connection_t* c = xcb::QtConnection()) {
                server = new TPieceServer(c, xcb::QtDisplayName(), qApp);
                qApp->installNativeEventFilter(server);
            }
        return server;
    }

    void Serve(TSjisMimeData* mime) { mime_ = mime; }

    bool Idle(std::chrono::milliseconds limit) { return serving_.Idle(limit); }
    Clock::time_point LastRequest() { return serving_.LastRequest(); }
    void Stop() { serving_.Stop(); }

    // Gives up the selections this program holds, and refuses every request the X server sent
    // before that: the server refuses those that come afterwards itself, where a request that
    // came to this program as it ended would have been left unanswered for ever. Where a
    // clipboard manager takes the clipboard over at the end, Qt hands it over later instead.
    void Close() {
        xcb_connection_t* c = xcb::QtConnection();
        if (!c || xcb_connection_has_error(c)) return;
        {
            xcb_generic_error_t* error = nullptr;
            const auto manager = xcb::Taken(
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager_), &error),
                error);
            if (manager && manager->owner != XCB_WINDOW_NONE) return;
        }
        closed_ = true;
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear(QClipboard::Clipboard);
        if (clipboard->supportsSelection()) clipboard->clear(QClipboard::Selection);
        // A message to ourselves, sent after the release: the server's events come in order,
        // so every request it sent before has been answered once the message is here.
        mark_ = xcb_generate_id(c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, mark_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = mark_;
        xcb_send_event(c, 0, mark_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
        // Only a broken connection keeps the message away for long.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!marked_ && events && !xcb_connection_has_error(c) && Clock::now() < deadline) {
            events->processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
            if (!marked_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        xcb_destroy_window(c, mark_);
        // The refusals reach the server before the connection closes.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE && mark_ != XCB_WINDOW_NONE &&
            static_cast<const xcb_client_message_event_t*>(message)->window == mark_) {
            marked_ = true;
            return true;
        }
        if (kind != XCB_SELECTION_REQUEST) return false;
        const auto& request = *static_cast<const xcb_selection_request_event_t*>(message);
        if (!closed_) return Start(request);
        Notify(xcb::QtConnection(),
               {request.requestor, request.selection, request.target, request.property,
                request.time, nullptr},
               XCB_ATOM_NONE);
        return true;
    }

private:
    TPieceServer(xcb_connection_t* c, std::string display, QObject* parent)
        : QObject(parent),
          clipboard_(xcb::Atom(c, "CLIPBOARD")),
          utf8_(xcb::Atom(c, "UTF8_STRING")),
          plainUtf8_(xcb::Atom(c, "text/plain;charset=utf-8")),
          plain_(xcb::Atom(c, "text/plain")),
          text_(xcb::Atom(c, "TEXT")),
          motif_(xcb::Atom(c, "CLIP_TEMPORARY")),
          manager_(xcb::Atom(c, "CLIPBOARD_MANAGER")),
          // What one request holds, less the request's own bytes.
          serving_(std::move(display),
                   static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 24) {}

    // A request for the clipboard's text that Qt would answer in pieces, while this program's
    // text is there: handed to the serving thread, in whichever form of text it asks for, since
    // Qt's pieces stop with the program's loop.
    bool Start(const xcb_selection_request_event_t& request) {
        const bool latin1 = request.target == XCB_ATOM_STRING || request.target == text_;
        if (request.selection != clipboard_ || request.property == motif_ || !mime_ ||
            request.target == XCB_ATOM_NONE ||
            (request.target != utf8_ && request.target != plainUtf8_ && request.target != plain_ &&
             !latin1))
            return false;
        // Qt drops the data it holds when another takes its place, here or elsewhere.
        if (!QGuiApplication::clipboard()->ownsClipboard()) return false;
        // A large text is made into the desktop's text on the serving thread, not here, where
        // it would hold the windows up for a while; a small one is made here at once, and
        // stays Qt's if it stays small.
        const std::shared_ptr<const TSjisText>& text = mime_->Text();
        if (text->Sjis().size() <= static_cast<std::size_t>(kQtPiecesAbove) &&
            text->Utf8().size() <= kQtPiecesAbove)
            return false;
        const xcb_atom_t property =
            request.property != XCB_ATOM_NONE ? request.property : request.target;
        serving_.Add({request.requestor, request.selection, request.target, property, request.time,
                      text, latin1});
        return true;
    }

    // The forms of text (UTF-8, and TEXT as Latin-1), what Motif's clipboard asks with, and
    // the clipboard manager's selection.
    const xcb_atom_t clipboard_, utf8_, plainUtf8_, plain_, text_, motif_, manager_;
    QPointer<TSjisMimeData> mime_;
    // Once closed, every request is refused; the mark's message ends the closing.
    bool closed_ = false, marked_ = false;
    xcb_window_t mark_ = XCB_WINDOW_NONE;
    TServingThread serving_;
};

}  // namespace

void ServeClipboardInPieces(TSjisMimeData* mime) {
    if (TPieceServer* server = TPieceServer::Instance()) server->Serve(mime);
}

void FinishClipboardService(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Also where no text was copied: Qt's own controls may hold a selection.
    TPieceServer* server = TPieceServer::Instance();
    if (!server) return;
    // Requests that come meanwhile are answered too (Qt answers those it keeps, and refuses
    // those for what this program no longer holds): a reader that was just served may ask
    // again at once.
    constexpr std::chrono::milliseconds kAskedAgainWithin{300};
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    while (Clock::now() < deadline) {
        if (events)
            events->processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
        if (server->Idle(std::chrono::milliseconds(50)) &&
            Clock::now() - server->LastRequest() > kAskedAgainWithin)
            break;
    }
    server->Close();
    server->Stop();
}

#else

void ServeClipboardInPieces(TSjisMimeData*) {}

void FinishClipboardService(std::chrono::milliseconds) {}

#endif

}  // namespace tev::platform
