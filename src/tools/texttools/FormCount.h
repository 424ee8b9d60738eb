#pragma once
// "文字数のカウント" and "単語数のカウント": counts the characters (a double-byte character
// once, line breaks not at all) or the English words of the editor's selection or whole
// text, and shows the number. Modal; it changes nothing.

#include "uikit/forms/FormOwnedForm.h"

class QLabel;

namespace tev::editorctl {
class TKestoEditorBase;
}
namespace tev::uikit {
class TSpTBXKestoButton;
class TSpTBXKestoPrefsCheckBox;
class TTBXKestoNumberEdit;
}  // namespace tev::uikit

namespace tev::tools {

enum class TCountMode { Characters = 0, Words = 1 };

class TFormCount : public uikit::TFormOwnedForm {
public:
    // `editor` must outlive the dialog; with `countAtOnce` (the setting FWideCountNow) the
    // count runs when the dialog is shown.
    TFormCount(QWidget* window, platform::TWindowId editorId, editorctl::TKestoEditorBase& editor,
               TCountMode mode, bool countAtOnce);

    QLabel* Label1() const { return label_; }
    uikit::TTBXKestoNumberEdit* NumberEdit1() const { return number_; }
    uikit::TSpTBXKestoPrefsCheckBox* ChkSelText() const { return selectionOnly_; }
    uikit::TSpTBXKestoButton* RunButton() const { return runButton_; }
    uikit::TSpTBXKestoButton* CloseButton() const { return closeButton_; }

    // Counts as the controls say and shows the number.
    void Count();

protected:
    void showEvent(QShowEvent* e) override;

private:
    editorctl::TKestoEditorBase& editor_;
    TCountMode mode_;
    bool countAtOnce_;
    QLabel* label_ = nullptr;
    uikit::TTBXKestoNumberEdit* number_ = nullptr;
    uikit::TSpTBXKestoPrefsCheckBox* selectionOnly_ = nullptr;
    uikit::TSpTBXKestoButton* runButton_ = nullptr;
    uikit::TSpTBXKestoButton* closeButton_ = nullptr;
};

}  // namespace tev::tools
