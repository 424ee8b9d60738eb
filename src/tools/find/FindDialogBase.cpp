/*
 * Builds the controls the find dialogs share, moves their check box states to and from
 * TFindDialogOptions, and hands finished requests to the owner window. The owner and the target
 * editor are looked up again at each use, so their null answers have to be handled wherever they
 * are asked for. MakeOptionChecks must run before ShowOptions, TakeOptions or CheckedExOptions,
 * because the check box pointers are null until then. A search text is converted by TakeSearchText
 * and judged by AcceptPattern, and SendRequest passes the request on. Stored options go through
 * FindOptions, with a settings store opened for each load or save.
 */
#include "tools/find/FindDialogBase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "editorctl/base/KestoEditorBase.h"
#include "editorctl/search/oniguruma/KestoEditorOnig.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/RegManager.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FormHelpers.h"
#include "tools/find/FindOptions.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/controls/PromptPushButton.h"
#include "uikit/theme/UserColors.h"

namespace tev::tools {
namespace {

constexpr std::u16string_view kEmptyMatchRefused =
    u"検索結果が0バイトになる検索はサポートされていません。";

}  // namespace

// The view is copied into a std::u16string first, since fromStdU16String takes only that type.
QString FindText(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text));
}

QPushButton* MakeFindButton(QWidget* parent, const char* name, std::u16string_view caption) {
    auto* b = new uikit::TPromptPushButton(FindText(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* MakeFindCheck(QWidget* parent, const char* name, std::u16string_view caption) {
    auto* c = new QCheckBox(FindText(caption), parent);
    c->setObjectName(name);
    return c;
}

TFindDialogBase::TFindDialogBase(QWidget* window, TFindEditorKey editor, TFindDialogKind kind,
                                 std::string registryBaseKey, const TFindDialogSettings& settings)
    : TSQLOwnedForm(window, editor, false),
      kind_(kind),
      baseKey_(std::move(registryBaseKey)),
      settings_(settings) {}

TFindDialogBase::~TFindDialogBase() {
    // A window that is going has forgotten its dialogs and takes no more calls.
    if (IFindOwnerWindow* owner = Owner()) owner->FindDialogClosed(kind_);
}

// The cast goes from the widget to an interface that is no widget class, so it needs run-time type
// information. It gives nullptr both for a missing window and for a window that does not implement
// the interface.
IFindOwnerWindow* TFindDialogBase::Owner() const {
    return dynamic_cast<IFindOwnerWindow*>(OwnerWindow());
}

// Use the pointer at once and do not keep it: the key outlives the editor, and a later call may
// answer nullptr.
editorctl::TKestoEditorBase* TFindDialogBase::TargetEditor() const {
    IFindOwnerWindow* owner = Owner();
    return owner ? owner->FindTargetEditor(TargetKey()) : nullptr;
}

bool TFindDialogBase::TargetHasSelection() const {
    const editorctl::TKestoEditorBase* editor = TargetEditor();
    return editor && editor->GetSelLength() > 0;
}

bool TFindDialogBase::NextFormAllowed() const {
    const IFindOwnerWindow* owner = Owner();
    return owner && owner->HasSeveralEditorWindows() && owner->AllowsNextEditorSearch();
}

// The grid's left column holds how to match (case, word, regular expression), the right one where
// to search (selection, whole file, next editor). The members set here are what the option methods
// below read, so a dialog calls this while it is being built.
QGridLayout* TFindDialogBase::MakeOptionChecks(QWidget* panel, std::u16string_view fileAllCaption) {
    chkMatchCase_ = MakeFindCheck(panel, "chkMatchCase", u"大/小文字の区別(&C)");
    chkWholeWord_ = MakeFindCheck(panel, "chkWholeWord", u"単語単位で探す(&W)");
    chkRegExp_ = MakeFindCheck(panel, "chkRegExp", u"正規表現(&E)");
    chkFindArea_ = MakeFindCheck(panel, "ChkFindArea", u"選択領域のみ(&S)");
    chkFileAll_ = MakeFindCheck(panel, "ChkFileAll", fileAllCaption);
    // Its caption is set when the dialog shows.
    chkNextForm_ = MakeFindCheck(panel, "chkNextForm", u"");
    auto* grid = new QGridLayout(panel);
    grid->addWidget(chkMatchCase_, 0, 0);
    grid->addWidget(chkFindArea_, 0, 1);
    grid->addWidget(chkWholeWord_, 1, 0);
    grid->addWidget(chkFileAll_, 1, 1);
    grid->addWidget(chkRegExp_, 2, 0);
    grid->addWidget(chkNextForm_, 2, 1);
    return grid;
}

// A stored flag that cannot apply now is shown unchecked: with NextForm stored as true and a
// single editor window open, the box is clear, and TakeOptions then reads false. Direction,
// ReplaceConfirm and FastReplace have no box here and are left to the dialog that uses them.
void TFindDialogBase::ShowOptions(const TFindDialogOptions& o, bool hadSelection) {
    chkMatchCase_->setChecked(o.MatchCase);
    chkWholeWord_->setChecked(o.WholeWord);
    chkRegExp_->setChecked(o.RegExp);
    chkFileAll_->setChecked(o.FileAll);
    chkNextForm_->setChecked(o.NextForm && NextFormAllowed());
    chkFindArea_->setChecked(o.FindArea && hadSelection);
}

// Overwrites six fields and leaves Direction, ReplaceConfirm and FastReplace as they came in, so
// the caller fills those itself.
void TFindDialogBase::TakeOptions(TFindDialogOptions& o) const {
    o.MatchCase = chkMatchCase_->isChecked();
    o.WholeWord = chkWholeWord_->isChecked();
    o.RegExp = chkRegExp_->isChecked();
    o.FileAll = chkFileAll_->isChecked();
    o.NextForm = chkNextForm_->isChecked();
    o.FindArea = chkFindArea_->isChecked();
}

// Each checked box adds its own flag to an empty set. The whole file and selection boxes add
// nothing here, so a dialog has to read those two separately.
editorctl::TKestoExSearchOptions TFindDialogBase::CheckedExOptions() const {
    using editorctl::ExOption;
    editorctl::TKestoExSearchOptions ex = 0;
    if (chkMatchCase_->isChecked()) ex |= ExOption(editorctl::keMatchCase);
    if (chkRegExp_->isChecked()) ex |= ExOption(editorctl::keRegexp);
    if (chkWholeWord_->isChecked()) ex |= ExOption(editorctl::keWholeWord);
    if (chkNextForm_->isChecked()) ex |= ExOption(editorctl::keNextEditor);
    return ex;
}

uikit::TKestoSpTBXEditableComboBoxSJIS* TFindDialogBase::MakeSearchCombo(
    const std::vector<std::u16string>& history) {
    auto* combo = new uikit::TKestoSpTBXEditableComboBoxSJIS(this);
    platform::TFont font;
    font.SetName(foundation::WideToSJIS(u"ＭＳ ゴシック"));
    font.SetHeight(-12);
    combo->SetEditFont(font);
    combo->SetColor(uikit::UserBackColor());
    combo->SetItems(history);
    combo->setMinimumHeight(22);
    // The field's own editor shows the dialog's edit menu.
    combo->CreateHandle();
    auto* field = combo->findChild<platform::TControlHost*>();
    uikit::SetPopupMenu(field, TBPopupMenuDialog());
    // The dialog sees the field's keys first: Escape closes it from there too.
    field->installEventFilter(this);
    return combo;
}

QLabel* TFindDialogBase::MakeOnigLabel() {
    labelOnig_ = new QLabel(this);
    labelOnig_->setObjectName("LabelOnig");
    labelOnig_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A null editor stays null through the cast, so an editor that has gone and an editor of
    // another class both end with a hidden label.
    const auto* onig = dynamic_cast<const editorctl::TKestoEditorOnig*>(TargetEditor());
    const bool bound = onig && onig->OnigurumaBound();
    if (bound) labelOnig_->setText(QString::fromStdString(onig->OnigNotice()));
    labelOnig_->setVisible(bound);
    return labelOnig_;
}

// The text goes in front of the list without a search for an equal entry and without a length
// limit; the limit of PushHistory is applied when RememberText runs.
void TFindDialogBase::OfferText(uikit::TKestoSpTBXEditableComboBoxSJIS* combo,
                                const std::u16string& text) {
    // With nothing to offer, the field keeps both its list and its text.
    if (text.empty()) return;
    std::vector<std::u16string> items = combo->Items();
    items.insert(items.begin(), text);
    combo->SetItems(std::move(items));
    // This has to be set before SetText, which is the call it governs.
    combo->SetSelectAllOnSetText(settings_.SearchComboSelect);
    combo->SetText(text);
}

// Works on a copy of the list and puts the whole list back. With entries "b", "a" and the field
// showing "a", the list becomes "a", "b". An empty text is not filtered out and would become an
// entry too.
void TFindDialogBase::RememberText(uikit::TKestoSpTBXEditableComboBoxSJIS* combo) {
    std::vector<std::u16string> items = combo->Items();
    PushHistory(items, combo->GetText());
    combo->SetItems(std::move(items));
}

bool TFindDialogBase::AcceptPattern(editorctl::TKestoExSearchOptions options,
                                    const std::string& pattern) {
    if (IsUsableFindPattern(options, pattern)) return true;
    foundation::MsgErrorAbort(this, kEmptyMatchRefused);
    return false;
}

// `sjis` is written only on success; after a refusal it still holds what the caller put there.
bool TFindDialogBase::TakeSearchText(const std::u16string& text, std::u16string_view refusal,
                                     std::string& sjis) {
    std::optional<std::string> taken = foundation::SearchTextToSJIS(text);
    if (!taken) {
        foundation::MsgErrorAbort(this, refusal);
        return false;
    }
    sjis = std::move(*taken);
    return true;
}

// Without a selection StoreSearchArea is not called, so this method leaves an area stored earlier
// as it is.
void TFindDialogBase::StoreSearchAreaOfTarget() {
    editorctl::TKestoEditorBase* editor = TargetEditor();
    if (editor && editor->GetSelLength() > 0) editor->StoreSearchArea();
}

TFindDialogOptions TFindDialogBase::LoadStoredOptions(TFindOptionsSection section) const {
    try {
        // LoadFindOptions deals with read errors itself; the catch below is for a store that
        // cannot even be opened, and it gives the defaults as well.
        return LoadFindOptions(*foundation::OpenSettingsStore(), baseKey_, section);
    } catch (const platform::ERegistryError&) {
        return {};
    }
}

void TFindDialogBase::SaveStoredOptions(TFindOptionsSection section,
                                        const TFindDialogOptions& options) const {
    try {
        SaveFindOptions(*foundation::OpenSettingsStore(), baseKey_, section, options);
    } catch (const platform::ERegistryError&) {
        // Options that cannot be stored are simply not remembered.
    }
}

void TFindDialogBase::SendRequest(const TFindRequest& request, uikit::TAppMessageId msg) {
    IFindOwnerWindow* owner = Owner();
    if (!owner) return;
    // The posted message carries only the target's key, so the fields must be in the window before
    // it is posted. Without an owner neither step happens.
    owner->WriteFindRequest(request);
    uikit::PostAppMessage(platform::WindowIdOf(OwnerWindow()), uikit::Message(msg, TargetKey(), 0));
}

// Install this filter on widgets only, since `watched` is cast to QWidget unchecked. For a search
// field the parent is the combo box, which tells whether its list is open; for a widget with
// another parent the cast gives nullptr and Escape closes the dialog. Returning true keeps the key
// from the field, while Escape with a modifier and other keys go on to the base class.
bool TFindDialogBase::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        auto* combo = dynamic_cast<uikit::TKestoSpTBXEditableComboBoxSJIS*>(
            static_cast<QWidget*>(watched)->parentWidget());
        // An open list closes first, as the field's own key.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            !(combo && combo->GetDroppedDown())) {
            close();
            return true;
        }
    }
    return TSQLOwnedForm::eventFilter(watched, e);
}

// Receives the keys that the focused control did not take. Key_Return is the main Enter key and
// Key_Enter the one on the keypad. Modifiers are not looked at here, unlike in eventFilter, so
// Shift+Escape closes the dialog too once it arrives. Enter and Escape do not reach the base
// class's own handling.
void TFindDialogBase::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            e->accept();
            EnterPressed();
            return;
        case Qt::Key_Escape:
            e->accept();
            close();
            return;
        default:
            TSQLOwnedForm::keyPressEvent(e);
    }
}

}  // namespace tev::tools
