// The editor program itself, as scripts/run.sh starts it: with no file or with files, it
// opens its windows, takes later starts' hand-overs and ends cleanly when asked; what it asks
// on the way is seen on the screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include "common/DBusStandIns.h"
#include "common/HeldDatabase.h"
#include "common/JapaneseText.h"
#include "common/PaintedOnScreen.h"
#include "common/ProgramSandbox.h"
#include "common/WindowManager.h"
#include "foundation/CharCode.h"
#include "foundation/RegManager.h"
#include "platform/core/HandOver.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/UserOnlyFiles.h"
#include "platform/qt/QtTestApp.h"
#include "prefs/model/Preferences.h"

using namespace std::chrono_literals;
using tev::platform::THandOverClient;
using tev::platform::TInstanceLock;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;

namespace {

class EditorProgramTest : public ::testing::Test {
public:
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

protected:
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

// A logout (SIGTERM) while a start still opens the many files it was given, as a file manager
// hands them over: the start waits in loops of its own before the program's loop runs, and the
// editor still ends by itself once its windows have closed.
TEST_F(EditorProgramTest, AnEndRequestedWhileTheStartOpensItsFilesEndsTheEditor) {
    std::vector<std::string> files;
    for (int i = 0; i < 60; ++i) {
        files.push_back(box_ / ("page-" + std::to_string(i) + ".txt"));
        TempFolder::Write(files.back(), "page " + std::to_string(i) + "\r\n");
    }
    bool duringTheOpening = false;
    for (const int delay : {100, 300, 700}) {
        SCOPED_TRACE(delay);
        RunningProgram editor = Start(files);
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!TInstanceLock::IsHeld("TevEditor") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        THandOverClient probe;
        duringTheOpening = duringTheOpening || !probe.Connect("TevEditor");
        editor.Kill(SIGTERM);
        const bool ended = editor.EndsWithin(20s);
        if (!ended) editor.Kill(SIGKILL);
        EXPECT_TRUE(ended) << editor.Errors();
        EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
        EXPECT_FALSE(TInstanceLock::IsHeld("TevEditor"));
    }
    EXPECT_TRUE(duringTheOpening) << "every request came after the files were open";
}

// A logout (SIGTERM) at any point of a hand-over of a large file: before the later start
// reaches the editor, while the window is being made, while the file asks whether to open
// it. The editor ends by itself, in order, every time.
TEST_F(EditorProgramTest, AnEndRequestedAtAnyPointOfAHandOverEndsTheEditorInOrder) {
    const std::string small = box_ / "small.txt";
    const std::string large = box_ / "large.txt";
    TempFolder::Write(small, "small\r\n");
    {
        std::string line(98, 'a');
        line += "\r\n";
        std::string text;
        text.reserve(50u << 20);
        while (text.size() + line.size() <= (50u << 20)) text += line;
        TempFolder::Write(large, text);
    }
    // Milliseconds after the later start; -1: once it has handed over and ended.
    for (const int delay : {0, 100, 200, 300, 500, 800, -1}) {
        SCOPED_TRACE(delay);
        RunningProgram editor = Start({small});
        ASSERT_TRUE(Listening()) << editor.Errors();
        RunningProgram later = Start({large});
        if (delay < 0)
            EXPECT_EQ(later.Wait(), 0) << later.Errors();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        editor.Kill(SIGTERM);
        const bool ended = editor.EndsWithin(10s);
        if (!ended) editor.Kill(SIGKILL);
        EXPECT_TRUE(ended) << editor.Errors();
        EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
        const std::string errors = editor.Errors();
        EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
        // A later start that found no editor any more became one itself.
        later.Kill(SIGKILL);
        later.Wait();
    }
}

namespace {

// What an xdotool command prints; empty when it fails or is not installed.
std::string XdoTool(const std::string& arguments) {
    std::string out;
    if (FILE* pipe = popen(("timeout 20 xdotool " + arguments + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// The program's visible windows, as xdotool names them.
std::vector<std::string> VisibleWindows(int pid) {
    std::vector<std::string> ids;
    const std::string out = XdoTool("search --onlyvisible --pid " + std::to_string(pid));
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        ids.push_back(out.substr(at, end - at));
    return ids;
}

template <class TCondition>
bool WaitFor(TCondition condition) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(50ms))
        if (condition()) return true;
    return false;
}

// Starts the editor, types "keep me" into its untitled window (with the save question on the
// screen when asked), ends it with SIGTERM as a logout or a kill does, and gives its exit
// status; -1 when it did not end by itself.
int TypeThenEndBySignal(RunningProgram& editor, bool questionShown) {
    if (!EditorProgramTest::Listening()) return -2;
    std::vector<std::string> windows;
    if (!WaitFor([&] { return !(windows = VisibleWindows(editor.Pid())).empty(); })) return -3;
    const std::string window = windows.front();
    const std::string caption = XdoTool("getwindowname " + window);
    XdoTool("mousemove --window " + window + " 200 200");
    XdoTool("windowfocus --sync " + window);
    XdoTool("type --delay 30 'keep me'");
    // The caption marks the document as changed once the keys are in.
    if (!WaitFor([&] { return XdoTool("getwindowname " + window) != caption; })) return -4;
    if (questionShown) {
        // ファイル(F) › 終了(X): the save question opens and waits for its answer.
        XdoTool("key --delay 200 alt+f x");
        if (!WaitFor([&] { return VisibleWindows(editor.Pid()).size() > 1; })) return -5;
    }
    editor.Kill(SIGTERM);
    if (!editor.EndsWithin(10s)) {
        editor.Kill(SIGKILL);
        editor.Wait();
        return -1;
    }
    return editor.Wait();
}

// The files of the folder, but for its record of the kept files the user was not told of.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> files;
    if (std::filesystem::is_directory(folder) && !std::filesystem::is_symlink(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != tev::platform::kUntoldRecordName)
                files.push_back(entry.path());
    return files;
}

}  // namespace

// Text typed into an untitled window, then a logout or a kill (SIGTERM), with nobody to answer
// the save question: the editor ends at once by itself, and the text is kept aside as it
// would have been saved, readable by the user alone. Also when the user had already asked to
// end and the question was on the screen.
TEST_F(EditorProgramTest, ASignalEndsAnEditorWithUnsavedTextAtOnceKeepingTheText) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    const std::string kept = box_ / "data/KestoSoft/TevEditor/Unsaved";
    for (const bool questionShown : {false, true}) {
        SCOPED_TRACE(questionShown);
        std::filesystem::remove_all(kept);
        RunningProgram editor = Start({});
        EXPECT_EQ(TypeThenEndBySignal(editor, questionShown), 0) << editor.Errors();
        const std::vector<std::string> files = FilesIn(kept);
        ASSERT_EQ(files.size(), 1u) << editor.Errors();
        EXPECT_EQ(TempFolder::Read(files.front()), "keep me");
        EXPECT_NE(editor.Errors().find(files.front()), std::string::npos) << editor.Errors();
        EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        EXPECT_EQ(
            std::filesystem::status(files.front()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// The folder of kept texts cannot be used: the text goes to the user's own folder in the
// temporary folder, else in the runtime folder; only when no place takes it does the editor
// say so and end with a failing status. A folder others may enter is closed to them first.
TEST_F(EditorProgramTest, ASignalEndsAnEditorKeepingTheTextWhereverItCanOrSayingItCouldNot) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    tev::test::ScopedEnv tmp("TMPDIR", (box_ / "tmp").c_str());
    std::filesystem::create_directories(box_ / "tmp");
    const std::string own = box_ / "data/KestoSoft/TevEditor/Unsaved";
    const std::string temporary = box_ / ("tmp/TevEditor-Unsaved-" + std::to_string(geteuid()));
    const std::string runtime = box_ / "run/TevEditor-Unsaved";
    const struct {
        const char* what;
        std::vector<std::string> files;  // files planted at these folders' names
        bool linkAtOwn;                  // a link to a folder elsewhere at the own folder's name
        std::string keptIn;              // "" for nowhere
    } cases[] = {
        {"a folder others may enter", {}, false, own},
        {"a link at its name", {}, true, temporary},
        {"a file at its name", {own}, false, temporary},
        {"only the runtime folder", {own, temporary}, false, runtime},
        {"no place", {own, temporary, runtime}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& folder : {own, temporary, runtime})
            std::filesystem::remove_all(folder);
        std::filesystem::remove_all(box_ / "elsewhere");
        std::filesystem::create_directories(box_ / "data/KestoSoft/TevEditor");
        std::filesystem::create_directories(box_ / "elsewhere");
        if (c.keptIn == own) {
            std::filesystem::create_directories(own);
            chmod(own.c_str(), 0755);
        }
        for (const std::string& file : c.files) TempFolder::Write(file, "");
        if (c.linkAtOwn) std::filesystem::create_directory_symlink(box_ / "elsewhere", own);
        RunningProgram editor = Start({});
        const int status = TypeThenEndBySignal(editor, false);
        const std::string errors = editor.Errors();
        EXPECT_TRUE(FilesIn(box_ / "elsewhere").empty());
        if (c.keptIn.empty()) {
            EXPECT_EQ(status, 1) << errors;
            EXPECT_NE(errors.find("could not be kept"), std::string::npos) << errors;
            continue;
        }
        EXPECT_EQ(status, 0) << errors;
        const std::vector<std::string> files = FilesIn(c.keptIn);
        ASSERT_EQ(files.size(), 1u) << errors;
        EXPECT_EQ(TempFolder::Read(files.front()), "keep me");
        EXPECT_NE(errors.find("was kept in \"" + files.front() + "\""), std::string::npos)
            << errors;
        if (c.keptIn != own) {
            EXPECT_NE(errors.find(own), std::string::npos) << "why not there";
        }
        EXPECT_EQ(std::filesystem::status(c.keptIn).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        EXPECT_EQ(
            std::filesystem::status(files.front()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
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

namespace {

// The temporary files that saves of `file` left beside it.
std::vector<std::string> TemporariesOf(const std::string& file) {
    const std::string name = std::filesystem::path(file).filename();
    std::vector<std::string> left;
    for (const std::string& f : FilesIn(std::filesystem::path(file).parent_path()))
        if (std::filesystem::path(f).filename().string().starts_with("." + name + ".tev-"))
            left.push_back(f);
    return left;
}

}  // namespace

// Under a file-size limit (ulimit -f, as a shared host or a build sandbox sets it) below what
// the editor writes at its start, the editor starts, takes files and ends in order: a write
// past the limit once ended it at once by SIGXFSZ, before its window showed.
TEST_F(EditorProgramTest, OverTheFileSizeLimitTheEditorStartsAndEndsInOrder) {
    const std::string file = box_ / "a.txt";
    TempFolder::Write(file, "text\r\n");
    std::vector<std::string> argv{"/usr/bin/prlimit", "--fsize=60000", box_.Bin() + "TevEditor2",
                                  file};
    RunningProgram editor(argv, "", box_ / "limited.err");
    ASSERT_TRUE(Listening()) << editor.Errors();
    EXPECT_EQ(Start({}).Wait(), 0);
    editor.Kill(SIGTERM);
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
}

// Ctrl+S of a file larger than the file-size limit: the save is refused as one onto a full
// disk is, with a box that names the file and the reason; the file stays whole, no temporary
// is left beside it, and the editor goes on. At a logout the text of its other windows is
// kept; the text too large for any place is named on the standard error.
TEST_F(EditorProgramTest, OverTheFileSizeLimitASaveIsRefusedAndNoWindowsTextIsLost) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    QApplication& app = tev::testing::QtTestApp();
    if (app.platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "reads the X clipboard";
    const std::string big = box_ / "big.txt";
    std::string text;
    while (text.size() < 100000) text += "a line of the large file\r\n";
    TempFolder::Write(big, text);
    std::vector<std::string> argv{"/usr/bin/prlimit", "--fsize=60000", box_.Bin() + "TevEditor2",
                                  big};
    RunningProgram editor(argv, "", box_ / "limited.err");
    ASSERT_TRUE(Listening()) << editor.Errors();
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows(editor.Pid())).size() == 1; }));
    const std::string window = windows.front();
    const std::string caption = XdoTool("getwindowname " + window);
    XdoTool("windowfocus --sync " + window);
    XdoTool("type --delay 30 'x'");
    ASSERT_TRUE(WaitFor([&] { return XdoTool("getwindowname " + window) != caption; }));

    XdoTool("key --delay 100 ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows(editor.Pid()).size() == 2; }))
        << editor.Errors();
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    QThread::msleep(300);  // the box has painted
    app.primaryScreen()->grabWindow(0).save(
        QString::fromStdString((shots / "save-over-file-size-limit.png").string()));
    // The box's text, as its Ctrl+C copies it.
    app.clipboard()->clear();
    QString shown;
    ASSERT_TRUE(WaitFor([&] {
        XdoTool("key ctrl+c");
        QCoreApplication::processEvents();
        return !(shown = app.clipboard()->text()).isEmpty();
    }));
    EXPECT_TRUE(shown.contains(QString::fromStdString(big))) << shown.toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("ファイルが大きすぎます。")), 1)
        << "the cause, said once\n"
        << shown.toStdString();
    XdoTool("key Return");
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows(editor.Pid()).size() == 1; }));
    EXPECT_EQ(TempFolder::Read(big), text);
    EXPECT_TRUE(TemporariesOf(big).empty());

    // Another window with text of its own, then a logout.
    EXPECT_EQ(Start({}).Wait(), 0);
    ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows(editor.Pid())).size() == 2; }));
    const std::string other = windows.front() == window ? windows.back() : windows.front();
    const std::string otherCaption = XdoTool("getwindowname " + other);
    XdoTool("windowfocus --sync " + other);
    XdoTool("type --delay 30 'keep me'");
    ASSERT_TRUE(WaitFor([&] { return XdoTool("getwindowname " + other) != otherCaption; }));
    editor.Kill(SIGTERM);
    ASSERT_TRUE(editor.EndsWithin(10s)) << editor.Errors();
    const std::string errors = editor.Errors();
    EXPECT_EQ(editor.Wait(), 1) << errors;
    EXPECT_NE(errors.find("\"" + big + "\" could not be kept"), std::string::npos) << errors;
    const std::vector<std::string> kept = FilesIn(box_ / "data/KestoSoft/TevEditor/Unsaved");
    ASSERT_EQ(kept.size(), 1u) << errors;
    EXPECT_EQ(TempFolder::Read(kept.front()), "keep me");
    EXPECT_EQ(TempFolder::Read(big), text);
}

