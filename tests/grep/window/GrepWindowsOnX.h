#pragma once
// For tests that drive TevGrep's window, in the test or started as a program, on an X server
// that openbox manages: one window manager for the suite.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "colouring/EditorFountain.h"
#include "common/WindowManager.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtTestApp.h"

namespace tev::grep {

class TGrepWindowsOnXTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::QtTestApp();
        platform::InstallMainThreadWakeup();
        colouring::RegisterEditorFountain();
        manager_ = std::make_unique<test::TWindowManager>();
    }
    static void TearDownTestSuite() { manager_.reset(); }
    // Why the test cannot run here; empty when it can.
    static std::string Unavailable() { return manager_->Unavailable(); }

private:
    static inline std::unique_ptr<test::TWindowManager> manager_;
};

}  // namespace tev::grep
