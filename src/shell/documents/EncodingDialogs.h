#pragma once
// The dialogs that decide a document's encoding. Two ask which encoding a file is read again
// in, when a load left a text that does not stand for the file: TFrmReOpenEncode after the
// conversion failed (a button for every encoding, the failed one disabled, the detected one
// the default), TFrmWorryEncode when the detection could not tell two encodings apart (the
// start of the file shown both ways, the two views scrolling together, by their bars or by
// the wheel over either). Either ends with the chosen encoding, or none on Cancel and on Esc,
// wherever the focus is. TFormChgEncode chooses the encoding and
// line ends the document is saved in next.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "shell/documents/EncodingChoice.h"
#include "uikit/forms/FormOwnedForm.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tev::editorctl {
class TKestoEditorSP;
}
namespace tev::platform {
class TControlHost;
}

namespace tev::shell {

class TBasicEditorForm;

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

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A scroll of one preview takes the other along.
    void FollowScroll(int from);

    std::unique_ptr<editorctl::TKestoEditorSP> editors_[2];
    platform::TControlHost* hosts_[2] = {nullptr, nullptr};
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool following_ = false;
    int wheelRemainder_ = 0;
};

class TFormChgEncode : public uikit::TFormOwnedForm {
public:
    TFormChgEncode(QWidget* owner, foundation::TConvCode code,
                   foundation::TLineBreakCode lineBreak);
    // What "実行" stored; the starting values until then.
    foundation::TConvCode EncodingCode() const { return code_; }
    foundation::TLineBreakCode LineBreakCode() const { return lineBreak_; }
    QComboBox* Cmb() const { return encodings_; }
    QComboBox* Cmb2() const { return lineBreaks_; }
    QPushButton* RunButton() const { return run_; }
    QPushButton* CloseButton() const { return close_; }

private:
    void Run();

    foundation::TConvCode code_;
    foundation::TLineBreakCode lineBreak_;
    QComboBox* encodings_ = nullptr;
    QComboBox* lineBreaks_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* close_ = nullptr;
};

// The "文字コードの変換" command: the main editor's encoding and line ends, as chosen in the
// dialog, for the next save; the text is not converted, and the document counts as
// modified. Nothing while the document loads.
void ExchangeEncodeCommand(TBasicEditorForm& window);

// The dialog of the question, shown modal over the owner window (other windows stay usable);
// the encoding chosen, or none.
std::optional<foundation::TCharCode> RunEncodingDialog(QWidget* owner,
                                                       const TEncodingQuestion& question);

}  // namespace tev::shell