// The settings database cannot be made (its folder would lie under a plain file): the start
// tells so in a box that waits for its answer. A logout (SIGTERM) meanwhile answers the box
// as cancelled and ends the editor in order at once, its file never opened.
TEST_F(EditorProgramTest, ASignalEndsAnEditorWhoseStartUpNoticeWaitsInOrder) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    TempFolder::Write(box_ / "plain", "");
    tev::test::ScopedEnv registry("TEV_REGISTRY", (box_ / "plain/registry.db").c_str());
    const std::string file = box_ / "a.txt";
    TempFolder::Write(file, "text\r\n");
    RunningProgram editor = Start({file});
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows(editor.Pid())).size() == 1; }))
        << editor.Errors();
    const std::string notice = XdoTool("getwindowname " + windows.front());
    ASSERT_EQ(notice.find("a.txt"), std::string::npos) << notice;

    editor.Kill(SIGTERM);
    std::vector<std::string> shown;
    for (int i = 0; i < 100 && !editor.EndsWithin(50ms); ++i)
        for (const std::string& w : VisibleWindows(editor.Pid()))
            shown.push_back(XdoTool("getwindowname " + w));
    ASSERT_TRUE(editor.EndsWithin(0ms)) << "still running 5 s after the signal";
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
    for (const std::string& name : shown) EXPECT_EQ(name.find("a.txt"), std::string::npos) << name;
}

