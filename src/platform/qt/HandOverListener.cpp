#include "platform/qt/HandOverListener.h"

#include <QSocketNotifier>

namespace tev::platform {
namespace {

using namespace std::chrono_literals;

// A sender writes its whole message at once after it connected.
constexpr auto kReadTimeout = 2s;

}  // namespace

THandOverListener::THandOverListener(std::unique_ptr<TInstanceLock> lock, THandler handler)
    : lock_(std::move(lock)), handler_(std::move(handler)) {}

THandOverListener::~THandOverListener() {
    Stop();
}

TFileResult THandOverListener::Listen() {
    if (!lock_ || !lock_->Held()) return TFileResult::Failure(0, "The lock is not held", "");
    if (server_.Listening()) return TFileResult::Success();
    if (TFileResult r = server_.Listen(*lock_); !r) return r;
    notifier_ = new QSocketNotifier(server_.Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { AcceptPending(); });
    return TFileResult::Success();
}

void THandOverListener::Stop() {
    delete notifier_;
    notifier_ = nullptr;
    server_.Close();
    if (lock_) lock_->Release();
}

bool THandOverListener::HoldsWholeText(const std::string& block) {
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
        if (block[i] == '\0' && block[i + 1] == '\0') return true;
    return false;
}

void THandOverListener::AcceptPending() {
    if (handling_) return;
    handling_ = true;
    notifier_->setEnabled(false);
    while (server_.Listening()) {
        THandOverConnection connection = server_.Accept(0ms);
        if (!connection) break;
        THandOverMessage message;
        if (!connection.Read(message, kReadTimeout)) continue;
        connection.Answer(handler_ ? handler_(message) : 0);
    }
    handling_ = false;
    if (notifier_) notifier_->setEnabled(true);
}

}  // namespace tev::platform
