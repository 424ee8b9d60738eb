// The base of the dialogs an editor window opens: the window's busy state, the edit keys it
// hands on, and the user colours and edit menu given when the dialog is first shown.

#include "uikit/forms/FormOwnedForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>

#include "colouring/EditorFountain.h"
#include "engine/settings/EditorProp.h"
#include "engine/settings/StoreComponent.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/forms/DialogSettings.h"

using namespace tev;
using namespace tev::uikit;

namespace {

class TOwnerWindow : public QWidget, public IDialogOwnerWindow {
public:
    void SetOwnedDialogState(int state) override { states.push_back(state); }
    bool Destroying() const override { return destroying; }
    std::vector<int> states;
    bool destroying = false;
};

// A dialog with a text field and an edit menu of its own.
class TMenuDialog : public TFormOwnedForm {
public:
    TMenuDialog(QWidget* window, bool disableOwner)
        : TFormOwnedForm(window, platform::kNoWindow, disableOwner) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit = new QLineEdit);
    }
    QLineEdit* edit;
    QMenu menu;

protected:
    // The method is const, so the menu is const inside it, while the base wants a pointer through
    // which the menu can be changed; hence the cast.
    QMenu* EditPopupMenu() const override { return const_cast<QMenu*>(&menu); }
};

class FormOwnedFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        colouring::RegisterEditorFountain();
        userProp = engine::CreateComponent<engine::TEditorProp>();
        userProp->SetColor(platform::clBlack);
        userProp->Font().SetColor(platform::clWhite);
        // The source hands out a bare pointer to this fixture's settings, so TearDown has to
        // remove it before they are destroyed.
        SetDialogSettingsSource([this] { return TDialogSettings{userProp.get(), true, false}; });
    }
    void TearDown() override {
        SetDialogSettingsSource({});
        SetEditShortcutSource({});
    }
    // The comma expression creates the application while the members are being built. It must stay
    // above the window, a widget that cannot be made without one.
    bool app_ = (tev::testing::QtTestApp(), true);
    std::unique_ptr<engine::TEditorProp> userProp;
    TOwnerWindow window;
};

}  // namespace

TEST_F(FormOwnedFormTest, ADisablingDialogKeepsItsWindowBusyUntilItEndsOnce) {
    auto* dialog = new TMenuDialog(&window, true);
    EXPECT_EQ(window.states, std::vector<int>{1});
    dialog->show();
    dialog->reject();
    // The dialog has already ended through reject(), so this is a second end, and the window must
    // still hear 0 just once. Qt deletes a dialog on close through a deferred event, which is why
    // the pointer can still be used here.
    dialog->close();
    EXPECT_EQ(window.states, (std::vector<int>{1, 0}));

    // One that does not disable its window leaves it alone, and a window that is going is
    // not called back.
    window.states.clear();
    auto* free = new TMenuDialog(&window, false);
    free->close();
    EXPECT_TRUE(window.states.empty());
    auto* late = new TMenuDialog(&window, true);
    // Set after the dialog has reported its 1, so the list staying at {1} shows that the
    // destructor asks Destroying() first and leaves out the 0.
    window.destroying = true;
    delete late;
    EXPECT_EQ(window.states, std::vector<int>{1});
}

TEST_F(FormOwnedFormTest, EditKeysComeFromTheSourceWhereItAnswersElseThePlatform) {
    SetEditShortcutSource([](TEditCommand c) -> std::optional<QKeySequence> {
        // One command gets an answer, so the three checks below cover each path: Copy2 from the
        // source, Copy from the platform's standard keys, and Paste2 with no key.
        if (c == TEditCommand::Copy2) return QKeySequence(Qt::CTRL | Qt::Key_Insert);
        return std::nullopt;
    });
    TMenuDialog dialog(&window, false);
    // The dialog lives on the stack, so Qt must not delete it when it closes.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.show();
    EXPECT_EQ(dialog.EditAction(TEditCommand::Copy2)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(dialog.EditAction(TEditCommand::Copy)->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_TRUE(dialog.EditAction(TEditCommand::Paste2)->shortcut().isEmpty());
}

TEST_F(FormOwnedFormTest, TheFirstShowGivesTheFieldsTheUserColoursAndTheEditMenu) {
    TMenuDialog dialog(nullptr, false);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    // The text field is created in the derived constructor, after the base's has run, so the menu
    // and colours can reach it no sooner than the first show.
    EXPECT_EQ(PopupMenu(dialog.edit), nullptr);
    dialog.show();
    EXPECT_EQ(PopupMenu(dialog.edit), &dialog.menu);
    EXPECT_EQ(dialog.edit->palette().color(QPalette::Base), platform::ToQColor(platform::clBlack));
}
