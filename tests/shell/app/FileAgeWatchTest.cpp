// The file-age watcher with real windows: a file rewritten by another program is checked by
// its window at once, whether written in place or replaced by a rename; with FWatch off
// nothing runs and nothing is watched; a stop does not wait for the period to end.

#include "shell/app/FileAgeWatch.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <atomic>

#include "common/TempFolder.h"
#include "shell/window/RealWindowFixture.h"

using namespace tev;
using namespace tev::shell;

namespace {

class FileAgeWatchTest : public test::RealWindowFixture {
protected:
    ~FileAgeWatchTest() override {
        StopFileAgeWatch();
        SetFileAgePeriod(kFileAgePeriod);
    }
    // Runs the events until a question was asked, for at most five seconds.
    bool WaitForQuestion(std::size_t count) {
        QElapsedTimer clock;
        clock.start();
        while (questions.size() < count && clock.elapsed() < 5000) {
            Settle();
            QThread::msleep(10);
        }
        return questions.size() >= count;
    }
    static void Shell(const std::string& script) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("sh"),
                                    {QStringLiteral("-c"), QString::fromStdString(script)}),
                  0);
    }
};

TEST_F(FileAgeWatchTest, AFileRewrittenByAnotherProgramInPlaceOrByRenameIsCheckedAtOnce) {
    AppSettings().FWatch = true;
    ApplyFileAgeWatch();
    ASSERT_TRUE(FileAgeWatchRunning());
    const std::string file = File("watched.txt", "first");
    TEditorForm* w = OpenForm(file);
    ASSERT_EQ(w->DocumentName(), W(file));
    EXPECT_EQ(WatchedDocumentFiles(), std::vector<std::u16string>{W(file)});

    Shell("printf 'second' > '" + file + "'");
    ASSERT_TRUE(WaitForQuestion(1)) << "rewritten in place";
    EXPECT_EQ(questions[0], OutsideChangeQuestion(W(file), false));

    // Cancel kept the edits; a replace by rename is a change of its own.
    Shell("printf 'third' > '" + file + ".new' && mv '" + file + ".new' '" + file + "'");
    ASSERT_TRUE(WaitForQuestion(2)) << "replaced by a rename";
    answers = {foundation::mrYes};
    Shell("printf 'fourth' > '" + file + ".new' && mv '" + file + ".new' '" + file + "'");
    ASSERT_TRUE(WaitForQuestion(3)) << "the watch was renewed after the rename";
    Settle();
    EXPECT_EQ(Text(w->MainEditor()), "fourth");
}

TEST_F(FileAgeWatchTest, WithWatchingOffNothingRunsAndNoFileIsWatched) {
    AppSettings().FWatch = false;
    ApplyFileAgeWatch();
    const std::string file = File("quiet.txt", "first");
    OpenForm(file);
    EXPECT_FALSE(FileAgeWatchRunning());
    EXPECT_TRUE(WatchedDocumentFiles().empty());
    Shell("printf 'second' > '" + file + "'");
    Settle();
    QThread::msleep(300);
    Settle();
    EXPECT_TRUE(questions.empty());
}

TEST_F(FileAgeWatchTest, TheWatcherTicksEveryPeriodAndStopsWithoutWaitingForIt) {
    std::atomic<int> ticks = 0;
    {
        TCheckFileAge watcher(std::chrono::milliseconds(20), [&ticks] { ++ticks; });
        QElapsedTimer clock;
        clock.start();
        while (ticks < 2 && clock.elapsed() < 3000) {
            Settle();
            QThread::msleep(5);
        }
        EXPECT_GE(ticks, 2);
    }
    // A long period: switching the setting off ends the worker at once.
    SetFileAgePeriod(std::chrono::minutes(10));
    AppSettings().FWatch = true;
    ApplyFileAgeWatch();
    ASSERT_TRUE(FileAgeWatchRunning());
    QElapsedTimer clock;
    clock.start();
    AppSettings().FWatch = false;
    ApplyFileAgeWatch();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(FileAgeWatchRunning());
    EXPECT_TRUE(WatchedDocumentFiles().empty());
}

}  // namespace
