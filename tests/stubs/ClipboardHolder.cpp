// Holds the desktop's clipboard as another program does, and answers readers as told, to test
// what the editor does while such a program is slow, silent or gone:
//   tev_clipboard_holder MODE [ARGUMENT] [--log FILE]
// MODE:
//   text FILE     serves the bytes of FILE as UTF-8 text (pieces of 1 MiB above 1 MiB)
//   big MB        serves about MB megabytes of Japanese lines, in pieces of 1 MiB
//   stall-incr    announces the text as coming in pieces, then sends none
//   silent        answers nothing, not even which forms it offers
//   endless       sends pieces of 1 MiB for ever, never the last
//   die-mid       sends three pieces of 1 MiB, then ends
//   stall-die S   announces the text as coming in pieces, sends none, and ends S seconds later
// It prints "ready" once it holds the clipboard, and writes that line to FILE too, then one
// line "request <form>" for each request and "done" for each text in pieces taken to its end;
// it ends when another program takes the clipboard or on SIGTERM.

#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <string>

namespace {

constexpr std::size_t kPiece = 1 << 20;

enum class TMode { Text, Stall, Silent, Endless, DieMid, StallDie };

struct TTransfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    std::size_t sent = 0;
    int pieces = 0;
};

xcb_connection_t* c;
TMode mode = TMode::Text;
std::string text;
std::string logFile;
unsigned stallSeconds = 0;

xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
}

std::string AtomName(xcb_atom_t atom) {
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name = r ? std::string(xcb_get_atom_name_name(r),
                                       static_cast<std::size_t>(xcb_get_atom_name_name_length(r)))
                         : std::string();
    std::free(r);
    return name;
}

void Log(const std::string& line) {
    if (logFile.empty()) return;
    std::ofstream(logFile, std::ios::app) << line << '\n';
}

std::string JapaneseLines(std::size_t megabytes) {
    const std::string line = "日本語のテキスト行です。abcdefghij 0123456789\n";
    std::string all;
    all.reserve(megabytes << 20);
    while (all.size() < (megabytes << 20)) all += line;
    return all;
}

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
}

void Piece(TTransfer& t, xcb_atom_t utf8) {
    std::string piece;
    if (mode == TMode::Endless) {
        piece.assign(kPiece, 'a');
        piece.back() = '\n';
    } else {
        piece = text.substr(t.sent, kPiece);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, utf8, 8,
                        static_cast<std::uint32_t>(piece.size()), piece.data());
    t.sent += piece.size();
    ++t.pieces;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODE [ARGUMENT] [--log FILE]\n", argv[0]);
        return 2;
    }
    const std::string how = argv[1];
    int next = 2;
    if (how == "text" && argc > 2) {
        std::ifstream in(argv[next++], std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    } else if (how == "big" && argc > 2) {
        text = JapaneseLines(std::strtoul(argv[next++], nullptr, 10));
    } else if (how == "stall-incr") {
        mode = TMode::Stall;
    } else if (how == "silent") {
        mode = TMode::Silent;
    } else if (how == "endless") {
        mode = TMode::Endless;
    } else if (how == "stall-die" && argc > 2) {
        mode = TMode::StallDie;
        stallSeconds = static_cast<unsigned>(std::strtoul(argv[next++], nullptr, 10));
    } else if (how == "die-mid") {
        mode = TMode::DieMid;
        text = JapaneseLines(8);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", how.c_str());
        return 2;
    }
    if (next + 1 < argc && std::string(argv[next]) == "--log") logFile = argv[next + 1];
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    std::signal(SIGALRM, [](int) { std::_Exit(0); });

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    const xcb_atom_t clipboard = Atom("CLIPBOARD"), targets = Atom("TARGETS"),
                     utf8 = Atom("UTF8_STRING"), plain = Atom("text/plain;charset=utf-8"),
                     incr = Atom("INCR"), stamp = Atom("TEV_HOLDER_STAMP");
    // A time stamp of the server's for taking the clipboard, as a program takes it on a key.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    xcb_timestamp_t now = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool stamped = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (stamped) now = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        std::free(e);
        if (stamped) break;
    }
    xcb_set_selection_owner(c, window, clipboard, now);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);
    Log("ready");

    std::list<TTransfer> transfers;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        switch (e->response_type & 0x7f) {
            case XCB_SELECTION_CLEAR:
                return 0;
            case XCB_SELECTION_REQUEST: {
                const auto& r = *reinterpret_cast<xcb_selection_request_event_t*>(e);
                Log("request " + AtomName(r.target));
                if (mode == TMode::Silent) break;
                const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
                if (r.target == targets) {
                    const xcb_atom_t offered[] = {targets, utf8, plain};
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property,
                                        XCB_ATOM_ATOM, 32, 3, offered);
                    Notify(r, property);
                } else if (r.target == utf8 || r.target == plain) {
                    const bool pieces = mode != TMode::Text || text.size() > kPiece;
                    if (!pieces) {
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property,
                                            r.target, 8, static_cast<std::uint32_t>(text.size()),
                                            text.data());
                    } else {
                        const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
                        xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &watch);
                        const bool stall = mode == TMode::Stall || mode == TMode::StallDie;
                        const auto size = static_cast<std::uint32_t>(
                            mode == TMode::Endless || stall ? 1u << 30 : text.size());
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, incr,
                                            32, 1, &size);
                        if (!stall) transfers.push_back({r.requestor, property});
                        if (mode == TMode::StallDie) alarm(stallSeconds);
                    }
                    Notify(r, property);
                } else {
                    Notify(r, XCB_ATOM_NONE);
                }
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto& p = *reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (p.state != XCB_PROPERTY_DELETE) break;
                for (auto it = transfers.begin(); it != transfers.end(); ++it) {
                    if (it->requestor != p.window || it->property != p.atom) continue;
                    if (mode == TMode::DieMid && it->pieces == 3) std::_Exit(0);
                    const bool last = mode == TMode::Text && it->sent == text.size();
                    Piece(*it, utf8);
                    if (last) {
                        transfers.erase(it);
                        Log("done");
                    }
                    break;
                }
                break;
            }
            default:
                break;
        }
        std::free(e);
        xcb_flush(c);
    }
    return 0;
}
