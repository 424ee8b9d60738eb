// The grep window's run model: a run of many hits shown through a slow grid on a fake clock,
// and Stop pressed early and late.

#include "grep/core/GrepRunModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/TempFolder.h"
#include "grep/core/GateAtMarker.h"
#include "grep/core/GrepTestSupport.h"
#include "grep/core/GrepTexts.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

using namespace std::chrono_literals;
using TTime = std::chrono::steady_clock::time_point;

// A grid that takes 40 ms of the fake clock to show each batch of rows.
class TSlowView : public TGrepResultView {
public:
    explicit TSlowView(TTime& clock) : clock_(clock) {}
    void RunStarted(TGrepMode) override { ++started; }
    void ShowRows(std::size_t rows) override {
        clock_ += 40ms;
        shows.push_back(rows);
    }
    void ShowStatus(std::u16string_view text) override { statuses.emplace_back(text); }
    void RunFinished(const TGrepSummary& s) override {
        summary = s;
        ++finished;
    }

    int started = 0, finished = 0;
    std::vector<std::size_t> shows;
    std::vector<std::u16string> statuses;
    TGrepSummary summary;

private:
    TTime& clock_;
};

class GrepRunModel : public ::testing::Test {
protected:
    static constexpr int kFiles = 200, kHitsPerFile = 150;

    void SetUp() override {
        platform::SetMainThread();
        while (platform::ProcessPendingCalls() > 0) {
        }
        std::string lines;
        for (int i = 0; i < kHitsPerFile; ++i) lines += "hit " + std::to_string(i) + "\r\n";
        for (int f = 0; f < kFiles; ++f) {
            const std::string name = dir / ("f" + std::to_string(1000 + f) + ".txt");
            tev::test::TempFolder::Write(name, f == kFiles - 1 ? lines + "GATE hit\r\n" : lines);
        }
        runner->SetRegexFactory([this](const std::string& text, const TGrepSearchOptions& o) {
            return std::make_unique<TGateAtMarker>(open, CreateBuiltInRegexPattern(text, o));
        });
    }

    bool Start() {
        TGrepParams p;
        p.Folder = platform::NativeToWide(dir.Path());
        p.Masks = {u"*.txt"};
        p.FindText = u"hit";
        p.Options.Regexp = true;
        return runner->StartSearch(p);
    }

    // One turn of the window's event loop: time passes, posted work runs for a frame of
    // the fake clock, the show timer ticks.
    void Turn() {
        clock += 5ms;
        platform::ProcessPendingCallsFor(platform::kMainThreadFrame, [this] { return clock; });
        model.Tick();
    }

    // Stops the run and checks that it ended there and then with what was shown.
    void StopAndCheck() {
        const std::size_t shows = view.shows.size();
        runner->CancelGrep();
        EXPECT_FALSE(runner->Running()) << "Stop ends the run at once";
        EXPECT_EQ(view.finished, 1);
        EXPECT_TRUE(view.summary.Cancelled);
        ASSERT_FALSE(view.statuses.empty());
        EXPECT_EQ(view.statuses.back(), kGrepCancelledText);
        const std::size_t kept = results.Count();
        EXPECT_EQ(model.ShownRows(), kept) << "every row received is shown";
        EXPECT_LE(view.shows.size(), shows + 1);
        // The worker leaves; what it still had on its way is dropped, not shown.
        const std::size_t showsAtStop = view.shows.size();
        open = true;
        runner.reset();
        while (platform::ProcessPendingCalls() > 0) {
        }
        EXPECT_EQ(results.Count(), kept);
        EXPECT_EQ(view.finished, 1);
        EXPECT_EQ(view.shows.size(), showsAtStop);
    }

    tev::test::TempFolder dir;
    TTime clock{};
    TGrepResults results;
    TSlowView view{clock};
    TGrepRunModel model{results, view, [this] { return clock; }};
    test::TFakePrompter prompter;
    std::unique_ptr<TGrepRunner> runner = std::make_unique<TGrepRunner>(model, prompter);
    std::atomic<bool> open{false};
};

TEST_F(GrepRunModel, ASlowGridIsShownAtMostTenTimesASecondAndTheLastRowsAtTheEnd) {
    open = true;
    ASSERT_TRUE(Start());
    const TTime start = clock;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (runner->Running() && std::chrono::steady_clock::now() < until) Turn();
    ASSERT_FALSE(runner->Running());
    const std::size_t total = kFiles * kHitsPerFile + 1;
    EXPECT_EQ(results.Count(), total);
    ASSERT_FALSE(view.shows.empty());
    EXPECT_EQ(view.shows.back(), total);
    EXPECT_EQ(view.statuses.back(), kGrepFinishedText);
    // Each showing is followed by a pause of 100 ms: the grid takes at most 40 ms of every
    // 140, however many batches came.
    const auto elapsed = clock - start;
    EXPECT_LE(static_cast<long>(view.shows.size()), elapsed / 140ms + 2);
    for (std::size_t i = 1; i < view.shows.size(); ++i) EXPECT_GT(view.shows[i], view.shows[i - 1]);
}

TEST_F(GrepRunModel, StopPressedEarlyEndsTheRunAtOnceKeepingTheRowsShown) {
    ASSERT_TRUE(Start());
    while (view.shows.empty()) Turn();
    StopAndCheck();
    EXPECT_LT(results.Count(), static_cast<std::size_t>(kFiles * kHitsPerFile));
}

TEST_F(GrepRunModel, StopPressedLateEndsTheRunAtOnceKeepingTheRowsShown) {
    ASSERT_TRUE(Start());
    // The worker waits at the last file with every other row sent: most are shown, the last
    // batches may still be queued.
    while (results.Count() < static_cast<std::size_t>((kFiles - 40) * kHitsPerFile)) Turn();
    StopAndCheck();
    EXPECT_GE(results.Count(), static_cast<std::size_t>((kFiles - 40) * kHitsPerFile));
}

}  // namespace
}  // namespace tev::grep
