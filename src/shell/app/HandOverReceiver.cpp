#include "shell/app/HandOverReceiver.h"

namespace tev::shell {

THandOverReceiver::THandOverReceiver(std::unique_ptr<platform::TInstanceLock> lock,
                                     THandler handler)
    : listener_(std::move(lock), [handler = std::move(handler)](
                                     const platform::THandOverMessage& message) {
          if (message.kind != platform::COPYDATA_TEV_COMMANDLINE || !IsTerminated(message.block))
              return 0;
          try {
              return handler && handler(message.Text()) ? 1 : 0;
          } catch (const std::exception&) {
              return 0;
          }
      }) {}

}  // namespace tev::shell
