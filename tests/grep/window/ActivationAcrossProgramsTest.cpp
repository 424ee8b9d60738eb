// A window the user asked for from another program comes forward under a window manager that
// keeps programs from taking the focus on their own (openbox, on an X server of the test's
// own): a TevGrep hit opened into the running editor, a file handed over by the launcher or
// by a second start from a program window that has the focus, and TevGrep brought up by the
// editor's grep commands. Each time the window is the active one (the root window says so),
// asks for no attention, and was asked for with the time of the user's own click or key in
// the requesting window: the activation travelled with the request rather than being forced.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "colouring/EditorFountain.h"
#include "common/ProgramSandbox.h"
#include "common/TextForms.h"
#include "common/WindowManager.h"
#include "grep/window/GrepWindowsOnX.h"
#include "common/XActivation.h"
#include "grep/window/FormGrep2005.h"
#include "grep/window/GrepResultGrid.h"
#include "platform/core/Activation.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtTestApp.h"
#include "platform/qt/UserActivation.h"

namespace tev::grep {
namespace {

using namespace std::chrono_literals;
using tev::test::W;

class ActivationAcrossProgramsOnX : public TGrepWindowsOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(x_.Connected());
        for (const char* program : {"TevGrep", "TevEditor", "TevEditor2"})
            box_.CopyProgram(program, program);
        std::filesystem::create_directories(box_ / "tree");
        tree_ = std::filesystem::canonical(box_ / "tree").string();
    }

    static void Xdotool(const QStringList& args) {
        QProcess::execute(QStringLiteral("xdotool"), args);
    }
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        return QTest::qWaitFor(done, static_cast<int>(limit.count()));
    }
    // The active window once its name holds `part`; 0 when none comes to be.
    std::uint32_t WaitForActive(const std::string& part) {
        std::uint32_t active = 0;
        WaitFor([&] {
            active = x_.ActiveWindow();
            return active && x_.Name(active).find(part) != std::string::npos;
        });
        return active && x_.Name(active).find(part) != std::string::npos ? active : 0;
    }
    // A window of another program, once it shows `part` in its name.
    std::uint32_t WaitForWindow(const std::string& part) {
        QString found;
        WaitFor([&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {"search", "--onlyvisible", "--name", QString::fromStdString(part)});
            search.waitForFinished();
            found = QString::fromUtf8(search.readAllStandardOutput()).split('\n').first();
            return !found.isEmpty();
        });
        return found.toUInt();
    }
    // The window came forward as asked with `time`, and nothing flags it.
    void ExpectCameForwardWithTime(std::uint32_t window, std::uint32_t time,
                                   const std::string& screenshot) {
        ASSERT_NE(window, 0u) << "the window asked for never became the active one";
        bool asked = false;
        WaitFor(
            [&] {
                for (const test::XActivation::TRequest& r : x_.Requests())
                    asked = asked || (r.window == window && r.source == 1 && r.time == time);
                return asked;
            },
            3s);
        EXPECT_TRUE(asked) << "no activation request with the user's time " << time;
        EXPECT_FALSE(x_.DemandsAttention(window));
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((folder / (screenshot + ".png")).string()));
    }
    // The running editor, with a window of its own already open.
    test::RunningProgram StartEditor(const std::string& file) {
        test::RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        EXPECT_NE(WaitForWindow(std::filesystem::path(file).filename().string()), 0u)
            << "the editor showed no window";
        return editor;
    }
    std::string File(const std::string& name, const std::string& text) {
        const std::string path = tree_ + "/" + name;
        test::TempFolder::Write(path, text);
        return path;
    }

    test::ProgramSandbox box_;
    test::XActivation x_;
    std::string tree_;
};

// A hit double-clicked in the grep window opens its file in a new window of the running
// editor, which comes in front of the grep window.
TEST_F(ActivationAcrossProgramsOnX, AHitDoubleClickedComesForwardInTheRunningEditor) {
    const std::string open = File("open.txt", "already open\r\n");
    std::string text;
    for (int line = 1; line <= 20; ++line) text += line == 7 ? "  needle\r\n" : "hay\r\n";
    File("code.txt", text);
    test::RunningProgram editor = StartEditor(open);

    TFormGrep2005 form(
        std::vector<std::u16string>{W(box_.Bin() + "TevGrep"), W(tree_), u"code.txt", u"needle"});
    form.SetEditorExePath(W(box_.Bin() + "TevEditor"));
    form.show();
    form.StartSearch();
    ASSERT_TRUE(WaitFor([&] { return !form.Running(); }));
    ASSERT_EQ(form.Grid()->RowCount(), 2);
    Xdotool({"windowactivate", "--sync", QString::number(form.winId())});
    ASSERT_TRUE(WaitFor([&] { return form.isActiveWindow(); }));
    x_.Requests();

    const QPoint hit = form.Grid()->viewport()->mapToGlobal(form.Grid()->CellRect(1, 1).center());
    Xdotool({"mousemove", "--sync", QString::number(hit.x()), QString::number(hit.y()), "click",
             "--repeat", "2", "--delay", "60", "1"});
    const std::uint32_t shown = WaitForActive("code.txt");
    const std::optional<std::uint32_t> clicked = x_.UserTime(form.winId());
    ASSERT_TRUE(clicked);
    ExpectCameForwardWithTime(shown, *clicked, "grep-hit-comes-forward");
    EXPECT_TRUE(WaitFor([&] { return !form.isActiveWindow(); }, 3s));
    editor.Kill(SIGTERM);
}

