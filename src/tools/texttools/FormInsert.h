#pragma once
// "指定場所に文字列挿入": asks, modally, what text to insert into every selected line and
// where: at the line's start or end, or after a number of bytes or characters. Closed in any
// way but "挿入実行" it answers position -1 and an empty text.

#include <string>

#include "uikit/forms/FormOwnedForm.h"

class QLabel;

namespace tev::uikit {
class TSpKestoTBXEdit;
class TSpTBXKestoButton;
class TSpTBXKestoPrefsPanel;
class TSpTBXKestoPrefsRadioButton;
class TTBXKestoNumberEdit;
}  // namespace tev::uikit

namespace tev::tools {

// The insert positions the dialog answers.
enum TInsertPosition { ipCancelled = -1, ipLineStart = 0, ipLineEnd = 1, ipBytes = 2, ipChars = 3 };

class TFormInsert : public uikit::TFormOwnedForm {
public:
    TFormInsert(QWidget* window, platform::TWindowId editor);

    // The answer: the text as Shift-JIS, the position and the count for 2 and 3 (else 0).
    const std::string& InsertText() const { return insertText_; }
    int InsertPosition() const { return insertPosition_; }
    int InsertCount() const { return insertCount_; }

    uikit::TSpKestoTBXEdit* Edit1() const { return edit_; }
    uikit::TSpTBXKestoPrefsRadioButton* RBGyoto() const { return gyoto_; }
    uikit::TSpTBXKestoPrefsRadioButton* RBGyomatu() const { return gyomatu_; }
    uikit::TSpTBXKestoPrefsRadioButton* RBBytes() const { return bytes_; }
    uikit::TSpTBXKestoPrefsRadioButton* RBMoji() const { return moji_; }
    uikit::TTBXKestoNumberEdit* NumberEdit1() const { return number_; }
    uikit::TSpTBXKestoButton* SetPrefsBtn() const { return runButton_; }
    uikit::TSpTBXKestoButton* CancelBtn() const { return cancelButton_; }

    // "挿入実行": stores the answer and closes.
    void Execute();

protected:
    void done(int result) override;

private:
    void PositionChosen();
    int ChosenPosition() const;

    uikit::TSpKestoTBXEdit* edit_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* gyoto_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* gyomatu_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* bytes_ = nullptr;
    uikit::TSpTBXKestoPrefsRadioButton* moji_ = nullptr;
    uikit::TTBXKestoNumberEdit* number_ = nullptr;
    uikit::TSpTBXKestoButton* runButton_ = nullptr;
    uikit::TSpTBXKestoButton* cancelButton_ = nullptr;
    std::string insertText_;
    int insertPosition_ = ipCancelled;
    int insertCount_ = 0;
    bool executed_ = false;
};

}  // namespace tev::tools