namespace {

// The screen's picture of `place` (all of it when empty), as the user sees it.
QImage Screen(const QRect& place = {}) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect part = place.isEmpty() ? screen->geometry() : place;
    return screen->grabWindow(0, part.x(), part.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void SaveScreen(const std::string& name) {
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    Screen().save(QString::fromStdString((shots / (name + ".png")).string()));
}

// The text of the box that has the keyboard, as its Ctrl+C copies it.
std::string BoxText(QApplication& app) {
    app.clipboard()->clear();
    QString shown;
    WaitFor([&] {
        XdoTool("key ctrl+c");
        QCoreApplication::processEvents();
        return !(shown = app.clipboard()->text()).isEmpty();
    });
    return shown.toStdString();
}

// The program's shown window named `caption`; empty when none comes.
std::string ShownWindowNamed(int pid, const std::string& caption) {
    std::string found;
    WaitFor([&] {
        for (const std::string& window : VisibleWindows(pid))
            if (XdoTool("getwindowname " + window) == caption + "\n") found = window;
        return !found.empty();
    });
    return found;
}

}  // namespace

// A start that can use neither its settings database (its folder would lie under a plain
// file) nor its file (named under that file too): each box tells the cause in Japanese, naming
// the file, and the settings box what the user can do. The boxes once said "its folder ...
// cannot be written (アクセスが拒否されました。)" and "ファイルが存在しません。".
TEST_F(EditorProgramTest, AStartThatCannotUseItsFilesSaysWhyInJapanese) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    QApplication& app = tev::testing::QtTestApp();
    if (app.platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "reads the X clipboard";
    TempFolder::Write(box_ / "plain", "");
    const std::string db = box_ / "plain/registry.db";
    const std::string file = box_ / "plain/a.txt";
    tev::test::ScopedEnv registry("TEV_REGISTRY", db.c_str());
    RunningProgram editor = Start({file});
    const struct {
        const char* screenshot;
        std::size_t windows;  // with the box
        std::vector<std::string> said;
    } boxes[] = {
        {"settings-database-box",
         1,
         {"設定データベース「" + db + "」を開けません。",
          "フォルダ「" + box_ / "plain" + "」の場所にフォルダではないファイルがあります。",
          "TEV_REGISTRY"}},
        {"open-error-box", 2, {file, "パスの途中にフォルダではないものがあります。"}},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.screenshot);
        ASSERT_TRUE(WaitFor([&] { return VisibleWindows(editor.Pid()).size() == box.windows; }))
            << editor.Errors();
        QThread::msleep(300);  // the box has painted
        SaveScreen(box.screenshot);
        const std::string shown = BoxText(app);
        for (const std::string& part : box.said)
            EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
        EXPECT_FALSE(
            tev::test::HoldsEnglishSentence(tev::platform::NativeToWide(shown), {box_ / ""}))
            << shown;
        XdoTool("key Return");
    }
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows(editor.Pid()).size() == 1; }));
    editor.Kill(SIGTERM);
    ASSERT_TRUE(editor.EndsWithin(10s)) << editor.Errors();
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
}

