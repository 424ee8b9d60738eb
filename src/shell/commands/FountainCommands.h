#pragma once
// The editor window's commands that open the colouring dialogs: "強調表示設定" for the
// built-in fountains and "ユーザー強調表示設定" for the user's keyword files.

namespace tev::shell {

class TBasicEditorForm;

// Opens "強調表示設定" for the window, modeless; nothing while the window is busy with
// another dialog.
void ExecFountainCommand(TBasicEditorForm& window);
// Opens "強調表示設定" of the user's keyword files for the window, modeless; nothing while the
// window is busy with another dialog.
void UserFountainCommand(TBasicEditorForm& window);

}  // namespace tev::shell
