#pragma once
// The program's own message box: every question, warning and error of the editor is shown in
// it. It has the platform message box's button set and modal results, sizes itself to its
// text (wrapped at half the width of its screen's work area) and opens centred on its owner.
// Return presses the default button: OK, else Yes, else Retry, else a button that is alone.
// Ctrl+C (or the editor's copy shortcuts) copies the whole box as UTF-16 text.

#include <QKeySequence>
#include <QList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/MessageTexts.h"
#include "uikit/forms/NeoSDIDialog.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace tev::uikit {

using foundation::TModalResult;
using foundation::TMsgDlgButtons;
using foundation::TMsgDlgType;

// The fifth type: no icon, the application's name as caption.
inline constexpr TMsgDlgType mtCustom = static_cast<TMsgDlgType>(4);

// The buttons after the five every wrapper uses (bit = the button's index).
inline constexpr TMsgDlgButtons mbRetry = 1u << 5;
inline constexpr TMsgDlgButtons mbIgnore = 1u << 6;
inline constexpr TMsgDlgButtons mbAll = 1u << 7;
inline constexpr TMsgDlgButtons mbNoToAll = 1u << 8;
inline constexpr TMsgDlgButtons mbYesToAll = 1u << 9;
inline constexpr TMsgDlgButtons mbHelp = 1u << 10;
inline constexpr int kMessageButtonCount = 11;

inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

struct TMessageButtonInfo {
    const char16_t* Name;
    const char16_t* Caption;
    TModalResult Result;  // mrNone: the button does not close the box
};
const std::array<TMessageButtonInfo, kMessageButtonCount>& MessageButtons();

// The caption of a type ("警告", "エラー", "情報", "確認"; the application's name for custom).
std::u16string MessageCaption(TMsgDlgType type);

class TKestoMessageForm : public TNeoSDIDialog {
public:
    explicit TKestoMessageForm(QWidget* owner);

    QWidget* CaptionPanel() const { return captionPanel_; }
    QLabel* Image() const { return image_; }
    QLabel* MessageLabel() const { return messageLabel_; }
    // The button of that index, nullptr when it is not in the set.
    QPushButton* Button(int index) const { return buttons_[static_cast<size_t>(index)]; }
    QPushButton* DefaultButton() const { return defaultButton_; }
    // The button Esc presses; without one Esc answers mrCancel.
    QPushButton* CancelButton() const { return cancelButton_; }
    TMsgDlgType Type() const { return type_; }
    const std::u16string& Text() const { return text_; }

    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    const std::u16string& HelpFile() const { return helpFile_; }
    void SetHelpFile(std::u16string file) { helpFile_ = std::move(file); }

    // The box as text: caption, message and button captions between dividers of 27 "-".
    std::u16string CopyText() const;

    // A box that leaves the focus to its owner: made active all the same (by a desktop that
    // activates whatever is shown), it hands the activation back.
    void SetLeavesFocusToOwner(bool on) { leavesFocusToOwner_ = on; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend std::unique_ptr<TKestoMessageForm> CreateKestoMessageForm(std::u16string_view text,
                                                                     TMsgDlgType type,
                                                                     TMsgDlgButtons buttons,
                                                                     QWidget* owner);
    void Build(std::u16string_view text, TMsgDlgType type, TMsgDlgButtons buttons);

    QWidget* captionPanel_ = nullptr;
    QLabel* image_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    std::array<QPushButton*, kMessageButtonCount> buttons_{};
    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    TMsgDlgType type_ = foundation::mtInformation;
    bool leavesFocusToOwner_ = false;
    std::u16string text_;
    int helpContext_ = 0;
    std::u16string helpFile_;
};

// A built, unshown box that the caller shows and frees.
std::unique_ptr<TKestoMessageForm> CreateKestoMessageForm(std::u16string_view text,
                                                          TMsgDlgType type, TMsgDlgButtons buttons,
                                                          QWidget* owner);
// Builds the box, places it (a left or top of 0 or more is taken as given; with neither it
// is centred on the owner, or on the screen without one), beeps, shows it modally and frees
// it; the button's modal result. An empty caption is the type's.
TModalResult ShowKestoMessageForm(std::u16string_view text, TMsgDlgType type,
                                  TMsgDlgButtons buttons, QWidget* owner,
                                  std::u16string_view helpFile, int top, int left, int helpContext,
                                  std::u16string_view caption = {});
TModalResult KestoMessageDlg(std::u16string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
                             QWidget* owner, int helpContext, std::u16string_view caption = {});
// How a notice meets the keyboard.
enum class TNoticeKeys {
    // It takes neither the focus nor a key: what the user goes on typing reaches the owner,
    // and no typed key answers the notice unseen; a click on "OK" closes it.
    LeftToOwner,
    // It takes the keyboard as a box does, and holds the program's other windows until it is
    // answered: Return, Space and Esc close it, and no key meant for it reaches a document.
    Taken,
};
// A box with only "OK" that stays until the user closes it, shown without waiting for it; its
// keys as `keys` says. It goes with its owner; nullptr without an application.
TKestoMessageForm* ShowKestoNotice(std::u16string_view text, TMsgDlgType type, QWidget* owner,
                                   TNoticeKeys keys = TNoticeKeys::LeftToOwner);
// The notice that characters typed, committed by the input method, pasted or dropped into
// `owner` had no Shift-JIS form and were left out, shown as ShowKestoNotice shows a box:
// later, out of the input's own event, and once for a burst of input (a notice still shown,
// the owner's or one that holds the program, stays the one). The notice of typed input
// leaves the keyboard to the typing; that of a text given whole takes it. Nothing while
// `ownerGoing` says the owner is on its way out. With `nothingEntered` it says that every
// character was left out, and nothing went in.
void NoticeUnmappableInput(QWidget* owner, std::function<bool()> ownerGoing = {},
                           TNoticeKeys keys = TNoticeKeys::LeftToOwner,
                           bool nothingEntered = false);
// The same for pasted text that spelt some of the seven twins (platform::kCp932JisTwins)
// otherwise than the document, and went in spelt as the document spells them: a paste, so
// the notice takes the keyboard.
void NoticeRespeltInput(QWidget* owner, std::function<bool()> ownerGoing = {});
// A custom box with only "OK", centred or at a given left and top.
void KestoShowMessage(std::u16string_view text, QWidget* owner);
void KestoShowMessagePos(std::u16string_view text, int x, int y, QWidget* owner);

// With FDialogBeep on, the desktop's alert sound (one sound for every type).
void MessageBeepByType(int type);

// Further keys that copy a box: the editor window's copy shortcuts, installed by the program.
void SetMessageCopyShortcuts(std::function<QList<QKeySequence>()> shortcuts);
// Whether the key copies a box: Ctrl+C, or one of those shortcuts.
bool IsBoxCopyKey(const QKeyEvent& e);
// A box as its copy key gives it: caption, message and button captions (their "&" left out)
// between dividers of 27 "-", with CR LF line breaks.
std::u16string BoxCopyText(std::u16string_view caption, std::u16string_view text,
                           const std::vector<std::u16string_view>& buttonCaptions);

// Makes the box the one the message-box wrappers show; their owner is the QWidget of the
// window the box belongs to, or nullptr. A minimised owner window is restored first.
void InstallMessageForm();

}  // namespace tev::uikit
