/*
 * Plays the user of a private X server: sends keys and pointer moves through XTest, asks the
 * window manager's root properties about windows, and tells from the framebuffer file, mapped into
 * memory, when the screen has come to rest. The constructor builds display, connection, keyboard
 * map and picture in that order, and a step that fails leaves its member null, which Ready()
 * reports and the key and window calls check. The waits share one kept copy of the picture: a look
 * brings it up to date, so a change is reported to one caller once. Activating a window only asks
 * for it, so a wait has to follow.
 */
#include "ScreenUser.h"

#include <X11/XWDFile.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../XDisplay.h"

extern char** environ;

namespace tev::bench {

// Monotonic, so that setting the system's clock during a run neither stretches nor ends a wait;
// the values compare only with each other.
std::int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

namespace {

// Also the poll timeout in TimePeer, which divides it down to whole milliseconds: 2'000'000 gives
// 2, while anything under 1'000'000 would give 0 and a loop without a pause.
constexpr std::int64_t kLookEveryNs = 2'000'000;
// Right after what the user did, the picture is looked at more often: a typed key shows within
// a couple of milliseconds, which a look every kLookEveryNs would round up to the next look.
constexpr std::int64_t kCloseLookNs = 250'000;
// Counted from the start of the wait, not from the last change.
constexpr std::int64_t kCloseLooksForNs = 50'000'000;
// The caller's readiness question may cost round trips to the X server, so it is put less often
// than the picture is looked at.
constexpr std::int64_t kAskEveryNs = 10'000'000;

void SleepNs(std::int64_t ns) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

std::uint32_t Swapped(std::uint32_t v) {
    return __builtin_bswap32(v);
}

// Windows go while they are asked about: such errors are expected, not fatal.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib's own handler would end the process. With this one the failed request just returns no
    // data or a zero status, which the callers test.
    return 0;
}

}  // namespace

// ---- the picture

TScreenPicture::TScreenPicture(const std::string& framebufferFile) {
    // An early return from here on comes before pixels_ is assigned; Look() then reports no
    // change.
    const int fd = open(framebufferFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // The header is copied whole out of the mapping below, so a shorter file must not get that
    // far.
    if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(XWDFileHeader))) {
        close(fd);
        return;
    }
    mapBytes_ = static_cast<std::size_t>(st.st_size);
    // Shared, so that what the server draws shows here without reading the file again. The mapping
    // outlives the descriptor closed next.
    map_ = mmap(nullptr, mapBytes_, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    // mmap reports failure with MAP_FAILED, but the destructor unmaps whatever is not null.
    if (map_ == MAP_FAILED) {
        map_ = nullptr;
        return;
    }
    XWDFileHeader h;
    std::memcpy(&h, map_, sizeof h);
    // The server writes the header in its own byte order or in the file's; version 7 tells.
    const bool swap = h.file_version != XWD_FILE_VERSION;
    const auto field = [swap](CARD32 v) { return swap ? Swapped(v) : v; };
    // Checked again after the swap: a file with the version in neither byte order is no XWD file.
    // Look() compares whole bytes per pixel, hence ZPixmap only.
    if (field(h.file_version) != XWD_FILE_VERSION || field(h.pixmap_format) != ZPixmap) return;
    width_ = static_cast<int>(field(h.pixmap_width));
    height_ = static_cast<int>(field(h.pixmap_height));
    stride_ = static_cast<int>(field(h.bytes_per_line));
    pixelBytes_ = static_cast<int>(field(h.bits_per_pixel)) / 8;
    // The pixels follow the header and the colour table: a header_size of 160 and 256 colours of
    // 12 bytes put them at 160 + 3072 = 3232.
    const std::size_t offset =
        field(h.header_size) + static_cast<std::size_t>(field(h.ncolors)) * sz_XWDColor;
    // Look() trusts these numbers for every row, so the last row must end inside the mapping. At
    // 1280 pixels of 4 bytes the stride must be at least 5120; depths under 8 bits give 0 bytes
    // and are refused.
    if (pixelBytes_ < 1 || width_ < 1 || height_ < 1 || stride_ < width_ * pixelBytes_ ||
        offset + static_cast<std::size_t>(stride_) * height_ > mapBytes_)
        return;
    pixels_ = static_cast<const unsigned char*>(map_) + offset;
    // The first look thus reports only what changed since the construction.
    kept_.assign(pixels_, pixels_ + static_cast<std::size_t>(stride_) * height_);
}

TScreenPicture::~TScreenPicture() {
    if (map_) munmap(map_, mapBytes_);
}

