/*
 * Stores a run's reports first, then lets Tick decide whether ShowNow is due to pass them to the
 * view. GrepStarted resets the state both rely on, so it must precede a run's other reports.
 */
#include "grep/core/GrepRunModel.h"

#include <utility>

namespace tev::grep {

TGrepRunModel::TGrepRunModel(TGrepResults& results, TGrepResultView& view, TClock clock)
    : results_(results), view_(view), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

void TGrepRunModel::GrepStarted(TGrepMode mode) {
    results_.Clear();
    shownRows_ = 0;
    status_.clear();
    statusChanged_ = false;
    // The start counts as a showing, so the first rows wait a full pause too.
    lastShown_ = clock_();
    view_.RunStarted(mode);
}

void TGrepRunModel::GrepStatus(std::u16string_view text) {
    status_ = text;
    statusChanged_ = true;
    Tick();
}

void TGrepRunModel::GrepRows(std::vector<TGrepFileRows>& rows) {
    for (TGrepFileRows& file : rows) results_.Append(std::move(file));
    Tick();
}

void TGrepRunModel::GrepFinished(const TGrepSummary& summary) {
    // Skips the pause, so rows and status still held back reach the view before RunFinished.
    ShowNow();
    view_.RunFinished(summary);
}

void TGrepRunModel::Tick() {
    // After a showing at 0 ms, reports at 40 and 90 ms wait; one at 100 ms shows everything.
    if (clock_() - lastShown_ >= kShowEvery) ShowNow();
}

void TGrepRunModel::ShowNow() {
    if (results_.Count() != shownRows_) {
        shownRows_ = results_.Count();
        view_.ShowRows(shownRows_);
    }
    if (statusChanged_) {
        statusChanged_ = false;
        view_.ShowStatus(status_);
    }
    // Measured after the showing, so that a slow grid waits its full pause too.
    lastShown_ = clock_();
}

}  // namespace tev::grep