// TEV_REGISTRY names a place that holds no settings database: a FIFO, a device, a name whose
// shared-memory file is a folder, a sound database of another program's tables. The start
// says what stands there, in Japanese, and shows its window; the pipe, the device and the
// folder stay as they were, and the other database is moved aside for a fresh one as a
// damaged one is. These were told as "システムエラーが発生しました（ESPIPE）", "入出力エラー"
// and "書き込みが許されていません", and the other database was used without a word.
TEST_F(EditorProgramTest, AStartThatCannotUseTheFileItsSettingsNameSaysWhatStandsThere) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    QApplication& app = tev::testing::QtTestApp();
    if (app.platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "reads the X clipboard";
    const std::string fifo = box_ / "fifo.db";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string shm = box_ / "shm.db";
    std::filesystem::create_directory(shm + "-shm");
    const std::string foreign = box_ / "foreign.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes(title TEXT); INSERT INTO notes VALUES('x')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string foreignBytes = TempFolder::Read(foreign);
    const struct {
        const char* what;
        std::string db;
        std::vector<std::string> said;
    } cases[] = {
        {"a FIFO", fifo, {"設定データベース「" + fifo + "」を開けません。", "名前付きパイプ（FIFO）"}},
        {"a device", "/dev/null", {"設定データベース「/dev/null」を開けません。", "デバイス"}},
        {"a folder at its shared-memory file's name",
         shm,
         {"設定データベース「" + shm + "」を開けません。",
          "共有メモリのファイル「" + shm + "-shm」の場所にフォルダがあります。"}},
        {"another program's tables",
         foreign,
         {"設定データベース「" + foreign + "」は設定データベースではないテーブルを含んでいた",
          "「" + foreign + ".damaged-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tev::test::ScopedEnv registry("TEV_REGISTRY", c.db.c_str());
        RunningProgram editor = Start({});
        ASSERT_TRUE(WaitFor([&] { return !VisibleWindows(editor.Pid()).empty(); }))
            << editor.Errors();
        QThread::msleep(300);  // the box has painted
        const std::string shown = BoxText(app);
        for (const std::string& part : c.said)
            EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
        for (const char* wrong : {"ESPIPE", "入出力エラー", "書き込みが許されていません"})
            EXPECT_EQ(shown.find(wrong), std::string::npos) << shown;
        EXPECT_FALSE(
            tev::test::HoldsEnglishSentence(tev::platform::NativeToWide(shown), {box_ / ""}))
            << shown;
        const std::string box = XdoTool("getwindowfocus");
        XdoTool("key Return");
        // The box goes, and the editor's window is there.
        EXPECT_TRUE(WaitFor([&] {
            const std::vector<std::string> windows = VisibleWindows(editor.Pid());
            return windows.size() == 1 && windows.front() + "\n" != box;
        })) << editor.Errors();
        editor.Kill(SIGTERM);
        ASSERT_TRUE(editor.EndsWithin(10s)) << editor.Errors();
        EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
    }
    struct stat st {};
    EXPECT_TRUE(stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(shm + "-shm"));
    EXPECT_FALSE(std::filesystem::exists(shm)) << "nothing made beside the folder";
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(box_ / ""))
        if (entry.path().filename().string().rfind("foreign.db.damaged-", 0) == 0)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TempFolder::Read(aside[0]), foreignBytes) << "moved aside whole";
    EXPECT_NO_THROW(tev::platform::TRegistryStore(foreign).ReadString("K", "v"))
        << "a fresh settings database in its place";
}

