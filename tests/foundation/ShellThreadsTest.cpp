/*
 * Drives the shell workers with the desktop, the editor windows and the message box replaced by
 * callbacks that only record. A test creates a worker, pumps the main thread's call queue until
 * the termination callback sets a flag, and then reads the recorded launches, opens and boxes. The
 * pumping matters: window calls and error events are expected on the main thread, so a test that
 * merely waited would never see them. The cases cover files that exist, are missing or have no
 * name, URLs by scheme, argument splitting, and windows that close while a worker is busy.
 */
#include "foundation/ShellThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/TempFolder.h"
#include "foundation/MessageTexts.h"
#include "platform/core/MainThread.h"

using namespace tev::foundation;
using tev::test::TempFolder;

namespace {

// Widens one char at a time, so it is right for ASCII only. Temp folder paths go through it too
// and must therefore be ASCII.
std::u16string U(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Records what the workers ask of the desktop and the windows, and runs the main thread's
// queue until a worker has terminated.
class ShellThreads : public ::testing::Test {
protected:
    // Serves both launch hooks. A desktop open stores its target as the single element of argv,
    // which is why the tests read opened[n].argv[0].
    struct Launch {
        std::vector<std::string> argv;
        std::string dir;
    };
    struct Open {
        TWindowId window;
        std::u16string name;
        // Tells which of the two open hooks ran. The plain window hook receives neither a
        // duplicate flag nor a code, so it records false and 0 for them.
        bool viaEditorWindow;
        bool allowDuplicate;
        TCharCode code;
    };
    struct Box {
        std::u16string text;
        TMsgDlgType type;
    };

    void SetUp() override {
        // Has to come before a worker starts, because workers hand their calls to the thread
        // marked here. The id is kept so that the hooks can compare against it.
        tev::platform::SetMainThread();
        mainThread = std::this_thread::get_id();
        TShellThreadHooks hooks;
        hooks.StartProgram = [this](const std::vector<std::string>& argv, const std::string& dir) {
            // Recorded before the throw or the false return, so started also lists attempts that
            // failed.
            started.push_back({argv, dir});
            if (startThrows) throw std::runtime_error("cannot start");
            return startSucceeds;
        };
        hooks.OpenWithDesktop = [this](const std::string& target, const std::string& dir) {
            opened.push_back({{target}, dir});
            return true;
        };
        // Looks at the set at the time of the call, so a test can close a window by removing its
        // id after the worker has started.
        hooks.WindowExists = [this](TWindowId id) { return windows.count(id) > 0; };
        hooks.OpenFileFromWindow = [this](TWindowId w, const std::u16string& name) {
            // Catches a worker that calls the window directly instead of going through the main
            // thread's queue.
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            documents.push_back({w, name, false, false, 0});
        };
        hooks.OpenFileInEditorWindow = [this](TWindowId w, const std::u16string& name, bool dup,
                                              TCharCode code) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            documents.push_back({w, name, true, dup, code});
        };
        SetShellThreadHooks(hooks);
        // Records the message and returns at once, so no dialog can block the run.
        SetShowOwnedMessage(
            [this](TMessageOwner, std::u16string_view t, TMsgDlgType ty, TMsgDlgButtons) {
                boxes.push_back({std::u16string(t), ty});
                return mrAbort;
            });
        // The one file that exists in the folder; the tests for missing files use names that are
        // not written.
        TempFolder::Write(folder / "doc.txt", "x");
    }
    void TearDown() override {
        // The hooks and the message callback capture this, so they are replaced by empty ones
        // before the fixture is destroyed.
        SetShellThreadHooks({});
        SetShowOwnedMessage({});
    }

    // Runs queued main-thread calls until `done`; the bound only keeps a broken worker from
    // hanging the run.
    void RunUntil(const bool& done) {
        // The flag comes in by reference because a callback changes it while this loop runs; a
        // copy would stay false until the limit.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < limit) {
            // Sleeps only when the queue was empty; after real work it looks again without delay.
            if (tev::platform::ProcessPendingCalls() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // ASSERT_TRUE needs a function returning void, so Exec, which returns bool, leaves the
        // wait to this helper. A failure here leaves only the helper, not the calling test.
        ASSERT_TRUE(done) << "the worker never terminated";
    }

    // Runs one TExecExe to its end; true when its error event ran (on the main thread).
    bool Exec(const std::u16string& file, const std::u16string& dir, const std::u16string& params,
              bool withErrorEvent = true) {
        bool failed = false, done = false;
        TExecExe::TErrorEvent onError;
        // Without the event a failure is invisible and Exec returns false, so such a caller must
        // look at the recorded lists instead.
        if (withErrorEvent) {
            onError = [&](TExecExe& sender) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                EXPECT_EQ(sender.FileName(), file);
                failed = true;
            };
        }
        // Both callbacks refer to locals of this function. Waiting for done keeps those locals
        // alive for as long as the worker may use them.
        TExecExe::Create(file, dir, params, onError, [&] { done = true; });
        RunUntil(done);
        // Read only after done is set, so this result depends on the error event running before
        // the termination callback.
        return failed;
    }

    std::thread::id mainThread;
    TempFolder folder;
    bool startSucceeds = true;
    bool startThrows = false;
    std::set<TWindowId> windows;
    std::vector<Launch> started, opened;
    std::vector<Open> documents;
    std::vector<Box> boxes;
};

}  // namespace

