#include "platform/qt/OtherClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/core/MemoryPages.h"
#include "platform/core/WorkerThread.h"

#if QT_CONFIG(xcb)
#include <poll.h>
#include <xcb/xcb.h>

#include "platform/qt/XcbReplies.h"
#endif

namespace tev::platform {

#if QT_CONFIG(xcb)
namespace {

using xcb::TReply;
using TPropertyReply = TReply<xcb_get_property_reply_t>;

// How often a wait looks whether it was asked to stop.
constexpr std::chrono::milliseconds kStopLook{40};
// Every byte of a property, in 32-bit units: servers count the bytes asked for as a signed
// 32-bit number.
constexpr std::uint32_t kWholeProperty = std::numeric_limits<std::int32_t>::max() / 4;

std::string_view Bytes(const xcb_get_property_reply_t& r) {
    return {static_cast<const char*>(xcb_get_property_value(&r)),
            static_cast<std::size_t>(xcb_get_property_value_length(&r))};
}

// A read's own connection and window, the atoms it uses, and its waits. A read stopped while
// the holder is sending is taken to its end on a thread of its own, which keeps the session.
class TSession : public std::enable_shared_from_this<TSession> {
public:
    TSession(const std::string& display, xcb_window_t holder, std::stop_token stop,
             std::function<void()> answered, std::size_t largest)
        : c_(xcb_connect(display.c_str(), nullptr)),
          holder_(holder),
          stop_(std::move(stop)),
          answered_(std::move(answered)),
          largest_(largest) {}
    ~TSession() {
        if (window_ != XCB_WINDOW_NONE) xcb_destroy_window(c_, window_);
        xcb_flush(c_);
        xcb_disconnect(c_);
    }
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Connected, the holder still the holder, and watched: its window going away ends a wait.
    bool Open() {
        if (xcb_connection_has_error(c_)) return false;
        clipboard_ = xcb::Atom(c_, "CLIPBOARD");
        incr_ = xcb::Atom(c_, "INCR");
        property_ = xcb::Atom(c_, "TEV_CLIPBOARD_TEXT");
        if (clipboard_ == XCB_ATOM_NONE || incr_ == XCB_ATOM_NONE || property_ == XCB_ATOM_NONE)
            return false;
        const std::uint32_t destroy = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, holder_, XCB_CW_EVENT_MASK, &destroy);
        xcb_generic_error_t* error = nullptr;
        const auto owner = xcb::Taken(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), &error),
            error);
        // Another took the clipboard since the window's thread looked.
        if (!owner || owner->owner != holder_) return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        return true;
    }

    xcb_connection_t* Connection() const { return c_; }

    // Asks for the clipboard as `target` and hands what comes to `piece`, one reply a piece
    // (a transfer in pieces piece by piece, its end not included), whatever `piece` answers;
    // `piece` answering false only stops the bytes being handed on. `type` receives the type
    // the text came as. Done also when the holder refused: `type` is then XCB_ATOM_NONE.
    TClipboardReadEnd Take(xcb_atom_t target, xcb_atom_t& type,
                           const std::function<bool(TPropertyReply)>& piece) {
        type = XCB_ATOM_NONE;
        xcb_convert_selection(c_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        bool refused = false;
        if (const TClipboardReadEnd end = Answer(refused, stop_); end != TClipboardReadEnd::Done) {
            if (end == TClipboardReadEnd::Cancelled) TakeToTheEndLater(false);
            return end;
        }
        if (refused) return TClipboardReadEnd::Done;
        // Taking the property asks a holder that sends pieces for the first.
        TPropertyReply first = Property(true, 0, kWholeProperty);
        if (!first) return TClipboardReadEnd::Broken;
        if (first->type != incr_) {
            type = first->type;
            piece(std::move(first));
            return TClipboardReadEnd::Done;
        }
        const TClipboardReadEnd end = Pieces(type, piece, stop_);
        // A text refused as too large is still taken to its end, as far as it has one: the
        // holder would wait on the reader for ever.
        if (end == TClipboardReadEnd::TooLarge) TakeToTheEndLater(true);
        return end;
    }

private:
    TPropertyReply Property(bool take, std::uint32_t offset, std::uint32_t units) {
        xcb_generic_error_t* error = nullptr;
        return xcb::Taken(
            xcb_get_property_reply(c_,
                                   xcb_get_property(c_, take, window_, property_,
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset, units),
                                   &error),
            error);
    }

    // The holder's answer to a request: the text's property set, or `refused`.
    TClipboardReadEnd Answer(bool& refused, const std::stop_token& stop) {
        TReply<xcb_generic_event_t> notify;
        const TClipboardReadEnd end = Next(
            notify,
            [&](const xcb_generic_event_t& e) {
                return (e.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                       reinterpret_cast<const xcb_selection_notify_event_t&>(e).requestor ==
                           window_;
            },
            stop);
        if (end == TClipboardReadEnd::Done)
            refused =
                reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property ==
                XCB_ATOM_NONE;
        return end;
    }

    // The pieces of an incremental transfer, to the end.
    TClipboardReadEnd Pieces(xcb_atom_t& type, const std::function<bool(TPropertyReply)>& piece,
                             const std::stop_token& stop) {
        bool wanted = true;
        for (std::size_t taken = 0;;) {
            TReply<xcb_generic_event_t> put;
            const TClipboardReadEnd end = Next(
                put,
                [&](const xcb_generic_event_t& e) {
                    const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                    return (e.response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p.window == window_ &&
                           p.atom == property_ && p.state == XCB_PROPERTY_NEW_VALUE;
                },
                stop);
            if (end == TClipboardReadEnd::Cancelled) TakeToTheEndLater(true);
            if (end != TClipboardReadEnd::Done) return end;
            TPropertyReply next = Property(true, 0, kWholeProperty);
            if (!next) return TClipboardReadEnd::Broken;
            // Gone again before it was read: a notice from before.
            if (next->type == XCB_ATOM_NONE) continue;
            if (xcb_get_property_value_length(next.get()) == 0) return TClipboardReadEnd::Done;
            // A holder that does not come to an end is left.
            taken += static_cast<std::size_t>(xcb_get_property_value_length(next.get()));
            if (taken > largest_) return TClipboardReadEnd::TooLarge;
            type = next->type;
            if (wanted) wanted = piece(std::move(next));
        }
    }

    // A request the read no longer waits for is answered to its end all the same, its bytes
    // dropped, unless the holder falls silent or sends more than a text may hold: the read's
    // window then goes with the session, which tells a holder that watches it to give up.
    void TakeToTheEndLater(bool sending) {
        // Whoever was told of the answers has stopped listening.
        answered_ = nullptr;
        TWorkerThread::StartDetached([self = shared_from_this(), sending] {
            const std::stop_token never;
            xcb_atom_t type = XCB_ATOM_NONE;
            bool refused = true;
            if (!sending) {
                if (self->Answer(refused, never) != TClipboardReadEnd::Done || refused) return;
                const TPropertyReply first = self->Property(true, 0, kWholeProperty);
                if (!first || first->type != self->incr_) return;
            }
            self->Pieces(
                type, [](TPropertyReply) { return false; }, never);
        });
    }

    // The next event that `wanted` picks, others dropped, within kSilentLimit.
    TClipboardReadEnd Next(TReply<xcb_generic_event_t>& event,
                           const std::function<bool(const xcb_generic_event_t&)>& wanted,
                           const std::stop_token& stop) {
        const auto end = std::chrono::steady_clock::now() + kSilentLimit;
        while (true) {
            // Looked at first: a holder that never stops sending must not keep the read.
            if (stop.stop_requested()) return TClipboardReadEnd::Cancelled;
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                TReply<xcb_generic_event_t> got(e);
                if ((e->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
                    reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == holder_)
                    return TClipboardReadEnd::Broken;
                if (wanted(*e)) {
                    if (answered_) answered_();
                    event = std::move(got);
                    return TClipboardReadEnd::Done;
                }
            }
            if (xcb_connection_has_error(c_)) return TClipboardReadEnd::Broken;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return TClipboardReadEnd::Silent;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min(left, kStopLook).count()));
        }
    }

    xcb_connection_t* c_;
    xcb_window_t holder_;
    std::stop_token stop_;
    std::function<void()> answered_;
    const std::size_t largest_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE, incr_ = XCB_ATOM_NONE, property_ = XCB_ATOM_NONE;
};