// True when something larger than a caret changed since the last look. Caret-sized changes are
// taken into the kept copy too, so they do not add up over several looks.
bool TScreenPicture::Look() {
    if (!pixels_) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * pixelBytes_;
    bool changed = false;
    // Changed rows in runs; a run no larger than a caret is its blink.
    int runTop = -1, runLeft = width_, runRight = -1;
    // `bottom` is the row after the run, `runRight` its last column: rows 10 to 27 end with bottom
    // 28 and are 18 high, columns 5 to 6 are 2 wide. Changes far apart in the same rows make one
    // wide run and count as a change.
    const auto endRun = [&](int bottom) {
        if (runTop < 0) return;
        if (runRight - runLeft + 1 > kCaretMaxWidth || bottom - runTop > kCaretMaxHeight)
            changed = true;
        runTop = -1;
        runLeft = width_;
        runRight = -1;
    };
    for (int y = 0; y < height_; ++y) {
        const unsigned char* now = pixels_ + static_cast<std::size_t>(y) * stride_;
        unsigned char* kept = kept_.data() + static_cast<std::size_t>(y) * stride_;
        // An unchanged row parts two runs, so two carets one above the other are judged each by
        // its own size. Bytes past the visible width are left out.
        if (std::memcmp(now, kept, rowBytes) == 0) {
            endRun(y);
            continue;
        }
        // Narrows to the first and last differing pixel of the row: if only pixel 7 differs, both
        // stop at 7.
        int left = 0, right = width_ - 1;
        while (left < right &&
               std::memcmp(now + left * pixelBytes_, kept + left * pixelBytes_, pixelBytes_) == 0)
            ++left;
        while (right > left &&
               std::memcmp(now + right * pixelBytes_, kept + right * pixelBytes_, pixelBytes_) == 0)
            --right;
        if (runTop < 0) runTop = y;
        runLeft = std::min(runLeft, left);
        runRight = std::max(runRight, right);
        std::memcpy(kept, now, rowBytes);
    }
    // A run reaching the last row has no unchanged row below to end it.
    endRun(height_);
    return changed;
}

// ---- the user

struct TScreenUser::TState {
    // Holds the server's framebuffer file; empty when it could not be made.
    std::string folder;
    std::unique_ptr<TXDisplay> display;
    // Null unless the connection is open and has XTest.
    Display* x = nullptr;
    std::unique_ptr<TScreenPicture> picture;
    int minKeycode = 0, maxKeycode = 0, symsPerKeycode = 0;
    // symsPerKeycode entries for each keycode from minKeycode on: with 8 as the lowest and 7
    // entries each, keycode 38 starts at 30 * 7 = 210. Type() changes it together with the
    // server's map.
    std::vector<KeySym> keymap;
    // Taken from the back by Type() and never given back.
    std::vector<int> spareKeycodes;
};

TScreenUser::TScreenUser() : s_(std::make_unique<TState>()) {
    // The picture in memory, not on a disk that would write it back.
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/tev-screen-XXXXXX"
                                                                    : "/tmp/tev-screen-XXXXXX";
    if (mkdtemp(pattern.data())) s_->folder = pattern;
    s_->display = std::make_unique<TXDisplay>(s_->folder);
    if (!s_->display->Real()) return;
    // Holds for every X connection of the process, not just this one.
    XSetErrorHandler(IgnoreXError);
    // Takes the display from DISPLAY, so the server has to be up by now.
    s_->x = XOpenDisplay(nullptr);
    if (!s_->x) return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(s_->x, &event, &error, &major, &minor)) {
        XCloseDisplay(s_->x);
        s_->x = nullptr;
        return;
    }
    XDisplayKeycodes(s_->x, &s_->minKeycode, &s_->maxKeycode);
    KeySym* syms = XGetKeyboardMapping(s_->x, static_cast<KeyCode>(s_->minKeycode),
                                       s_->maxKeycode - s_->minKeycode + 1, &s_->symsPerKeycode);
    s_->keymap.assign(syms, syms + (s_->maxKeycode - s_->minKeycode + 1) * s_->symsPerKeycode);
    XFree(syms);
    // The keys with nothing on them take the characters the keyboard lacks.
    for (int k = s_->maxKeycode; k >= s_->minKeycode; --k) {
        const KeySym* on = &s_->keymap[(k - s_->minKeycode) * s_->symsPerKeycode];
        if (std::all_of(on, on + s_->symsPerKeycode, [](KeySym y) { return y == NoSymbol; }))
            s_->spareKeycodes.push_back(k);
    }
    s_->picture = std::make_unique<TScreenPicture>(s_->folder + "/Xvfb_screen0");
    // The pointer out of the windows' way, in a corner.
    PointerTo(s_->picture->Width() - 1, s_->picture->Height() - 1);
}

