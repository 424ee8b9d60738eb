#pragma once
// "重複キー選択": asks, modally, by which key duplicate lines are told apart (the whole line,
// up to a comma, a tab or a run of spaces) and whether case matters. "実行" or Enter answers
// the key; "閉じる", Esc or the close box answer -1.

#include "uikit/forms/FormOwnedForm.h"

namespace tev::uikit {
class TCustomSpTBXKestoPrefsRadioGroup;
class TSpTBXKestoButton;
class TSpTBXKestoPrefsCheckBox;
}  // namespace tev::uikit

namespace tev::tools {

class TFormDup : public uikit::TFormOwnedForm {
public:
    TFormDup(QWidget* window, platform::TWindowId editor);

    // The key index 0 to 6, or -1 when closed.
    int DupKey() const { return dupKey_; }
    bool DupMatchCase() const { return dupMatchCase_; }

    uikit::TCustomSpTBXKestoPrefsRadioGroup* RadioGroup1() const { return keys_; }
    uikit::TSpTBXKestoPrefsCheckBox* CheckBoxLS() const { return matchCase_; }
    uikit::TSpTBXKestoButton* CoolFlatButton2() const { return runButton_; }
    uikit::TSpTBXKestoButton* CoolFlatButton1() const { return closeButton_; }

    void Execute();

protected:
    void done(int result) override;

private:
    uikit::TCustomSpTBXKestoPrefsRadioGroup* keys_ = nullptr;
    uikit::TSpTBXKestoPrefsCheckBox* matchCase_ = nullptr;
    uikit::TSpTBXKestoButton* runButton_ = nullptr;
    uikit::TSpTBXKestoButton* closeButton_ = nullptr;
    int dupKey_ = -1;
    bool dupMatchCase_ = false;
    bool executed_ = false;
};

}  // namespace tev::tools
