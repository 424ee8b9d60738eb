/*
 * Lets the user tick which items the status bar shows. FillChecks builds one row per entry of
 * kStatusItems and takes its check from what the first editor window shows at that moment, not
 * from a stored setting. Apply goes the other way: it turns the ticked rows back into control
 * names and hands them to the host. Both walk the table from index 0, so a row's position is the
 * only link between the two and the rows must not be sorted or filtered.
 */
#include "tools/programs/FormStatusToolbar.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "tools/texttools/TextToolParts.h"
#include "uikit/bars/StatusLabels.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/theme/UserColors.h"

namespace tev::tools {
namespace {

// Only the status bar's own labels, buttons and the row/column panel count.
bool ShowsStatusItem(QWidget* window, std::string_view name) {
    // Without an editor window each item counts as hidden, so the list comes up unchecked.
    if (!window) return false;
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(name.data(), name.size()));
    if (!control) return false;
    // findChild searches the window's whole widget tree, so a same-named widget outside the status
    // bar has to be ruled out by its type or parent.
    const bool statusKind = dynamic_cast<uikit::TSpTBXKestoStatusLabel*>(control) ||
                            dynamic_cast<uikit::TTBXKestoStatusRowColPanel*>(control) ||
                            (dynamic_cast<QAbstractButton*>(control) && control->parentWidget() &&
                             qobject_cast<QStatusBar*>(control->parentWidget()));
    // Visibility relative to the window stays true for a shown item even while the window itself
    // is hidden.
    return statusKind && control->isVisibleTo(window);
}

}  // namespace

// The second string is used twice: as the object name to look up and as the name passed to the
// host.
const std::array<TStatusItem, 13> kStatusItems = {{
    {u"カーソル位置", "TBXKestoStatusRowColPanel1"},
    {u"選択文字数", "TBXLabelWideSelCount"},
    {u"選択バイト数", "TBXLabelSelLength"},
    {u"選択行数", "TBXLabelSelGyoCount"},
    {u"別表示設定", "TBXSubPrefs"},
    {u"強調表示", "TBXFountain"},
    {u"文字コード", "TBXLabelMoji"},
    {u"改行コード", "TBXLabelICr"},
    {u"ファイルの排他", "TBXLabelShare"},
    {u"挿入・上書きモード", "TBXLabelINS"},
    {u"IMEの状態", "TBXLabelIME"},
    {u"CapsLock", "TBXLabelCaps"},
    {u"NumLock", "TBXLabelNum"},
}};

TFormStatusToolbar::TFormStatusToolbar(QWidget* window, platform::TWindowId editorId,
                                       IStatusItemsHost& host)
    : uikit::TFormOwnedForm(window, editorId, true), host_(host) {
    setObjectName(QStringLiteral("FormStatusToolbar"));
    setWindowTitle(Q(u"ステータスバー表示設定"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SpTBXCheckListBoxStatusbar"));
    applyButton_ = MakeDialogButton(this, "SetPrefsBtn", u"適用", false);
    closeButton_ = MakeDialogButton(this, "CoolFlatButton1", u"閉じる", false);
    auto* all = new QVBoxLayout(this);
    all->addWidget(list_, 1);
    all->addLayout(ButtonRow(applyButton_, closeButton_));
    resize(300, 380);
    connect(applyButton_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
}

void TFormStatusToolbar::AfterCreate() {
    uikit::TFormOwnedForm::AfterCreate();
    uikit::ApplyUserColorsToCheckListBox(list_, true);
    FillChecks();
}

void TFormStatusToolbar::FillChecks() {
    // Clearing first lets this run again without doubling the rows.
    list_->clear();
    QWidget* window = host_.FirstEditorWindow();
    for (const TStatusItem& item : kStatusItems) {
        auto* row = new QListWidgetItem(Q(item.caption), list_);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(ShowsStatusItem(window, item.control) ? Qt::Checked : Qt::Unchecked);
    }
}

void TFormStatusToolbar::Apply() {
    std::vector<std::string> names;
    for (int i = 0; i < list_->count() && i < static_cast<int>(kStatusItems.size()); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            names.emplace_back(kStatusItems[static_cast<std::size_t>(i)].control);
    // With nothing ticked the host still gets a call, with an empty list.
    host_.ApplyStatusItems(names);
}

}  // namespace tev::tools
