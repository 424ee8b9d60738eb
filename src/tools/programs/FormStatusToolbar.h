#pragma once
// "ステータスバー表示設定": the thirteen status-bar items, checked as the first editor
// window shows them now; "適用" stores the checked ones and every window rebuilds its status
// bar, the dialog staying open.

#include <array>
#include <string_view>

#include "tools/programs/ProgramDialogsHost.h"
#include "uikit/forms/FormOwnedForm.h"

class QListWidget;

namespace tev::uikit {
class TSpTBXKestoButton;
}

namespace tev::tools {

struct TStatusItem {
    std::u16string_view caption;
    std::string_view control;  // the status-bar control it stands for
};
extern const std::array<TStatusItem, 13> kStatusItems;

class TFormStatusToolbar : public uikit::TFormOwnedForm {
public:
    // `host` must outlive the dialog.
    TFormStatusToolbar(QWidget* window, platform::TWindowId editorId, IStatusItemsHost& host);

    QListWidget* SpTBXCheckListBoxStatusbar() const { return list_; }
    uikit::TSpTBXKestoButton* SetPrefsBtn() const { return applyButton_; }
    uikit::TSpTBXKestoButton* CoolFlatButton1() const { return closeButton_; }

    // The checks from the first editor window's status bar.
    void FillChecks();
    void Apply();

protected:
    void AfterCreate() override;

private:
    IStatusItemsHost& host_;
    QListWidget* list_ = nullptr;
    uikit::TSpTBXKestoButton* applyButton_ = nullptr;
    uikit::TSpTBXKestoButton* closeButton_ = nullptr;
};

}  // namespace tev::tools
