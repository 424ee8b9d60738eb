#include "shell/app/HandOverReceiver.h"

#include <QSocketNotifier>

namespace tev::shell {
namespace {

using namespace std::chrono_literals;

// A sender writes its whole message at once after it connected.
constexpr auto kReadTimeout = 2s;

}  // namespace

THandOverReceiver::THandOverReceiver(std::unique_ptr<platform::TInstanceLock> lock,
                                     THandler handler)
    : lock_(std::move(lock)), handler_(std::move(handler)) {}

THandOverReceiver::~THandOverReceiver() {
    Stop();
}

platform::TFileResult THandOverReceiver::Listen() {
    if (!lock_ || !lock_->Held())
        return platform::TFileResult::Failure(0, "The instance lock is not held", "");
    if (server_.Listening()) return platform::TFileResult::Success();
    if (platform::TFileResult r = server_.Listen(*lock_); !r) return r;
    notifier_ = new QSocketNotifier(server_.Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { AcceptPending(); });
    return platform::TFileResult::Success();
}

void THandOverReceiver::Stop() {
    delete notifier_;
    notifier_ = nullptr;
    server_.Close();
    if (lock_) lock_->Release();
}

bool THandOverReceiver::IsTerminated(const std::string& block) {
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
        if (block[i] == '\0' && block[i + 1] == '\0') return true;
    return false;
}

void THandOverReceiver::AcceptPending() {
    // A handler may open a dialog and so run the event loop again; the connections that come
    // meanwhile wait in the queue for their turn.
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

void THandOverReceiver::Handle(platform::THandOverConnection& connection) {
    platform::THandOverMessage message;
    // A peer that closes before a whole header only looked whether the editor is there.
    if (!connection.Read(message, kReadTimeout)) return;
    bool taken = false;
    if (message.kind == platform::COPYDATA_TEV_COMMANDLINE && IsTerminated(message.block)) {
        try {
            taken = handler_ && handler_(message.Text());
        } catch (const std::exception&) {
            taken = false;
        }
    }
    connection.Answer(taken ? 1 : 0);
}

}  // namespace tev::shell
