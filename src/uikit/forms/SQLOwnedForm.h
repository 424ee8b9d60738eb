#pragma once
// The owned dialog whose text fields are one-line editors (the search and replace fields):
// its edit commands and their menu work on the focused one-line editor, which the
// platform's own commands do not reach.

#include "uikit/forms/FormOwnedForm.h"

class QMenu;

namespace tev::engine {
class TEditor;
}

namespace tev::uikit {

// An edit command on an editor, as far as its selection and undo list allow.
void RunEditCommand(engine::TEditor& editor, TEditCommand command);

class TSQLOwnedForm : public uikit::TFormOwnedForm {
public:
    TSQLOwnedForm(QWidget* window, platform::TWindowId editor, bool disableOwner);

    // "元に戻す(&U)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)",
    // "すべてを選択(&A)", bound to the dialog's edit commands.
    QMenu* TBPopupMenuDialog() const { return menu_; }
    // The focused control of the dialog when it is a one-line editor, else nullptr.
    engine::TEditor* ActiveOneRowEditor() const;

protected:
    QMenu* EditPopupMenu() const override { return menu_; }
    // Binds the edit commands to this dialog's handlers; Delete is left to the text field.
    void AfterCreate() override;

private:
    void Execute(uikit::TEditCommand command);
    // The menu's items, usable as the focused editor allows.
    void UpdateMenu();

    QMenu* menu_;
};

}  // namespace tev::uikit
