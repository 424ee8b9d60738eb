#include "platform/qt/ClipboardPieces.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <vector>

#include "platform/core/MemoryPages.h"
#include "platform/core/WorkerThread.h"
#include "platform/qt/SjisMimeData.h"

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <poll.h>
#include <xcb/xcb.h>

#include "platform/qt/XcbReplies.h"

// The name of the display Qt's own connection went to, for a connection of our own there.
extern "C" char* XDisplayString(struct _XDisplay* display);
#endif

namespace tev::platform {

#if QT_CONFIG(xcb)
namespace {

// Small enough that the server's copying of what a reader has not taken yet stays cheap,
// large enough that the round trips between pieces do not count.
constexpr qsizetype kPieceBytes = 1 << 20;
// A reader that has taken nothing for so long has gone (as Qt gives up on its own transfers).
constexpr int kReaderGoneMs = 5000;

using xcb::TReply;

class TPieceServer final : public QObject, public QAbstractNativeEventFilter {
public:
    static TPieceServer* Instance() {
        static QPointer<TPieceServer> server;
        if (!server && qApp) {
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
                server = new TPieceServer(c, qApp);
                qApp->installNativeEventFilter(server);
            }
        }
        return server;
    }

    void Serve(TSjisMimeData* mime) { mime_ = mime; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_SELECTION_REQUEST:
                return Start(*static_cast<const xcb_selection_request_event_t*>(message));
            case XCB_PROPERTY_NOTIFY:
                return Next(*static_cast<const xcb_property_notify_event_t*>(message));
            default:
                return false;
        }
    }

private:
    struct TTransfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        QByteArray text;
        qsizetype sent = 0;
        QTimer* gone;
    };

    TPieceServer(xcb_connection_t* c, QObject* parent)
        : QObject(parent),
          c_(c),
          clipboard_(xcb::Atom(c, "CLIPBOARD")),
          utf8_(xcb::Atom(c, "UTF8_STRING")),
          incr_(xcb::Atom(c, "INCR")),
          motif_(xcb::Atom(c, "CLIP_TEMPORARY")),
          // What one request holds, less the request's own bytes: above it Qt goes by pieces.
          requestBytes_(static_cast<qsizetype>(xcb_get_maximum_request_length(c)) * 4 - 24) {}

    // A request for the clipboard's text too large for one request, while this program's
    // text is there: announced as coming in pieces, the first sent when the reader is ready.
    bool Start(const xcb_selection_request_event_t& request) {
        if (request.selection != clipboard_ || request.target != utf8_ ||
            request.property == motif_ || !mime_ || utf8_ == XCB_ATOM_NONE ||
            incr_ == XCB_ATOM_NONE)
            return false;
        // Qt drops the data it holds when another takes its place, here or elsewhere.
        if (!QGuiApplication::clipboard()->ownsClipboard()) return false;
        const QByteArray& text = mime_->Utf8();
        if (text.size() <= requestBytes_) return false;
        const xcb_atom_t property =
            request.property != XCB_ATOM_NONE ? request.property : request.target;
        Drop(request.requestor, property);
        auto* gone = new QTimer(this);
        gone->setSingleShot(true);
        gone->setInterval(kReaderGoneMs);
        transfers_.push_back({request.requestor, property, text, 0, gone});
        connect(gone, &QTimer::timeout, this,
                [this, requestor = request.requestor, property] { Drop(requestor, property); });
        gone->start();

        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, request.requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<std::uint32_t>(text.size());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1,
                            &size);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(c_);
        return true;
    }

    // The reader took the last piece (deleted the property): the next one, or the empty one
    // that ends the text.
    bool Next(const xcb_property_notify_event_t& event) {
        if (event.state != XCB_PROPERTY_DELETE) return false;
        const auto it = Find(event.window, event.atom);
        if (it == transfers_.end()) return false;
        TTransfer& t = *it;
        const qsizetype piece = std::min(kPieceBytes, t.text.size() - t.sent);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, t.requestor, t.property, utf8_, 8,
                            static_cast<std::uint32_t>(piece), t.text.constData() + t.sent);
        t.sent += piece;
        if (piece == 0) {
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(c_, t.requestor, XCB_CW_EVENT_MASK, &none);
            delete t.gone;
            transfers_.erase(it);
        } else {
            t.gone->start();
        }
        xcb_flush(c_);
        return true;
    }

    std::list<TTransfer>::iterator Find(xcb_window_t requestor, xcb_atom_t property) {
        return std::find_if(transfers_.begin(), transfers_.end(), [&](const TTransfer& t) {
            return t.requestor == requestor && t.property == property;
        });
    }

    void Drop(xcb_window_t requestor, xcb_atom_t property) {
        const auto it = Find(requestor, property);
        if (it == transfers_.end()) return;
        it->gone->deleteLater();
        transfers_.erase(it);
    }

    xcb_connection_t* c_;
    const xcb_atom_t clipboard_, utf8_, incr_, motif_;
    const qsizetype requestBytes_;
    QPointer<TSjisMimeData> mime_;
    std::list<TTransfer> transfers_;
};

// The next event of `c` that `wanted` picks, others dropped; nothing when the connection
// broke or none came within kReaderGoneMs.
TReply<xcb_generic_event_t> NextEvent(
    xcb_connection_t* c, const std::function<bool(const xcb_generic_event_t&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReaderGoneMs);
    while (true) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            TReply<xcb_generic_event_t> event(e);
            if (wanted(*e)) return event;
        }
        if (xcb_connection_has_error(c)) return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return nullptr;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

// Every byte of a property, in 32-bit units: servers count the bytes asked for as a signed
// 32-bit number.
constexpr std::uint32_t kWholeProperty = std::numeric_limits<std::int32_t>::max() / 4;

