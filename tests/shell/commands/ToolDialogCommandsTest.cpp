// The tool and settings commands of a real window: which dialog each opens, which of them a
// busy window (an owned dialog open) refuses, and the states that need a printer.

#include "shell/commands/ToolDialogCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "prefs/extensions/SubPrefsForm.h"
#include "shell/app/AppState.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "tools/find/FindOwner.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/texttools/FileByteForm.h"
#include "tools/texttools/FormCount.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Triggers the tool and settings actions of an editor window and checks which dialogs they bring
// up or which actions are disabled. The constructor's modal hook answers each modal dialog with
// Rejected and notes its type in modal, so tests read the order of the dialogs there, while Open
// counts modeless ones among the top-level widgets. Run insists that the action is enabled;
// RunWhileBusy enables it first, to reach the command behind it.
class ToolDialogCommandsTest : public test::SelectionWindowFixture {
protected:
    ToolDialogCommandsTest() {
        uikit::SetModalHook([this](QDialog& dialog) {
            modal.push_back(dynamic_cast<tools::TFormCount*>(&dialog)      ? "TFormCount"
                            : dynamic_cast<tools::TFileByteForm*>(&dialog) ? "TFileByteForm"
                                                                           : "other");
            return int(QDialog::Rejected);
        });
    }
    // The hook captures this and writes to modal, so it is cleared before the fixture goes.
    ~ToolDialogCommandsTest() override { uikit::SetModalHook({}); }

    template <typename T>
    static int Open() {
        // Hidden forms of the type may still exist, so visible ones alone are counted.
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<T*>(w) && w->isVisible()) ++n;
        return n;
    }
    void Run(const char* action) {
        // A failed ASSERT leaves this helper and not the calling test, which goes on with its next
        // line.
        QAction* a = w->Action(action);
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
        test::SettleEditorForms();
    }

    // A busy window may also have disabled the command; either way it must do nothing.
    void RunWhileBusy(const char* action) {
        QAction* a = w->Action(action);
        ASSERT_TRUE(a) << action;
        // QAction::trigger does nothing on a disabled action, so without this the command's own
        // refusal would not be reached.
        a->setEnabled(true);
        a->trigger();
        test::SettleEditorForms();
    }

    std::vector<std::string> modal;
};

TEST_F(ToolDialogCommandsTest, TheCountsAndTheFileSizeOpenTheirDialogsModally) {
    SetText("abc def\r\n");
    Run("ActionWideCount");
    Run("ActionWordCount");
    Run("ActionFileBytes");
    ASSERT_EQ(modal.size(), 3u);
    EXPECT_EQ(modal, (std::vector<std::string>{"TFormCount", "TFormCount", "TFileByteForm"}));
}

TEST_F(ToolDialogCommandsTest, ABusyWindowRefusesTheSettingsButNotTheTools) {
    SetText("abc\r\n");
    w->SetOwnedDialogState(1);
    RunWhileBusy("ActionExtPrefs");
    RunWhileBusy("ActionPrefs");
    RunWhileBusy("ActionSearchALL");
    EXPECT_EQ(Open<prefs::TSubPrefsForm>(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(w->FindDialog(tools::TFindDialogKind::SearchAll), nullptr);
    Run("ActionWideCount");
    // One entry in all also shows that none of the three refused commands got a dialog through the
    // hook.
    EXPECT_EQ(modal.size(), 1u) << "a count still runs";

    w->SetOwnedDialogState(0);
    Run("ActionExtPrefs");
    EXPECT_EQ(Open<prefs::TSubPrefsForm>(), 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (dynamic_cast<prefs::TSubPrefsForm*>(top)) top->close();
    test::SettleEditorForms();
}

TEST_F(ToolDialogCommandsTest, WithoutAPrinterNoWindowPrintsOrPreviewsASelection) {
    // No print queue, and no PDF output either.
    tools::SetPrinterListSource([] { return QStringList(); }, false);
    // This has to follow the change of the printer source, or the menu would read the old list.
    w->Menu("mnuOptionPrint")->aboutToShow();  // the printers are read again as it opens
    auto* second = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
    test::SettleEditorForms();
    // Both windows get text and a selection, so a missing selection cannot be what disables the
    // commands.
    SetText("abc def\r\n");
    Select(0, 0, 0, 3);
    second->MainEditor()->AssignText("xyz\r\n");
    second->MainEditor()->SelectAll();
    second->UpdateSelectionCommands();
    for (TEditorForm* form : {w, second})
        for (const char* name :
             {"ActionPrintSelect", "ActionPreviewSelect", "ActionPrint", "ActionPreview"})
            EXPECT_FALSE(form->Action(name)->isEnabled()) << name;
    // The source is program-wide, so it is reset for the tests that follow.
    tools::SetPrinterListSource(nullptr);
}

TEST_F(ToolDialogCommandsTest, WordRegistrationIsNotOffered) {
    EXPECT_FALSE(w->Action("ActionWordRegist")->isVisible());
    EXPECT_FALSE(w->Action("ActionWordRegist")->isEnabled());
}

}  // namespace
