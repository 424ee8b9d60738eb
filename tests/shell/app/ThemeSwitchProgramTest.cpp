// The theme changed in the theme dialog of the running editor, on an X server that openbox
// manages, as the user meets it: every open window shows the theme's pictures at once (the
// status bar's window button, the overflow arrows of a narrow window's menu bar and toolbar),
// as the program started anew in that theme shows them, and keeps its size; and so again on
// the way back. The status bar's lock of a write-protected document stands out in either
// theme, switched to or started in.

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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
#include "uikit/theme/ruvev/RuvevGlyphs.h"

using namespace std::chrono_literals;
using tev::test::ActiveWindow;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::WindowName;
using tev::test::Within;
using tev::test::Xdo;
using tev::uikit::TRuvevGlyph;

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

// A glyph as the screen shows it: its one colour, and the least difference of grey level
// between that colour and the pixels that touch it, what lets the eye tell it apart.
struct TGlyphSeen {
    QColor colour;
    int contrast = 0;
};
// Grey levels (of 255) that a picture of the status bar stands apart from what is around it
// by at least.
constexpr int kReadable = 100;

// The glyph drawn in one colour somewhere in the picture, pixel for pixel, none of the pixels
// that touch it in that colour; nothing where it is not.
std::optional<TGlyphSeen> FindGlyph(const QImage& image, const TRuvevGlyph& glyph) {
    const auto set = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < glyph.Width && y < glyph.Height && glyph.Set(x, y);
    };
    for (int top = 0; top + glyph.Height <= image.height(); ++top)
        for (int left = 0; left + glyph.Width <= image.width(); ++left) {
            std::optional<QRgb> colour;
            bool same = true;
            for (int y = 0; y < glyph.Height && same; ++y)
                for (int x = 0; x < glyph.Width && same; ++x) {
                    if (!set(x, y)) continue;
                    const QRgb pixel = image.pixel(left + x, top + y);
                    if (!colour) colour = pixel;
                    same = pixel == *colour;
                }
            if (!same || !colour) continue;
            int contrast = 255;
            for (int y = 0; y < glyph.Height && contrast > 0; ++y)
                for (int x = 0; x < glyph.Width; ++x) {
                    if (set(x, y) ||
                        !(set(x - 1, y) || set(x + 1, y) || set(x, y - 1) || set(x, y + 1)))
                        continue;
                    const QRgb pixel = image.pixel(left + x, top + y);
                    contrast = pixel == *colour
                                   ? 0
                                   : std::min(contrast, std::abs(qGray(pixel) - qGray(*colour)));
                }
            if (contrast > 0) return TGlyphSeen{QColor(*colour), contrast};
        }
    return std::nullopt;
}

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
    static QImage StatusBar(const std::string& window) {
        const QRect area = ClientArea(window);
        return Screen(
            QRect(area.left(), area.bottom() + 1 - kStatusRows, area.width(), kStatusRows));
    }
    // Each window's inside, in the order of kPlaces.
    std::vector<QSize> Sizes() const {
        std::vector<QSize> sizes;
        for (const std::string& w : windows_) sizes.push_back(ClientArea(w).size());
        return sizes;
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
    const std::vector<QSize> desktopSizes = Sizes();
    tev::test::SaveScreenScreenshot("theme-switch-1-started-in-default");
    ASSERT_NO_FATAL_FAILURE(ChooseTheme("End"));
    const std::vector<QImage> switchedToRuvev = SettledBars();
    EXPECT_EQ(Sizes(), desktopSizes) << "switched to Ruvev, each window keeps its size";
    tev::test::SaveScreenScreenshot("theme-switch-2-switched-to-ruvev");
    End();

    // The choice is kept: the next start is in Ruvev.
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<QImage> ruvev = SettledBars();
    const std::vector<QSize> ruvevSizes = Sizes();
    tev::test::SaveScreenScreenshot("theme-switch-3-started-in-ruvev");
    ASSERT_NO_FATAL_FAILURE(ChooseTheme("Home"));
    const std::vector<QImage> switchedToDefault = SettledBars();
    EXPECT_EQ(Sizes(), ruvevSizes) << "switched back, each window keeps its size";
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

// Ctrl+Shift+R puts the lock beside the row and column, and takes it away when pressed again:
// in the desktop's look and in Ruvev, started in or switched to, the lock drawn in the
// theme's text colour at once when the theme changes under it.
TEST_F(ThemeSwitchProgram, CtrlShiftRShowsTheLockInTheStatusBarUntilPressedAgainInEitherTheme) {
    const TRuvevGlyph& lock = tev::uikit::RuvevLockGlyph();
    const auto seen = [&](const TRuvevGlyph& glyph) {
        return FindGlyph(StatusBar(windows_[0]), glyph);
    };
    const auto press = [&](const char* key) {
        Xdo("windowactivate --sync " + windows_[0]);
        Xdo(std::string("key ") + key);
    };
    // The glyph once it shows in a colour other than `other`.
    const auto shows = [&](const TRuvevGlyph& glyph, std::optional<QColor> other = {}) {
        std::optional<TGlyphSeen> found;
        Within(10s, [&] {
            found = seen(glyph);
            return found && (!other || found->colour != *other);
        });
        return found && (!other || found->colour != *other) ? found : std::nullopt;
    };
    const auto goes = [&](const TRuvevGlyph& glyph) {
        return Within(10s, [&] { return !seen(glyph); });
    };
    const auto keep = [&](const char* name) {
        Screen(ClientArea(windows_[0])).save(tev::test::ScreenshotPath(name));
    };

    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(seen(lock)) << "a writable document shows no lock";
    press("ctrl+shift+r");
    const std::optional<TGlyphSeen> desktop = shows(lock);
    ASSERT_TRUE(desktop) << "Ctrl+Shift+R shows the lock in the desktop's look";
    EXPECT_GE(desktop->contrast, kReadable);
    keep("lock-picture-default");
    press("ctrl+shift+r");
    EXPECT_TRUE(goes(lock)) << "pressed again, the lock goes";
    press("ctrl+shift+r");
    ASSERT_TRUE(shows(lock));

    ASSERT_NO_FATAL_FAILURE(ChooseTheme("End"));
    const std::optional<TGlyphSeen> switched = shows(lock, desktop->colour);
    ASSERT_TRUE(switched) << "switched to Ruvev, the lock takes its colour at once";
    EXPECT_GE(switched->contrast, kReadable);
    press("ctrl+shift+r");
    EXPECT_TRUE(goes(lock));
    End();

    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(seen(lock));
    press("ctrl+shift+r");
    const std::optional<TGlyphSeen> ruvev = shows(lock);
    ASSERT_TRUE(ruvev) << "Ctrl+Shift+R shows the lock in Ruvev, started in it";
    EXPECT_EQ(ruvev->colour, switched->colour);
    EXPECT_GE(ruvev->contrast, kReadable);
    keep("lock-picture-ruvev");

    ASSERT_NO_FATAL_FAILURE(ChooseTheme("Home"));
    const std::optional<TGlyphSeen> back = shows(lock, ruvev->colour);
    ASSERT_TRUE(back) << "switched back, the lock takes the desktop's colour at once";
    EXPECT_EQ(back->colour, desktop->colour);
    press("ctrl+shift+r");
    EXPECT_TRUE(goes(lock));
    End();
}

}  // namespace
