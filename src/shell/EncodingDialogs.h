#pragma once
// The dialogs that ask which encoding a file is read again in, when a load left a text that
// does not stand for the file: TFrmReOpenEncode after the conversion failed (a button for
// every encoding, the failed one disabled, the detected one the default), TFrmWorryEncode
// when the detection could not tell two encodings apart (the start of the file shown both
// ways, the two views scrolling together). Either ends with the chosen encoding, or none
// on Cancel and Esc.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "shell/EncodingChoice.h"
#include "uikit/FormOwnedForm.h"

class QLabel;
class QPushButton;

namespace tev::editorctl {
class TKestoEditorSP;
}
namespace tev::platform {
class TControlHost;
}

namespace tev::shell {

// What both dialogs share: the choice they end with.
class TEncodingChoiceForm : public uikit::TFormOwnedForm {
public:
    explicit TEncodingChoiceForm(QWidget* owner);
    // The chosen encoding; none while nothing was chosen, and after Cancel.
    std::optional<foundation::TCharCode> Choice() const { return choice_; }

protected:
    void Choose(foundation::TCharCode code);
    QLabel* WarningImage();

private:
    std::optional<foundation::TCharCode> choice_;
};

class TFrmReOpenEncode : public TEncodingChoiceForm {
public:
    TFrmReOpenEncode(QWidget* owner, foundation::TCharCode detected,
                     foundation::TCharCode requested, const std::u16string& reportText);
    // The reload buttons in ReopenButtons() order ("CoolFlatButton1" ...), then Cancel.
    QPushButton* CodeButton(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    QPushButton* CancelButton() const { return cancel_; }

private:
    std::vector<QPushButton*> buttons_;
    QPushButton* cancel_ = nullptr;
};

class TFrmWorryEncode : public TEncodingChoiceForm {
public:
    TFrmWorryEncode(QWidget* owner, const TEncodingQuestion& question);
    ~TFrmWorryEncode() override;
    // The preview of the first (0) or the second (1) candidate.
    editorctl::TKestoEditorSP& EncodeEditor(int index) const;
    platform::TControlHost* EncodeHost(int index) const;
    QPushButton* CodeButton(int index) const { return index == 0 ? button1_ : button2_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    // A scroll of one preview takes the other along.
    void FollowScroll(int from);

    std::unique_ptr<editorctl::TKestoEditorSP> editors_[2];
    platform::TControlHost* hosts_[2] = {nullptr, nullptr};
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool following_ = false;
};

// The dialog of the question, shown modal over the owner window (other windows stay usable);
// the encoding chosen, or none.
std::optional<foundation::TCharCode> RunEncodingDialog(QWidget* owner,
                                                       const TEncodingQuestion& question);

}  // namespace tev::shell
