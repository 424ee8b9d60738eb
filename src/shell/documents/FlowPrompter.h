#pragma once
// What the open and save flows ask and tell the user. A window answers through the
// program's message boxes over itself; tests answer from a script.

#include <optional>
#include <string_view>

#include "foundation/MessageTexts.h"
#include "shell/documents/EncodingChoice.h"

class QWidget;

namespace tev::shell {

class IFlowPrompter {
public:
    virtual ~IFlowPrompter() = default;
    // A warning with Yes and Cancel; true on Yes.
    virtual bool AskYesCancel(std::u16string_view text) = 0;
    // The same under a caption of its own in place of the warning's.
    virtual bool AskYesCancelCaptioned(std::u16string_view text, std::u16string_view) {
        return AskYesCancel(text);
    }
    virtual void ShowError(std::u16string_view text) = 0;
    virtual void ShowInfo(std::u16string_view text) = 0;
    // The encoding to read the file again in; none on Cancel.
    virtual std::optional<foundation::TCharCode> ChooseEncoding(
        const TEncodingQuestion& question) = 0;
};

// The program's message boxes over the owner.
class TMessageBoxPrompter : public IFlowPrompter {
public:
    explicit TMessageBoxPrompter(QWidget* owner) : owner_(owner) {}
    bool AskYesCancel(std::u16string_view text) override {
        return foundation::MsgWarnYesCancel(owner_, text) == foundation::mrYes;
    }
    bool AskYesCancelCaptioned(std::u16string_view text, std::u16string_view caption) override {
        return foundation::MsgWarnYesCancel(owner_, text, caption) == foundation::mrYes;
    }
    void ShowError(std::u16string_view text) override { foundation::MsgErrorAbort(owner_, text); }
    void ShowInfo(std::u16string_view text) override { foundation::MsgInfoOK(owner_, text); }
    // The encoding dialogs over the owner window.
    std::optional<foundation::TCharCode> ChooseEncoding(const TEncodingQuestion& question) override;

private:
    QWidget* owner_;
};

}  // namespace tev::shell
