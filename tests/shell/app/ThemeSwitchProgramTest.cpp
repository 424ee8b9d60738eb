// The theme changed in the theme dialog of the running editor, on an X server that openbox
// manages, as the user meets it: every open window shows the theme's pictures at once (the
// status bar's window button, the overflow arrows of a narrow window's menu bar and toolbar),
// as the program started anew in that theme shows them; and so again on the way back.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/ProgramOnX.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/Screenshot.h"
#include "common/WindowManager.h"
#include "platform/qt/QtTestApp.h"

using namespace std::chrono_literals;
using tev::test::ActiveWindow;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::WindowName;
using tev::test::Within;
using tev::test::Xdo;

namespace {

// Where each document's window is put: the second as narrow as it goes, so that neither its
// menu bar nor its toolbar has room for all its items and both show their overflow arrow.
struct TPlace {
    const char* file;
    QRect asked;
};
const TPlace kPlaces[] = {
    {"a.txt", QRect(20, 40, 700, 400)},
    {"b.txt", QRect(20, 520, 300, 300)},
};

// The rows of a window that show the menu bar and the toolbar, and those of the status bar:
// the text between them, with its blinking caret, is left out.
constexpr int kTopRows = 48;
constexpr int kStatusRows = 20;

class ThemeSwitchProgram : public tev::test::TProgramOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty()) GTEST_SKIP() << missing;
        if (CommandOutput("sh -c 'command -v xwininfo'").empty()) GTEST_SKIP() << "needs xwininfo";
        box_.CopyProgram("TevEditor2", "TevEditor2");
        for (const TPlace& p : kPlaces) TempFolder::Write(box_ / p.file, "text\r\n");
        // Away from every window: no item is drawn hot under it.
        Xdo("mousemove 1270 1010");
    }

    // The window's inside on the screen.
    static QRect ClientArea(const std::string& window) {
        std::istringstream out(CommandOutput("xwininfo -id " + window));
        std::map<std::string, int> values;
        for (std::string line; std::getline(out, line);) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            name.erase(0, name.find_first_not_of(' '));
            values[name] = std::atoi(line.c_str() + colon + 1);
        }
        return QRect(values["Absolute upper-left X"], values["Absolute upper-left Y"],
                     values["Width"], values["Height"]);
    }
    static QImage Screen(const QRect& part) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, part.x(), part.y(), part.width(), part.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The window's bars as the screen shows them: its menu bar and toolbar above its status
    // bar, in one picture.
    static QImage Bars(const std::string& window) {
        const QRect area = ClientArea(window);
        if (area.height() < kTopRows + kStatusRows) return {};
        QImage bars(area.width(), kTopRows + kStatusRows, QImage::Format_RGB32);
        const QImage top = Screen(QRect(area.topLeft(), QSize(area.width(), kTopRows)));
        const QImage status =
            Screen(QRect(area.left(), area.bottom() + 1 - kStatusRows, area.width(), kStatusRows));
        for (int y = 0; y < bars.height(); ++y) {
            const QImage& from = y < kTopRows ? top : status;
            const int row = y < kTopRows ? y : y - kTopRows;
            std::memcpy(bars.scanLine(y), from.constScanLine(row),
                        static_cast<std::size_t>(bars.bytesPerLine()));
        }
        return bars;
    }
    // The bars of every window, in the order of kPlaces, once they have stopped changing.
    std::vector<QImage> SettledBars() const {
        std::vector<QImage> last;
        Within(10s, [&] {
            std::vector<QImage> now;
            for (const std::string& w : windows_) now.push_back(Bars(w));
            const bool same = now == last;
            last = std::move(now);
            std::this_thread::sleep_for(300ms);
            return same;
        });
        return last;
    }

    // The editor on the two documents, each window where kPlaces puts it, the first active.
    void Start() {
        editor_ = std::make_unique<RunningProgram>(
            std::vector<std::string>{box_.Bin() + "TevEditor2", box_ / kPlaces[0].file}, "",
            box_ / "editor.err");
        ASSERT_TRUE(Within(30s, [&] { return tev::test::WindowsOf(editor_->Pid()).size() == 1; }))
            << editor_->Errors();
        RunningProgram second({box_.Bin() + "TevEditor2", box_ / kPlaces[1].file}, "",
                              box_ / "second.err");
        ASSERT_EQ(second.Wait(), 0) << second.Errors();
        ASSERT_TRUE(Within(30s, [&] { return tev::test::WindowsOf(editor_->Pid()).size() == 2; }))
            << editor_->Errors();
        windows_.clear();
        for (const TPlace& p : kPlaces)
            for (const std::string& w : tev::test::WindowsOf(editor_->Pid()))
                if (WindowName(w).ends_with(p.file)) windows_.push_back(w);
        ASSERT_EQ(windows_.size(), 2u);
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            const QRect& asked = kPlaces[i].asked;
            Xdo("windowsize --sync " + windows_[i] + " " + std::to_string(asked.width()) + " " +
                std::to_string(asked.height()));
            Xdo("windowmove --sync " + windows_[i] + " " + std::to_string(asked.x()) + " " +
                std::to_string(asked.y()));
        }
        Xdo("windowactivate --sync " + windows_[0]);
        ASSERT_TRUE(Within(5s, [&] { return ActiveWindow() == windows_[0]; }));
    }
    // The theme chosen in the dialog that the first window's menu opens (ツール › オプション ›
    // その他の設定 › 表示テーマの設定): `line` is the key that goes to the theme's line of
    // the list, Return applies it, Esc closes the dialog.
    void ChooseTheme(const char* line) {
        Xdo("windowactivate --sync " + windows_[0]);
        for (const char* key : {"alt+t", "p", "o", "m"}) {
            Xdo(std::string("key ") + key);
            std::this_thread::sleep_for(200ms);
        }
        std::string dialog;
        ASSERT_TRUE(Within(10s, [&] {
            dialog = ActiveWindow();
            return WindowName(dialog) == "テーマ設定";
        })) << WindowName(ActiveWindow());
        Xdo(std::string("key ") + line);
        Xdo("key Return");
        Xdo("key Escape");
        ASSERT_TRUE(Within(10s, [&] { return ActiveWindow() == windows_[0]; }));
    }
    void End() {
        editor_->Kill(SIGTERM);
        EXPECT_TRUE(editor_->EndsWithin(10s)) << editor_->Errors();
        editor_.reset();
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
    std::unique_ptr<RunningProgram> editor_;
    std::vector<std::string> windows_;
};

