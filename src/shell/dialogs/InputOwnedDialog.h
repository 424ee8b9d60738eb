#pragma once
// The window's number-input dialog (modeless): one number between a minimum and a maximum,
// accepted by its button or Enter, which posts WM_TEV_GOTOLINE to the owner window with the
// editor's key and a TGyoInfo of the request's kind and the number. Cancel and Esc post
// nothing.

#include <cstdint>
#include <string>

#include "uikit/forms/FormOwnedForm.h"

class QLabel;
class QPushButton;

namespace tev::uikit {
class TTBXKestoEdit;
}

namespace tev::shell {

// What the dialog asks for.
struct TNumberRequest {
    int kind = 0;
    int initial = 0;
    int max = 0;
    int min = 0;
    std::u16string button = u"移動";
    std::u16string label = u"行指定";
    std::u16string caption{};
};

class TInputOwnedDialog : public uikit::TFormOwnedForm {
public:
    // `editor` is the key the owner window knows its editor by.
    TInputOwnedDialog(QWidget* owner, std::uint64_t editor, const TNumberRequest& request);

    int Kind() const { return request_.kind; }
    int InitialValue() const { return request_.initial; }
    int MaxValue() const { return request_.max; }
    int MinValue() const { return request_.min; }
    std::uint64_t EditorKey() const { return editor_; }
    // The accepted value, or -1.
    int Result() const { return result_; }
    bool Accepted() const { return accepted_; }

    QLabel* Label1() const { return label_; }
    uikit::TTBXKestoEdit* MemoGyo() const { return memo_; }
    QPushButton* BtnIdo() const { return btnIdo_; }
    QPushButton* CancelBtn() const { return cancel_; }

    void FormShow();
    void MemoGyoChange();
    void BtnIdoClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The text as a value within the bounds, or -1.
    int ValueOfText() const;

    std::uint64_t editor_;
    TNumberRequest request_;
    int result_ = -1;
    bool accepted_ = false;
    QLabel* label_ = nullptr;
    uikit::TTBXKestoEdit* memo_ = nullptr;
    QPushButton* btnIdo_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace tev::shell