// Another program holds the settings database through the start: within seconds the editor
// shows a notice that names the file and says that the settings are the defaults and nothing
// is saved, then its window with the file. A logout ends it at once, its standard error saying
// what of the session it could not store. The start once showed nothing for as long as the
// hold lasted.
TEST_F(EditorProgramTest,
       AStartThatCannotUseItsSettingsDatabaseHeldElsewhereShowsItsWindowAndSaysSo) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    QApplication& app = tev::testing::QtTestApp();
    if (app.platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "reads the X clipboard";
    const std::string db = box_.Registry();
    tev::platform::TRegistryStore(db).WriteString("Software\\Kesto", "v", "stored");
    tev::test::HeldDatabase hold(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
    const std::string file = box_ / "a.txt";
    TempFolder::Write(file, "text\r\n");
    const auto start = std::chrono::steady_clock::now();
    RunningProgram editor = Start({file});
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows(editor.Pid())).size() == 1; }))
        << editor.Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    QThread::msleep(300);  // the box has painted
    SaveScreen("settings-database-held-box");
    const std::string shown = BoxText(app);
    for (const std::string& part :
         {"設定データベース「" + db + "」", std::string("他のプログラムが使用中"),
          std::string("設定は既定値で読み込まれ、変更は保存されません")})
        EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
    XdoTool("key Return");
    ASSERT_TRUE(WaitFor([&] {
        windows = VisibleWindows(editor.Pid());
        return windows.size() == 1 &&
               XdoTool("getwindowname " + windows.front()).find("a.txt") != std::string::npos;
    })) << editor.Errors();

    editor.Kill(SIGTERM);
    ASSERT_TRUE(editor.EndsWithin(3s)) << editor.Errors();
    EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
    EXPECT_NE(editor.Errors().find("were not saved"), std::string::npos) << editor.Errors();
}

