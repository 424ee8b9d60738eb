#pragma once
// Real editor windows on an X server that openbox manages, driven as the user drives them:
// keys and activations go through the X server (xdotool), and the screen is grabbed as the
// user sees it. A test of such a fixture is skipped where there is no X server, no openbox or
// no xdotool.

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/WindowManager.h"
#include "shell/window/RealWindowFixture.h"

namespace tev::test {

class OpenboxWindowFixture : public RealWindowFixture {
protected:
    // One window manager for all the tests, started outside any test's sandbox (which ends
    // what was started in it): one ended leaves its mark on the screen a while.
    static void SetUpTestSuite() {
        testing_app();
        manager_ = std::make_unique<TWindowManager>();
    }
    static void TearDownTestSuite() { manager_.reset(); }
    void SetUp() override {
        if (const std::string missing = manager_->Unavailable(); !missing.empty())
            GTEST_SKIP() << missing;
    }

    static void Xdotool(const QStringList& args) {
        QProcess::execute(QStringLiteral("xdotool"), args);
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
        return QTest::qWaitFor(
            [&] {
                Settle();
                return done();
            },
            ms);
    }
    // Activated by the window manager, as a click on the window or on its task bar entry.
    static bool Activate(QWidget* w) {
        Xdotool({"windowactivate", "--sync", QString::number(w->winId())});
        return WaitFor([w] { return w->isActiveWindow(); });
    }
    // The whole screen as the user sees it, into screenshots/ of the build folder.
    static void SaveScreen(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((folder / name).string()));
    }

    static inline std::unique_ptr<TWindowManager> manager_;
};

}  // namespace tev::test
