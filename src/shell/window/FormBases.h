#pragma once
// The two bases of the editor program's windows. TNoBasicForm is every editor window's: it
// holds the document name and the find request, turns the dialogs' find and replace requests
// into messages to itself, hides the dialogs it owns while it is minimised, and rolls the
// window up to its caption and down again (the window shade). The dialogs opened from it
// derive from uikit's TFormOwnedForm.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "editorctl/search/KestoExSearchOptions.h"
#include "engine/editor/TextSearch.h"
#include "platform/core/WindowId.h"
#include "uikit/forms/FormOwnedForm.h"
#include "uikit/messages/AppMessages.h"

class QKeyEvent;

namespace tev::shell {

// One step of the window shade: roll up, roll down, or nothing.
struct TShadeStep {
    enum TKind { None, RollUp, RollDown } kind = None;
    int savedHeight = 0;
    int clientHeight = 0;
    bool shaded = false;
    friend bool operator==(const TShadeStep&, const TShadeStep&) = default;
};
// What the shade does to a window of that client height, with its saved height and state.
TShadeStep ApplyShadeStep(bool shadeOnly, bool shaded, int savedHeight, int clientHeight);

// The keys that work the shade: right Shift and right Ctrl pressed together, then one of them
// released with no other key held.
class TShadeKeys {
public:
    // Native key symbols of the keys the shade watches (X11 and Wayland name them alike).
    static constexpr std::uint32_t kShiftLeft = 0xFFE1, kShiftRight = 0xFFE2;
    static constexpr std::uint32_t kControlLeft = 0xFFE3, kControlRight = 0xFFE4;
    static constexpr std::uint32_t kCapsLock = 0xFFE5;

    void Pressed(std::uint32_t key);
    // True when this release toggles the shade.
    bool Released(std::uint32_t key);
    bool Armed() const { return armed_; }

private:
    bool Down(std::uint32_t key) const { return down_.count(key) != 0; }
    bool NoOtherKeyDown() const;

    std::set<std::uint32_t> down_;
    bool armed_ = false;
};

using uikit::kEditCommandCount;
using uikit::StandardEditShortcut;
using uikit::TEditCommand;
using uikit::TFormOwnedForm;

// A main window, so that an editor window carries its menu bar, toolbars and status bar.
class TNoBasicForm : public QMainWindow, public uikit::IDialogOwnerWindow {
public:
    explicit TNoBasicForm(QWidget* parent = nullptr);
    ~TNoBasicForm() override;

    // Every form of this kind, in the order they were made (the screen's form list).
    static std::vector<TNoBasicForm*> Forms();
    // The form with the window `id`, if any. Looks without copying the list: the tab strips ask
    // it for every tab of every window.
    static TNoBasicForm* FormWithId(platform::TWindowId id);
    // The window where a find or replace run over every window started (keNextEditor), if
    // any; it ends the run when the run comes back to it.
    static platform::TWindowId SearchStartWindow();

    platform::TWindowId Id();
    // The form is closing for good or being destroyed: it takes no more messages.
    bool Destroying() const override { return destroying_; }
    void MarkDestroying() { destroying_ = true; }

    int OwnedDialogState() const { return ownedDialogState_; }
    void SetOwnedDialogState(int state) override;
    int CreatedClientHeight() const { return createdClientHeight_; }

    const std::u16string& DocumentName() const { return documentName_; }
    virtual void SetDocumentName(const std::u16string& name) { documentName_ = name; }
    const std::u16string& UntitledNumber() const { return untitledNumber_; }
    void SetUntitledNumber(const std::u16string& number) {
        if (!number.empty()) untitledNumber_ = number;
    }

    // The current find or replace request, as the dialogs write it before they post it.
    std::string FindText;       // after escape sequences
    std::string FindTextTyped;  // as typed, for the history
    std::string ReplaceText;
    // keNextEditor: the run goes on in the next window at the end of the text.
    editorctl::TKestoExSearchOptions ExSearchOptions = 0;
    engine::TSearchOptions SearchOptions = 0;

    bool Shaded() const { return shaded_; }

    // Ends a search: no run over the windows any more, and the user told that every
    // window was searched, or (only with FFindErrorDialog) that nothing was found.
    virtual void ReportSearchEnd(bool allWindows);

    // Handles a private message; true when it did.
    virtual bool AppMessage(uikit::TAppMessage& message);

    // A command that lets the event loop run while it works on the window (a long replace)
    // holds the window meanwhile: the messages posted to it wait until the hold ends, and a
    // close asked meanwhile asks the command to stop.
    class THold {
    public:
        explicit THold(TNoBasicForm& form);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
        // A close was asked while held (it runs once the hold ends).
        bool StopAsked() const { return form_ && form_->closeAsked_; }

    private:
        QPointer<TNoBasicForm> form_;
    };
    bool Held() const { return holds_ > 0; }
    // Asks the command that holds the window to stop.
    void AskToStop() {
        if (holds_ > 0) closeAsked_ = true;
    }

protected:
    virtual void SizeChanged(bool minimized);
    virtual void OwnerDisableHook(bool disabled) {}
    virtual void OwnerDisablePreHook(bool disabled) {}
    virtual void DoReplace(uikit::TAppMessage& message) {}
    virtual void DoFind(uikit::TAppMessage& message) {}
    virtual void ShadeChanged() {}
    virtual void RememberSearchTarget();

    // Rolls the window up to its caption or down again; returns the saved height to keep.
    int ApplyShade(int savedHeight);
    // The shade keys' toggle: this window alone with FWindowShadeOnly, else every window.
    void ToggleShade();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    friend class TFormKeyWatch;
    void ShadeKey(QKeyEvent* e, bool pressed);

    bool destroying_ = false;
    platform::TWindowId id_ = platform::kNoWindow;
    bool shown_ = false;
    int ownedDialogState_ = 0;
    int createdClientHeight_ = 0;
    std::u16string documentName_;
    std::u16string untitledNumber_;
    TShadeKeys shadeKeys_;
    bool shaded_ = false;
    int holds_ = 0;
    bool closeAsked_ = false;
    std::vector<uikit::TAppMessage> waiting_;  // posted while held
};

}  // namespace tev::shell
