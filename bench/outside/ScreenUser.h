#pragma once
// A user at the screen, outside the program: the window benchmarks that time what a user
// waits for start the shipped program as a process of its own on an X server of theirs
// (Xvfb, managed by openbox), send it keys through the X server (XTest), and stop the clock
// at the last change of the screen's picture once the picture has been still for a while; the
// still time is not counted, nor is the caret's blink a change. The program a window is
// compared with (its peer) runs as a process of its own under the same watch, so that both
// sides share the machine alike.
//
// The picture is read from the server's framebuffer file, never through the server, so that
// watching it takes nothing from the program's own requests.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tev::bench {

// Nanoseconds of the monotonic clock.
std::int64_t NowNs();

// How long the picture must stay still for the program to count as done.
inline constexpr std::int64_t kStillNs = 600'000'000;

// The screen's picture as the server holds it; each Look() tells whether it changed since the
// last look, a change no larger than a caret (a few pixels wide, a row high) not counted:
// the caret blinks on and off while nothing else happens.
class TScreenPicture {
public:
    explicit TScreenPicture(const std::string& framebufferFile);
    ~TScreenPicture();
    TScreenPicture(const TScreenPicture&) = delete;
    TScreenPicture& operator=(const TScreenPicture&) = delete;

    bool Valid() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Whether the picture changed since the last look by more than a caret's blink; every
    // change, blink or not, becomes the picture looked at next.
    bool Look();

    // A blink: a changed box no wider than this and no higher than that.
    static constexpr int kCaretMaxWidth = 4;
    static constexpr int kCaretMaxHeight = 64;

private:
    void* map_ = nullptr;
    std::size_t mapBytes_ = 0;
    const unsigned char* pixels_ = nullptr;
    std::vector<unsigned char> kept_;
    int width_ = 0, height_ = 0, stride_ = 0, pixelBytes_ = 0;
};

// One top-level window as the window manager lists it.
struct TClientWindow {
    unsigned long id = 0;
    std::string name;  // UTF-8
    int pid = 0;
};

class TScreenUser {
public:
    // Starts the X server and its window manager; Ready() says whether they run.
    TScreenUser();
    ~TScreenUser();
    TScreenUser(const TScreenUser&) = delete;
    TScreenUser& operator=(const TScreenUser&) = delete;

    bool Ready() const;
    // "Xvfb :N with openbox", or why not.
    std::string Describe() const;

    // --- the keyboard and the pointer, through the server
    // A chord such as "ctrl+r", "alt+a", "F11" or "Return"; gives the moment just before its
    // key went down.
    std::int64_t Key(std::string_view chord);
    // Types the text, character by character.
    void Type(std::u16string_view text);
    void PointerTo(int x, int y);

    // --- the windows the window manager lists
    std::vector<TClientWindow> Clients();
    // The active window, 0 when none.
    unsigned long ActiveWindow();
    std::string NameOf(unsigned long window);
    // The size of the window's inside (without the window manager's frame); 0 x 0 when gone.
    std::pair<int, int> SizeOf(unsigned long window);
    // Brings the window forward as a task bar does, by asking the window manager.
    void Activate(unsigned long window);
    // Waits until the active window's name contains `part` (UTF-8); false after the timeout.
    bool WaitActive(std::string_view part, std::int64_t timeoutNs = 60'000'000'000);

    // --- the picture
    // Watches the picture from `from` until `ready()` holds and the picture has been still for
    // kStillNs: the moment of its last change after `from` (`from` itself when it did not
    // change), nothing after `timeoutNs`. `ready` is asked about every 10 ms; without it, the
    // picture must have changed at least once.
    std::optional<std::int64_t> WaitStill(std::int64_t from,
                                          const std::function<bool()>& ready = {},
                                          std::int64_t timeoutNs = 300'000'000'000);
    // Waits from now until the picture has been still for kStillNs, whether it changed or not,
    // and `ready()` holds: for the untimed steps between the timed ones. With TEV_BENCH_STEPS
    // naming a folder, the picture is then kept there, one file per step.
    bool Settle(const std::function<bool()>& ready = {});

    // Runs argv as the peer, its standard output into `outputFile` ("" discards it), under
    // the same watch of the picture as the program: seconds from its start to its end, or
    // nothing when it failed to start or ended with a status outside `okStatuses`.
    std::optional<double> TimePeer(const std::vector<std::string>& argv,
                                   const std::string& outputFile, std::vector<int> okStatuses = {0},
                                   const std::vector<std::string>& environment = {});

    // A copy of the picture as an XWD image (for a look at what the benchmark saw).
    bool SavePicture(const std::string& path) const;

private:
    struct TState;
    std::unique_ptr<TState> s_;
    bool LookOnce();
};

// The windows in `now` not in `before`.
std::vector<TClientWindow> NewClients(const std::vector<TClientWindow>& before,
                                      const std::vector<TClientWindow>& now);

}  // namespace tev::bench
