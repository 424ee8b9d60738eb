#pragma once
// One end of a hand-over socket, served from the event loop without ever waiting on a peer:
// it holds the lock that names the socket, takes every connection at once, reads each as its
// bytes arrive, and once a message is whole sends the answer its handler gives. Messages are
// handled one at a time in the order they became whole, which numbers them from 1; a handler
// may run the event loop again (a dialog), and messages that become whole meanwhile wait for
// their turn. A peer that sends nothing, or too little, costs the window nothing and is
// dropped when its read time is up; one that closes before a whole header only looked whether
// the listener is there, and gets no answer.

#include <QObject>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "platform/core/HandOver.h"

class QSocketNotifier;
class QTimer;

namespace tev::platform {

class THandOverListener : public QObject {
public:
    // The answer to a message read whole.
    using THandler = std::function<int(const THandOverMessage& message)>;

    // A sender writes its whole message at once after it connected.
    static constexpr std::chrono::milliseconds kReadTimeout{2000};
    // Connections being read at one time; beyond, the one waiting longest is dropped.
    static constexpr std::size_t kMaxReading = 64;

    THandOverListener(std::unique_ptr<TInstanceLock> lock, THandler handler,
                      std::chrono::milliseconds readTimeout = kReadTimeout);
    ~THandOverListener() override;

    // Listens on the socket of the lock, which must be held.
    TFileResult Listen();
    bool Listening() const { return server_.Listening(); }
    // Stops listening, drops every connection not yet answered and gives up the lock.
    void Stop();

    // Whether a block carries a whole text: a NUL character within it.
    static bool HoldsWholeText(const std::string& block);

    // Connections accepted and not yet whole (tests).
    std::size_t Reading() const { return reading_.size(); }
    // Whether another message is on its way, the one being handled not counted: a connection
    // waiting to be taken or being read, or a whole message waiting for its turn.
    bool Pending() const;
    // Runs each time the last message on its way has been answered or its connection dropped,
    // outside any handler.
    std::function<void()> OnIdle;

    // The number of the message being handled; 0 outside a handler.
    std::uint64_t Handling() const { return handling_; }
    // The number of the last message that became whole.
    std::uint64_t Arrived() const { return arrived_; }
    // For a handler that has asked the user: takes in, without handling them, the connections
    // waiting and what their peers have sent by now, so that Arrived() counts every message
    // sent before the user answered.
    void CatchUp();

private:
    struct TReading;

    void AcceptPending();
    void ReadFrom(TReading& reading);
    void Drop(TReading& reading);
    void HandleWhole();
    void TellIfIdle();

    std::unique_ptr<TInstanceLock> lock_;
    THandOverServer server_;
    QSocketNotifier* notifier_ = nullptr;
    THandler handler_;
    std::chrono::milliseconds readTimeout_;
    std::list<std::unique_ptr<TReading>> reading_;  // oldest first
    struct TWhole {
        THandOverConnection connection;
        THandOverMessage message;
        std::uint64_t number = 0;
    };
    std::deque<TWhole> whole_;
    std::uint64_t arrived_ = 0;
    std::uint64_t handling_ = 0;
    // Handling waits for the end of a wait on another program.
    bool deferred_ = false;
};

}  // namespace tev::platform