namespace {

// Whether the program has its own handler of SIGTERM in place, so that the signal asks it to
// end in order.
bool CatchesTerminationSignal(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
    return false;
}

}  // namespace

// Another program holds the settings database from before the start, the logout (SIGTERM)
// coming as soon as the editor takes it, while the start waits on the hold; or the hold is
// taken after the start. Either way the editor ends in order within seconds, its standard
// error saying what of the session it could not store and why. The start once waited for as
// long as the hold lasted, and the end 15 s.
TEST_F(EditorProgramTest,
       AnEditorWhoseSettingsDatabaseIsHeldElsewhereEndsAtASignalSayingWhatIsLost) {
    tev::platform::TRegistryStore(box_.Registry()).WriteString("Software\\Kesto", "v", "stored");
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "held from before the start" : "held after the start");
        std::optional<tev::test::HeldDatabase> hold;
        if (fromTheStart)
            hold.emplace(box_.Registry(), "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
        RunningProgram editor = Start({});
        if (fromTheStart) {
            ASSERT_TRUE(WaitFor([&] { return CatchesTerminationSignal(editor.Pid()); }));
        } else {
            ASSERT_TRUE(Listening()) << editor.Errors();
            hold.emplace(box_.Registry(), "BEGIN EXCLUSIVE");
        }
        editor.Kill(SIGTERM);
        ASSERT_TRUE(editor.EndsWithin(3s)) << editor.Errors();
        EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
        const std::string errors = editor.Errors();
        EXPECT_NE(errors.find("were not saved"), std::string::npos) << errors;
        EXPECT_NE(errors.find("他のプログラムが使用中"), std::string::npos) << errors;
    }
}

