/*
 * Collects a delete instruction, made of a mode, a direction and a count or text, and leaves the
 * deleting to the caller. The radio buttons decide which of the two input fields is enabled, and
 * changes in that field switch the execute button. Execute copies the controls into the answer
 * fields and closes the dialog; done, which every close passes through, resets the answer unless
 * Execute has run. Callers read the answer after the dialog has closed.
 */
#include "tools/texttools/FormDEL.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/CharCode.h"
#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"

namespace tev::tools {

using uikit::TSpTBXKestoPrefsRadioButton;

TFormDEL::TFormDEL(QWidget* window, platform::TWindowId editor)
    : uikit::TFormOwnedForm(window, editor, true) {
    setObjectName(QStringLiteral("FormDEL"));
    setWindowTitle(Q(u"指定場所で削除"));

    QBoxLayout* place = nullptr;
    auto* placePanel = MakeTitledPanel(this, u"削除場所", place);
    bytes_ = new TSpTBXKestoPrefsRadioButton(u"指定バイト数", placePanel);
    bytes_->setObjectName(QStringLiteral("RBBytes"));
    moji_ = new TSpTBXKestoPrefsRadioButton(u"指定文字数", placePanel);
    moji_->setObjectName(QStringLiteral("RBMoji"));
    number_ = MakeCountEdit(placePanel);
    shiteiMoji_ = new TSpTBXKestoPrefsRadioButton(u"最初の文字", placePanel);
    shiteiMoji_->setObjectName(QStringLiteral("RbShiteiMoji"));
    edit_ = new uikit::TSpKestoTBXEdit(placePanel);
    edit_->setObjectName(QStringLiteral("Edit1"));
    // Matches the byte mode checked below. Checking a radio button from code does not emit
    // buttonClicked, so ModeChosen does not run for the initial choice and the field must be set
    // by hand.
    edit_->setEnabled(false);
    bytes_->setChecked(true);
    auto* modes = new QButtonGroup(this);
    for (auto* rb : {bytes_, moji_, shiteiMoji_}) modes->addButton(rb);
    auto* grid = new QGridLayout;
    grid->addWidget(bytes_, 0, 0);
    grid->addWidget(moji_, 0, 1);
    grid->addWidget(number_, 0, 2);
    grid->addWidget(shiteiMoji_, 1, 0);
    grid->addWidget(edit_, 1, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    place->addLayout(grid);

    QBoxLayout* direction = nullptr;
    auto* directionPanel = MakeTitledPanel(this, u"削除方向", direction);
    gyoto_ = new TSpTBXKestoPrefsRadioButton(u"行頭から", directionPanel);
    gyoto_->setObjectName(QStringLiteral("RBGyoto"));
    gyomatu_ = new TSpTBXKestoPrefsRadioButton(u"行末まで", directionPanel);
    gyomatu_->setObjectName(QStringLiteral("RBGyomatu"));
    gyoto_->setChecked(true);
    // A second group keeps the direction independent of the mode: choosing one does not uncheck
    // the other.
    auto* directions = new QButtonGroup(this);
    directions->addButton(gyoto_);
    directions->addButton(gyomatu_);
    auto* row = new QHBoxLayout;
    row->addWidget(gyoto_);
    row->addWidget(gyomatu_);
    row->addStretch(1);
    direction->addLayout(row);

    runButton_ = MakeDialogButton(this, "SetPrefsBtn", u"削除実行", true);
    // The dialog opens with nothing to delete by; a change in the enabled field turns the button
    // on.
    runButton_->setEnabled(false);
    cancelButton_ = MakeDialogButton(this, "CancelBtn", u"キャンセル", false);

    auto* all = new QVBoxLayout(this);
    all->addWidget(placePanel);
    all->addWidget(directionPanel);
    all->addLayout(ButtonRow(runButton_, cancelButton_));
    resize(400, sizeHint().height());

    // One signal serves all three modes, and it comes from clicks: code that calls setChecked on a
    // mode does not move the enabled field.
    connect(modes, &QButtonGroup::buttonClicked, this, [this] { ModeChosen(); });
    // The edit reads its text first (it connected first), so an emptied text counts as 0.
    connect(number_, &QLineEdit::textChanged, this, [this] { NumberChanged(); });
    connect(edit_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(runButton_, &QPushButton::clicked, this, [this] { Execute(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    number_->setFocus();
}

// Bytes is the fallback, so the result is a real mode and not dmCancelled.
int TFormDEL::ChosenMode() const {
    if (moji_->isChecked()) return dmChars;
    if (shiteiMoji_->isChecked()) return dmUntilText;
    return dmBytes;
}

// Enables the field that belongs to the chosen mode and moves the focus there, so the user can
// type at once. Both fields keep their contents, and switching back finds the earlier entry.
void TFormDEL::ModeChosen() {
    // The execute button stays as it was: the next change of the enabled field decides.
    const bool byText = ChosenMode() == dmUntilText;
    number_->setEnabled(!byText);
    edit_->setEnabled(byText);
    if (byText)
        edit_->setFocus();
    else
        number_->setFocus();
}

// The number field can still be changed from code while the text mode is chosen; such a change
// must not switch the button. TextChanged has the mirror-image check.
void TFormDEL::NumberChanged() {
    if (ChosenMode() == dmUntilText) return;
    runButton_->setEnabled(number_->GetAsInteger() > 0);
}

void TFormDEL::TextChanged() {
    if (ChosenMode() != dmUntilText) return;
    runButton_->setEnabled(!edit_->text().isEmpty());
}

void TFormDEL::Execute() {
    // Execute is public, so a direct call has to obey the same condition as a click.
    if (!runButton_->isEnabled()) return;
    deleteMode_ = ChosenMode();
    deleteDirection_ = gyomatu_->isChecked() ? ddToLineEnd : ddFromLineStart;
    if (deleteMode_ == dmUntilText) {
        // There is no count in this mode; -1 marks that, while a cancelled dialog gives 0.
        deleteCount_ = -1;
        deleteUntilText_ = foundation::WideToSJIS(edit_->Text());
    } else {
        deleteCount_ = static_cast<int>(number_->GetAsInteger());
        // Cleared so that text left in the disabled field does not reach the caller along with a
        // count.
        deleteUntilText_.clear();
    }
    // Must be set before accept, which calls done: with the flag still false, done would overwrite
    // the answer just stored.
    executed_ = true;
    accept();
}

// Accept, reject and the close box all end here, so one check covers each way out. The direction
// needs no reset, as Execute alone changes it from its default. The flag is not cleared again, so
// use a new dialog for each question.
void TFormDEL::done(int result) {
    if (!executed_) {
        deleteMode_ = dmCancelled;
        deleteCount_ = 0;
        deleteUntilText_.clear();
    }
    uikit::TFormOwnedForm::done(result);
}

}  // namespace tev::tools
