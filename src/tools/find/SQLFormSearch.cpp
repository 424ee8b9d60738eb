/*
 * Turns the state of a find dialog into one search request for the editor window. The constructor
 * builds the widgets, while the stored options, the initial text and most of the signal
 * connections wait for the first show. From then on small rule methods, called by the toggles,
 * keep the selection scope apart from the two wider ones, whole file and next editors. The button,
 * Enter and both F3 shortcuts end in one click handler, which checks the text, stores the options,
 * sends the request and closes.
 */
#include "tools/find/SQLFormSearch.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editorctl/base/KestoEditorBase.h"
#include "foundation/CharCode.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

namespace tev::tools {
namespace {

using editorctl::ExOption;
using engine::SearchOptionBit;

// Hands the object back with its own type, so creating, naming and assigning fit in one
// expression.
template <class T>
T* Named(T* w, const char* name) {
    w->setObjectName(name);
    return w;
}

}  // namespace

TSQLFormSearch* TSQLFormSearch::CreateFor(QWidget* window, TFindEditorKey editor, bool hadSelection,
                                          std::string registryBaseKey,
                                          const std::vector<std::u16string>& findHistory,
                                          const std::u16string& initialText,
                                          const TFindDialogSettings& settings) {
    return new TSQLFormSearch(window, editor, hadSelection, std::move(registryBaseKey), findHistory,
                              initialText, settings);
}

TSQLFormSearch::TSQLFormSearch(QWidget* window, TFindEditorKey editor, bool hadSelection,
                               std::string registryBaseKey,
                               const std::vector<std::u16string>& findHistory,
                               std::u16string initialText, const TFindDialogSettings& settings)
    : TFindDialogBase(window, editor, TFindDialogKind::Find, std::move(registryBaseKey), settings),
      hadSelection_(hadSelection),
      initialText_(std::move(initialText)) {
    setObjectName("SQLFormSearch");
    setWindowTitle(FindText(u"検索設定"));
    BuildForm(findHistory);
}

void TSQLFormSearch::BuildForm(const std::vector<std::u16string>& findHistory) {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* label = new QLabel(FindText(u"検索する文字列(&T):"), this);
    combo_ = Named(MakeSearchCombo(findHistory), "ComboBox1");
    combo_->setMinimumWidth(300);
    label->setBuddy(combo_);
    left->addWidget(label);
    left->addWidget(combo_);

    panel1_ = Named(new QGroupBox(FindText(u"検索オプション"), this), "Panel1");
    MakeOptionChecks(panel1_, u"ファイル先頭から開始(&S)");

    auto* radio = Named(new QGroupBox(FindText(u"検索方向 "), this), "RadioGroup1");
    auto* radioRow = new QHBoxLayout(radio);
    up_ = new QRadioButton(FindText(u"上検索(&P)"), radio);
    down_ = new QRadioButton(FindText(u"下検索(&N)"), radio);
    down_->setChecked(true);
    radioRow->addWidget(up_);
    radioRow->addWidget(down_);
    left->addWidget(panel1_);
    left->addWidget(radio);
    top->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    btnOK_ = MakeFindButton(this, "btnOK", u"検索(&F)");
    btnCancel_ = MakeFindButton(this, "btnCancel", u"キャンセル");
    // Stays off until UpdateOkButton sees text; the shortcuts and Enter test this same state
    // before they search.
    btnOK_->setEnabled(false);
    buttons->addSpacing(label->sizeHint().height());
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    buttons->addStretch(1);
    top->addLayout(buttons);
    outer->addLayout(top);
    outer->addWidget(MakeOnigLabel());

    actnF3_ = Named(new QAction(this), "actnF3");
    actnF3_->setShortcut(QKeySequence(Qt::Key_F3));
    actnShiftF3_ = Named(new QAction(this), "actnShiftF3");
    actnShiftF3_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    for (QAction* a : {actnF3_, actnShiftF3_}) {
        // The shortcuts work wherever the focus is within the dialog, the combo box included.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(actnF3_, &QAction::triggered, this, [this] { SearchInDirection(1); });
    connect(actnShiftF3_, &QAction::triggered, this, [this] { SearchInDirection(0); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { close(); });
    // One connection is enough: the two buttons exclude each other, so every change of direction
    // toggles up_ too.
    connect(up_, &QRadioButton::toggled, this, [this] { DirectionChanged(); });
    combo_->OnChange = [this](platform::TPersistent*) { UpdateOkButton(); };
}

int TSQLFormSearch::RadioGroup1ItemIndex() const {
    return up_->isChecked() ? 0 : 1;
}

// Any index but 0 selects down, so an unexpected stored direction also ends as a downward search.
// The other button clears itself, as both share a parent.
void TSQLFormSearch::SetRadioGroup1ItemIndex(int index) {
    (index == 0 ? up_ : down_)->setChecked(true);
}

void TSQLFormSearch::showEvent(QShowEvent* e) {
    TFindDialogBase::showEvent(e);
    // The set-up below runs once; showing the dialog again keeps what the user has entered.
    if (std::exchange(shown_, true)) return;
    chkNextForm_->setText(FindText(u"次のエディタを続けて検索"));
    LoadOptions();
    // Changes of the scopes are followed only once the stored state is in place.
    connect(chkFindArea_, &QCheckBox::toggled, this, [this] { AreaChangeRule(); });
    for (QCheckBox* scope : {chkFileAll_, chkNextForm_}) {
        connect(scope, &QCheckBox::toggled, this, [this](bool on) {
            if (on) chkFindArea_->setChecked(false);
            AreaRule();
        });
    }
    // The rules are run by hand because the options were loaded before the scope boxes were
    // connected. Direction comes first: with a stored upward search it clears the whole-file box,
    // and AreaRule then no longer counts that scope against the selection.
    DirectionChanged();
    AreaRule();
    AreaChangeRule();
    if (!initialText_.empty()) OfferText(combo_, initialText_);
    // Called directly, so the button is right even if no initial text was offered.
    UpdateOkButton();
    combo_->SetEditFocus();
}

// Activation changes arrive on gaining and on losing the focus; only the gain, after the first
// show, refreshes the next-editor box.
void TSQLFormSearch::changeEvent(QEvent* e) {
    TFindDialogBase::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !shown_) return;
    // Windows may have opened or closed while the dialog was in the background.
    const bool allowed = NextFormAllowed() && !chkFindArea_->isChecked();
    chkNextForm_->setEnabled(allowed);
    // A box left checked while disabled would still count in AreaRule and keep the selection box
    // off.
    if (!allowed) chkNextForm_->setChecked(false);
}

// The direction is set after ShowOptions: a stored upward search toggles up_, and DirectionChanged
// then clears the whole-file box whatever the options put there.
void TSQLFormSearch::LoadOptions() {
    const TFindDialogOptions o = LoadStoredOptions(TFindOptionsSection::Search);
    ShowOptions(o, hadSelection_);
    SetRadioGroup1ItemIndex(o.Direction);
}

TFindDialogOptions TSQLFormSearch::CurrentOptions() const {
    TFindDialogOptions o;
    TakeOptions(o);
    o.Direction = RadioGroup1ItemIndex();
    return o;
}

editorctl::TKestoExSearchOptions TSQLFormSearch::ExOptions() const {
    editorctl::TKestoExSearchOptions ex = CheckedExOptions();
    if (chkFindArea_->isChecked()) ex |= ExOption(editorctl::keSelectAreaSearch);
    return ex;
}

// hadSelection_ never changes after construction, so a selection present at opening keeps
// counting, and the box then depends on the two wider scopes alone. The old state must be read
// before setEnabled changes it. AreaRule and AreaChangeRule can trigger each other through the
// toggles, but this ends, as setChecked sends no signal when the value stays the same.
void TSQLFormSearch::AreaRule() {
    const bool disabledButChecked = !chkFindArea_->isEnabled() && chkFindArea_->isChecked();
    chkFindArea_->setEnabled((hadSelection_ || TargetHasSelection()) && !chkFileAll_->isChecked() &&
                             !chkNextForm_->isChecked());
    if (disabledButChecked) AreaChangeRule();
}

// Clears the wider scopes before disabling them, so neither stays checked out of the user's reach.
// With the selection unchecked and the direction up, the whole-file box still stays disabled.
void TSQLFormSearch::AreaChangeRule() {
    const bool area = chkFindArea_->isChecked();
    if (area) {
        chkFileAll_->setChecked(false);
        chkNextForm_->setChecked(false);
    }
    // Searching upwards never starts at the top of the file.
    chkFileAll_->setEnabled(!area && RadioGroup1ItemIndex() == 1);
    chkNextForm_->setEnabled(!area && NextFormAllowed());
}

void TSQLFormSearch::DirectionChanged() {
    if (RadioGroup1ItemIndex() == 0) chkFileAll_->setChecked(false);
    chkFileAll_->setEnabled(RadioGroup1ItemIndex() == 1 && !chkFindArea_->isChecked());
}

void TSQLFormSearch::UpdateOkButton() {
    btnOK_->setEnabled(!combo_->GetText().empty());
}

// Moves the radio buttons rather than passing the direction on, so the direction is also stored
// with the options, and an upward search drops the whole-file scope before btnOKClick reads it.
void TSQLFormSearch::SearchInDirection(int direction) {
    if (!btnOK_->isEnabled()) return;
    SetRadioGroup1ItemIndex(direction);
    btnOKClick();
}

void TSQLFormSearch::EnterPressed() {
    if (btnOK_->isEnabled()) btnOKClick();
}

// Each check returns before anything is remembered, stored or sent, and leaves the dialog open for
// a correction. TakeSearchText fills the pattern that the later steps use.
void TSQLFormSearch::btnOKClick() {
    const std::u16string text = combo_->GetText();
    std::string pattern;
    if (text.empty() || !TakeSearchText(text, foundation::kFindTextNotSjisText, pattern)) return;
    const editorctl::TKestoExSearchOptions ex = ExOptions();
    if (!AcceptPattern(ex, pattern)) return;
    RememberText(combo_);
    if (chkFindArea_->isChecked()) StoreSearchAreaOfTarget();
    SaveStoredOptions(TFindOptionsSection::Search, CurrentOptions());

    TFindRequest request;
    request.FindText = pattern;
    request.FindTextTyped = pattern;
    // Down with the whole file sets all three bits; down alone leaves out sfrReplaceAllFile. Up
    // leaves only this first one, since DirectionChanged has cleared the whole-file box.
    request.SearchOptions = SearchOptionBit(engine::sfrReplaceAll);
    if (RadioGroup1ItemIndex() == 1) request.SearchOptions |= SearchOptionBit(engine::sfrDown);
    if (chkFileAll_->isChecked())
        request.SearchOptions |= SearchOptionBit(engine::sfrReplaceAllFile);
    request.ExSearchOptions = ex;
    SendRequest(request, uikit::WM_TEV_FINDREQUEST);
    close();
}

}  // namespace tev::tools
