#pragma once
// The running editor's end of the hand-over: it holds the instance lock, listens on the
// hand-over socket from the event loop, reads each message whole, and answers 1 once its
// handler has opened what the message names, 0 when the handler refused it (the editor is
// closing, so the sender tries again) or the message was of another kind or malformed.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/HandOver.h"

class QSocketNotifier;

namespace tev::shell {

class THandOverReceiver : public QObject {
public:
    // True when the text was taken (its items opened).
    using THandler = std::function<bool(const std::u16string& text)>;

    THandOverReceiver(std::unique_ptr<platform::TInstanceLock> lock, THandler handler);
    ~THandOverReceiver() override;

    platform::TFileResult Listen();
    bool Listening() const { return server_.Listening(); }
    // Stops listening and gives up the instance lock: a later start becomes the editor.
    void Stop();

    // Whether a block carries a whole text: a NUL character within it.
    static bool IsTerminated(const std::string& block);

private:
    void AcceptPending();
    void Handle(platform::THandOverConnection& connection);

    std::unique_ptr<platform::TInstanceLock> lock_;
    platform::THandOverServer server_;
    QSocketNotifier* notifier_ = nullptr;
    THandler handler_;
    bool handling_ = false;
};

}  // namespace tev::shell