// Covers a full path, a bare name that is joined to the given folder ("doc.txt" becomes
// folder/doc.txt), and a folder itself. With empty parameters all three go to the desktop hook and
// none to StartProgram.
TEST_F(ShellThreads, ExecOpensAnExistingFileOrFolderWithTheDesktop) {
    EXPECT_FALSE(Exec(U(folder / "doc.txt"), u"", u""));
    EXPECT_FALSE(Exec(u"doc.txt", U(folder.Path()), u""));
    EXPECT_FALSE(Exec(U(folder.Path()), u"", u""));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].argv[0], folder / "doc.txt");
    EXPECT_EQ(opened[1].argv[0], folder / "doc.txt");
    EXPECT_EQ(opened[1].dir, folder.Path());
    EXPECT_EQ(opened[2].argv[0], folder.Path());
    EXPECT_TRUE(started.empty());
}

TEST_F(ShellThreads, ExecWithAMissingFileAndNoParametersOnlyReports) {
    EXPECT_TRUE(Exec(U(folder / "missing.txt"), u"", u""));
    EXPECT_FALSE(Exec(U(folder / "missing.txt"), u"", u"", false));  // no event: nothing at all
    // An empty name counts as missing and raises the error event, unlike TOpenDocument, which ends
    // quietly on one. TExecExe shows no box itself, hence the empty boxes below.
    EXPECT_TRUE(Exec(u"", u"", u""));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellThreads, ExecWithParametersStartsAProgramFromAnArgumentVector) {
    // Quotes group "a b" into one argument, and a doubled quote inside quotes yields one quote
    // character. Unquoted text is split at spaces only, so $(rm, -rf and x);c arrive as literal
    // arguments and no shell interprets them. The program plus five arguments makes six.
    EXPECT_FALSE(Exec(u"env", U(folder.Path()), u"\"a b\" $(rm -rf x);c \"say \"\"hi\"\"\""));
    ASSERT_EQ(started.size(), 1u);
    const std::vector<std::string>& argv = started[0].argv;
    ASSERT_EQ(argv.size(), 6u);
    // Only the last path part is compared, since the directory of env differs between systems. The
    // slash must be there, so the bare name has to be resolved to a path first.
    EXPECT_EQ(argv[0].substr(argv[0].rfind('/')), "/env");
    EXPECT_EQ(argv[1], "a b");
    EXPECT_EQ(argv[2], "$(rm");
    EXPECT_EQ(argv[3], "-rf");
    EXPECT_EQ(argv[4], "x);c");
    EXPECT_EQ(argv[5], "say \"hi\"");
    EXPECT_EQ(started[0].dir, folder.Path());

    // A program that is missing, or that does not start, is reported.
    EXPECT_TRUE(Exec(u"no-such-program-tev", u"", u"x"));
    EXPECT_TRUE(Exec(U(folder / "missing"), u"", u"x"));
    // Set after the two missing programs, so those failures come from the lookup and this one from
    // the hook's false result.
    startSucceeds = false;
    EXPECT_TRUE(Exec(u"env", u"", u"x"));
    // An exception that left the thread function would end the whole process, so the worker has to
    // turn it into the error event.
    startThrows = true;  // on the worker's own thread
    EXPECT_TRUE(Exec(u"env", u"", u"x"));
}

// The scheme decides, whatever its letter case: HTTPS opens as https does. A refused scheme raises
// the error event and reaches neither hook.
TEST_F(ShellThreads, ExecOpensOnlyWebAndMailUrlsWithOrWithoutParameters) {
    struct Case {
        std::u16string url;
        bool opens;
    } cases[] = {
        {u"http://example.com/a?b=c", true}, {u"HTTPS://example.com/", true},
        {u"ftp://example.com/f", true},      {u"mailto:someone@example.com", true},
        {u"file:///etc/passwd", false},      {u"javascript:alert(1)", false},
        {u"smb://server/share", false},
    };
    for (const Case& c : cases) {
        // Non-empty parameters normally select the program path; a URL must go to the desktop, or
        // be refused, in both rounds.
        for (const std::u16string params : {u"", u"-"}) {
            // Emptied for each round, so that the count below belongs to this call alone.
            opened.clear();
            EXPECT_EQ(Exec(c.url, u"", params), !c.opens)
                << std::string(c.url.begin(), c.url.end());
            EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
            if (c.opens) {
                EXPECT_EQ(U(opened[0].argv[0]), c.url);
            }
        }
    }
    EXPECT_TRUE(started.empty());
}

