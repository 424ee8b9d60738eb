/*
 * Joins a fountain's change list on construction and leaves it on destruction, so the fountain
 * must outlive the counter.
 */
#pragma once
// Counts the notifications of a fountain's change list and checks their sender.

#include <gtest/gtest.h>

#include "colouring/Fountain.h"

namespace tev::colouring::testing {

class TChangeCounter {
public:
    explicit TChangeCounter(TFountain& f) : fountain_(f) {
        f.NotifyEventList().Add(engine::TNotifyMethod(this, &TChangeCounter::Changed));
    }
    ~TChangeCounter() {
        fountain_.NotifyEventList().Remove(engine::TNotifyMethod(this, &TChangeCounter::Changed));
    }
    TChangeCounter(const TChangeCounter&) = delete;
    TChangeCounter& operator=(const TChangeCounter&) = delete;

    // A wrong sender fails the test but is still counted, because EXPECT_EQ does not stop the
    // method.
    void Changed(platform::TPersistent* sender) {
        EXPECT_EQ(sender, &fountain_);
        ++count;
    }
    int count = 0;

private:
    TFountain& fountain_;
};

}  // namespace tev::colouring::testing
