#pragma once
// "指定文字を全角に変換" / "指定文字を半角に変換": a modeless choice of the character classes
// (signs, digits, katakana, letters) that "変換(&H)" converts in the window's active editor,
// to the direction given at creation; it closes after converting. "変換(&H)" is enabled
// while at least one class is checked.

#include "tools/texttools/TextToolOwner.h"
#include "uikit/forms/FormOwnedForm.h"

namespace tev::uikit {
class TSpTBXKestoButton;
class TSpTBXKestoPrefsCheckBox;
}  // namespace tev::uikit

namespace tev::tools {

class TFormJHenkan : public uikit::TFormOwnedForm {
public:
    // `window` implements ITextToolWindow; `toFullWidth` chooses the direction.
    TFormJHenkan(QWidget* window, platform::TWindowId editorId, bool toFullWidth);

    bool ToFullWidth() const { return toFullWidth_; }
    TCharWidthKinds Kinds() const;

    uikit::TSpTBXKestoPrefsCheckBox* CheckBox4() const { return symbols_; }
    uikit::TSpTBXKestoPrefsCheckBox* CheckBox1() const { return digits_; }
    uikit::TSpTBXKestoPrefsCheckBox* CheckBox3() const { return katakana_; }
    uikit::TSpTBXKestoPrefsCheckBox* CheckBox2() const { return letters_; }
    uikit::TSpTBXKestoButton* CoolFlatButton1() const { return convertButton_; }
    uikit::TSpTBXKestoButton* CoolFlatButton2() const { return cancelButton_; }

    // "変換(&H)": converts and closes.
    void Convert();

private:
    bool toFullWidth_;
    uikit::TSpTBXKestoPrefsCheckBox* symbols_ = nullptr;
    uikit::TSpTBXKestoPrefsCheckBox* digits_ = nullptr;
    uikit::TSpTBXKestoPrefsCheckBox* katakana_ = nullptr;
    uikit::TSpTBXKestoPrefsCheckBox* letters_ = nullptr;
    uikit::TSpTBXKestoButton* convertButton_ = nullptr;
    uikit::TSpTBXKestoButton* cancelButton_ = nullptr;
};

}  // namespace tev::tools
