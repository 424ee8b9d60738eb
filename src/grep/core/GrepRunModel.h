#pragma once
// What the grep window does with a run's reports, without the window: the rows go into the
// results as they come, but the view is asked to show them, with the latest status, at
// most once every kShowEvery of its clock (and once more when the run ends). However many
// hits arrive and however slow the grid is to show them, the window then spends a bounded
// share of its time on them and keeps answering its user.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "grep/core/GrepResults.h"
#include "grep/core/GrepRun.h"

namespace tev::grep {

// The window's side.
class TGrepResultView {
public:
    virtual ~TGrepResultView() = default;
    // The results were emptied for a new run.
    virtual void RunStarted(TGrepMode mode) = 0;
    // The results hold `rows` rows: show those not shown yet.
    virtual void ShowRows(std::size_t rows) = 0;
    virtual void ShowStatus(std::u16string_view text) = 0;
    virtual void RunFinished(const TGrepSummary& summary) = 0;
};

class TGrepRunModel : public TGrepSink {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kShowEvery{100};

    // `clock`: the steady clock when empty.
    TGrepRunModel(TGrepResults& results, TGrepResultView& view, TClock clock = {});

    // Shows what has come in since the last showing, once it is due: the window's timer
    // calls it while a run goes, so that the last rows show even when no more come.
    void Tick();
    // Rows shown so far.
    std::size_t ShownRows() const { return shownRows_; }

    void GrepStarted(TGrepMode mode) override;
    void GrepStatus(std::u16string_view text) override;
    void GrepRows(std::vector<TGrepFileRows>& rows) override;
    void GrepFinished(const TGrepSummary& summary) override;

private:
    void ShowNow();

    TGrepResults& results_;
    TGrepResultView& view_;
    TClock clock_;
    std::chrono::steady_clock::time_point lastShown_{};
    std::size_t shownRows_ = 0;
    std::u16string status_;
    bool statusChanged_ = false;
};

}  // namespace tev::grep
