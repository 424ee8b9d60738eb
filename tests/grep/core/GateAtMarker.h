#pragma once
// A pattern for the tests of runs that must still be going when they are stopped.

#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>

#include "grep/core/GrepPattern.h"

namespace tev::grep {

// A search that holds its worker on a line holding "GATE" until the test opens the gate, so
// that a Stop surely meets a run that is still going.
class TGateAtMarker : public TGrepPattern {
public:
    TGateAtMarker(std::atomic<bool>& open, std::unique_ptr<TGrepPattern> inner)
        : open_(open), inner_(std::move(inner)) {}
    bool Next(std::string_view text, std::size_t from, std::size_t base,
              TGrepHit& hit) const override {
        if (text.find("GATE") != std::string_view::npos)
            while (!open_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return inner_->Next(text, from, base, hit);
    }

private:
    std::atomic<bool>& open_;
    std::unique_ptr<TGrepPattern> inner_;
};

}  // namespace tev::grep
