#pragma once
// The running editor's end of the hand-over: it holds the instance lock, listens on the
// hand-over socket from the event loop, reads each message whole, and answers 1 once its
// handler has opened what the message names, 0 when the handler refused it (the editor is
// closing, so the sender tries again) or the message was of another kind or malformed.

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/HandOverListener.h"

namespace tev::shell {

class THandOverReceiver {
public:
    // True when the text was taken (its items opened).
    using THandler = std::function<bool(const std::u16string& text)>;

    THandOverReceiver(std::unique_ptr<platform::TInstanceLock> lock, THandler handler);

    platform::TFileResult Listen() { return listener_.Listen(); }
    bool Listening() const { return listener_.Listening(); }
    // Stops listening and gives up the instance lock: a later start becomes the editor.
    void Stop() { listener_.Stop(); }

    // Whether a block carries a whole text: a NUL character within it.
    static bool IsTerminated(const std::string& block) {
        return platform::THandOverListener::HoldsWholeText(block);
    }

private:
    platform::THandOverListener listener_;
};

}  // namespace tev::shell
