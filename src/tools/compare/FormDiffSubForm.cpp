/*
 * Shows a pair of strings, the upper one read-only and the lower one editable, and reports through
 * the dialog result whether the edit is to be applied. SetTexts loads the pair and disables the
 * apply button until the user types. Each showing starts as cancelled, and a posted message then
 * selects the editable text. DiffSubChangesRow turns the result and an edited flag into the
 * decision to change the row.
 */
#include "tools/compare/FormDiffSubForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "uikit/messages/AppMessages.h"

namespace tev::tools {

TFormDiffSubForm::TFormDiffSubForm(QWidget* owner) : TNeoSDIDialog(owner) {
    setObjectName(QStringLiteral("FormDiffSubForm"));
    setWindowTitle(QStringLiteral("行文字列表示"));
    resize(520, 150);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("元文字列"), this));
    editMoto_ = new QLineEdit(this);
    editMoto_->setObjectName(QStringLiteral("EditMoto"));
    editMoto_->setReadOnly(true);
    column->addWidget(editMoto_);
    column->addWidget(new QLabel(QStringLiteral("現文字列"), this));
    editGen_ = new QLineEdit(this);
    editGen_->setObjectName(QStringLiteral("EditGen"));
    column->addWidget(editGen_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    apply_ = new QPushButton(QStringLiteral("変更を反映"), this);
    apply_->setObjectName(QStringLiteral("BtnApply"));
    apply_->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(apply_);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // textEdited fires for the user's changes and not for setText, so loading texts does not
    // enable the button. Typing the old text back leaves it enabled.
    connect(editGen_, &QLineEdit::textEdited, this, [this] { apply_->setEnabled(true); });
    connect(apply_, &QPushButton::clicked, this, [this] { done(kDiffSubApplied); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(kDiffSubCancelled); });
}

void TFormDiffSubForm::SetTexts(const std::u16string& left, const std::u16string& right) {
    editMoto_->setText(QString::fromStdU16String(left));
    editGen_->setText(QString::fromStdU16String(right));
    // Cleared after loading, so that a set flag later means the user changed the text.
    editMoto_->setModified(false);
    editGen_->setModified(false);
    apply_->setEnabled(false);
}

void TFormDiffSubForm::showEvent(QShowEvent* e) {
    TNeoSDIDialog::showEvent(e);
    // A dialog shown again would otherwise still hold an earlier applied result until a button is
    // pressed.
    setResult(kDiffSubCancelled);
    editGen_->setFocus();
    // Posted so that the selection is made after the show event and the focus change are done.
    uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_DIFFSUBSHOWED));
}

bool TFormDiffSubForm::event(QEvent* e) {
    if (e->type() == uikit::TAppMessageEvent::EventType() &&
        static_cast<uikit::TAppMessageEvent*>(e)->Message().msg == uikit::WM_TEV_DIFFSUBSHOWED) {
        editGen_->selectAll();
        return true;
    }
    return TNeoSDIDialog::event(e);
}

void TFormDiffSubForm::keyPressEvent(QKeyEvent* e) {
    // Esc closes on its release, so that the key does not reach the window below.
    if (e->key() == Qt::Key_Escape) {
        // The press must not reach the base class, since QDialog closes on it at once.
        e->accept();
        return;
    }
    TNeoSDIDialog::keyPressEvent(e);
}

void TFormDiffSubForm::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Gives the same result as the cancel button.
        done(kDiffSubCancelled);
        return;
    }
    TNeoSDIDialog::keyReleaseEvent(e);
}

bool DiffSubChangesRow(int result, bool edited) {
    // Both are needed: applying an untouched text changes nothing, and neither does an edit that
    // was cancelled.
    return result == kDiffSubApplied && edited;
}

}  // namespace tev::tools
