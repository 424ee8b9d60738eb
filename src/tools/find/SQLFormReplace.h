#pragma once
// The replace dialog ("置換"): a modeless owned dialog that takes a pattern, a replacement
// and the replace options, remembers them, and asks its editor window to replace
// (WM_TEV_REPLACEREQUEST) once, step by step or everywhere. It does not replace itself.

#include <string>
#include <vector>

#include "tools/find/FindDialogBase.h"
#include "tools/find/FindOptions.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace tev::tools {

class TSQLFormReplace : public TFindDialogBase {
public:
    // `caretOffset`: where the target editor's caret stood when the command opened the
    // dialog; "すべて置換" puts it back there.
    static TSQLFormReplace* CreateFor(QWidget* window, TFindEditorKey editor, int caretOffset,
                                      bool hadSelection, std::string registryBaseKey,
                                      const std::vector<std::u16string>& findHistory,
                                      const std::vector<std::u16string>& replaceHistory,
                                      const std::u16string& initialText,
                                      const TFindDialogSettings& settings = {});

    uikit::TKestoSpTBXEditableComboBoxSJIS* ComboBox1() const { return combo1_; }
    uikit::TKestoSpTBXEditableComboBoxSJIS* ComboBox2() const { return combo2_; }
    QPushButton* btnOK() const { return btnOK_; }
    QPushButton* btnOKS() const { return btnOKS_; }
    QPushButton* btnAll() const { return btnAll_; }
    QPushButton* btnCancel() const { return btnCancel_; }
    QCheckBox* chkReplaceConfirm() const { return chkReplaceConfirm_; }
    QCheckBox* ChkFasrReplace() const { return chkFasrReplace_; }
    void UpdateAreaCheck() override {
        if (shown_) ReplaceAreaRule();
    }

protected:
    void showEvent(QShowEvent* e) override;
    void EnterPressed() override;

private:
    enum class TReplaceButton { Once, Steps, All };

    TSQLFormReplace(QWidget* window, TFindEditorKey editor, int caretOffset, bool hadSelection,
                    std::string registryBaseKey, const std::vector<std::u16string>& findHistory,
                    const std::vector<std::u16string>& replaceHistory, std::u16string initialText,
                    const TFindDialogSettings& settings);
    void BuildForm(const std::vector<std::u16string>& findHistory,
                   const std::vector<std::u16string>& replaceHistory);
    void LoadOptions();
    TFindDialogOptions CurrentOptions() const;
    editorctl::TKestoExSearchOptions ExOptions() const;
    void UpdateButtons();
    // ChkFindArea usable only with a selection and none of the other scopes.
    void ReplaceAreaRule();
    void AreaChanged();
    void ConfirmChanged();
    void FastChanged();
    void Replace(TReplaceButton button);

    int caretOffset_;
    bool hadSelection_;
    std::u16string initialText_;
    bool shown_ = false;
    uikit::TKestoSpTBXEditableComboBoxSJIS* combo1_ = nullptr;
    uikit::TKestoSpTBXEditableComboBoxSJIS* combo2_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnOKS_ = nullptr;
    QPushButton* btnAll_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QGroupBox* panel1_ = nullptr;
    QCheckBox* chkReplaceConfirm_ = nullptr;
    QCheckBox* chkFasrReplace_ = nullptr;
};

}  // namespace tev::tools
