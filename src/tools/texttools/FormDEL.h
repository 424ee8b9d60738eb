#pragma once
// "指定場所で削除": asks, modally, what to delete from every selected line: a number of
// bytes or characters, or up to the first occurrence of a text, from the line's start or to
// its end. "削除実行" is enabled only for a count above 0 or a text that is not empty.
// Closed in any way but "削除実行" it answers mode -1.

#include <string>

#include "uikit/forms/FormOwnedForm.h"

namespace tev::uikit {
class TSpKestoTBXEdit;
class TSpTBXKestoButton;
class TSpTBXKestoPrefsRadioButton;
class TTBXKestoNumberEdit;
}  // namespace tev::uikit

namespace tev::tools {

// The delete modes and directions the dialog answers.
enum TDeleteMode { dmCancelled = -1, dmBytes = 2, dmChars = 3, dmUntilText = 4 };
enum TDeleteDirection { ddFromLineStart = 0, ddToLineEnd = 1 };

class TFormDEL : public uikit::TFormOwnedForm {
public:
    TFormDEL(QWidget* window, platform::TWindowId editor);

    int DeleteMode() const { return deleteMode_; }
    int DeleteDirection() const { return deleteDirection_; }
    // The number for modes 2 and 3, -1 for mode 4.
    int DeleteCount() const { return deleteCount_; }
    // The text for mode 4 (Shift-JIS), else empty.
    const std::string& DeleteUntilText() const { return deleteUntilText_; }

    uikit::TSpTBXKestoPrefsRadioButton* RBBytes() const { return bytes_; }
    uikit::TSpTBXKestoPrefsRadioButton* RBMoji() const { return moji_; }
    uikit::TSpTBXKestoPrefsRadioButton* RbShiteiMoji() const { return shiteiMoji_; }
    uikit::TTBXKestoNumberEdit* NumberEdit1() const { return number_; }
    uikit::TSpKestoTBXEdit* Edit1() const { return edit_; }
    uikit::TSpTBXKestoPrefsRadioButton* RBGyoto() const { return gyoto_; }
    uikit::TSpTBXKestoPrefsRadioButton* RBGyomatu() const { return gyomatu_; }
    uikit::TSpTBXKestoButton* SetPrefsBtn() const { return runButton_; }
    uikit::TSpTBXKestoButton* CancelBtn() const { return cancelButton_; }

    // "削除実行": stores the answer and closes.
    void Execute();

protected:
    void done(int result) override;

private:
    int ChosenMode() const;
    void ModeChosen();
    void NumberChanged();
    void TextChanged();

    uikit::TSpTBXKestoPrefsRadioButton* bytes_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* moji_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* shiteiMoji_ = nullptr;
    uikit::TTBXKestoNumberEdit* number_ = nullptr;
    uikit::TSpKestoTBXEdit* edit_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* gyoto_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* gyomatu_ = nullptr;
    uikit::TSpTBXKestoButton* runButton_ = nullptr;
    uikit::TSpTBXKestoButton* cancelButton_ = nullptr;
    int deleteMode_ = dmCancelled;
    int deleteDirection_ = ddFromLineStart;
    int deleteCount_ = 0;
    std::string deleteUntilText_;
    bool executed_ = false;
};

}  // namespace tev::tools