TReply<xcb_get_property_reply_t> TakeProperty(xcb_connection_t* c, xcb_window_t window,
                                              xcb_atom_t property) {
    xcb_generic_error_t* error = nullptr;
    return xcb::Taken(
        xcb_get_property_reply(
            c,
            xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty),
            &error),
        error);
}

// The pieces of an incremental transfer in one buffer, copied on several threads: touching
// fresh memory page by page is what such a copy costs most.
template <class Bytes>
TUtf8Text Joined(const std::vector<TReply<xcb_get_property_reply_t>>& pieces, Bytes bytes) {
    std::vector<std::size_t> ends;
    std::size_t size = 0;
    for (const auto& piece : pieces) ends.push_back(size += bytes(*piece).size());
    TUtf8Text text(size);
    PreferLargePages(text.Data(), text.Data() + size);
    constexpr std::size_t kStretch = 1 << 20;
    TWorkerThread::RunShared(static_cast<int>((size + kStretch - 1) / kStretch), [&](int k) {
        std::size_t at = static_cast<std::size_t>(k) * kStretch;
        const std::size_t end = std::min(size, at + kStretch);
        auto i =
            static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
        for (; at < end; ++i) {
            const std::string_view piece = bytes(*pieces[i]);
            const std::size_t from = at - (ends[i] - piece.size());
            const std::size_t n = std::min(end, ends[i]) - at;
            std::memcpy(text.Data() + at, piece.data() + from, n);
            at += n;
        }
    });
    return text;
}

// Asks `owner`, which holds the clipboard, for its text as UTF-8 into a window of our own
// and reads it, whole or (ICCCM's incremental transfer) piece by piece.
std::optional<TUtf8Text> ReadClipboard(xcb_connection_t* c, xcb_window_t owner) {
    const xcb_atom_t clipboard = xcb::Atom(c, "CLIPBOARD"), utf8 = xcb::Atom(c, "UTF8_STRING"),
                     incr = xcb::Atom(c, "INCR"), property = xcb::Atom(c, "TEV_CLIPBOARD_TEXT");
    if (clipboard == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE || incr == XCB_ATOM_NONE ||
        property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    const auto holder = xcb::Taken(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), &error), error);
    // Qt's connection saw the same holder: the same display, and no change meanwhile.
    if (!holder || holder->owner != owner) return std::nullopt;

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(c, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::optional<TUtf8Text> text;
    const auto notify = NextEvent(c, [&](const xcb_generic_event_t& e) {
        return (e.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(e).requestor == window;
    });
    const auto* answer = reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get());
    if (answer && answer->property != XCB_ATOM_NONE) {
        // Taking the property asks an incremental holder for the first piece.
        const auto first = TakeProperty(c, window, property);
        const auto bytes = [](const xcb_get_property_reply_t& r) {
            return std::string_view(static_cast<const char*>(xcb_get_property_value(&r)),
                                    static_cast<std::size_t>(xcb_get_property_value_length(&r)));
        };
        if (first && first->type == utf8 && first->format == 8) {
            text = TUtf8Text(bytes(*first));
        } else if (first && first->type == incr) {
            std::vector<TReply<xcb_get_property_reply_t>> pieces;
            while (true) {
                const auto put = NextEvent(c, [&](const xcb_generic_event_t& e) {
                    const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                    return (e.response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p.window == window &&
                           p.atom == property && p.state == XCB_PROPERTY_NEW_VALUE;
                });
                if (!put) break;
                auto piece = TakeProperty(c, window, property);
                // Gone again before it was read: a notice from before.
                if (piece && piece->type == XCB_ATOM_NONE) continue;
                if (!piece || piece->type != utf8 || piece->format != 8) break;
                if (xcb_get_property_value_length(piece.get()) == 0) {
                    text = Joined(pieces, bytes);
                    break;
                }
                pieces.push_back(std::move(piece));
            }
        }
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return text;
}

}  // namespace

void ServeClipboardInPieces(TSjisMimeData* mime) {
    if (TPieceServer* server = TPieceServer::Instance()) server->Serve(mime);
}

std::optional<TOtherProgramsClipboard> OtherProgramsClipboard() {
    if (!qApp || QGuiApplication::clipboard()->ownsClipboard()) return std::nullopt;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* qt = x11 ? x11->connection() : nullptr;
    if (!qt || !x11->display()) return std::nullopt;
    // The holder as Qt's connection sees it; the text comes over a connection of our own,
    // whose events Qt's event loop does not take.
    const xcb_atom_t clipboard = xcb::Atom(qt, "CLIPBOARD");
    xcb_generic_error_t* error = nullptr;
    const auto holder = xcb::Taken(
        xcb_get_selection_owner_reply(qt, xcb_get_selection_owner(qt, clipboard), &error), error);
    if (!holder || holder->owner == XCB_WINDOW_NONE) return std::nullopt;
    return TOtherProgramsClipboard(XDisplayString(x11->display()), holder->owner);
}

std::optional<TUtf8Text> TOtherProgramsClipboard::Read() const {
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    std::optional<TUtf8Text> text;
    if (!xcb_connection_has_error(c)) text = ReadClipboard(c, holder_);
    xcb_disconnect(c);
    return text;
}

std::optional<TUtf8Text> OtherProgramsClipboardUtf8() {
    const std::optional<TOtherProgramsClipboard> clipboard = OtherProgramsClipboard();
    return clipboard ? clipboard->Read() : std::nullopt;
}

#else

void ServeClipboardInPieces(TSjisMimeData*) {}

std::optional<TUtf8Text> OtherProgramsClipboardUtf8() {
    return std::nullopt;
}

#endif

}  // namespace tev::platform