// Ruvev chosen while the windows are open draws their bars as a start in Ruvev does, and the
// desktop's look chosen again draws them as a start in that look did.
TEST_F(ThemeSwitchProgram, EveryOpenWindowTakesTheChosenThemesPicturesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<QImage> desktop = SettledBars();
    tev::test::SaveScreenScreenshot("theme-switch-1-started-in-default");
    ASSERT_NO_FATAL_FAILURE(ChooseTheme("End"));
    const std::vector<QImage> switchedToRuvev = SettledBars();
    tev::test::SaveScreenScreenshot("theme-switch-2-switched-to-ruvev");
    End();

    // The choice is kept: the next start is in Ruvev.
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<QImage> ruvev = SettledBars();
    tev::test::SaveScreenScreenshot("theme-switch-3-started-in-ruvev");
    ASSERT_NO_FATAL_FAILURE(ChooseTheme("Home"));
    const std::vector<QImage> switchedToDefault = SettledBars();
    tev::test::SaveScreenScreenshot("theme-switch-4-switched-to-default");
    End();

    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
        SCOPED_TRACE(kPlaces[i].file);
        ASSERT_FALSE(ruvev[i].isNull());
        EXPECT_NE(desktop[i], ruvev[i]) << "the themes look apart";
        const std::string name = std::string("theme-switch-bars-") + kPlaces[i].file;
        for (const auto& [picture, kind] : {std::pair(&desktop[i], "default-started"),
                                            std::pair(&switchedToDefault[i], "default-switched"),
                                            std::pair(&ruvev[i], "ruvev-started"),
                                            std::pair(&switchedToRuvev[i], "ruvev-switched")})
            picture->save(QString::fromStdString((shots / (name + "-" + kind + ".png")).string()));
        EXPECT_EQ(switchedToRuvev[i], ruvev[i]) << "switched to Ruvev, as started in it";
        EXPECT_EQ(switchedToDefault[i], desktop[i]) << "switched back, as started so";
    }
}

}  // namespace
