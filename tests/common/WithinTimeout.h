#pragma once
// Runs a call that must not block (an open probe on a FIFO) on another thread and fails the
// test when it has not returned within five seconds; `unblock` then releases it, so that
// the test can end.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace tev::test {

template <typename Fn>
auto WithinTimeout(Fn fn, const std::function<void()>& unblock) {
    auto future = std::async(std::launch::async, fn);
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked";
        unblock();
    }
    return future.get();
}

}  // namespace tev::test
