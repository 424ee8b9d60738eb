#pragma once
// The grep window's request socket: the editor sends a grep request (kind kGrepRequestKind,
// the hand-over's framing and access checks) to the socket of the window's process, named
// GrepSocketName(pid) in the hand-over folder. A request is applied from the event loop and
// answered with 1 afterwards; a message of another kind, or one without a whole text, is
// answered with 0.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/HandOver.h"

class QSocketNotifier;

namespace tev::grep {

// "TevGrep-" + the process id: the name of the window's lock and socket.
std::string GrepSocketName(long long pid);

class TGrepRequestServer : public QObject {
public:
    using THandler = std::function<void(const std::u16string& text)>;

    explicit TGrepRequestServer(THandler handler);
    ~TGrepRequestServer() override;

    // Takes the lock of this process's name and listens on its socket.
    platform::TFileResult Listen(long long pid);
    bool Listening() const { return server_.Listening(); }
    void Stop();

private:
    void AcceptPending();
    void Handle(platform::THandOverConnection& connection);

    std::unique_ptr<platform::TInstanceLock> lock_;
    platform::THandOverServer server_;
    QSocketNotifier* notifier_ = nullptr;
    THandler handler_;
    bool handling_ = false;
};

}  // namespace tev::grep
