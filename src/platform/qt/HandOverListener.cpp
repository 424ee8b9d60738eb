/*
 * Receives messages from other processes over a listening socket and gives them to one handler, in
 * the order they became whole. A connection is read piece by piece from the event loop in
 * reading_, moves to whole_ when its message is complete, and is answered after the handler
 * returns. The instance lock must be held before Listen and is released by Stop. OnIdle is called
 * when nothing is being handled, read or waiting to be accepted.
 */
#include "platform/qt/HandOverListener.h"

#include <poll.h>
#include <sys/socket.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/qt/UserActivation.h"
#include "platform/qt/WaitOnOtherProgram.h"

namespace tev::platform {

// A connection being read: what has come so far, the socket's watch and the time limit.
// The watch and the timer may be the very signal that ends the reading, so they go later.
struct THandOverListener::TReading {
    THandOverConnection connection;
    std::string header;
    THandOverMessage message;
    // The size of the block as the header gives it; meaningful only once headerRead is set.
    std::uint32_t length = 0;
    bool headerRead = false;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;

    ~TReading() {
        if (notifier) {
            // Disabled at once: the object lives on until the event loop deletes it, and its
            // signal must not reach a reading that is gone.
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
};

THandOverListener::THandOverListener(std::unique_ptr<TInstanceLock> lock, THandler handler,
                                     std::chrono::milliseconds readTimeout)
    : lock_(std::move(lock)), handler_(std::move(handler)), readTimeout_(readTimeout) {}

THandOverListener::~THandOverListener() {
    Stop();
}

// Calling it again while listening succeeds without making a second notifier.
TFileResult THandOverListener::Listen() {
    if (!lock_ || !lock_->Held()) return TFileResult::Failure(0, "ロックを持っていません", "");
    if (server_.Listening()) return TFileResult::Success();
    if (TFileResult r = server_.Listen(*lock_); !r) return r;
    notifier_ = new QSocketNotifier(server_.Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { AcceptPending(); });
    return TFileResult::Success();
}

// The notifier goes before the descriptor it watches is closed. The lock goes last, so it is not
// given up while this listener can still accept. Messages not yet handled are discarded.
void THandOverListener::Stop() {
    delete notifier_;
    notifier_ = nullptr;
    reading_.clear();
    whole_.clear();
    server_.Close();
    if (lock_) lock_->Release();
}

// Looks for a zero 16-bit unit at an even offset. The bytes 41 00 00 00 hold one at offset 2; 41
// 00 00 42 hold none, since their two zeros belong to different units. An odd last byte is
// ignored.
bool THandOverListener::HoldsWholeText(const std::string& block) {
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
        if (block[i] == '\0' && block[i + 1] == '\0') return true;
    return false;
}

void THandOverListener::AcceptPending() {
    while (server_.Listening()) {
        THandOverConnection connection = server_.Accept(std::chrono::milliseconds(0));
        if (!connection) return;
        // At the limit the oldest unfinished reading makes room for the new connection.
        if (reading_.size() >= kMaxReading) reading_.pop_front();
        auto reading = std::make_unique<TReading>();
        reading->connection = std::move(connection);
        TReading* r = reading.get();
        reading_.push_back(std::move(reading));
        r->notifier =
            new QSocketNotifier(r->connection.Descriptor(), QSocketNotifier::Read, nullptr);
        // Capturing the raw pointer works because the unique_ptr keeps the reading at one address
        // while the list changes, and its destructor silences both signals.
        connect(r->notifier, &QSocketNotifier::activated, this, [this, r] { ReadFrom(*r); });
        r->timer = new QTimer;
        r->timer->setSingleShot(true);
        connect(r->timer, &QTimer::timeout, this, [this, r] { Drop(*r); });
        // The limit covers the whole message; arriving data does not restart it.
        r->timer->start(readTimeout_);
        // What the peer sent before it was accepted is there already.
        ReadFrom(*r);
    }
}

// Reads the header first and then the block, until the message is whole, the socket has no more
// for now, or the reading is dropped. After a drop r no longer exists, so each such path returns
// without touching it.
void THandOverListener::ReadFrom(TReading& r) {
    const int fd = r.connection.Descriptor();
    for (;;) {
        std::string& into = r.headerRead ? r.message.block : r.header;
        const std::size_t want = r.headerRead ? r.length : kHandOverHeaderSize;
        // Checked before recv, so a block of length 0 is complete at once. Asking recv for 0 bytes
        // would return 0 and look like a closed connection.
        if (into.size() == want) {
            if (r.headerRead) break;
            if (!DecodeHandOverHeader(r.header, r.message.kind, r.length)) return Drop(r);
            r.headerRead = true;
            continue;
        }
        char buffer[16384];
        const std::size_t room = std::min(sizeof buffer, want - into.size());
        const ssize_t n = ::recv(fd, buffer, room, 0);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing more for now: what has come stays in r, and the notifier calls again when more
        // arrives.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // Closed or failed before the message was whole.
        return Drop(r);
    }
    // Whole: handled in its turn.
    whole_.push_back({std::move(r.connection), std::move(r.message), ++arrived_});
    // The message is already in whole_, so the idle check inside Drop finds work pending and does
    // not call OnIdle too early.
    Drop(r);
    HandleWhole();
}

void THandOverListener::Drop(TReading& r) {
    std::erase_if(reading_, [&r](const std::unique_ptr<TReading>& p) { return p.get() == &r; });
    TellIfIdle();
}

// The poll with a zero timeout tells whether a connection is waiting without accepting it or
// blocking.
bool THandOverListener::Pending() const {
    if (!whole_.empty() || !reading_.empty()) return true;
    if (!server_.Listening()) return false;
    pollfd waiting{server_.Descriptor(), POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN);
}

void THandOverListener::TellIfIdle() {
    if (handling_ == 0 && OnIdle && !Pending()) OnIdle();
}

void THandOverListener::CatchUp() {
    AcceptPending();
    // A separate list of pointers is walked because ReadFrom removes entries from reading_, which
    // would upset a loop over it.
    std::vector<TReading*> open;
    for (const std::unique_ptr<TReading>& r : reading_) open.push_back(r.get());
    for (TReading* r : open) {
        // Reading one may have dropped another.
        const bool there =
            std::any_of(reading_.begin(), reading_.end(),
                        [r](const std::unique_ptr<TReading>& p) { return p.get() == r; });
        if (there) ReadFrom(*r);
    }
}

void THandOverListener::HandleWhole() {
    // A handler that runs an event loop can lead back here. The inner call returns, and the outer
    // loop takes the new message after the current one is answered.
    if (handling_) return;
    // A command waiting on another program finishes first: what is handed over opens after it.
    if (WaitingOnOtherProgram()) {
        if (!deferred_) {
            // Keeps further messages that arrive during the wait from registering a second
            // callback.
            deferred_ = true;
            AfterWaitingOnOtherProgram(this, [this] {
                deferred_ = false;
                HandleWhole();
            });
        }
        return;
    }
    while (!whole_.empty()) {
        // Taken out of the queue before the handler runs, since the queue may change meanwhile.
        // Without a handler the answer is 0.
        TWhole next = std::move(whole_.front());
        whole_.pop_front();
        handling_ = next.number;
        // What the message asks for comes forward as the sender's user asked for it.
        const TUserActivationScope activation(next.message.Activation());
        const int answer = handler_ ? handler_(next.message) : 0;
        next.connection.Answer(answer);
        handling_ = 0;
    }
    TellIfIdle();
}

}  // namespace tev::platform
