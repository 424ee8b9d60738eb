// The window's commands that open the colouring dialogs: each opens its dialog beside the
// window, and none opens while another keeps the window busy; a highlighter the user defines
// there colours the files of its extension as they open.

#include "shell/commands/FountainCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include "colouring/FountainLoader.h"
#include "colouring/languages/TextFountain.h"
#include "common/Screenshot.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/highlight/FountainForm.h"
#include "prefs/highlight/UserFountainForm.h"
#include "shell/ShellFixture.h"
#include "shell/app/CommandLine.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"
#include "shell/window/Highlighter.h"
#include "shell/window/SettleEditorForms.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Makes real editor windows through the window factory and reaches the dialogs as children of the
// window. The tests check the result from outside: which dialog exists, which fountain the editor
// uses, and what the status bar and the menu show.
class FountainCommandsTest : public test::ShellFixture {
protected:
    FountainCommandsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
    }
    // The dialogs have no meta-object of their own: found by their class.
    template <class T>
    static T* Dialog(TEditorForm* w) {
        // Gives the first child dialog of the class, or null when there is none, so the same
        // helper serves to show that a dialog did not open.
        for (QDialog* d : w->findChildren<QDialog*>())
            if (auto* found = dynamic_cast<T*>(d)) return found;
        return nullptr;
    }
    TEditorForm* NewForm() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        test::SettleEditorForms();
        return w;
    }
};

TEST_F(FountainCommandsTest, TheColourDialogOpensOnceAndStoresIntoTheProgramsFountains) {
    TEditorForm* w = NewForm();
    w->Action("ActionExecFountain")->trigger();
    // Held by a QPointer so that the check after Cancel can see that the dialog has been
    // destroyed.
    QPointer<prefs::TFormFountain> dialog = Dialog<prefs::TFormFountain>(w);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    Pump();
    // While this state is set the window counts as busy, which is what holds back the second
    // command below.
    EXPECT_EQ(w->OwnedDialogState(), 1);
    // Busy with it: the user-fountain dialog does not open meanwhile.
    w->Action("ActionUserFountain")->trigger();
    EXPECT_EQ(Dialog<prefs::TFormUserFountain>(w), nullptr);
    // The colours are stored before Cancel is clicked, so the cancelling here only closes the
    // dialog.
    EXPECT_TRUE(dialog->StoreColors());
    EXPECT_TRUE(Hidden().Prefs().Vars.UserDefFlgFountain);
    // The dialog has to be gone before the next command, or the window would still be busy and the
    // user-fountain dialog would stay shut.
    dialog->CancelButton()->click();
    Pump();
    EXPECT_FALSE(dialog);

    w->Action("ActionUserFountain")->trigger();
    QPointer<prefs::TFormUserFountain> user = Dialog<prefs::TFormUserFountain>(w);
    ASSERT_TRUE(user);
    Pump();
    EXPECT_EQ(user->TabSet()->count(), 1) << "a new tab when there is no user fountain";
    user->close();
    Pump();
}

