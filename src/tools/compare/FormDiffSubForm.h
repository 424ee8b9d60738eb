#pragma once
// "行文字列表示": one row of both compare panes, the left read-only ("元文字列"), the right
// editable ("現文字列"). "変更を反映" is offered once the right text was edited and closes
// with result 1; "キャンセル" and Esc close with result 2.

#include <string>

#include "uikit/forms/NeoSDIDialog.h"

class QLineEdit;
class QPushButton;

namespace tev::tools {

inline constexpr int kDiffSubApplied = 1;
inline constexpr int kDiffSubCancelled = 2;

class TFormDiffSubForm : public uikit::TNeoSDIDialog {
public:
    explicit TFormDiffSubForm(QWidget* owner);

    QLineEdit* EditMoto() const { return editMoto_; }
    QLineEdit* EditGen() const { return editGen_; }
    QPushButton* ApplyButton() const { return apply_; }
    // The texts shown; both edits start unmodified.
    void SetTexts(const std::u16string& left, const std::u16string& right);

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    QLineEdit* editMoto_ = nullptr;
    QLineEdit* editGen_ = nullptr;
    QPushButton* apply_ = nullptr;
};

// The line-text command's decision: the right row changes only when the dialog was applied
// after an edit.
bool DiffSubChangesRow(int result, bool edited);

}  // namespace tev::tools
