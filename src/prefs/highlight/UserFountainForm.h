#pragma once
// The dialog "強調表示設定" of the user's keyword files: a tab per user fountain and one per
// fountain created meanwhile ("新規"), where the user names the fountain, gives its
// extensions, keywords, comments, strings, colours, preprocessor and variable prefixes.
// Leaving a tab stores its controls into the fountain (a name taken already keeps the user
// on the tab); "適用" and "設定" write the touched fountains to their keyword files and read
// the list again; "キャンセル" reads the files again, dropping every change in memory.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "prefs/model/UserFountains.h"
#include "uikit/forms/FormOwnedForm.h"

class QCheckBox;
class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace tev::colouring {
class TSQLEFountain;
}
namespace tev::uikit {
class TCuteButton;
}

namespace tev::prefs {

struct TUserFountainFormContext {
    TUserFountainList* list = nullptr;
    std::function<std::u16string()> keywordFolder;
    // "新規作成": a new fountain appended to the list.
    std::function<colouring::TFountain*()> addFountain;
    // The list read again from the keyword files.
    std::function<void()> reload;
    // Every editor window applies its colours again / chooses its fountain again.
    std::function<void()> colorsChanged;
    std::function<void()> fountainsChanged;
    std::function<bool(QWidget* form, platform::TColor& color)> chooseColor;
    std::function<void()> closed;
};

class TFormUserFountain : public uikit::TFormOwnedForm {
public:
    TFormUserFountain(QWidget* window, TUserFountainFormContext context);

    QTabBar* TabSet() const { return tabs_; }
    QLineEdit* NameEdit() const { return name_; }
    QPlainTextEdit* ExtensionMemo() const { return ext_; }
    QPlainTextEdit* KeywordMemo(int n) const { return keywords_.at(static_cast<size_t>(n - 1)); }
    QCheckBox* SakiyomiBox() const { return sakiyomi_; }
    QCheckBox* HTMLMenuBox() const { return htmlMenu_; }
    QLineEdit* CommenterEdit(int n) const { return commenter_.at(static_cast<size_t>(n - 1)); }
    QLineEdit* BlockStartEdit(int n) const { return blockStart_.at(static_cast<size_t>(n - 1)); }
    QLineEdit* BlockEndEdit(int n) const { return blockEnd_.at(static_cast<size_t>(n - 1)); }
    QLineEdit* QuotationEdit(int n) const { return quoteStart_.at(static_cast<size_t>(n - 1)); }
    QLineEdit* QuotationRightEdit(int n) const { return quoteEnd_.at(static_cast<size_t>(n - 1)); }
    QCheckBox* QuotationCRLFBox(int n) const { return quoteCRLF_.at(static_cast<size_t>(n - 1)); }
    uikit::TCuteButton* StringColorButton() const { return stringColor_; }
    QPushButton* NewButton() const { return newButton_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* ApplyButton() const { return applyButton_; }
    QLabel* StatusLabel() const { return status_; }

    // Builds the tabs from the list (once the dialog is showing).
    void BuildTabs();
    // "新規作成".
    void AddUserFountain();
    // "適用": false when a name was refused or a file could not be written.
    bool ApplyUserFountains();

protected:
    QMenu* EditPopupMenu() const override { return editMenu_; }
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    struct TColourRow {
        uikit::TCuteButton* Button;
        QCheckBox* Bold;
    };

    void Build();
    TColourRow NewColourRow();
    colouring::TSQLEFountain* FountainAt(int index) const;
    void ClearControls();
    void ShowUserFountain(int index);
    bool StoreUserFountainControls(int index, bool rename);
    void TabChanged(int index);
    void EnableBytes();

    TUserFountainFormContext context_;
    QMenu* editMenu_ = nullptr;
    bool built_ = false;
    bool closedOnce_ = false;
    int shown_ = -1;
    std::vector<bool> touched_;
    std::vector<std::u16string> tabNames_;

    QTabBar* tabs_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* ext_ = nullptr;
    QCheckBox* sakiyomi_ = nullptr;
    QCheckBox* cobolLine_ = nullptr;
    uikit::TCuteButton* cobolColor_ = nullptr;
    QCheckBox* htmlMenu_ = nullptr;
    std::array<QPlainTextEdit*, 5> keywords_{};
    QCheckBox* caseSensitive_ = nullptr;
    std::array<QLineEdit*, 2> commenter_{};
    std::array<QCheckBox*, 2> byteBox_{};
    std::array<QSpinBox*, 2> byteNumber_{};
    std::array<QLineEdit*, 2> blockStart_{};
    std::array<QLineEdit*, 2> blockEnd_{};
    std::array<QLineEdit*, 4> quoteStart_{};
    std::array<QLineEdit*, 4> quoteEnd_{};
    std::array<QCheckBox*, 4> quoteCRLF_{};
    uikit::TCuteButton* stringColor_ = nullptr;
    QCheckBox* stringBold_ = nullptr;
    TColourRow dbcs_{}, int_{}, reserve4_{}, reserve5_{}, preProcesser_{};
    QLineEdit* preStr_ = nullptr;
    QCheckBox* preComment_ = nullptr;
    std::array<QPlainTextEdit*, 2> workers_{};
    std::array<QCheckBox*, 2> workCase_{};
    std::array<TColourRow, 2> work_{};
    QPushButton* newButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace tev::prefs
