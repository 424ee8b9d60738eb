#include "platform/qt/HandOverListener.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/LocalSocket.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/qt/QtTestApp.h"

using namespace tev::platform;
using namespace std::chrono_literals;
using tev::test::RawConnect;

namespace {

class HandOverListenerTest : public ::testing::Test {
protected:
    void SetUp() override { tev::testing::QtTestApp(); }

    // A listener on the editor's socket that answers 1 and keeps every text it got.
    std::unique_ptr<THandOverListener> Listening(std::chrono::milliseconds readTimeout) {
        auto lock = std::make_unique<TInstanceLock>("TevEditor");
        EXPECT_TRUE(lock->TryAcquire());
        auto listener = std::make_unique<THandOverListener>(
            std::move(lock),
            [this](const THandOverMessage& m) {
                texts.push_back(m.Text());
                return 1;
            },
            readTimeout);
        EXPECT_TRUE(listener->Listen());
        return listener;
    }
    std::string Socket() const {
        std::string path;
        EXPECT_TRUE(tev::platform::HandOverSocketPath("TevEditor", path));
        return path;
    }

    // Sends a whole message from another thread while the event loop runs: the answer, -1
    // when the send failed, -2 when none came in time.
    int Send(const std::u16string& text) {
        std::atomic<int> answer = -2;
        std::thread sender([&] {
            THandOverClient client;
            std::uint32_t a = 0;
            answer = client.Connect("TevEditor") &&
                             client.Send(
                                 COPYDATA_TEV_COMMANDLINE, EncodeHandOverBlock(text), a,
                                 [] { return true; }, 20ms)
                         ? static_cast<int>(a)
                         : -1;
        });
        Pump([&] { return answer != -2; });
        sender.join();
        return answer;
    }

    // Runs the event loop until `done` or ten seconds have passed.
    static void Pump(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Whether the listener has closed a raw connection (it reads the end of the stream).
    static bool ClosedByListener(int fd) {
        char c;
        return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
    }

    tev::test::TempFolder dir_;
    tev::test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.Path().c_str()};
    std::vector<std::u16string> texts;
};

TEST_F(HandOverListenerTest, SilentAndSlowPeersHoldUpNeitherTheWindowNorAWholeMessage) {
    // No peer is given up on during the test: any wait on one would stall it.
    auto listener = Listening(1h);
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i) silent.push_back(RawConnect(Socket()));
    const int slow = RawConnect(Socket());
    const std::string message =
        EncodeHandOverHeader(COPYDATA_TEV_COMMANDLINE, 522) + EncodeHandOverBlock(u"/slow.txt");
    ASSERT_EQ(send(slow, message.data(), 5, 0), 5);
    Pump([&] { return listener->Reading() == 21; });
    ASSERT_EQ(listener->Reading(), 21u);

    EXPECT_EQ(Send(u"/whole.txt"), 1);
    EXPECT_EQ(texts, std::vector<std::u16string>{u"/whole.txt"});
    EXPECT_EQ(listener->Reading(), 21u) << "the others are still being read";

    // The slow peer's rest comes; it is answered too.
    ASSERT_EQ(send(slow, message.data() + 5, message.size() - 5, 0),
              static_cast<ssize_t>(message.size() - 5));
    Pump([&] { return texts.size() == 2; });
    EXPECT_EQ(texts.back(), u"/slow.txt");
    std::uint32_t answer = 0;
    EXPECT_EQ(recv(slow, &answer, 4, MSG_WAITALL), 4);
    EXPECT_EQ(answer, 1u);
    close(slow);
    for (int fd : silent) close(fd);
}

TEST_F(HandOverListenerTest, APeerIsDroppedWithoutAnAnswerWhenItsTimeIsUpOrItsHeaderIsWrong) {
    auto listener = Listening(0ms);
    const int silent = RawConnect(Socket());
    const int oversized = RawConnect(Socket());
    const std::string header =
        EncodeHandOverHeader(COPYDATA_TEV_COMMANDLINE, kHandOverMaxBlock + 1);
    ASSERT_EQ(send(oversized, header.data(), header.size(), 0),
              static_cast<ssize_t>(header.size()));
    Pump([&] { return ClosedByListener(silent) && ClosedByListener(oversized); });
    EXPECT_TRUE(ClosedByListener(silent));
    EXPECT_TRUE(ClosedByListener(oversized));
    EXPECT_EQ(listener->Reading(), 0u);
    EXPECT_TRUE(texts.empty());
    close(silent);
    close(oversized);
}

// What waits behind the message being handled counts as on its way, and the listener tells
// once nothing is: after the last answer, or once the last peer that sent nothing is dropped.
TEST_F(HandOverListenerTest, ItTellsOnceNothingMoreIsOnItsWay) {
    auto lock = std::make_unique<TInstanceLock>("TevEditor");
    ASSERT_TRUE(lock->TryAcquire());
    std::vector<bool> othersWaiting;
    THandOverListener* self = nullptr;
    THandOverListener listener(
        std::move(lock),
        [&](const THandOverMessage&) {
            othersWaiting.push_back(self->Pending());
            return 1;
        },
        1s);
    self = &listener;
    int idle = 0;
    listener.OnIdle = [&] { ++idle; };
    ASSERT_TRUE(listener.Listen());
    const std::string block = EncodeHandOverBlock(u"/a.txt");
    const std::string message =
        EncodeHandOverHeader(COPYDATA_TEV_COMMANDLINE, static_cast<std::uint32_t>(block.size())) +
        block;
    std::vector<int> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(RawConnect(Socket()));
        ASSERT_EQ(send(peers.back(), message.data(), message.size(), 0),
                  static_cast<ssize_t>(message.size()));
    }
    peers.push_back(RawConnect(Socket()));  // sends nothing
    Pump([&] { return othersWaiting.size() == 3; });
    EXPECT_EQ(othersWaiting, std::vector<bool>(3, true));
    EXPECT_EQ(idle, 0) << "the silent peer is still being read";
    Pump([&] { return idle > 0; });
    EXPECT_EQ(idle, 1);

    peers.push_back(RawConnect(Socket()));
    ASSERT_EQ(send(peers.back(), message.data(), message.size(), 0),
              static_cast<ssize_t>(message.size()));
    Pump([&] { return othersWaiting.size() == 4; });
    EXPECT_FALSE(othersWaiting.back()) << "one alone";
    EXPECT_EQ(idle, 2);
    for (const int fd : peers) close(fd);
}

}  // namespace
