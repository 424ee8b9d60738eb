#pragma once
// The find dialog ("検索設定"): a modeless owned dialog that takes a pattern and the search
// options, remembers them, and asks its editor window to search (WM_TEV_FINDREQUEST). It
// does not search itself.

#include <string>
#include <vector>

#include "tools/find/FindDialogBase.h"
#include "tools/find/FindOptions.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tev::tools {

class TSQLFormSearch : public TFindDialogBase {
public:
    // `hadSelection`: the target editor had a selection when the command opened the dialog.
    static TSQLFormSearch* CreateFor(QWidget* window, TFindEditorKey editor, bool hadSelection,
                                     std::string registryBaseKey,
                                     const std::vector<std::u16string>& findHistory,
                                     const std::u16string& initialText,
                                     const TFindDialogSettings& settings = {});

    uikit::TKestoSpTBXEditableComboBoxSJIS* ComboBox1() const { return combo_; }
    QPushButton* btnOK() const { return btnOK_; }
    QPushButton* btnCancel() const { return btnCancel_; }
    // Item 0 up, item 1 down.
    int RadioGroup1ItemIndex() const;
    void SetRadioGroup1ItemIndex(int index);
    QRadioButton* RadioGroup1Item(int index) const { return index == 0 ? up_ : down_; }
    QAction* actnF3() const { return actnF3_; }
    QAction* actnShiftF3() const { return actnShiftF3_; }

    void btnOKClick();

    void UpdateAreaCheck() override {
        if (shown_) AreaRule();
    }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void EnterPressed() override;

private:
    TSQLFormSearch(QWidget* window, TFindEditorKey editor, bool hadSelection,
                   std::string registryBaseKey, const std::vector<std::u16string>& findHistory,
                   std::u16string initialText, const TFindDialogSettings& settings);
    void BuildForm(const std::vector<std::u16string>& findHistory);
    void LoadOptions();
    TFindDialogOptions CurrentOptions() const;
    editorctl::TKestoExSearchOptions ExOptions() const;
    // ChkFindArea usable only with a selection and without the two wider scopes.
    void AreaRule();
    // The scopes that exclude the selection follow ChkFindArea.
    void AreaChangeRule();
    void DirectionChanged();
    void UpdateOkButton();
    void SearchInDirection(int direction);

    bool hadSelection_;
    std::u16string initialText_;
    bool shown_ = false;
    uikit::TKestoSpTBXEditableComboBoxSJIS* combo_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QGroupBox* panel1_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QAction* actnF3_ = nullptr;
    QAction* actnShiftF3_ = nullptr;
};

}  // namespace tev::tools
