#pragma once
// The running editor's end of the hand-over: it holds the instance lock, listens on the
// hand-over socket from the event loop, reads each message whole, and answers 1 once its
// handler has opened what the message names, 0 when the handler refused it (the editor is
// closing, so the sender tries again) or the message was of another kind or malformed.
//
// Starts of one file at once (a double-click twice, a burst of a script) are one request of
// the user's: the same-file question asked for one of them answers the hand-overs of that file
// that arrived before the user answered it, instead of asking again after each. A hand-over
// that arrives after the answer asks again.
//
// Hand-overs that wait behind one another are one batch for the tab strips (TTabBarBatch): a
// burst of starts, which come one message each, costs each window one rebuild of its tabs as
// the burst begins and one once the last of it has been answered, not one for each start. As
// on a command line naming many files, the names of the windows open are made canonical once
// for the burst, not once for each start, and each new window is painted only once it is seen,
// not when the next one covers it a moment later.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/CoveredWindows.h"
#include "platform/qt/HandOverListener.h"
#include "shell/app/SharedProcedures.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {

class THandOverReceiver {
public:
    // True when the text was taken (its items opened).
    using THandler = std::function<bool(const std::u16string& text)>;

    THandOverReceiver(std::unique_ptr<platform::TInstanceLock> lock, THandler handler);

    platform::TFileResult Listen() { return listener_.Listen(); }
    bool Listening() const { return listener_.Listening(); }
    // Stops listening and gives up the instance lock: a later start becomes the editor.
    void Stop() {
        listener_.Stop();
        burst_.reset();
    }

    // Whether a block carries a whole text: a NUL character within it.
    static bool IsTerminated(const std::string& block) {
        return platform::THandOverListener::HoldsWholeText(block);
    }

    // The answer the hand-over being handled takes for the same-file question about `name`
    // without asking: one given after it arrived. None outside a hand-over's handler.
    std::optional<int> SameFileAnswer(const std::u16string& name) const;
    // The user answered the same-file question about `name` while a hand-over was handled.
    void SameFileAnswered(const std::u16string& name, int answer);

private:
    platform::THandOverListener listener_;
    struct TAnswer {
        std::u16string name;
        int answer = 0;
        std::uint64_t lastCovered = 0;  // the last hand-over that arrived before it
    };
    std::vector<TAnswer> answers_;
    // While hand-overs wait behind the one handled.
    struct TBurst {
        TTabBarBatch tabs;
        TSameFileBatch sameFiles;
        platform::TNewWindowsPaintWhenSeen seen;
    };
    std::optional<TBurst> burst_;
};

}  // namespace tev::shell
