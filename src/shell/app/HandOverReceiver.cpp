/*
 * Answers 1 or 0 to a hand-over by running the handler on its text, and keeps a batch open while
 * more messages wait. The handler may call SameFileAnswer and SameFileAnswered, which share the
 * remembered answers and do nothing while Handling() is 0.
 */
#include "shell/app/HandOverReceiver.h"

#include "shell/window/EditorWindows.h"

namespace tev::shell {

THandOverReceiver::THandOverReceiver(std::unique_ptr<platform::TInstanceLock> lock,
                                     THandler handler)
    : listener_(std::move(lock), [this, handler = std::move(handler)](
                                     const platform::THandOverMessage& message) {
          if (message.kind != platform::COPYDATA_TEV_COMMANDLINE || !IsTerminated(message.block))
              return 0;
          // The batch starts before the handler runs, so windows opened for this message already
          // fall within it; OnIdle or Stop() ends it.
          if (!burst_ && listener_.Pending()) burst_.emplace();
          try {
              return handler && handler(message.Text()) ? 1 : 0;
          } catch (const std::exception&) {
              return 0;
          }
      }) {
    listener_.OnIdle = [this] { burst_.reset(); };
}

std::optional<int> THandOverReceiver::SameFileAnswer(const std::u16string& name) const {
    const std::uint64_t handling = listener_.Handling();
    if (handling == 0) return std::nullopt;
    for (const TAnswer& a : answers_)
        if (a.lastCovered >= handling && SameDocumentFile(a.name, name)) return a.answer;
    return std::nullopt;
}

void THandOverReceiver::SameFileAnswered(const std::u16string& name, int answer) {
    const std::uint64_t handling = listener_.Handling();
    if (handling == 0) return;
    // Hand-overs are handled in the order they arrived: an answer that covers none still to
    // come is done with.
    std::erase_if(answers_, [handling](const TAnswer& a) { return a.lastCovered <= handling; });
    listener_.CatchUp();
    // Arrived() is read after CatchUp(): with hand-over 3 handled and 5 arrived, the answer serves
    // 4 and 5, and 6 asks again.
    answers_.push_back({name, answer, listener_.Arrived()});
}

}  // namespace tev::shell
