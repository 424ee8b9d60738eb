/*
 * Collects a text and a position for an insertion, and leaves the inserting to the caller. The
 * text alone decides whether the execute button is enabled; the radio buttons decide whether the
 * number field is. Execute turns the controls into the stored answer, and done replaces it with
 * the cancelled answer on any other way out. The answer is meant to be read once the dialog has
 * closed.
 */
#include "tools/texttools/FormInsert.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/CharCode.h"
#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"

namespace tev::tools {

using uikit::TSpTBXKestoPrefsRadioButton;

TFormInsert::TFormInsert(QWidget* window, platform::TWindowId editor)
    : uikit::TFormOwnedForm(window, editor, true) {
    setObjectName(QStringLiteral("FormInsert"));
    setWindowTitle(Q(u"指定場所に文字列挿入"));

    auto* label = new QLabel(Q(u"挿入文字"), this);
    edit_ = new uikit::TSpKestoTBXEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    label->setBuddy(edit_);

    QBoxLayout* place = nullptr;
    auto* panel = MakeTitledPanel(this, u"挿入場所", place);
    gyoto_ = new TSpTBXKestoPrefsRadioButton(u"行頭", panel);
    gyoto_->setObjectName(QStringLiteral("RBGyoto"));
    gyomatu_ = new TSpTBXKestoPrefsRadioButton(u"行末", panel);
    gyomatu_->setObjectName(QStringLiteral("RBGyomatu"));
    bytes_ = new TSpTBXKestoPrefsRadioButton(u"指定バイト数", panel);
    bytes_->setObjectName(QStringLiteral("RBBytes"));
    moji_ = new TSpTBXKestoPrefsRadioButton(u"指定文字数", panel);
    moji_->setObjectName(QStringLiteral("RBMoji"));
    number_ = MakeCountEdit(panel);
    // Line start is the initial choice and needs no number. PositionChosen reacts to clicks, not
    // to setChecked, so the starting state is set here.
    number_->setEnabled(false);
    gyoto_->setChecked(true);
    auto* radios = new QButtonGroup(this);
    // The group makes the four positions exclusive and gives them a single click signal.
    for (auto* rb : {gyoto_, gyomatu_, bytes_, moji_}) radios->addButton(rb);
    auto* grid = new QGridLayout;
    grid->addWidget(gyoto_, 0, 0);
    grid->addWidget(gyomatu_, 0, 1);
    grid->addWidget(bytes_, 1, 0);
    grid->addWidget(moji_, 1, 1);
    grid->addWidget(number_, 1, 2);
    grid->setColumnStretch(3, 1);
    place->addLayout(grid);

    runButton_ = MakeDialogButton(this, "SetPrefsBtn", u"挿入実行", true);
    runButton_->setEnabled(false);
    cancelButton_ = MakeDialogButton(this, "CancelBtn", u"キャンセル", false);

    auto* all = new QVBoxLayout(this);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(label);
    textRow->addWidget(edit_, 1);
    all->addLayout(textRow);
    all->addWidget(panel);
    all->addLayout(ButtonRow(runButton_, cancelButton_));
    resize(380, sizeHint().height());

    // Tests the length and not the content, so a single space is enough to enable the button.
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { runButton_->setEnabled(!text.isEmpty()); });
    connect(radios, &QButtonGroup::buttonClicked, this, [this] { PositionChosen(); });
    connect(runButton_, &QPushButton::clicked, this, [this] { Execute(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    edit_->setFocus();
}

// Line start has no test of its own: it is what remains when the other three are unchecked.
int TFormInsert::ChosenPosition() const {
    if (gyomatu_->isChecked()) return ipLineEnd;
    if (bytes_->isChecked()) return ipBytes;
    if (moji_->isChecked()) return ipChars;
    return ipLineStart;
}

// Byte and character positions send the focus to the number they need; line start and line end
// send it back to the text. A number already typed stays in the disabled field.
void TFormInsert::PositionChosen() {
    const int position = ChosenPosition();
    const bool counted = position == ipBytes || position == ipChars;
    number_->setEnabled(counted);
    if (counted)
        number_->setFocus();
    else
        edit_->setFocus();
}

void TFormInsert::Execute() {
    // A direct call while the text is empty does nothing: the dialog stays open and no answer is
    // stored.
    if (!runButton_->isEnabled()) return;
    insertText_ = foundation::WideToSJIS(edit_->Text());
    insertPosition_ = ChosenPosition();
    // A number left over from an earlier choice is not passed on: with 5 in the field and line end
    // chosen, the count is 0. For bytes or characters the same field gives 5.
    insertCount_ = insertPosition_ == ipBytes || insertPosition_ == ipChars
                       ? static_cast<int>(number_->GetAsInteger())
                       : 0;
    // Has to precede accept, since done runs inside it and clears the answer while this flag is
    // false.
    executed_ = true;
    accept();
}

void TFormInsert::done(int result) {
    // Every other way out answers "cancelled".
    if (!executed_) {
        // These values equal the initial ones, so a cancelled dialog gives the same answer as one
        // that was never used.
        insertText_.clear();
        insertPosition_ = ipCancelled;
        insertCount_ = 0;
    }
    uikit::TFormOwnedForm::done(result);
}

}  // namespace tev::tools
