#pragma once
// The popup menu of the colouring dialogs' memos and edits: the dialog's edit commands
// "元に戻す(&U)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)" and "すべてを選択(&A)",
// working on the focused text field.

class QMenu;

namespace tev::uikit {
class TFormOwnedForm;
}

namespace tev::prefs {

// Binds the dialog's edit commands to its focused text field and returns their menu, owned
// by the dialog.
QMenu* CreateMemoEditMenu(uikit::TFormOwnedForm& form);

}  // namespace tev::prefs
