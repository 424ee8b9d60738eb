/*
 * Lays out four check boxes and two buttons and turns the boxes into one request to the owner
 * window. The boxes themselves hold the choice: Kinds() reads them afresh when a click decides
 * whether the convert button is enabled, and again when Convert() sends the request. The direction
 * is fixed at construction and picks the title as well as the conversion.
 */
#include "tools/texttools/FormJHenkan.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"

namespace tev::tools {

using uikit::TSpTBXKestoPrefsCheckBox;

TFormJHenkan::TFormJHenkan(QWidget* window, platform::TWindowId editorId, bool toFullWidth)
    : uikit::TFormOwnedForm(window, editorId, false), toFullWidth_(toFullWidth) {
    setObjectName(QStringLiteral("FormJHenkan"));
    setWindowTitle(Q(toFullWidth ? u"指定文字を全角に変換" : u"指定文字を半角に変換"));

    QBoxLayout* kinds = nullptr;
    auto* panel = MakeTitledPanel(this, u"種類選択", kinds);
    symbols_ = new TSpTBXKestoPrefsCheckBox(u"記号", panel);
    symbols_->setObjectName(QStringLiteral("CheckBox4"));
    digits_ = new TSpTBXKestoPrefsCheckBox(u"0～9", panel);
    digits_->setObjectName(QStringLiteral("CheckBox1"));
    katakana_ = new TSpTBXKestoPrefsCheckBox(u"カタカナ", panel);
    katakana_->setObjectName(QStringLiteral("CheckBox3"));
    letters_ = new TSpTBXKestoPrefsCheckBox(u"A～Z,a～z", panel);
    letters_->setObjectName(QStringLiteral("CheckBox2"));
    auto* grid = new QGridLayout;
    grid->addWidget(symbols_, 0, 0);
    grid->addWidget(digits_, 0, 1);
    grid->addWidget(katakana_, 1, 0);
    grid->addWidget(letters_, 1, 1);
    kinds->addLayout(grid);

    convertButton_ = MakeDialogButton(this, "CoolFlatButton1", u"変換(&H)", true);
    convertButton_->setEnabled(false);
    cancelButton_ = MakeDialogButton(this, "CoolFlatButton2", u"キャンセル", false);

    auto* all = new QVBoxLayout(this);
    all->addWidget(panel);
    all->addLayout(ButtonRow(convertButton_, cancelButton_));
    resize(300, sizeHint().height());

    // clicked is emitted for the user's action and not for setChecked(), so code that sets a box
    // directly leaves the convert button's state as it was.
    for (auto* box : {symbols_, digits_, katakana_, letters_})
        connect(box, &QCheckBox::clicked, this,
                [this] { convertButton_->setEnabled(Kinds().Any()); });
    connect(convertButton_, &QPushButton::clicked, this, [this] { Convert(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

TCharWidthKinds TFormJHenkan::Kinds() const {
    TCharWidthKinds k;
    k.digits = digits_->isChecked();
    k.letters = letters_->isChecked();
    k.katakana = katakana_->isChecked();
    k.symbols = symbols_->isChecked();
    return k;
}

void TFormJHenkan::Convert() {
    // Convert() can also be called without a click; the button's state stands for the rule that at
    // least one kind is chosen.
    if (!convertButton_->isEnabled()) return;
    // An owner without the interface gives null: nothing is converted and the dialog still closes.
    if (auto* owner = dynamic_cast<ITextToolWindow*>(OwnerWindow()))
        owner->ConvertActiveEditorWidth(toFullWidth_, Kinds());
    accept();
}

}  // namespace tev::tools
