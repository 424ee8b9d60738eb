#include "grep/window/GrepRequestServer.h"

#include <QSocketNotifier>

#include "grep/window/GrepStart.h"

namespace tev::grep {

namespace {

using namespace std::chrono_literals;

// A sender writes its whole message at once after it connected.
constexpr auto kReadTimeout = 2s;

bool HoldsWholeText(const std::string& block) {
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
        if (block[i] == '\0' && block[i + 1] == '\0') return true;
    return false;
}

}  // namespace

std::string GrepSocketName(long long pid) {
    return "TevGrep-" + std::to_string(pid);
}

TGrepRequestServer::TGrepRequestServer(THandler handler) : handler_(std::move(handler)) {}

TGrepRequestServer::~TGrepRequestServer() {
    Stop();
}

platform::TFileResult TGrepRequestServer::Listen(long long pid) {
    if (server_.Listening()) return platform::TFileResult::Success();
    lock_ = std::make_unique<platform::TInstanceLock>(GrepSocketName(pid));
    if (platform::TFileResult r = lock_->TryAcquire(); !r) {
        if (r.message.empty())
            r = platform::TFileResult::Failure(0, "The grep window's lock is held", lock_->Name());
        return r;
    }
    if (platform::TFileResult r = server_.Listen(*lock_); !r) return r;
    notifier_ = new QSocketNotifier(server_.Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { AcceptPending(); });
    return platform::TFileResult::Success();
}

void TGrepRequestServer::Stop() {
    delete notifier_;
    notifier_ = nullptr;
    server_.Close();
    if (lock_) lock_->Release();
}

void TGrepRequestServer::AcceptPending() {
    // Applying a request may run the event loop (a message box); later ones wait their turn.
    if (handling_) return;
    handling_ = true;
    notifier_->setEnabled(false);
    while (server_.Listening()) {
        platform::THandOverConnection connection = server_.Accept(0ms);
        if (!connection) break;
        Handle(connection);
    }
    handling_ = false;
    if (notifier_) notifier_->setEnabled(true);
}

void TGrepRequestServer::Handle(platform::THandOverConnection& connection) {
    platform::THandOverMessage message;
    if (!connection.Read(message, kReadTimeout)) return;
    if (message.kind != kGrepRequestKind || !HoldsWholeText(message.block)) {
        connection.Answer(0);
        return;
    }
    try {
        if (handler_) handler_(message.Text());
    } catch (const std::exception&) {
        // A request that fails to apply is still answered: the sender must not wait.
    }
    connection.Answer(1);
}

}  // namespace tev::grep
