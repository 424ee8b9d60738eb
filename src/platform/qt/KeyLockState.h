#pragma once
// The toggle state of Caps Lock and Num Lock, read from the X server's keyboard when Qt runs
// on X11. Elsewhere (Wayland, the offscreen platform) the state cannot be asked for, and the
// answer is nothing.

#include <QObject>
#include <functional>
#include <optional>

namespace tev::platform {

struct TKeyLockState {
    bool capsLock = false;
    bool numLock = false;
};

// Asks the X server, a round trip each time.
std::optional<TKeyLockState> QueryKeyLockState();

// The state as last asked, asked again only once it may have changed: after a lock key was
// pressed in this program, or when the program comes back to the front (it may have been
// pressed in another). The status bars show it after every key and caption change, and a round
// trip each time held up the first window by several milliseconds.
class TKeyLockWatch : public QObject {
public:
    using TQuery = std::function<std::optional<TKeyLockState>()>;
    // Watches the application's events; needs one.
    explicit TKeyLockWatch(TQuery query);
    std::optional<TKeyLockState> State();

    // The program's one watch, asking the X server.
    static TKeyLockWatch& Instance();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TQuery query_;
    std::optional<std::optional<TKeyLockState>> known_;
};

}  // namespace tev::platform