TEST_F(FountainCommandsTest, AUserHighlighterColoursTheFilesOfItsExtensionAsTheyOpen) {
    TEditorForm* w = NewForm();
    w->Action("ActionUserFountain")->trigger();
    QPointer<prefs::TFormUserFountain> user = Dialog<prefs::TFormUserFountain>(w);
    ASSERT_TRUE(user);
    Pump();
    // This name comes back later as the label in the status bar.
    user->NameEdit()->setText(QStringLiteral("myk"));
    // Typed, as the user does: the dialog takes only the lists the user edited.
    user->ExtensionMemo()->insertPlainText(QStringLiteral(".myk"));
    user->KeywordMemo(1)->insertPlainText(QStringLiteral("select"));
    user->OkButton()->click();
    Pump();
    ASSERT_EQ(Hidden().UserFountains().Count(), 1);
    // Points into the program's list of user fountains, so it must be fetched again whenever that
    // list is loaded anew.
    colouring::TFountain* myk = &Hidden().UserFountains().Items(0);
    const int mykIndex = myk->Tag();

    // Finds the window by the full file name of its main editor, or gives null, which
    // expectHighlighter reports as a failure.
    const auto windowOf = [](const std::u16string& name) -> TEditorForm* {
        for (TBasicEditorTevForm* f : EditorWindows())
            if (auto* e = dynamic_cast<TEditorForm*>(f); e && e->MainEditor()->FileName() == name)
                return e;
        return nullptr;
    };
    // The highlighter in use, the status bar's label and the menu's tick, as the user sees them.
    const auto expectHighlighter = [&](TEditorForm* shown, colouring::TFountain* fountain,
                                       int index, const QString& label) {
        // A fatal assertion in this lambda leaves only the lambda; the loop goes on with the next
        // case.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->MainEditor()->Fountain(), fountain);
        EXPECT_EQ(WindowBarsOf(shown)->Label("TBXFountain")->text().trimmed(), label);
        QMenu* menu = shown->Menu("TBItemStrong");
        ASSERT_NE(menu, nullptr);
        // Stays -1 when nothing is ticked, so a missing tick cannot pass for a valid index. Each
        // item carries its fountain's index as data.
        int ticked = -1;
        for (QAction* item : menu->actions())
            if (item->isChecked()) ticked = item->data().toInt();
        EXPECT_EQ(ticked, index);
        EXPECT_TRUE(test::SaveScreenshot(
            *shown->statusBar(), "user-highlighter-statusbar-" +
                                     QString::fromStdU16String(shown->MainEditor()->FileName())
                                         .section('/', -1)
                                         .toStdString()));
    };

    // kStart opens the file through a planned command line; kHandOver passes it as text to the
    // program already running.
    enum TWay { kStart, kHandOver };
    struct Case {
        const char* how;
        const char* name;
        TWay way;
        bool userOnes;  // the extension is the user highlighter's
    };
    // Loaded again as a later start loads them, from the keyword file the dialog wrote.
    for (bool restarted : {false, true}) {
        if (restarted) {
            // The list is loaded first and the change broadcast after it, so that those who react
            // find the new fountains; Pump lets them finish.
            Hidden().LoadUserFountains();
            Hidden().BroadcastFountainsChanged();
            Pump();
            ASSERT_EQ(Hidden().UserFountains().Count(), 1);
            // Only the pointer is renewed. mykIndex keeps its value from the first round, so the
            // checks also require the reloaded fountain to have the same index.
            myk = &Hidden().UserFountains().Items(0);
        }
        // The second round uses names with "r" instead of "e", so windowOf cannot find a window
        // left from the first. The upper-case "E.MYK" must match the extension ".myk" as well, and
        // the .txt case shows that the user highlighter leaves other files alone.
        const Case cases[] = {
            {"started with it", restarted ? "r.myk" : "e.myk", kStart, true},
            {"handed over by a later start", restarted ? "R.MYK" : "E.MYK", kHandOver, true},
            {"another extension", restarted ? "r.txt" : "e.txt", kStart, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.how) + (restarted ? ", after a restart" : ""));
            const std::u16string file = W(File(c.name, "select x\r\n"));
            if (c.way == kHandOver)
                ASSERT_TRUE(Hidden().ReceiveHandOverText(file + u"*?\\?*"));
            else
                Hidden().OpenCommandLine(PlanCommandLine({file}), W(box_ / ""));
            test::SettleEditorForms();
            // Null when the program has no fountain loader; the editor is then expected to have no
            // fountain either.
            colouring::TFountain* builtIn =
                ProgramFountainLoader() ? &ProgramFountainLoader()->GetTextFountain() : nullptr;
            if (c.userOnes)
                expectHighlighter(windowOf(file), myk, mykIndex, QStringLiteral("myk"));
            else
                expectHighlighter(windowOf(file), builtIn, FountainIndex(builtIn),
                                  QStringLiteral("Text"));
        }
    }
}

}  // namespace
