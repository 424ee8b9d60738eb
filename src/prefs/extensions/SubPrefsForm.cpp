/*
 * Runs a tabbed dialog that edits a list of display-settings entries in place, one tab per entry,
 * over a single set of controls shared by all tabs. ShowEntry copies an entry into the controls
 * and StoreEntry copies them back; TabChanged pairs the two when the user moves between tabs, and
 * Apply stores the visible entry before saving the list. Tab index and list index must stay equal,
 * so adding and deleting change both together. shown_ records which entry the controls belong to,
 * and once reloaded_ is set EntryOf yields nothing, which turns later stores into no-ops.
 */
#include "prefs/extensions/SubPrefsForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "engine/settings/EditorProp.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/qt/InputHelpers.h"
#include "prefs/common/DialogText.h"
#include "uikit/controls/KestoTBXEdit.h"

namespace tev::prefs {
namespace {

constexpr const char16_t* kNewSettingsTab = u"新規";
constexpr const char16_t* kFollow = u"エディタ設定に従う";

}  // namespace

// The context's list must not be null, since it is dereferenced here and in EntryOf. An empty list
// gets one new entry, so there is a tab to show from the start.
TSubPrefsForm::TSubPrefsForm(QWidget* window, TSubPrefsContext context)
    : TFormOwnedForm(window, platform::kNoWindow, true), context_(std::move(context)) {
    setWindowTitle(Q(u"拡張子別表示設定"));
    Build();
    TExtPrefsList& list = *context_.list;
    if (list.Empty()) {
        list.Add();
        AddTab(foundation::WideToSJIS(kNewSettingsTab));
    } else {
        for (int i = 0; i < list.Count(); ++i) AddTab(list.Items(i).ViewName());
    }
    tabs_->setCurrentIndex(0);
    ShowEntry(0);
    // Connected last, so that filling the bar and choosing the first tab cannot run TabChanged;
    // the first entry is shown by the direct call above.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
}

TSubPrefsForm::~TSubPrefsForm() {
    // Catches a form deleted without closeEvent or done having run; after either of them this does
    // nothing.
    Reload();
}

void TSubPrefsForm::Build() {
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("TabSet"));
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    layout->addWidget(tabs_);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(Q(u"名称")));
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("SpTBXEditFileName"));
    nameRow->addWidget(name_);
    layout->addLayout(nameRow);

    // Creates one "follow the editor settings" box in the given member and returns it for the
    // layout. A ticked box means the entry does not have that part of its own, so it is the
    // inverse of the entry's Org flag wherever the two are copied.
    auto follow = [this](QCheckBox*& box, const char* objectName) {
        box = new QCheckBox(Q(kFollow));
        box->setObjectName(QString::fromLatin1(objectName));
        connect(box, &QCheckBox::toggled, this, [this] { EnableParts(); });
        return box;
    };

    auto* fontPanel = new QGroupBox(Q(u"表示フォント"));
    auto* fontGrid = new QGridLayout(fontPanel);
    fontName_ = new QComboBox;
    // Editable, so that setCurrentText can show a stored font name that is missing from the list;
    // a fixed box would ignore such a name.
    fontName_->setEditable(true);
    platform::TWideStringList fonts;
    platform::ListFontNames(fonts);
    for (int i = 0; i < fonts.Count(); ++i) fontName_->addItem(Q(fonts[i]));
    fontSize_ = new QSpinBox;
    fontSize_->setRange(1, 96);
    fontGrid->addWidget(new QLabel(Q(u"フォント名")), 0, 0);
    fontGrid->addWidget(fontName_, 0, 1);
    fontGrid->addWidget(new QLabel(Q(u"サイズ")), 1, 0);
    fontGrid->addWidget(fontSize_, 1, 1);
    fontGrid->addWidget(follow(orgFont_, "ChkOrgFont"), 2, 0, 1, 2);
    layout->addWidget(fontPanel);

    auto* tabPanel = new QGroupBox(Q(u"タブ"));
    auto* tabGrid = new QGridLayout(tabPanel);
    tabWidth_ = new QSpinBox;
    tabWidth_->setRange(engine::TEditorCaret::kMinTabSpaceCount,
                        engine::TEditorCaret::kMaxTabSpaceCount);
    tabToSpace_ = new QCheckBox(Q(u"タブ入力時スペース変換"));
    tabGrid->addWidget(new QLabel(Q(u"タブの幅")), 0, 0);
    tabGrid->addWidget(tabWidth_, 0, 1);
    tabGrid->addWidget(tabToSpace_, 1, 0, 1, 2);
    tabGrid->addWidget(follow(orgTab_, "ChkOrgTab"), 2, 0, 1, 2);
    layout->addWidget(tabPanel);

    auto* wrapPanel = new QGroupBox(Q(u"行折り返し"));
    auto* wrapGrid = new QGridLayout(wrapPanel);
    wrapNone_ = new QRadioButton(Q(u"無し"));
    wrapWindow_ = new QRadioButton(Q(u"画面右端"));
    wrapBytes_ = new QRadioButton(Q(u"指定"));
    wrapWidth_ = new QSpinBox;
    wrapWidth_->setRange(engine::TEditorWrapOption::kMinWrapByte,
                         engine::TEditorWrapOption::kMaxWrapByte);
    wrapWidth_->setValue(100);
    wrapGrid->addWidget(wrapNone_, 0, 0);
    wrapGrid->addWidget(wrapWindow_, 0, 1);
    wrapGrid->addWidget(wrapBytes_, 0, 2);
    wrapGrid->addWidget(wrapWidth_, 0, 3);
    wrapGrid->addWidget(follow(orgWrap_, "ChkOrgWrap"), 1, 0, 1, 4);
    layout->addWidget(wrapPanel);

    auto* extPanel = new QGroupBox(Q(u"拡張子"));
    auto* extLayout = new QVBoxLayout(extPanel);
    extensions_ = new uikit::TTBXKestoMemo;
    extLayout->addWidget(extensions_);
    layout->addWidget(extPanel);

    // This edition keeps the save option with the editor settings: the panel stays hidden
    // and its entries follow them.
    savePanel_ = new QGroupBox(Q(u"保存オプション"));
    auto* saveLayout = new QVBoxLayout(savePanel_);
    delTabSpace_ = new QCheckBox(Q(u"行末のタブスペースを削除"));
    saveLayout->addWidget(delTabSpace_);
    saveLayout->addWidget(follow(orgSave_, "ChkOrgSave"));
    layout->addWidget(savePanel_);
    savePanel_->hide();
    // Ticking the box emits toggled and so runs EnableParts, which touches the controls of all the
    // panels; this has to come after they have been created. ShowEntry never changes this box, so
    // while it stays ticked StoreEntry clears the entry's OrgSave and leaves its DelTabSpace
    // alone.
    orgSave_->setChecked(true);

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char16_t* caption) {
        b = new QPushButton(Q(caption));
        // Push buttons in a dialog are auto-default, so Enter would click whichever one has the
        // focus, the delete button included. With that off, Enter goes to the default button set
        // below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(newButton_, u"新規作成");
    button(deleteButton_, u"削除");
    buttons->addStretch();
    button(okButton_, u"設定");
    button(cancelButton_, u"キャンセル");
    button(applyButton_, u"適用");
    okButton_->setDefault(true);
    layout->addLayout(buttons);

    connect(newButton_, &QPushButton::clicked, this, [this] { NewEntry(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteEntry(); });
    connect(applyButton_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(okButton_, &QPushButton::clicked, this, [this] {
        // Must precede accept, which ends in done and so in Reload; after that Apply returns at
        // once and the edits would be lost.
        Apply();
        accept();
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
}

// Any style other than ewBytes and ewWindow gives the "no wrapping" button, so the result is never
// null once Build has run.
QRadioButton* TSubPrefsForm::WrapRadio(int style) const {
    switch (style) {
        case ewBytes:
            return wrapBytes_;
        case ewWindow:
            return wrapWindow_;
        default:
            return wrapNone_;
    }
}

void TSubPrefsForm::AddTab(const std::string& viewName) {
    // The first tab put into an empty bar becomes current and emits currentChanged. Blocking that
    // leaves it to the caller to decide when the entry is shown.
    const QSignalBlocker quiet(tabs_);
    tabs_->addTab(FromSjis(viewName));
}

// Looks the entry up afresh on each call, so no pointer is kept across changes to the list. Null
// for -1, for an index past the end, and after Reload, when the indices may no longer match the
// tabs.
TExtPrefsObj* TSubPrefsForm::EntryOf(int index) const {
    if (reloaded_ || index < 0 || index >= context_.list->Count()) return nullptr;
    return &context_.list->Items(index);
}

void TSubPrefsForm::ShowEntry(int index) {
    const TExtPrefsObj* e = EntryOf(index);
    if (!e) return;
    // Asked for again each time an entry is shown. Without a callback, or with a null userProp,
    // font and tab settings fall back to the values held in the entry itself.
    const TExtPrefsDefaults d = context_.defaults ? context_.defaults() : TExtPrefsDefaults{};
    const engine::TEditorProp* user = d.userProp;
    shown_ = index;

    name_->setText(FromSjis(e->ViewName()));
    orgFont_->setChecked(!e->OrgFont());
    orgTab_->setChecked(!e->OrgTab());
    orgWrap_->setChecked(!e->OrgWrap());

    if (e->OrgFont() || !user) {
        fontName_->setCurrentText(FromSjis(e->FontName()));
        fontSize_->setValue(e->FontSize());
    } else {
        fontName_->setCurrentText(FromSjis(user->Font().Name()));
        fontSize_->setValue(user->Font().Size());
    }
    if (e->OrgTab() || !user) {
        tabWidth_->setValue(e->TabSpaceCount());
        tabToSpace_->setChecked(e->TabToSpace());
    } else {
        tabWidth_->setValue(user->Caret().TabSpaceCount());
        tabToSpace_->setChecked(user->Caret().SoftTab());
    }
    if (e->OrgWrap()) {
        WrapRadio(e->WrapStyle())->setChecked(true);
        wrapWidth_->setValue(e->WrapBytes());
    } else {
        const bool wraps = user && user->WordWrap();
        // For a following entry, the editor's wrap switch is tested first and autoWrap then picks
        // the kind. With WordWrap on, autoWrap off and wrapBytes 80, the "指定" button is checked
        // and the width shows 80; with WordWrap off, "無し" is checked whatever autoWrap says.
        WrapRadio(!wraps ? ewNone : d.autoWrap ? ewWindow : ewBytes)->setChecked(true);
        wrapWidth_->setValue(d.wrapBytes);
    }
    delTabSpace_->setChecked(e->OrgSave() ? e->DelTabSpace() : d.trimTrailingBlanks);

    QStringList lines;
    for (int i = 0; i < e->FileExtList().Count(); ++i) lines << FromSjis(e->FileExtList()[i]);
    extensions_->setPlainText(lines.join(QLatin1Char('\n')));
    // Needed although the boxes call it when toggled: setChecked emits nothing when the state
    // stays the same.
    EnableParts();
}

void TSubPrefsForm::StoreEntry(int index) {
    TExtPrefsObj* e = EntryOf(index);
    if (!e) return;
    const std::string name = ToSjis(name_->text());
    e->SetViewName(name.empty() ? "NoName" : name);
    e->SetOrgFont(!orgFont_->isChecked());
    e->SetOrgTab(!orgTab_->isChecked());
    e->SetOrgWrap(!orgWrap_->isChecked());
    e->SetOrgSave(!orgSave_->isChecked());
    // Values are stored only for parts the entry has of its own, because otherwise the controls
    // show the editor's settings. If an entry holding font size 12 follows an editor font of size
    // 10, the control shows 10 and the entry keeps its 12.
    if (e->OrgFont()) {
        e->SetFontName(ToSjis(fontName_->currentText()));
        e->SetFontSize(fontSize_->value());
    }
    if (e->OrgTab()) {
        e->SetTabSpaceCount(tabWidth_->value());
        e->SetTabToSpace(tabToSpace_->isChecked());
    }
    if (e->OrgWrap()) {
        e->SetWrapStyle(wrapWindow_->isChecked()  ? ewWindow
                        : wrapBytes_->isChecked() ? ewBytes
                                                  : ewNone);
        e->SetWrapBytes(wrapWidth_->value());
    }
    if (e->OrgSave()) e->SetDelTabSpace(delTabSpace_->isChecked());

    platform::TStringList lines;
    lines.SetText(ToSjis(extensions_->toPlainText()));
    foundation::TrimAndDropEmptyLines(lines);
    // The extension list is rebuilt from the memo, one extension per line, trimmed and without
    // blank lines; an empty memo leaves the entry with no extensions.
    e->FileExtList().Clear();
    for (int i = 0; i < lines.Count(); ++i) e->FileExtList().Add(lines[i]);
}

void TSubPrefsForm::EnableParts() {
    const bool font = !orgFont_->isChecked(), tab = !orgTab_->isChecked();
    const bool wrap = !orgWrap_->isChecked(), save = !orgSave_->isChecked();
    fontName_->setEnabled(font);
    fontSize_->setEnabled(font);
    tabWidth_->setEnabled(tab);
    tabToSpace_->setEnabled(tab);
    // The casts give the braced list a single element type, which radio buttons and a spin box
    // would not share otherwise.
    for (QWidget* w : {static_cast<QWidget*>(wrapNone_), static_cast<QWidget*>(wrapWindow_),
                       static_cast<QWidget*>(wrapBytes_), static_cast<QWidget*>(wrapWidth_)})
        w->setEnabled(wrap);
    delTabSpace_->setEnabled(save);
}

void TSubPrefsForm::TabChanged(int index) {
    // Stores the entry being left before ShowEntry overwrites the controls. When shown_ is -1 the
    // store does nothing.
    if (shown_ != index) StoreEntry(shown_);
    ShowEntry(index);
}

void TSubPrefsForm::NewEntry() {
    if (reloaded_) return;
    context_.list->Add();
    AddTab(foundation::WideToSJIS(kNewSettingsTab));
    // The signal from this call does the rest: TabChanged stores the entry left behind and shows
    // the new one. Appending has not shifted any index, so shown_ still names the right entry.
    tabs_->setCurrentIndex(tabs_->count() - 1);
}

void TSubPrefsForm::DeleteEntry() {
    const int index = tabs_->currentIndex();
    const TExtPrefsObj* e = EntryOf(index);
    if (!e) return;
    const std::u16string name =
        e->ViewName().empty() ? u"NoName" : foundation::SJISToWide(e->ViewName());
    if (foundation::MsgWarnYesCancel(
            this, u"「" + name + u"」を削除します。\r\nよろしいですか？") != foundation::mrYes)
        return;
    {
        // Removing the current tab selects a neighbour and would run TabChanged while bar and list
        // disagree, so signals stay blocked until both have lost the entry.
        const QSignalBlocker quiet(tabs_);
        tabs_->removeTab(index);
        context_.list->Delete(index);
    }
    // The controls still hold the deleted entry. If B is deleted from A, B, C, index 1 now means
    // C, and a store with the old shown_ would write B's values over it.
    shown_ = -1;
    if (context_.list->Empty()) {
        context_.list->Add();
        AddTab(foundation::WideToSJIS(kNewSettingsTab));
        tabs_->setCurrentIndex(0);
    }
    ShowEntry(tabs_->currentIndex());
}

void TSubPrefsForm::Apply() {
    if (reloaded_) return;
    // Only the current entry needs storing, as the others were stored when their tabs were left.
    StoreEntry(tabs_->currentIndex());
    if (context_.save && !context_.save())
        foundation::MsgErrorAbort(this,
                                  foundation::AppMessageTexts[foundation::kMsgRegistryWriteFailed]);
    // Captions are refreshed for all tabs, since leaving a renamed entry stores its name without
    // changing its caption.
    for (int i = 0; i < tabs_->count(); ++i)
        if (const TExtPrefsObj* e = EntryOf(i)) tabs_->setTabText(i, FromSjis(e->ViewName()));
}

void TSubPrefsForm::Reload() {
    // The flag is set before the callback runs, so a nested or later call from closeEvent, done or
    // the destructor does not reload again.
    if (std::exchange(reloaded_, true)) return;
    if (context_.reload) context_.reload();
}

void TSubPrefsForm::closeEvent(QCloseEvent* e) {
    Reload();
    TFormOwnedForm::closeEvent(e);
}

void TSubPrefsForm::done(int result) {
    Reload();
    TFormOwnedForm::done(result);
}

}  // namespace tev::prefs