// A question or an error that comes up as a window opens its file, at the start or in a
// running editor that takes a file handed over, is painted on the screen, and stays so when
// it is moved; answered with a key, it goes, and the window under it shows itself in its
// place.
TEST_F(EditorProgramTest, AQuestionAsAWindowOpensIsPaintedOnTheScreenAndGoesWhenAnswered) {
    if (!std::getenv("DISPLAY") || XdoTool("version").empty())
        GTEST_SKIP() << "needs an X server and xdotool";
    tev::test::ScopedEnv onX("QT_QPA_PLATFORM", "xcb");
    QApplication& app = tev::testing::QtTestApp();
    if (app.platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "reads the X server's screen";
    const tev::test::TWindowManager manager;
    if (const std::string why = manager.Unavailable(); !why.empty()) GTEST_SKIP() << why;
    xcb_connection_t* x = app.nativeInterface<QNativeInterface::QX11Application>()->connection();
    {
        // Files of a megabyte or more ask first.
        tev::foundation::TRegManager store;
        tev::prefs::TPreferences prefs(store);
        prefs.LoadSettings(true);
        prefs.Vars.UserDefFlgEx = true;
        prefs.UserProp().SetMaxReadSize(1);
        ASSERT_TRUE(prefs.SaveSettings());
    }
    const std::string large = box_ / "large.txt";
    {
        const std::string line = tev::foundation::WideToSJIS(u"大きなファイルの行です。") + "\r\n";
        std::string text;
        while (text.size() < (1u << 20)) text += line;
        TempFolder::Write(large, text);
    }
    const struct {
        const char* what;
        bool handedOver;  // to an editor running with an untitled window
        std::string file;
        const char* caption;
        const char* key;
        const char* opened;  // the window's caption holds it once the box is answered
        const char* screenshot;
    } cases[] = {
        {"a large file at the start", false, large, "警告", "Return", "large.txt",
         "start-question-painted"},
        {"a file that is not there", false, box_ / "gone.txt", "エラー", "Return", "無題",
         "start-error-painted"},
        {"a large file handed over", true, large, "警告", "Escape", "無題",
         "handover-question-painted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What the screen showed before the box came.
        QImage before = Screen();
        std::vector<RunningProgram> started;
        // The editor is taken by reference while the second start joins it.
        started.reserve(2);
        started.push_back(
            Start(c.handedOver ? std::vector<std::string>{} : std::vector<std::string>{c.file}));
        RunningProgram& editor = started.front();
        if (c.handedOver) {
            ASSERT_TRUE(Listening()) << editor.Errors();
            const std::string window = ShownWindowNamed(editor.Pid(), "無題");
            ASSERT_FALSE(window.empty());
            const QRect shownAt =
                tev::test::WindowOnScreen(x, static_cast<xcb_window_t>(std::stoul(window)));
            ASSERT_TRUE(WaitFor([&] {
                before = Screen();
                return tev::test::LooksPainted(before.copy(shownAt), shownAt.topLeft(), {});
            }));
            started.push_back(Start({c.file}));
        }
        const std::string box = ShownWindowNamed(editor.Pid(), c.caption);
        ASSERT_FALSE(box.empty()) << editor.Errors();
        const auto boxId = static_cast<xcb_window_t>(std::stoul(box));
        QRect place = tev::test::WindowOnScreen(x, boxId);
        QImage shown;
        const auto painted = [&] {
            shown = Screen(place);
            return tev::test::LooksPainted(shown, place.topLeft(), before);
        };
        EXPECT_TRUE(WaitFor(painted)) << "the box is not painted on the screen";
        SaveScreen(c.screenshot);
        // Moved by the user: it is still there, painted.
        const QRect was = place;
        XdoTool("windowmove " + box + " " + std::to_string(was.x() + 80) + " " +
                std::to_string(was.y() + 60));
        ASSERT_TRUE(WaitFor([&] {
            place = tev::test::WindowOnScreen(x, boxId);
            return place.topLeft() != was.topLeft();
        }));
        EXPECT_TRUE(WaitFor(painted)) << "the box is not painted once moved";
        // Answered with a key in the box.
        if (XdoTool("getactivewindow") != box + "\n") XdoTool("windowactivate " + box);
        ASSERT_TRUE(WaitFor([&] { return XdoTool("getactivewindow") == box + "\n"; }));
        XdoTool("key " + std::string(c.key));
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<std::string> windows = VisibleWindows(editor.Pid());
            return std::find(windows.begin(), windows.end(), box) == windows.end();
        }));
        EXPECT_TRUE(WaitFor([&] {
            for (const std::string& window : VisibleWindows(editor.Pid()))
                if (XdoTool("getwindowname " + window).find(c.opened) != std::string::npos)
                    return true;
            return false;
        })) << "no window shows "
            << c.opened;
        EXPECT_TRUE(WaitFor([&] {
            return tev::test::DifferingPixels(shown, Screen(place)) * 50 >
                   qint64(place.width()) * place.height();
        })) << "the box's picture stays on the screen after it closed";
        for (RunningProgram& program : started) program.Kill(SIGTERM);
        for (RunningProgram& program : started) EXPECT_EQ(program.Wait(), 0) << program.Errors();
    }
}
