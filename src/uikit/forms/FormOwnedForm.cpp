/*
 * Gives a dialog its edit commands as actions with shortcuts, and keeps the owner window marked
 * busy while the dialog is open. The constructor marks the owner and creates the actions with the
 * platform's keys. The first show takes over the keys of the installed source, runs AfterCreate,
 * then connects the actions that still lack a handler to RunOnFocus, which edits the focused field
 * or hosted editor. Closing, finishing and destroying all end in ReleaseOwner, which frees the
 * owner once.
 */
#include "uikit/forms/FormOwnedForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <type_traits>
#include <utility>

#include "engine/editor/Editor.h"
#include "platform/qt/ControlHost.h"
#include "uikit/forms/DialogSettings.h"
#include "uikit/forms/SQLOwnedForm.h"
#include "uikit/theme/UserColors.h"

namespace tev::uikit {
namespace {

// An edit command's action, which tells whether a dialog gave it a handler of its own.
class TEditAction : public QAction {
public:
    using QAction::QAction;
    // isSignalConnected is protected in QObject, hence the subclass. Any connection to triggered
    // counts, so ask before showEvent adds its own.
    bool Handled() const { return isSignalConnected(QMetaMethod::fromSignal(&QAction::triggered)); }
};

// A command added to the enum counts as a change until it is listed here.
bool ChangesText(TEditCommand command) {
    return command != TEditCommand::Copy && command != TEditCommand::Copy2 &&
           command != TEditCommand::SelectAll;
}

template <class TField>
void RunOnField(TField& field, TEditCommand command) {
    if (field.isReadOnly() && ChangesText(command)) return;
    switch (command) {
        case TEditCommand::Cut:
        case TEditCommand::Cut2:
            return field.cut();
        case TEditCommand::Copy:
        case TEditCommand::Copy2:
            return field.copy();
        case TEditCommand::Paste:
        case TEditCommand::Paste2:
            return field.paste();
        case TEditCommand::SelectAll:
            return field.selectAll();
        case TEditCommand::Undo:
            return field.undo();
        case TEditCommand::Delete:
            // QPlainTextEdit has no del(). The cursor it returns is a copy, but one that edits the
            // same document; with nothing selected it removes nothing.
            if constexpr (std::is_same_v<TField, QLineEdit>)
                return field.del();
            else
                return field.textCursor().removeSelectedText();
    }
}

TEditShortcutSource& ShortcutSource() {
    static TEditShortcutSource source;
    return source;
}

}  // namespace

QKeySequence StandardEditShortcut(TEditCommand command) {
    switch (command) {
        case TEditCommand::Cut:
            return QKeySequence::Cut;
        case TEditCommand::Copy:
            return QKeySequence::Copy;
        case TEditCommand::Paste:
            return QKeySequence::Paste;
        case TEditCommand::SelectAll:
            return QKeySequence::SelectAll;
        case TEditCommand::Undo:
            return QKeySequence::Undo;
        case TEditCommand::Delete:
            return QKeySequence::Delete;
        // Cut2, Copy2 and Paste2 come here and start without a key.
        default:
            return {};
    }
}

// Read when a dialog is first shown; dialogs shown before keep their keys.
void SetEditShortcutSource(TEditShortcutSource source) {
    ShortcutSource() = std::move(source);
}

TFormOwnedForm::TFormOwnedForm(QWidget* window, platform::TWindowId editor, bool disableOwner)
    : QDialog(window),
      owner_(window),
      ownerWindow_(dynamic_cast<IDialogOwnerWindow*>(window)),
      editor_(editor),
      disableOwner_(disableOwner) {
    // Closing deletes the dialog, so it must be created with new and not be touched after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    if (DialogSettings().DialogBeep) QApplication::beep();
    if (disableOwner_ && ownerWindow_) ownerWindow_->SetOwnedDialogState(1);
    // Creation follows the enum, so an action's index is its command's value; EditAction and the
    // loops over editActions_ rely on that.
    for (int i = 0; i < kEditCommandCount; ++i) {
        auto* action = new TEditAction(this);
        action->setShortcut(StandardEditShortcut(static_cast<TEditCommand>(i)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        editActions_.push_back(action);
    }
}

// Catches a dialog deleted without having been closed.
TFormOwnedForm::~TFormOwnedForm() {
    ReleaseOwner();
}

void TFormOwnedForm::ForgetOwner() {
    owner_ = nullptr;
    ownerWindow_ = nullptr;
}

void TFormOwnedForm::ReleaseOwner() {
    // Clearing the flag while reading it lets the first of done, closeEvent and the destructor act
    // and makes the later ones return here.
    if (!std::exchange(disableOwner_, false)) return;
    if (ownerWindow_ && !ownerWindow_->Destroying()) ownerWindow_->SetOwnedDialogState(0);
}

QAction* TFormOwnedForm::EditAction(TEditCommand command) const {
    return editActions_.at(static_cast<std::size_t>(command));
}

void TFormOwnedForm::TakeEditShortcuts() {
    const TEditShortcutSource& source = ShortcutSource();
    if (!source) return;
    // No answer keeps the platform's key, while an empty sequence as the answer clears it.
    for (std::size_t i = 0; i < editActions_.size(); ++i)
        if (std::optional<QKeySequence> key = source(static_cast<TEditCommand>(i)))
            editActions_[i]->setShortcut(*key);
}

void TFormOwnedForm::RunOnFocus(TEditCommand command) {
    QWidget* focus = QApplication::focusWidget();
    // Focus may be in another window, whose text this dialog's commands must not change.
    if (!focus || focus->window() != this) return;
    try {
        if (auto* host = dynamic_cast<platform::TControlHost*>(focus)) {
            auto* editor = dynamic_cast<engine::TEditor*>(host->EventSink());
            if (editor && !(editor->ReadOnly() && ChangesText(command)))
                RunEditCommand(*editor, command);
        } else if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            RunOnField(*edit, command);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus)) {
            RunOnField(*memo, command);
        }
    } catch (const std::exception&) {
        // A clipboard that cannot be reached leaves the text as it was.
    }
}

void TFormOwnedForm::AfterCreate() {
    ApplyUserColors(this, EditPopupMenu());
}

void TFormOwnedForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog hidden and shown again must not connect its actions twice, or one key would run the
    // command twice.
    if (std::exchange(created_, true)) return;
    // AfterCreate may be overridden to connect handlers, so it runs before the loop that looks for
    // actions without one.
    TakeEditShortcuts();
    AfterCreate();
    // A command the dialog left without a handler of its own serves the focused field, so
    // that its key is never taken for nothing.
    for (std::size_t i = 0; i < editActions_.size(); ++i)
        if (!static_cast<TEditAction*>(editActions_[i])->Handled())
            connect(editActions_[i], &QAction::triggered, this,
                    [this, command = static_cast<TEditCommand>(i)] { RunOnFocus(command); });
}

void TFormOwnedForm::closeEvent(QCloseEvent* e) {
    ReleaseOwner();
    QDialog::closeEvent(e);
}

void TFormOwnedForm::done(int result) {
    // Released before the base call, which emits finished, so whoever handles that signal finds
    // the owner free.
    ReleaseOwner();
    QDialog::done(result);
}

}  // namespace tev::uikit
