// Five and six windows of the real editor, under openbox on an X server of the test's own,
// tiled with "水平に並べて表示" from the window menu by keys: their frames cover the work area
// the window manager gives, with no band left empty and no window over another.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/WindowManager.h"
#include "platform/qt/QtTestApp.h"

namespace {

using namespace std::chrono_literals;
using tev::test::RunningProgram;

// Measures an editor's windows from outside, by running xprop and xwininfo as child processes and
// parsing their text, so the figures are those of the X server and window manager, not the
// editor's own. The test starts one editor per window count, drives its menu with key presses,
// polls until the frame areas add up to the work area, then checks each frame and each pair. The
// window manager is shared by the suite and has to exist before SetUp asks it whether the tests
// can run.
QString ToolOutput(const QString& program, const QStringList& args) {
    QProcess run;
    run.start(program, args);
    // The result is not checked: a tool that fails to start or prints nothing yields an empty
    // string, which PropertyNumbers turns into an empty list.
    run.waitForFinished(20000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The numbers of an X property, in order.
std::vector<int> PropertyNumbers(const QString& text) {
    std::vector<int> numbers;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    // Reading starts at the equals sign, so digits in a property's name or type are not taken for
    // values. "X = 1, 1, 20, 5" gives {1, 1, 20, 5}; text without the sign gives none.
    const int at = text.indexOf(u'=');
    if (at < 0) return numbers;
    for (auto it = number.globalMatch(text.mid(at)); it.hasNext();)
        numbers.push_back(it.next().captured().toInt());
    return numbers;
}

// The window with its frame, as the screen shows it: the client's place on the screen and
// the frame's extents around it.
QRect FrameOnScreen(const std::string& window) {
    const QString id = QString::fromStdString(window);
    const std::vector<int> extents =
        PropertyNumbers(ToolOutput("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
    const QString info = ToolOutput("xwininfo", {"-id", id});
    const auto value = [&](const char* label) {
        const QRegularExpression line(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        const auto m = line.match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    // Without four extents the result is a null rectangle: it adds no area and the work area does
    // not contain it, so it cannot pass for a placed window. Otherwise, a client of 800x600 at
    // 101,121 with extents 1, 1, 20, 5 gives 802x625 at 100,101.
    if (extents.size() != 4) return {};
    // left, right, top, bottom
    return QRect(
        value("Absolute upper-left X") - extents[0], value("Absolute upper-left Y") - extents[2],
        value("Width") + extents[0] + extents[1], value("Height") + extents[2] + extents[3]);
}

class TiledProgramWindowsOnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tev::testing::QtTestApp();
        manager_ = std::make_unique<tev::test::TWindowManager>();
    }
    static void TearDownTestSuite() { manager_.reset(); }
    void SetUp() override {
        if (const std::string missing = manager_->Unavailable(); !missing.empty())
            GTEST_SKIP() << missing;
        box_.CopyProgram("TevEditor2", "TevEditor2");
    }

    tev::test::ProgramSandbox box_;
    static inline std::unique_ptr<tev::test::TWindowManager> manager_;
};

TEST_F(TiledProgramWindowsOnX, FiveAndSixWindowsSideBySideCoverTheWorkArea) {
    for (const int count : {5, 6}) {
        SCOPED_TRACE(std::to_string(count) + " windows");
        std::vector<std::string> argv{box_.Bin() + "TevEditor2"};
        for (int i = 0; i < count; ++i) {
            const std::string file = box_ / ("w" + std::to_string(i + 1) + ".txt");
            tev::test::TempFolder::Write(file, "window " + std::to_string(i + 1) + "\r\n");
            argv.push_back(file);
        }
        RunningProgram editor(argv, "", box_ / ("editor-" + std::to_string(count) + ".err"));
        std::vector<std::string> windows;
        // The lambda keeps the last list it read, which the failure message counts and the rest of
        // the test uses as its window ids.
        ASSERT_TRUE(tev::test::Within(60s,
                                      [&] {
                                          windows = tev::test::WindowsOf(editor.Pid());
                                          return windows.size() == std::size_t(count);
                                      }))
            << windows.size() << " windows\n"
            << editor.Errors();
        QTest::qWait(500);
        // "ウインドウ(&W)" › "水平に並べて表示(&V)" in the last window, by its letters.
        tev::test::Xdo("windowactivate --sync " + windows.back());
        QTest::qWait(300);
        // The menu has to be open before the next key, or the "v" would go elsewhere than to the
        // menu; hence the wait between the two.
        tev::test::Xdo("key alt+w");
        QTest::qWait(300);
        tev::test::Xdo("key v");
        const std::vector<int> workArea =
            PropertyNumbers(ToolOutput("xprop", {"-root", "_NET_WORKAREA"}));
        // The property holds x, y, width and height for each desktop in turn, so there may be more
        // than four numbers; the first four belong to the first desktop.
        ASSERT_GE(workArea.size(), 4u);
        const QRect work(workArea[0], workArea[1], workArea[2], workArea[3]);
        std::vector<QRect> frames;
        // Refills `frames` on each call, so the checks below see the frames of the last call.
        // Equal areas alone prove nothing, since an overlap can make up for a gap.
        const auto covered = [&] {
            frames.clear();
            long long area = 0;
            for (const std::string& w : windows) {
                frames.push_back(FrameOnScreen(w));
                area += static_cast<long long>(frames.back().width()) * frames.back().height();
            }
            return area == static_cast<long long>(work.width()) * work.height();
        };
        // A timeout is not a failure here: the expectations below then tell which frame is wrong.
        // The frames are read once more after a pause, in case the sum matched while windows were
        // still moving.
        tev::test::Within(10s, covered);
        QTest::qWait(500);
        covered();
        long long area = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const QRect& f = frames[i];
            EXPECT_TRUE(work.contains(f)) << f.x() << "," << f.y() << " " << f.width() << "x"
                                          << f.height() << " in the work area";
            // Frames that merely touch pass: a QRect at x 0 with width 100 ends at pixel 99, so
            // one starting at x 100 does not intersect it.
            for (std::size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_FALSE(f.intersects(frames[j])) << i << " and " << j << " overlap";
            area += static_cast<long long>(f.width()) * f.height();
        }
        // Within the work area and apart, the frames cover it when their areas add up to its.
        EXPECT_EQ(area, static_cast<long long>(work.width()) * work.height())
            << "the frames leave part of the work area " << work.width() << "x" << work.height()
            << " empty";
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
            (folder / ("tiled-side-by-side-" + std::to_string(count) + "-windows.png")).string()));
        // The editor has to be gone before the next count starts, or its windows would still stand
        // in the same work area.
        editor.Kill(SIGTERM);
        EXPECT_TRUE(editor.EndsWithin(10s)) << editor.Errors();
    }
}

}  // namespace
