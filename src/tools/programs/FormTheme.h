#pragma once
// "テーマ設定": the registered toolbar themes by name, the current one selected; "適用" (and
// Enter) applies the chosen one to every window, "設定" applies and closes.

#include "tools/programs/ProgramDialogsHost.h"
#include "uikit/forms/FormOwnedForm.h"

class QListWidget;

namespace tev::uikit {
class TSpTBXKestoButton;
}

namespace tev::tools {

class TFormTheme : public uikit::TFormOwnedForm {
public:
    // `host` must outlive the dialog.
    TFormTheme(QWidget* window, platform::TWindowId editorId, IThemeHost& host);

    QListWidget* ListBoxTheme() const { return list_; }
    uikit::TSpTBXKestoButton* SetPrefsBtn() const { return applyButton_; }
    uikit::TSpTBXKestoButton* OKBtn() const { return okButton_; }
    uikit::TSpTBXKestoButton* CancelBtn() const { return cancelButton_; }

    // The selected theme becomes the program's; nothing without a selection.
    void Apply();

protected:
    void AfterCreate() override;

private:
    IThemeHost& host_;
    QListWidget* list_ = nullptr;
    uikit::TSpTBXKestoButton* applyButton_ = nullptr;
    uikit::TSpTBXKestoButton* okButton_ = nullptr;
    uikit::TSpTBXKestoButton* cancelButton_ = nullptr;
};

}  // namespace tev::tools
