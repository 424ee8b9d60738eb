#pragma once
// "バージョン情報": the program's name, version, system and user, and the regular-expression
// library's version and notice when Oniguruma is bound (the box is that much taller then).

#include "uikit/forms/FormOwnedForm.h"

class QLabel;

namespace tev::editorctl {
class TOnigurumaLibrary;
}
namespace tev::uikit {
class TSpTBXKestoButton;
}

namespace tev::tools {

class TAboutBox : public uikit::TFormOwnedForm {
public:
    TAboutBox(QWidget* window, platform::TWindowId editorId,
              const editorctl::TOnigurumaLibrary& oniguruma);

    QLabel* ProductName() const { return title_; }
    QLabel* Version() const { return version_; }
    QLabel* LabelSystem() const { return system_; }
    QLabel* LabelUser() const { return user_; }
    QLabel* LabelOnig() const { return onigNotice_; }
    QLabel* Label6() const { return onigVersion_; }
    uikit::TSpTBXKestoButton* OKButton() const { return okButton_; }

private:
    QLabel* title_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* system_ = nullptr;
    QLabel* user_ = nullptr;
    QLabel* onigNotice_ = nullptr;
    QLabel* onigVersion_ = nullptr;
    uikit::TSpTBXKestoButton* okButton_ = nullptr;
};

}  // namespace tev::tools
