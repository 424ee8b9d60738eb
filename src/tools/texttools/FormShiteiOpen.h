#pragma once
// "同じフォルダでファイルを指定して開く": a modeless dialog that opens a file typed by name
// from the folder of the window's document. A name that is no file there keeps the dialog
// open with "ファイルが存在しません。" until the name is changed; a file that is there is
// handed to the window (its pending open name, then WM_TEV_OPENFILENAME) and the dialog closes.

#include <string>

#include "uikit/forms/FormOwnedForm.h"

class QLabel;

namespace tev::uikit {
class TSpKestoTBXEdit;
class TSpTBXKestoButton;
}  // namespace tev::uikit

namespace tev::tools {

class TFormShiteiOpen : public uikit::TFormOwnedForm {
public:
    // `window` implements ITextToolWindow; `folder` is that of its document.
    TFormShiteiOpen(QWidget* window, platform::TWindowId editorId, std::u16string folder);

    QLabel* Label1() const { return folderLabel_; }
    uikit::TSpKestoTBXEdit* EditShiteiFile() const { return edit_; }
    uikit::TSpTBXKestoButton* CoolFlatButton1() const { return openButton_; }
    QLabel* LabelError() const { return errorLabel_; }

    // "開く": true when the file was there and handed to the window.
    bool Open();

private:
    std::u16string folder_;
    QLabel* folderLabel_ = nullptr;
    uikit::TSpKestoTBXEdit* edit_ = nullptr;
    uikit::TSpTBXKestoButton* openButton_ = nullptr;
    QLabel* errorLabel_ = nullptr;
};

}  // namespace tev::tools
