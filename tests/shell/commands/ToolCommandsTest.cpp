// The window's commands that hand its text to a tool: the fixed phrases' settings dialog
// stores into the program's phrases, and a mail program that fails is reported to the user.

#include "shell/commands/ToolCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <cstdlib>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "editorctl/document/KestoEditorsGeneral.h"
#include "foundation/StringUtils.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/ShellFixture.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"
#include "tools/phrases/FormSQL.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;

namespace {

// Triggers an editor window's actions for the phrase settings and for sending mail, then checks
// what they leave behind. The constructor installs the window factory and a message function that
// stores each text in told and answers with the default button, so no box waits for a user. A test
// gets its window from NewForm, triggers an action, lets events run and then reads the program's
// preferences or told.
class ToolCommandsTest : public test::ShellFixture {
protected:
    ToolCommandsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
        fnd::SetShowOwnedMessage([this](fnd::TMessageOwner, std::u16string_view text,
                                        fnd::TMsgDlgType, fnd::TMsgDlgButtons buttons) {
            told.emplace_back(text);
            return fnd::DefaultButtonResult(buttons);
        });
    }
    // The message function captures this, so it is taken away before told is destroyed.
    ~ToolCommandsTest() override { fnd::SetShowOwnedMessage({}); }

    TEditorForm* NewForm() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        test::SettleEditorForms();
        return w;
    }

    std::vector<std::u16string> told;
};

TEST_F(ToolCommandsTest, ThePhraseSettingsDialogStoresIntoTheProgramsPhrases) {
    TEditorForm* w = NewForm();
    QAction* command = w->Action("ActionTeikeiSettei");
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    // The QPointer turns null if the dialog is deleted, so a later use cannot reach a dead object.
    QPointer<tools::TFormSQL> dialog = w->findChild<tools::TFormSQL*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible()) << "modeless, beside the window";
    dialog->PhraseEditor(0).Lines().SetText(fnd::WideToSJIS(u"よろしくお願いします。"));
    ASSERT_TRUE(dialog->Save());
    Pump();
    EXPECT_EQ(Hidden().Prefs().Phrases[0], fnd::WideToSJIS(u"よろしくお願いします。"));
    EXPECT_TRUE(told.empty());
}

TEST_F(ToolCommandsTest, AMailProgramThatFailsIsReportedToTheUser) {
    // A stand-in mail program, first on the path, that fails.
    test::TempFolder bin;
    const std::string script = bin / "xdg-email";
    test::TempFolder::Write(script, "#!/bin/sh\nexit 3\n");
    chmod(script.c_str(), 0700);
    const char* old = std::getenv("PATH");
    // The folder goes in front of the old PATH, so its xdg-email is found before an installed one.
    const std::string path = bin.Path() + ":" + (old ? old : "/usr/bin:/bin");
    test::ScopedEnv env("PATH", path.c_str());

    TEditorForm* w = NewForm();
    ASSERT_TRUE(w->Action("ActionSendMail")->isEnabled());
    w->Action("ActionSendMail")->trigger();
    QElapsedTimer clock;
    clock.start();
    // Events are processed until a message arrives or 10000 ms pass, so a missing message ends in
    // the size check below and not in a hang.
    while (told.empty() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(u"メールソフトへの文字列送信に失敗しました。"), std::u16string::npos);
}

}  // namespace