TEST_F(ShellThreads, OpenDocumentUsesTheWindowsOpenRoutines) {
    // The id must be known to WindowExists, otherwise the worker drops the request.
    windows = {7};
    const std::u16string name = U(folder / "doc.txt");
    // Mode true is expected to reach the editor window hook and false the plain window hook, in
    // that order in documents.
    for (bool mode : {true, false}) {
        bool done = false;
        auto worker = TOpenDocument::Create(7, mode, name);
        // Set before Start, since a worker that is already running could finish before the
        // callback is in place.
        worker->OnTerminate = [&] { done = true; };
        worker->Start();
        worker.reset();  // the worker keeps itself alive
        RunUntil(done);
    }
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_TRUE(documents[0].viaEditorWindow);
    EXPECT_EQ(documents[0].window, 7u);
    EXPECT_EQ(documents[0].name, name);
    // On the editor window path the worker itself supplies these two values: no duplicates, and
    // automatic code detection.
    EXPECT_FALSE(documents[0].allowDuplicate);
    EXPECT_EQ(documents[0].code, ccAuto);
    EXPECT_FALSE(documents[1].viaEditorWindow);
    EXPECT_EQ(documents[1].window, 7u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellThreads, OpenDocumentWithoutAWindowStillOpens) {
    bool done = false;
    // kNoWindow is not in the windows set, so the existence check must not apply to it. The value
    // is passed on to the hook unchanged.
    auto worker = TOpenDocument::Create(tev::platform::kNoWindow, false, U(folder / "doc.txt"));
    worker->OnTerminate = [&] { done = true; };
    worker->Start();
    RunUntil(done);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].window, tev::platform::kNoWindow);
}

TEST_F(ShellThreads, OpenDocumentReportsAMissingFile) {
    const std::u16string name = U(folder / "missing.txt");
    bool done = false;
    auto worker = TOpenDocument::Create(tev::platform::kNoWindow, true, name);
    worker->OnTerminate = [&] { done = true; };
    worker->Start();
    RunUntil(done);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, name + u"\r\nファイルが存在しません。");
    EXPECT_EQ(boxes[0].type, mtError);

    // Must be reset, because RunUntil returns at once when the flag is still true from the first
    // worker.
    done = false;
    std::string reported;
    worker = TOpenDocument::Create(tev::platform::kNoWindow, true, name);
    // With this handler set, the name goes to it and no box appears; the box count stays at 1 from
    // the first worker.
    worker->OnError = [&](TOpenDocument&, const std::string& fileName) { reported = fileName; };
    worker->OnTerminate = [&] { done = true; };
    worker->Start();
    RunUntil(done);
    EXPECT_EQ(reported, std::string(name.begin(), name.end()));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(documents.empty());
}

TEST_F(ShellThreads, OpenDocumentWithAnEmptyNameEndsQuietly) {
    bool done = false;
    auto worker = TOpenDocument::Create(tev::platform::kNoWindow, true, u"");
    worker->OnTerminate = [&] { done = true; };
    worker->Start();
    RunUntil(done);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(documents.empty());
}

TEST_F(ShellThreads, OpenDocumentAfterItsWindowClosedDoesNothing) {
    // The existing file would lead to an open and the missing one to a message box; neither may
    // happen once the window is gone.
    for (const std::u16string& name : {U(folder / "doc.txt"), U(folder / "missing.txt")}) {
        windows = {7};
        bool done = false;
        auto worker = TOpenDocument::Create(7, false, name);
        worker->OnTerminate = [&] { done = true; };
        worker->Start();
        // Nothing pumps the queue between Start and this line, so a call the worker has queued for
        // the main thread runs only after the window has closed.
        windows.clear();  // the window closes while the worker checks the file
        worker.reset();
        RunUntil(done);
    }
    // Without a window lookup a window cannot be confirmed either.
    TShellThreadHooks noLookup;
    // The open hook is still set, so an open that wrongly went ahead would show up in documents.
    noLookup.OpenFileFromWindow = [this](TWindowId w, const std::u16string& n) {
        documents.push_back({w, n, false, false, 0});
    };
    SetShellThreadHooks(noLookup);
    bool done = false;
    auto worker = TOpenDocument::Create(7, false, U(folder / "doc.txt"));
    worker->OnTerminate = [&] { done = true; };
    worker->Start();
    RunUntil(done);

    // Checked once for all three workers, as nothing clears the lists in between.
    EXPECT_TRUE(documents.empty());
    EXPECT_TRUE(boxes.empty());
}