// The connection closes before its server ends, since Xlib exits the process when it finds a
// connection broken. The folder goes last, when neither the mapping nor the server needs its file.
TScreenUser::~TScreenUser() {
    s_->picture.reset();
    if (s_->x) XCloseDisplay(s_->x);
    s_->display.reset();
    std::error_code ec;
    if (!s_->folder.empty()) std::filesystem::remove_all(s_->folder, ec);
}

bool TScreenUser::Ready() const {
    return s_->x && s_->picture && s_->picture->Valid();
}

// Asks in the order of the constructor's steps, so the first one that failed is named.
std::string TScreenUser::Describe() const {
    if (Ready()) return s_->display->Name() + ", watched from its framebuffer";
    if (!s_->display->Real()) return "no Xvfb with openbox";
    if (!s_->x) return "no X connection with XTest";
    return "no framebuffer file to watch";
}

// ---- keys

namespace {

KeySym KeySymOf(char32_t c) {
    if (c == U'\n') return XK_Return;
    if (c == U'\t') return XK_Tab;
    if (c < 0x100) return c;  // Latin-1 keysyms are the characters themselves
    // The keysym range for Unicode: U+3042 becomes 0x01003042.
    return 0x01000000 | c;
}

}  // namespace

// Presses a chord such as "ctrl+shift+s" and returns the time just before its last key went down,
// the start for a timed wait. The last part is an X keysym name with its exact case ("Return",
// "Tab"); a modifier other than the three known here is left out.
std::int64_t TScreenUser::Key(std::string_view chord) {
    if (!s_->x) return NowNs();
    std::vector<KeyCode> held;
    std::string_view rest = chord;
    for (std::size_t plus; (plus = rest.find('+')) != std::string_view::npos && plus > 0;) {
        const std::string_view mod = rest.substr(0, plus);
        rest.remove_prefix(plus + 1);
        const KeySym sym = mod == "ctrl"    ? XK_Control_L
                           : mod == "alt"   ? XK_Alt_L
                           : mod == "shift" ? XK_Shift_L
                                            : NoSymbol;
        if (sym != NoSymbol) held.push_back(XKeysymToKeycode(s_->x, sym));
    }
    const KeyCode key = XKeysymToKeycode(s_->x, XStringToKeysym(std::string(rest).c_str()));
    for (const KeyCode k : held) XTestFakeKeyEvent(s_->x, k, True, CurrentTime);
    // The server has taken the modifiers before the clock is read, so they are not part of the
    // time measured.
    XSync(s_->x, False);
    const std::int64_t at = NowNs();
    XTestFakeKeyEvent(s_->x, key, True, CurrentTime);
    // The press leaves at once instead of waiting in the buffer for the releases.
    XFlush(s_->x);
    XTestFakeKeyEvent(s_->x, key, False, CurrentTime);
    for (auto k = held.rbegin(); k != held.rend(); ++k)
        XTestFakeKeyEvent(s_->x, *k, False, CurrentTime);
    XSync(s_->x, False);
    return at;
}

void TScreenUser::Type(std::u16string_view text) {
    if (!s_->x) return;
    std::vector<KeySym> syms;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A high half
        // at the very end has no partner to read and stays as it is.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        syms.push_back(KeySymOf(c));
    }
    // The keycode that gives `sym`, with level 0 plain and 1 with Shift; 0 when there is none,
    // which no real key has, as X keycodes begin at 8.
    const auto keyOf = [&](KeySym sym, int& level) {
        for (int k = s_->minKeycode; k <= s_->maxKeycode; ++k)
            for (int l = 0; l < std::min(2, s_->symsPerKeycode); ++l)
                if (s_->keymap[(k - s_->minKeycode) * s_->symsPerKeycode + l] == sym) {
                    level = l;
                    return k;
                }
        return 0;
    };
    // What the keyboard lacks goes onto a spare key of its own for good, before the first key
    // goes down: a program reads a key by the map it holds when it gets to the key, which may
    // be a later one than when the key was pressed.
    bool remapped = false;
    for (const KeySym sym : syms) {
        int level = 0;
        // A character that comes twice is found here the second time, as the kept map already has
        // it, so it uses one spare key. With no spare left, it is passed over when the keys are
        // typed.
        if (keyOf(sym, level) || s_->spareKeycodes.empty()) continue;
        const int code = s_->spareKeycodes.back();
        s_->spareKeycodes.pop_back();
        // On every level, so that keyOf finds it at level 0 and no Shift is pressed.
        std::fill_n(&s_->keymap[(code - s_->minKeycode) * s_->symsPerKeycode], s_->symsPerKeycode,
                    sym);
        XChangeKeyboardMapping(s_->x, code, s_->symsPerKeycode,
                               &s_->keymap[(code - s_->minKeycode) * s_->symsPerKeycode], 1);
        remapped = true;
    }
    XSync(s_->x, False);
    // Running programs need a moment to learn of the new map and fetch it.
    if (remapped) SleepNs(200'000'000);
    const KeyCode shift = XKeysymToKeycode(s_->x, XK_Shift_L);
    for (const KeySym sym : syms) {
        int level = 0;
        const int code = keyOf(sym, level);
        if (!code) continue;
        if (level == 1) XTestFakeKeyEvent(s_->x, shift, True, CurrentTime);
        XTestFakeKeyEvent(s_->x, static_cast<KeyCode>(code), True, CurrentTime);
        XTestFakeKeyEvent(s_->x, static_cast<KeyCode>(code), False, CurrentTime);
        if (level == 1) XTestFakeKeyEvent(s_->x, shift, False, CurrentTime);
        XSync(s_->x, False);
    }
}

