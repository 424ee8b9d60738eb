// The window's commands that open the colouring dialogs: each opens its dialog beside the
// window, and none opens while another keeps the window busy.

#include "shell/commands/FountainCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include "platform/qt/MainThreadWakeup.h"
#include "prefs/highlight/FountainForm.h"
#include "prefs/highlight/UserFountainForm.h"
#include "shell/ShellFixture.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"

using namespace tev;
using namespace tev::shell;

namespace {

class FountainCommandsTest : public test::ShellFixture {
protected:
    FountainCommandsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
    }
    // The dialogs have no meta-object of their own: found by their class.
    template <class T>
    static T* Dialog(TEditorForm* w) {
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
    QPointer<prefs::TFormFountain> dialog = Dialog<prefs::TFormFountain>(w);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    Pump();
    EXPECT_EQ(w->OwnedDialogState(), 1);
    // Busy with it: the user-fountain dialog does not open meanwhile.
    w->Action("ActionUserFountain")->trigger();
    EXPECT_EQ(Dialog<prefs::TFormUserFountain>(w), nullptr);
    EXPECT_TRUE(dialog->StoreColors());
    EXPECT_TRUE(Hidden().Prefs().Vars.UserDefFlgFountain);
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

}  // namespace
