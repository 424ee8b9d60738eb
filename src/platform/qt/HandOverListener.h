#pragma once
// One end of a hand-over socket, served from the event loop: it holds the lock that names
// the socket, takes each connection in turn, reads its message whole and sends the answer its
// handler gives. A handler may run the event loop again (a dialog); connections that come
// meanwhile wait in the queue for their turn. A peer that closes before a whole header only
// looked whether the listener is there, and gets no answer.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/HandOver.h"

class QSocketNotifier;

namespace tev::platform {

class THandOverListener : public QObject {
public:
    // The answer to a message read whole.
    using THandler = std::function<int(const THandOverMessage& message)>;

    THandOverListener(std::unique_ptr<TInstanceLock> lock, THandler handler);
    ~THandOverListener() override;

    // Listens on the socket of the lock, which must be held.
    TFileResult Listen();
    bool Listening() const { return server_.Listening(); }
    // Stops listening and gives up the lock.
    void Stop();

    // Whether a block carries a whole text: a NUL character within it.
    static bool HoldsWholeText(const std::string& block);

private:
    void AcceptPending();

    std::unique_ptr<TInstanceLock> lock_;
    THandOverServer server_;
    QSocketNotifier* notifier_ = nullptr;
    THandler handler_;
    bool handling_ = false;
};

}  // namespace tev::platform