void TScreenUser::PointerTo(int x, int y) {
    if (!s_->x) return;
    XTestFakeMotionEvent(s_->x, -1, x, y, CurrentTime);
    XSync(s_->x, False);
}

// ---- windows

namespace {

// The property's bytes, empty when the window is gone or the property is missing or of another
// type. The length asked for counts 32-bit units, so up to 4 MiB come.
std::vector<unsigned char> Property(Display* x, Window w, const char* name, Atom type) {
    std::vector<unsigned char> bytes;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1 << 20, False, type, &actual,
                           &format, &items, &after, &data) == Success &&
        data) {
        // 32-bit items come as longs.
        const std::size_t size = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes.assign(data, data + items * size);
    }
    if (data) XFree(data);
    return bytes;
}

// Only for properties of format 32, which Xlib hands over as longs: on a 64-bit system three
// window ids are 24 bytes.
std::vector<unsigned long> Longs(const std::vector<unsigned char>& bytes) {
    std::vector<unsigned long> v(bytes.size() / sizeof(long));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(long));
    return v;
}

}  // namespace

std::string TScreenUser::NameOf(unsigned long window) {
    if (!s_->x || !window) return {};
    std::vector<unsigned char> name =
        Property(s_->x, window, "_NET_WM_NAME", XInternAtom(s_->x, "UTF8_STRING", False));
    if (name.empty()) name = Property(s_->x, window, "WM_NAME", AnyPropertyType);
    return {name.begin(), name.end()};
}

std::pair<int, int> TScreenUser::SizeOf(unsigned long window) {
    XWindowAttributes a{};
    if (!s_->x || !window || !XGetWindowAttributes(s_->x, window, &a)) return {0, 0};
    return {a.width, a.height};
}

// The windows the window manager looks after; menus that bypass it are not listed. One that closes
// while being asked about stays in the result with an empty name or pid 0.
std::vector<TClientWindow> TScreenUser::Clients() {
    std::vector<TClientWindow> clients;
    if (!s_->x) return clients;
    const Window root = DefaultRootWindow(s_->x);
    for (const unsigned long id : Longs(Property(s_->x, root, "_NET_CLIENT_LIST", XA_WINDOW))) {
        TClientWindow c;
        c.id = id;
        c.name = NameOf(id);
        const std::vector<unsigned long> pid =
            Longs(Property(s_->x, id, "_NET_WM_PID", XA_CARDINAL));
        c.pid = pid.empty() ? 0 : static_cast<int>(pid[0]);
        clients.push_back(std::move(c));
    }
    return clients;
}

unsigned long TScreenUser::ActiveWindow() {
    if (!s_->x) return 0;
    const std::vector<unsigned long> active =
        Longs(Property(s_->x, DefaultRootWindow(s_->x), "_NET_ACTIVE_WINDOW", XA_WINDOW));
    return active.empty() ? 0 : active[0];
}

