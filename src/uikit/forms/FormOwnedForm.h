#pragma once
// The base of the dialogs opened from an editor window: owned by that window, optionally
// keeping it busy meanwhile, with the window's edit shortcuts and the user's colours, freed
// when closed. It lives below the windows so that the dialogs of the settings and the tools
// derive from it; the window it belongs to is reached through IDialogOwnerWindow.

#include <QDialog>
#include <QKeySequence>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/WindowId.h"

class QAction;
class QMenu;

namespace tev::uikit {

// The dialog's edit commands, with the shortcuts an editor window gives them.
enum class TEditCommand { Cut, Copy, Paste, SelectAll, Undo, Delete, Cut2, Copy2, Paste2 };
inline constexpr int kEditCommandCount = 9;
// The platform's shortcut of an edit command (none for the second cut, copy and paste).
QKeySequence StandardEditShortcut(TEditCommand command);

// Where a new dialog's edit commands take their shortcuts from: the program installs the
// first editor window's, answering nothing while no window may take commands. With no
// source, or no answer, a command keeps the platform's shortcut.
using TEditShortcutSource = std::function<std::optional<QKeySequence>(TEditCommand command)>;
void SetEditShortcutSource(TEditShortcutSource source);

// What an owned dialog asks of the window it belongs to.
class IDialogOwnerWindow {
public:
    // 1 while a dialog that keeps the window busy is open, else 0.
    virtual void SetOwnedDialogState(int state) = 0;
    // The window is closing for good: it takes no more calls.
    virtual bool Destroying() const = 0;

protected:
    ~IDialogOwnerWindow() = default;
};

class TFormOwnedForm : public QDialog {
public:
    // Owned by `window`; with `disableOwner` the window (when it is an IDialogOwnerWindow)
    // counts as busy with a dialog until this one closes.
    TFormOwnedForm(QWidget* window, platform::TWindowId editor, bool disableOwner);
    ~TFormOwnedForm() override;

    QWidget* OwnerWindow() const { return owner_; }
    platform::TWindowId Editor() const { return editor_; }
    QAction* EditAction(TEditCommand command) const;
    // The owner window is going: the dialog no longer reaches it.
    void ForgetOwner();

protected:
    // The menu the dialog's text fields show; none here.
    virtual QMenu* EditPopupMenu() const { return nullptr; }
    // Runs once the dialog is complete, when it is first shown: the user colours and the
    // edit menu reach every control.
    virtual void AfterCreate();
    // The edit command on the dialog's focused field or editor.
    void RunOnFocus(TEditCommand command);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    void TakeEditShortcuts();
    // The owner is no longer busy with this dialog (once, however the dialog ends).
    void ReleaseOwner();

    QWidget* owner_;
    IDialogOwnerWindow* ownerWindow_;
    platform::TWindowId editor_;
    bool disableOwner_;
    bool created_ = false;
    std::vector<QAction*> editActions_;
};

}  // namespace tev::uikit
