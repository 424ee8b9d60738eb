/*
 * Asks for a duplicate-check key and a case option, and leaves the comparison of lines to the
 * caller. The controls are copied into the answer when Execute runs, and done sets the key to -1
 * if it never did, so a caller tests DupKey before using the case option.
 */
#include "tools/texttools/FormDup.h"

#include <QVBoxLayout>

#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"

namespace tev::tools {

TFormDup::TFormDup(QWidget* window, platform::TWindowId editor)
    : uikit::TFormOwnedForm(window, editor, true) {
    setObjectName(QStringLiteral("FormDup"));
    setWindowTitle(Q(u"重複キー選択"));

    keys_ = new uikit::TCustomSpTBXKestoPrefsRadioGroup(this);
    keys_->setObjectName(QStringLiteral("RadioGroup1"));
    keys_->SetCaption(u"チェックキー");
    // The position in this list is the answer itself: the first tab key, fourth here, is returned
    // as 3. Inserting or moving an item changes what callers receive.
    keys_->SetItems({u"行全体", u"最初のカンマまで", u"2つ目のカンマで", u"最初のタブまで",
                     u"2つ目のタブまで", u"最初の連続スペースまで", u"2つ目の連続スペースまで"});
    keys_->SetItemIndex(0);
    // At least the size it has at the usual font; larger where a larger font needs it.
    keys_->setMinimumSize(keys_->minimumSizeHint().expandedTo(QSize(260, 205)));
    matchCase_ = new uikit::TSpTBXKestoPrefsCheckBox(u"大・小文字の区別", this);
    matchCase_->setObjectName(QStringLiteral("CheckBoxLS"));
    runButton_ = MakeDialogButton(this, "CoolFlatButton2", u"実行", true);
    closeButton_ = MakeDialogButton(this, "CoolFlatButton1", u"閉じる", false);

    auto* all = new QVBoxLayout(this);
    all->addWidget(keys_, 1);
    all->addWidget(matchCase_);
    all->addLayout(ButtonRow(runButton_, closeButton_));

    connect(runButton_, &QPushButton::clicked, this, [this] { Execute(); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDup::Execute() {
    dupKey_ = keys_->ItemIndex();
    dupMatchCase_ = matchCase_->isChecked();
    // Set ahead of accept, because accept leads straight into done, which would otherwise turn the
    // chosen key into -1.
    executed_ = true;
    accept();
}

// The case option is left alone: without Execute it still has its initial false.
void TFormDup::done(int result) {
    if (!executed_) dupKey_ = -1;
    uikit::TFormOwnedForm::done(result);
}

}  // namespace tev::tools