// A request to the window manager: on return the server has it, but the window need not be active
// yet. WaitActive() or Settle() tells when it is.
void TScreenUser::Activate(unsigned long window) {
    if (!s_->x) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(s_->x, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // as a pager or task bar asks
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(s_->x, DefaultRootWindow(s_->x), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(s_->x, False);
}

bool TScreenUser::WaitActive(std::string_view part, std::int64_t timeoutNs) {
    const std::int64_t end = NowNs() + timeoutNs;
    while (NowNs() < end) {
        if (NameOf(ActiveWindow()).find(part) != std::string::npos) return true;
        SleepNs(20'000'000);
    }
    return false;
}

// Compared by id, since a window's title may change while it stays open.
std::vector<TClientWindow> NewClients(const std::vector<TClientWindow>& before,
                                      const std::vector<TClientWindow>& now) {
    std::vector<TClientWindow> added;
    for (const TClientWindow& c : now)
        if (std::none_of(before.begin(), before.end(),
                         [&](const TClientWindow& b) { return b.id == c.id; }))
            added.push_back(c);
    return added;
}

// ---- the watch

bool TScreenUser::LookOnce() {
    return s_->picture && s_->picture->Look();
}

// Returns when the last change was seen, not when the stillness was established: with changes at 3
// and 12 ms after `from`, the result is `from` + 12 ms although the wait went on for kStillNs
// more. Without any change it is `from` itself; nothing comes back on a timeout.
std::optional<std::int64_t> TScreenUser::WaitStill(std::int64_t from,
                                                   const std::function<bool()>& ready,
                                                   std::int64_t timeoutNs) {
    std::int64_t last = from, asked = 0;
    bool isReady = false;
    for (;;) {
        const std::int64_t now = NowNs();
        if (LookOnce()) {
            // Without a `ready` function the first change makes it ready, so a wait for the effect
            // of a key does not end before anything has shown.
            last = now;
            isReady = isReady || !ready;
        }
        // Once ready it stays so and is not asked again; from then on only the picture counts.
        if (!isReady && ready && now - asked >= kAskEveryNs) {
            isReady = ready();
            asked = now;
        }
        if (isReady && now - last >= kStillNs) return last;
        if (now - from > timeoutNs) return std::nullopt;
        SleepNs(now - from < kCloseLooksForNs ? kCloseLookNs : kLookEveryNs);
    }
}

bool TScreenUser::Settle(const std::function<bool()>& ready) {
    // An empty function would make WaitStill wait for a change; the one that is true at once lets
    // an already still screen settle.
    const bool settled = WaitStill(
                             NowNs(), ready ? ready : [] { return true; })
                             .has_value();
    // For a look at where a benchmark went astray: the picture after each untimed step.
    if (const char* folder = std::getenv("TEV_BENCH_STEPS"); folder && *folder) {
        static int step = 0;
        char name[32];
        std::snprintf(name, sizeof name, "/step%03d.xwd", ++step);
        SavePicture(folder + std::string(name));
    }
    return settled;
}

// Seconds from the start of another program to its end; nothing when it could not start, was ended
// by a signal or exited with a status not in `okStatuses`. An empty `environment` passes on this
// process's own.
std::optional<double> TScreenUser::TimePeer(const std::vector<std::string>& argv,
                                            const std::string& outputFile,
                                            std::vector<int> okStatuses,
                                            const std::vector<std::string>& environment) {
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; standard error stays that of this process.
    posix_spawn_file_actions_addopen(&actions, 1,
                                     outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Both sides start from a picture looked at.
    LookOnce();
    const std::int64_t t0 = NowNs();
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(),
                                environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    // A pidfd becomes readable as the process ends, so poll wakes then and not at the next look.
    // Where the system call fails, the loop asks with waitid instead.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    std::int64_t ended = 0;
    for (;;) {
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(kLookEveryNs / 1'000'000)) > 0) {
                ended = NowNs();
                break;
            }
        } else {
            siginfo_t info{};
            // WNOWAIT leaves the ended child for the waitpid below, which needs its status. While
            // it still runs, waitid also returns 0, and only si_pid tells the two apart.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid) {
                ended = NowNs();
                break;
            }
            SleepNs(kLookEveryNs);
        }
        // Keeps the kept picture current, so what changes meanwhile is not reported by a later
        // wait.
        LookOnce();
    }
    if (fd >= 0) close(fd);
    int status = 0;
    // Collects the child after `ended` was taken, so this adds nothing to the time; a signal only
    // repeats the call.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) ||
        std::find(okStatuses.begin(), okStatuses.end(), WEXITSTATUS(status)) == okStatuses.end())
        return std::nullopt;
    return static_cast<double>(ended - t0) / 1e9;
}

// The framebuffer file is already in XWD format, so a plain copy is a picture. Copying no bytes
// sets the stream's fail bit, so a missing or empty source returns false.
bool TScreenUser::SavePicture(const std::string& path) const {
    std::ifstream in(s_->folder + "/Xvfb_screen0", std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

}  // namespace tev::bench