// The names of the atoms of a TARGETS answer.
std::vector<std::string> FormNames(xcb_connection_t* c, const xcb_get_property_reply_t& r) {
    std::vector<std::string> names;
    if (r.type != XCB_ATOM_ATOM || r.format != 32) return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(&r));
    const int count = xcb_get_property_value_length(&r) / 4;
    std::vector<xcb_get_atom_name_cookie_t> asked;
    for (int i = 0; i < count; ++i) asked.push_back(xcb_get_atom_name(c, atoms[i]));
    for (const xcb_get_atom_name_cookie_t cookie : asked) {
        xcb_generic_error_t* error = nullptr;
        const auto name = xcb::Taken(xcb_get_atom_name_reply(c, cookie, &error), error);
        if (name)
            names.emplace_back(xcb_get_atom_name_name(name.get()),
                               static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

// The text forms a reader may ask for, the best first; UTF-8 first of all.
constexpr std::array<std::string_view, 5> kTextForms = {"UTF8_STRING", "text/plain;charset=utf-8",
                                                        "STRING", "TEXT", "text/plain"};

// The form to ask the text in: the best offered, UTF-8 where the holder did not say.
std::optional<std::string_view> TextForm(const std::vector<std::string>& forms) {
    if (forms.empty()) return kTextForms.front();
    for (const std::string_view form : kTextForms)
        if (std::find(forms.begin(), forms.end(), form) != forms.end()) return form;
    return std::nullopt;
}

// The pieces of a text in one buffer, copied on several threads: touching fresh memory page
// by page is what such a copy costs most.
TUtf8Text Joined(const std::vector<TPropertyReply>& pieces) {
    std::vector<std::size_t> ends;
    std::size_t size = 0;
    for (const auto& piece : pieces) ends.push_back(size += Bytes(*piece).size());
    TUtf8Text text(size);
    PreferLargePages(text.Data(), text.Data() + size);
    constexpr std::size_t kStretch = 1 << 20;
    TWorkerThread::RunShared(static_cast<int>((size + kStretch - 1) / kStretch), [&](int k) {
        std::size_t at = static_cast<std::size_t>(k) * kStretch;
        const std::size_t end = std::min(size, at + kStretch);
        auto i =
            static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
        for (; at < end; ++i) {
            const std::string_view piece = Bytes(*pieces[i]);
            const std::size_t from = at - (ends[i] - piece.size());
            const std::size_t n = std::min(end, ends[i]) - at;
            std::memcpy(text.Data() + at, piece.data() + from, n);
            at += n;
        }
    });
    return text;
}

// Latin-1 bytes as UTF-8.
TUtf8Text FromLatin1(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            utf8 += ch;
        } else {
            utf8 += static_cast<char>(0xC0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return TUtf8Text(utf8);
}

}  // namespace

TOtherClipboardRead TOtherProgramsClipboard::Read(TWhat what, std::stop_token stop,
                                                  const std::vector<std::string>* forms,
                                                  std::function<void()> answered) const {
    TOtherClipboardRead read;
    const auto session =
        std::make_shared<TSession>(display_, holder_, stop, std::move(answered), largest_);
    TSession& s = *session;
    if (!s.Open()) return read;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (forms) {
        read.forms = *forms;
    } else {
        const xcb_atom_t targets = xcb::Atom(s.Connection(), "TARGETS");
        read.end = s.Take(targets, type, [&](TPropertyReply r) {
            read.forms = FormNames(s.Connection(), *r);
            return true;
        });
        if (read.end != TClipboardReadEnd::Done) return read;
    }
    read.end = TClipboardReadEnd::Done;
    const std::optional<std::string_view> form = TextForm(read.forms);
    if (!form) read.end = TClipboardReadEnd::NoText;
    if (!form || what == TWhat::Forms) return read;
    const xcb_atom_t target = xcb::Atom(s.Connection(), *form);
    std::vector<TPropertyReply> pieces;
    read.end = s.Take(target, type, [&](TPropertyReply r) {
        pieces.push_back(std::move(r));
        return true;
    });
    if (read.end != TClipboardReadEnd::Done) return read;
    if (type == XCB_ATOM_NONE) {
        read.end = TClipboardReadEnd::NoText;
        return read;
    }
    // Taken whole for a wait that has ended meanwhile: not copied together.
    if (stop.stop_requested()) {
        read.end = TClipboardReadEnd::Cancelled;
        return read;
    }
    // STRING is Latin-1 (a holder may answer TEXT with it); the other forms hold UTF-8.
    read.text = type != XCB_ATOM_STRING ? Joined(pieces) : FromLatin1(Joined(pieces).View());
    return read;
}

std::optional<TOtherProgramsClipboard> OtherProgramsClipboard() {
    if (!qApp || QGuiApplication::clipboard()->ownsClipboard()) return std::nullopt;
    xcb_connection_t* qt = xcb::QtConnection();
    if (!qt) return std::nullopt;
    // The holder as Qt's connection sees it; the text comes over a connection of our own,
    // whose events Qt's event loop does not take.
    const xcb_atom_t clipboard = xcb::Atom(qt, "CLIPBOARD");
    xcb_generic_error_t* error = nullptr;
    const auto holder = xcb::Taken(
        xcb_get_selection_owner_reply(qt, xcb_get_selection_owner(qt, clipboard), &error), error);
    if (!holder || holder->owner == XCB_WINDOW_NONE) return std::nullopt;
    return TOtherProgramsClipboard(xcb::QtDisplayName(), holder->owner);
}

#else

TOtherClipboardRead TOtherProgramsClipboard::Read(TWhat, std::stop_token,
                                                  const std::vector<std::string>*,
                                                  std::function<void()>) const {
    return {};
}

std::optional<TOtherProgramsClipboard> OtherProgramsClipboard() {
    return std::nullopt;
}

#endif

}  // namespace tev::platform
