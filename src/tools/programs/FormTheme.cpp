/*
 * Lists the registered themes and passes the chosen name to the host, which applies it. The
 * constructor only builds and wires the controls; AfterCreate fills the list and selects the
 * host's current theme. The buttons and the list's activation all go through Apply, which reads
 * the name back from the row's text, so that text must stay the exact registered name.
 */
#include "tools/programs/FormTheme.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "tools/texttools/TextToolParts.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/theme/ThemeRegistry.h"
#include "uikit/theme/UserColors.h"

namespace tev::tools {

TFormTheme::TFormTheme(QWidget* window, platform::TWindowId editorId, IThemeHost& host)
    : uikit::TFormOwnedForm(window, editorId, true), host_(host) {
    setObjectName(QStringLiteral("FormTheme"));
    setWindowTitle(Q(u"テーマ設定"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBoxTheme"));
    applyButton_ = MakeDialogButton(this, "SetPrefsBtn", u"適用", true);
    okButton_ = MakeDialogButton(this, "OKBtn", u"設定", false);
    cancelButton_ = MakeDialogButton(this, "CancelBtn", u"閉じる", false);
    auto* buttons = ButtonRow(applyButton_, okButton_);
    buttons->addWidget(cancelButton_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(list_, 1);
    all->addLayout(buttons);
    resize(340, 320);

    connect(applyButton_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(okButton_, &QPushButton::clicked, this, [this] {
        // The dialog closes even when Apply found no selection and did nothing.
        Apply();
        close();
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { close(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { Apply(); });
}

void TFormTheme::AfterCreate() {
    uikit::TFormOwnedForm::AfterCreate();
    uikit::ApplyUserColorsToListBox(list_, true);
    list_->clear();
    const std::string current = host_.ThemeName();
    for (const std::string& name : uikit::RegisteredThemeNames()) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), list_);
        if (name == current) list_->setCurrentItem(item);
    }
    // When the host's theme is not among the registered ones no row is current, so Apply does
    // nothing until the user picks one.
    if (!list_->currentItem()) list_->setCurrentRow(-1);
}

void TFormTheme::Apply() {
    const QListWidgetItem* item = list_->currentItem();
    // Current and selected are separate states in Qt: a row can keep the focus after being
    // deselected, and then it must not be applied.
    if (!item || !item->isSelected()) return;
    host_.ApplyTheme(item->text().toStdString());
}

}  // namespace tev::tools
