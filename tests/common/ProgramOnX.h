#pragma once
// For tests that drive a started program's windows on an X server that openbox manages: one
// window manager for the suite, started outside the test's sandbox (which ends what was
// started in it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/WindowManager.h"
#include "platform/qt/QtTestApp.h"

namespace tev::test {

class TProgramOnXTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        tev::testing::QtTestApp();
        manager_ = std::make_unique<TWindowManager>();
    }
    static void TearDownTestSuite() { manager_.reset(); }
    // Why the test cannot run here; empty when it can.
    static std::string Unavailable() {
        return manager_ ? manager_->Unavailable() : std::string("needs an X server");
    }

    static inline std::unique_ptr<TWindowManager> manager_;
};

}  // namespace tev::test
