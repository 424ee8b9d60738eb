/*
 * Receives grep requests for one window process and passes their text to the handler. Listen first
 * takes the instance lock for the process id and then gives it to the listener, whose callback
 * checks each message and answers 0 or 1. Calling Listen again while listening succeeds without
 * doing anything.
 */
#include "grep/window/GrepRequestServer.h"

#include "grep/window/GrepStart.h"

namespace tev::grep {

std::string GrepSocketName(long long pid) {
    return platform::GrepSocketName(pid);
}

TGrepRequestServer::TGrepRequestServer(THandler handler) : handler_(std::move(handler)) {}

platform::TFileResult TGrepRequestServer::Listen(long long pid) {
    if (Listening()) return platform::TFileResult::Success();
    listener_.reset();
    auto lock = std::make_unique<platform::TInstanceLock>(GrepSocketName(pid));
    if (platform::TFileResult r = lock->TryAcquire(); !r) {
        // A failed acquire without a message gets this one, so the caller has something to show.
        if (r.message.empty())
            r = platform::TFileResult::Failure(
                0, "（Grepウィンドウのロック）は他のプロセスが使用中です", lock->Name());
        return r;
    }
    // The callback keeps `this`, so the server must stay at its address while the listener exists.
    listener_ = std::make_unique<platform::THandOverListener>(
        std::move(lock), [this](const platform::THandOverMessage& message) {
            if (message.kind != kGrepRequestKind ||
                !platform::THandOverListener::HoldsWholeText(message.block))
                return 0;
            try {
                if (handler_) handler_(message.Text());
            } catch (const std::exception&) {
                // A request that fails to apply is still answered: the sender must not wait.
            }
            return 1;
        });
    platform::TFileResult r = listener_->Listen();
    // A listener that failed is dropped, so a later Listen starts afresh.
    if (!r) listener_.reset();
    return r;
}

}  // namespace tev::grep
