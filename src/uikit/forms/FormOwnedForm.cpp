#include "uikit/forms/FormOwnedForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <utility>

#include "uikit/forms/DialogSettings.h"
#include "uikit/theme/UserColors.h"

namespace tev::uikit {
namespace {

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
        default:
            return {};
    }
}

void SetEditShortcutSource(TEditShortcutSource source) {
    ShortcutSource() = std::move(source);
}

TFormOwnedForm::TFormOwnedForm(QWidget* window, platform::TWindowId editor, bool disableOwner)
    : QDialog(window),
      owner_(window),
      ownerWindow_(dynamic_cast<IDialogOwnerWindow*>(window)),
      editor_(editor),
      disableOwner_(disableOwner) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (DialogSettings().DialogBeep) QApplication::beep();
    if (disableOwner_ && ownerWindow_) ownerWindow_->SetOwnedDialogState(1);
    for (int i = 0; i < kEditCommandCount; ++i) {
        auto* action = new QAction(this);
        action->setShortcut(StandardEditShortcut(static_cast<TEditCommand>(i)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        editActions_.push_back(action);
    }
}

TFormOwnedForm::~TFormOwnedForm() {
    ReleaseOwner();
}

void TFormOwnedForm::ForgetOwner() {
    owner_ = nullptr;
    ownerWindow_ = nullptr;
}

void TFormOwnedForm::ReleaseOwner() {
    if (!std::exchange(disableOwner_, false)) return;
    if (ownerWindow_ && !ownerWindow_->Destroying()) ownerWindow_->SetOwnedDialogState(0);
}

QAction* TFormOwnedForm::EditAction(TEditCommand command) const {
    return editActions_.at(static_cast<std::size_t>(command));
}

void TFormOwnedForm::TakeEditShortcuts() {
    const TEditShortcutSource& source = ShortcutSource();
    if (!source) return;
    for (std::size_t i = 0; i < editActions_.size(); ++i)
        if (std::optional<QKeySequence> key = source(static_cast<TEditCommand>(i)))
            editActions_[i]->setShortcut(*key);
}

void TFormOwnedForm::AfterCreate() {
    ApplyUserColors(this, EditPopupMenu());
}

void TFormOwnedForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (std::exchange(created_, true)) return;
    TakeEditShortcuts();
    AfterCreate();
}

void TFormOwnedForm::closeEvent(QCloseEvent* e) {
    ReleaseOwner();
    QDialog::closeEvent(e);
}

void TFormOwnedForm::done(int result) {
    ReleaseOwner();
    QDialog::done(result);
}

}  // namespace tev::uikit
