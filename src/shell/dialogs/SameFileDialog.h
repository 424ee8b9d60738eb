#pragma once
// "動作選択": what to do when a file that a window already shows is opened again. The answer
// is 1 (close it and open it again), 2 (bring its window to the front), 3 (nothing), or 0
// when the dialog was closed without one (Esc).

#include <string>

#include "uikit/forms/FormOwnedForm.h"

class QLabel;
class QPushButton;

namespace tev::shell {

class TBasicEditorTevForm;

class TFormSameFile : public uikit::TFormOwnedForm {
public:
    explicit TFormSameFile(QWidget* window);

    std::u16string FileName;
    int Answer = 0;

    QLabel* Label1() const { return label_; }
    QPushButton* CoolFlatButton1() const { return buttons_[0]; }
    QPushButton* CoolFlatButton2() const { return buttons_[1]; }
    QPushButton* CoolFlatButton3() const { return buttons_[2]; }

    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Choose(int answer);
    // The box as text on the clipboard, as a message box copies itself.
    void CopyBox() const;

    QLabel* label_ = nullptr;
    QPushButton* buttons_[3] = {};
};

// Asks over `window`; reopening is no choice in a compare window, nor bringing to the front
// the window that asks.
int AskSameFile(TBasicEditorTevForm* window, const std::u16string& fileName,
                TBasicEditorTevForm* otherWindow);

// The window management asks through this dialog from now on.
void InstallSameFileDialog();

}  // namespace tev::shell
