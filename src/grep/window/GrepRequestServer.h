#pragma once
// The grep window's request socket: the editor sends a grep request (kind kGrepRequestKind,
// the hand-over's framing and access checks) to the socket of the window's process, named
// GrepSocketName(pid) in the hand-over folder. A request is applied from the event loop and
// answered with 1 afterwards; a message of another kind, or one without a whole text, is
// answered with 0.

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/HandOverListener.h"

namespace tev::grep {

// "TevGrep-" + the process id: the name of the window's lock and socket.
std::string GrepSocketName(long long pid);

class TGrepRequestServer {
public:
    using THandler = std::function<void(const std::u16string& text)>;

    explicit TGrepRequestServer(THandler handler);

    // Takes the lock of this process's name and listens on its socket.
    platform::TFileResult Listen(long long pid);
    bool Listening() const { return listener_ && listener_->Listening(); }
    void Stop() {
        if (listener_) listener_->Stop();
    }

private:
    THandler handler_;
    std::unique_ptr<platform::THandOverListener> listener_;
};

}  // namespace tev::grep
