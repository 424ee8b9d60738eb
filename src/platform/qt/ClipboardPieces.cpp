#include "platform/qt/ClipboardPieces.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>

#include "platform/qt/SjisMimeData.h"

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace tev::platform {

#if QT_CONFIG(xcb)
namespace {

// Small enough that the server's copying of what a reader has not taken yet stays cheap,
// large enough that the round trips between pieces do not count.
constexpr qsizetype kPieceBytes = 1 << 20;
// A reader that has taken nothing for so long has gone (as Qt gives up on its own transfers).
constexpr int kReaderGoneMs = 5000;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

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
          clipboard_(Atom(c, "CLIPBOARD")),
          utf8_(Atom(c, "UTF8_STRING")),
          incr_(Atom(c, "INCR")),
          motif_(Atom(c, "CLIP_TEMPORARY")),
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

}  // namespace

void ServeClipboardInPieces(TSjisMimeData* mime) {
    if (TPieceServer* server = TPieceServer::Instance()) server->Serve(mime);
}

#else

void ServeClipboardInPieces(TSjisMimeData*) {}

#endif

}  // namespace tev::platform