// A program whose window has the focus starts the launcher, or the editor itself, for the
// user, saying so as a desktop does (DESKTOP_STARTUP_ID with the time of the user's click):
// the file comes forward in a new window, and a jump into a file already open brings its
// window forward.
TEST_F(ActivationAcrossProgramsOnX, AHandOverFromAProgramWindowThatHasTheFocusComesForward) {
    const std::string open = File("open.txt", "a\r\nb\r\nc\r\n");
    test::RunningProgram editor = StartEditor(open);
    QWidget starter;
    starter.setWindowTitle(QStringLiteral("starter"));
    starter.resize(300, 200);
    starter.show();
    const struct {
        const char* name;
        const char* program;
        std::string argument;
        std::string shows;
    } cases[] = {
        {"launcher-new-window", "TevEditor", File("one.txt", "1\r\n"), "one.txt"},
        {"second-start-new-window", "TevEditor2", File("two.txt", "2\r\n"), "two.txt"},
        {"launcher-jump-to-an-open-window", "TevEditor", "/I=" + open + "=2", "open.txt"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Xdotool({"windowactivate", "--sync", QString::number(starter.winId())});
        ASSERT_TRUE(WaitFor([&] { return starter.isActiveWindow(); }));
        const std::optional<std::uint32_t> before = x_.UserTime(starter.winId());
        // Somewhere else in the window each time: a move that goes nowhere is never done.
        const QPoint inside = starter.mapToGlobal(QPoint(100 + 20 * round++, 100));
        Xdotool({"mousemove", "--sync", QString::number(inside.x()), QString::number(inside.y()),
                 "click", "1"});
        std::optional<std::uint32_t> clicked;
        ASSERT_TRUE(WaitFor([&] {
            clicked = x_.UserTime(starter.winId());
            return clicked && clicked != before;
        }));
        const std::string token = platform::UserActivationToken();
        ASSERT_EQ(platform::ActivationTime(token), clicked);
        x_.Requests();
        {
            const test::ScopedEnv given(std::string(platform::kActivationVariable).c_str(),
                                        token.c_str());
            test::RunningProgram run({box_.Bin() + c.program, c.argument}, "",
                                     box_ / (std::string(c.name) + ".err"));
            ExpectCameForwardWithTime(WaitForActive(c.shows), *clicked, c.name);
            run.Kill(SIGTERM);
        }
    }
    editor.Kill(SIGTERM);
}

// F7 in an editor window starts TevGrep, and Grepの使い回し起動 hands the request to the grep
// window it started: each time the grep window comes forward with the time of the key.
TEST_F(ActivationAcrossProgramsOnX, TheEditorsGrepRequestBringsTevGrepForward) {
    const std::string code = File("code.txt", "needle\r\n");
    test::RunningProgram editor = StartEditor(code);
    const std::uint32_t editorWindow = WaitForWindow("code.txt");
    const struct {
        const char* name;
        QStringList keys;
    } cases[] = {
        {"grep-started-by-f7", {"F7"}},
        // The first reuse starts the window that later ones reuse.
        {"grep-started-for-reuse", {"alt+s", "z"}},
        {"grep-request-handed-over", {"alt+s", "z"}},
    };
    std::uint32_t reused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Xdotool({"windowactivate", "--sync", QString::number(editorWindow)});
        ASSERT_NE(WaitForActive("code.txt"), 0u);
        x_.Requests();
        for (const QString& key : c.keys) {
            Xdotool({"key", key});
            QTest::qWait(200);
        }
        const std::uint32_t grep = WaitForActive("KestoSifter7");
        const std::optional<std::uint32_t> pressed = x_.UserTime(editorWindow);
        ASSERT_TRUE(pressed);
        ExpectCameForwardWithTime(grep, *pressed, c.name);
        if (std::string(c.name) == "grep-started-for-reuse") reused = grep;
        if (std::string(c.name) == "grep-request-handed-over") {
            EXPECT_EQ(grep, reused);
        }
    }
    editor.Kill(SIGTERM);
}

}  // namespace
}  // namespace tev::grep
