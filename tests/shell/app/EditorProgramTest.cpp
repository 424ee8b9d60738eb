// The editor program itself, as scripts/run.sh starts it: with no file or with files, it
// opens its windows, takes later starts' hand-overs and ends cleanly when asked.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include <QProcess>

#include "common/DBusStandIns.h"
#include "common/ProgramSandbox.h"
#include "foundation/CharCode.h"
#include "platform/core/HandOver.h"

using namespace std::chrono_literals;
using tev::platform::THandOverClient;
using tev::platform::TInstanceLock;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;

namespace {

class EditorProgramTest : public ::testing::Test {
protected:
    EditorProgramTest() { box_.CopyProgram("TevEditor2", "TevEditor2"); }

    RunningProgram Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv{box_.Bin() + "TevEditor2"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunningProgram(argv, "", box_ / ("editor-" + std::to_string(++started_) + ".err"));
    }
    // The running editor takes hand-overs.
    static bool Listening() {
        for (auto end = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
            THandOverClient probe;
            if (TInstanceLock::IsHeld("TevEditor") && probe.Connect("TevEditor")) return true;
        }
        return false;
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv offscreen_{"QT_QPA_PLATFORM", "offscreen"};
    int started_ = 0;
};

}  // namespace

TEST_F(EditorProgramTest, TheEditorRunsWithAnUntitledWindowOrItsFilesAndEndsWhenAsked) {
    const std::string sql = box_ / "q.sql";
    TempFolder::Write(sql, tev::foundation::WideToSJIS(u"SELECT '日本語' FROM t;\r\n"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{sql}}) {
        RunningProgram editor = Start(args);
        ASSERT_TRUE(Listening()) << editor.Errors();
        // A later start asks it for one more window and ends.
        EXPECT_EQ(Start({}).Wait(), 0);
        editor.Kill(SIGTERM);
        EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
        EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));
    }
}

TEST_F(EditorProgramTest, ARequestToEndClosesAWindowStillLoadingAHandedOverFile) {
    const std::string first = box_ / "first.txt";
    const std::string second = box_ / "second.txt";
    TempFolder::Write(first, "first\r\n");
    TempFolder::Write(second, "second\r\n");
    RunningProgram editor = Start({first});
    ASSERT_TRUE(Listening()) << editor.Errors();
    EXPECT_EQ(Start({second}).Wait(), 0);
    editor.Kill(SIGTERM);
    const bool ended = editor.EndsWithin(10s);
    if (!ended) {
        editor.Kill(SIGKILL);
        editor.Wait();
    }
    EXPECT_TRUE(ended) << editor.Errors();
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
    EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));
}

// A desktop where fcitx5 is installed but not running (the user types through IBus, or
// without an input method): the editor asks for the input method's state, and starts none.
TEST_F(EditorProgramTest, AskingForTheInputMethodsStateStartsNoInputMethod) {
    tev::test::ActivatableStandIns installed({QStringLiteral("org.fcitx.Fcitx5")});
    tev::test::PrivateBus bus(installed.Folder());
    if (!bus.Runs()) GTEST_SKIP() << "no dbus-daemon";
    // The bus's own monitor shows that the question was asked.
    QProcess monitor;
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--address"), bus.Address(),
                   QStringLiteral("type='method_call',interface='org.fcitx.Fcitx.Controller1'")});
    if (!monitor.waitForStarted()) GTEST_SKIP() << "no dbus-monitor";
    tev::test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8().constData());
    const std::string file = box_ / "a.txt";
    TempFolder::Write(file, "text\r\n");
    RunningProgram editor = Start({file});
    ASSERT_TRUE(Listening()) << editor.Errors();
    QByteArray seen;
    for (auto end = std::chrono::steady_clock::now() + 20s;
         !seen.contains("member=State") && std::chrono::steady_clock::now() < end;)
        if (monitor.waitForReadyRead(100)) seen += monitor.readAll();
    EXPECT_TRUE(seen.contains("member=State")) << "the editor asks fcitx5 for its state";
    EXPECT_FALSE(installed.Started()) << "and the bus started no fcitx5 for it";
    editor.Kill(SIGTERM);
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
    monitor.kill();
    monitor.waitForFinished();
}
