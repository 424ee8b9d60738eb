// The check on activation (アクティブ時にチェックする), on an X server that openbox manages: a file
// changed by another program while the user was in another program's window, or in another
// window of the editor, is asked about once as the user comes back to its window, through
// the program's own message box answered by a key; nothing is asked with the setting off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "shell/window/OpenboxWindowFixture.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

namespace {

class ActivationCheckOnX : public test::OpenboxWindowFixture {
protected:
    void SetUp() override {
        OpenboxWindowFixture::SetUp();
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty())
            GTEST_SKIP() << "needs xmessage";
        // The program's own box, answered as the user answers it: Esc through the X server.
        foundation::SetShowOwnedMessage({});
        uikit::InstallMessageForm();
        uikit::SetModalHook([this](QDialog& dialog) {
            auto* box = dynamic_cast<uikit::TKestoMessageForm*>(&dialog);
            if (box) {
                asked.push_back(box->Text());
                captions.push_back(box->windowTitle().toStdU16String());
                AnswerWithEscape(box);
            }
            return dialog.exec();
        });
    }
    void TearDown() override { uikit::SetModalHook({}); }

    // Once the box is the active window: its picture for the first question, then Esc.
    void AnswerWithEscape(QDialog* box) {
        QPointer<QDialog> shown = box;
        auto* poll = new QTimer(box);
        QObject::connect(poll, &QTimer::timeout, box, [this, shown, poll] {
            if (!shown || !shown->isActiveWindow()) return;
            poll->stop();
            if (!screenshot.empty()) {
                SaveScreen(screenshot + ".png");
                screenshot.clear();
            }
            Xdotool({"key", "Escape"});
        });
        poll->start(50);
    }

    // Another program changes the file: another length, so its stamp differs whatever the
    // clock's grain.
    void ChangeOnDisk(const std::string& path) {
        std::ofstream(path, std::ios::binary | std::ios::app) << "changed elsewhere\r\n";
    }

    std::vector<std::u16string> asked, captions;
    std::string screenshot;
};

// Away to another program or to another editor window, the file changed meanwhile, back by
// the window manager: one question each time, naming the file, and none again while the user
// stays; with the setting off, none at all.
TEST_F(ActivationCheckOnX, ComingBackToAWindowWhoseFileChangedAsksOnce) {
    const std::string path = File("checked.txt", "first\r\n");
    TEditorForm* window = OpenForm(path);
    TEditorForm* other = OpenForm(File("other.txt", "other\r\n"));
    ASSERT_TRUE(window && other);
    QProcess program;
    program.start(QStringLiteral("xmessage"), {"-name", "other-program", "another program"});
    ASSERT_TRUE(program.waitForStarted());
    // The other program's window, once the window manager has it.
    QString programWindow;
    ASSERT_TRUE(WaitFor([&] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {"search", "--classname", "other-program"});
        search.waitForFinished();
        programWindow = QString::fromUtf8(search.readAllStandardOutput()).split('\n').first();
        return !programWindow.isEmpty();
    }));
    const auto toTheProgram = [&] {
        Xdotool({"windowactivate", "--sync", programWindow});
        ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == nullptr; }));
    };
    const struct {
        const char* name;
        bool watch;
        std::function<void()> away;
        std::size_t questions;
    } cases[] = {
        {"from-another-program", true, toTheProgram, 1},
        {"from-another-editor-window", true, [&] { ASSERT_TRUE(Activate(other)); }, 1},
        {"setting-off", false, toTheProgram, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().FWatchAcitive = c.watch;
        screenshot = std::string("activation-check-") + c.name;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(Activate(window));
            asked.clear();
            captions.clear();
            c.away();
            ChangeOnDisk(path);
            ASSERT_TRUE(Activate(window));
            WaitFor(
                [&] { return asked.size() >= c.questions && !QApplication::activeModalWidget(); });
            // The box gone and the window active again: nothing more comes.
            WaitFor([&] { return window->isActiveWindow(); });
            QTest::qWait(600);
            Settle();
            ASSERT_EQ(asked.size(), c.questions);
            if (c.questions) {
                EXPECT_NE(asked.front().find(W(path)), std::u16string::npos);
                EXPECT_NE(asked.front().find(u"他のアプリケーションで変更されている"),
                          std::u16string::npos);
                EXPECT_EQ(captions.front(), u"警告が発生しました");
            }
        }
    }
    program.kill();
    program.waitForFinished();
}

}  // namespace
