// "エディタ設定" from the editor windows: the program keeps one settings dialog, and its apply
// reaches every window.

#include "shell/commands/PrefsCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "common/Screenshot.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/pages/PagesDlg.h"
#include "shell/ShellFixture.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Drives the settings action in real editor windows made by the factory set in the constructor.
// Each test triggers the action in one of two windows, pumps events, and then checks the dialog or
// both windows. The dialog instance is program-wide, so both tests close it and pump before they
// end.
class PrefsCommandsTest : public test::ShellFixture {
protected:
    PrefsCommandsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
    }
    TEditorForm* NewForm() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        test::SettleEditorForms();
        return w;
    }
    test::RecordedMessages boxes_;
};

TEST_F(PrefsCommandsTest, ASecondWindowRaisesTheOpenDialogInsteadOfOpeningAnother) {
    TEditorForm* first = NewForm();
    TEditorForm* second = NewForm();
    first->Action("ActionPrefs")->trigger();
    // QPointer turns null by itself when the dialog is destroyed, so the check after close()
    // touches no dead object.
    QPointer<prefs::TPagesDlg> dialog = prefs::TPagesDlg::Instance();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->OwnerWindow(), first);
    Pump();
    EXPECT_TRUE(dialog->Filled());
    second->Action("ActionPrefs")->trigger();
    EXPECT_EQ(prefs::TPagesDlg::Instance(), dialog.data());
    // The instance pointer alone would not show a second dialog, so the children of both windows
    // are added up: 1 under the first and 0 under the second.
    EXPECT_EQ(first->findChildren<prefs::TPagesDlg*>().size() +
                  second->findChildren<prefs::TPagesDlg*>().size(),
              1u);
    dialog->close();
    Pump();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(prefs::TPagesDlg::Instance(), nullptr);
}

TEST_F(PrefsCommandsTest, AnApplyReachesEveryWindow) {
    TEditorForm* first = NewForm();
    TEditorForm* second = NewForm();
    first->Action("ActionPrefs")->trigger();
    prefs::TPagesDlg* dialog = prefs::TPagesDlg::Instance();
    ASSERT_NE(dialog, nullptr);
    Pump();
    // The preview colours its sample with the program's SQL fountain.
    EXPECT_TRUE(test::SaveScreenshot(*dialog, "prefs-in-editor"));
    auto* tabWidth = dialog->findChild<QLineEdit*>(QStringLiteral("Caret.TabSpaceCount"));
    ASSERT_NE(tabWidth, nullptr);
    // The typed digit replaces the selected text. Without the selection it would join the old
    // value, so that a 4 could become 43.
    tabWidth->selectAll();
    QTest::keyClicks(tabWidth, QStringLiteral("3"));
    ASSERT_TRUE(dialog->ApplySettings());
    Pump();
    EXPECT_EQ(Hidden().Prefs().UserProp().Caret().TabSpaceCount(), 3);
    EXPECT_EQ(first->ActiveEditor()->Caret().TabSpaceCount(), 3);
    // This window did not open the dialog, so the value can only have come from the apply.
    EXPECT_EQ(second->ActiveEditor()->Caret().TabSpaceCount(), 3);
    dialog->close();
    Pump();
}

}  // namespace
