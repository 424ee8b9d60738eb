/*
 * Turns a pattern, a replacement and a set of check boxes into one replace request for the owning
 * window. The constructor only builds the widgets; the first showEvent loads the stored options,
 * connects the check boxes to the rule methods and then runs those rules once by hand. The rule
 * methods keep conflicting options apart by clearing and disabling boxes, and a box they clear can
 * set off further rules through its toggled signal. Replace checks both texts, stores what was
 * used, sends the request and closes the dialog.
 */
#include "tools/find/SQLFormReplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editorctl/base/KestoEditorBase.h"
#include "foundation/CharCode.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

namespace tev::tools {
namespace {

using editorctl::ExOption;
using engine::SearchOptionBit;

}  // namespace

TSQLFormReplace* TSQLFormReplace::CreateFor(QWidget* window, TFindEditorKey editor, int caretOffset,
                                            bool hadSelection, std::string registryBaseKey,
                                            const std::vector<std::u16string>& findHistory,
                                            const std::vector<std::u16string>& replaceHistory,
                                            const std::u16string& initialText,
                                            const TFindDialogSettings& settings) {
    return new TSQLFormReplace(window, editor, caretOffset, hadSelection,
                               std::move(registryBaseKey), findHistory, replaceHistory, initialText,
                               settings);
}

// The caret offset and the selection state describe the target at the moment the dialog was
// opened. They are kept because both may have changed by the time the user presses a button.
TSQLFormReplace::TSQLFormReplace(QWidget* window, TFindEditorKey editor, int caretOffset,
                                 bool hadSelection, std::string registryBaseKey,
                                 const std::vector<std::u16string>& findHistory,
                                 const std::vector<std::u16string>& replaceHistory,
                                 std::u16string initialText, const TFindDialogSettings& settings)
    : TFindDialogBase(window, editor, TFindDialogKind::Replace, std::move(registryBaseKey),
                      settings),
      caretOffset_(caretOffset),
      hadSelection_(hadSelection),
      initialText_(std::move(initialText)) {
    setObjectName("SQLFormReplace");
    setWindowTitle(FindText(u"置換"));
    BuildForm(findHistory, replaceHistory);
}

void TSQLFormReplace::BuildForm(const std::vector<std::u16string>& findHistory,
                                const std::vector<std::u16string>& replaceHistory) {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* label1 = new QLabel(FindText(u"検索する文字列(&T):"), this);
    combo1_ = MakeSearchCombo(findHistory);
    combo1_->setObjectName("ComboBox1");
    combo1_->setMinimumWidth(300);
    label1->setBuddy(combo1_);
    auto* label2 = new QLabel(FindText(u"置換える文字列(&N):"), this);
    combo2_ = MakeSearchCombo(replaceHistory);
    combo2_->setObjectName("ComboBox2");
    label2->setBuddy(combo2_);
    // The casts give the braced list a single element type; a mix of QLabel and combo box pointers
    // would not compile in a range-based for.
    for (QWidget* w : {static_cast<QWidget*>(label1), static_cast<QWidget*>(combo1_),
                       static_cast<QWidget*>(label2), static_cast<QWidget*>(combo2_)})
        left->addWidget(w);

    panel1_ = new QGroupBox(FindText(u"置換オプション"), this);
    panel1_->setObjectName("Panel1");
    QGridLayout* grid = MakeOptionChecks(panel1_, u"ファイル先頭から開始(&F)");
    chkReplaceConfirm_ = MakeFindCheck(panel1_, "chkReplaceConfirm", u"置換え動作の確認(&P)");
    chkFasrReplace_ = MakeFindCheck(panel1_, "ChkFasrReplace", u"Undoを無視して高速に置換(&Q)");
    chkFasrReplace_->setToolTip(FindText(u"Undoバッファを無視して高速に置換"));
    grid->addWidget(chkReplaceConfirm_, 3, 0);
    grid->addWidget(chkFasrReplace_, 3, 1);
    left->addWidget(panel1_);
    top->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    btnOK_ = MakeFindButton(this, "btnOK", u"置換(&R)");
    btnOKS_ = MakeFindButton(this, "btnOKS", u"連続置換(&M)");
    btnAll_ = MakeFindButton(this, "btnAll", u"すべて置換(&A)");
    btnAll_->setToolTip(FindText(u"ファイル全体を置換"));
    btnCancel_ = MakeFindButton(this, "btnCancel", u"キャンセル");
    buttons->addSpacing(label1->sizeHint().height());
    // The three replace buttons wait for a pattern, which UpdateButtons looks for. The cancel
    // button is left out of the loop and stays enabled.
    for (QPushButton* b : {btnOK_, btnOKS_, btnAll_}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addWidget(btnCancel_);
    buttons->addStretch(1);
    top->addLayout(buttons);
    outer->addLayout(top);
    outer->addWidget(MakeOnigLabel());

    connect(btnOK_, &QPushButton::clicked, this, [this] { Replace(TReplaceButton::Once); });
    connect(btnOKS_, &QPushButton::clicked, this, [this] { Replace(TReplaceButton::Steps); });
    connect(btnAll_, &QPushButton::clicked, this, [this] { Replace(TReplaceButton::All); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { close(); });
    // Only the pattern decides about the buttons. The replacement may be empty, so its combo box
    // needs no handler.
    combo1_->OnChange = [this](platform::TPersistent*) { UpdateButtons(); };
}

void TSQLFormReplace::showEvent(QShowEvent* e) {
    TFindDialogBase::showEvent(e);
    // The rest is for the first show only; a second pass would connect the handlers twice and
    // overwrite the user's input.
    if (std::exchange(shown_, true)) return;
    chkNextForm_->setText(FindText(u"次のエディタを続けて置換"));
    // Loaded before the boxes are connected, so no rule runs while only some of them have their
    // stored state.
    LoadOptions();
    if (!initialText_.empty()) OfferText(combo1_, initialText_);
    if (Settings().DefFirstReplaceString > 0 && !combo2_->Items().empty()) {
        // Set before the text, because it governs what the following SetText does with the
        // selection.
        combo2_->SetSelectAllOnSetText(Settings().SearchComboSelect);
        combo2_->SetText(combo2_->Items().front());
    }
    connect(chkFindArea_, &QCheckBox::toggled, this, [this] { AreaChanged(); });
    connect(chkReplaceConfirm_, &QCheckBox::toggled, this, [this] { ConfirmChanged(); });
    connect(chkFasrReplace_, &QCheckBox::toggled, this, [this] { FastChanged(); });
    connect(chkNextForm_, &QCheckBox::toggled, this, [this] { ReplaceAreaRule(); });
    connect(chkFileAll_, &QCheckBox::toggled, this, [this] { ReplaceAreaRule(); });
    // The stored state through the same rules as the user's clicks.
    ConfirmChanged();
    FastChanged();
    // toggled fires only when a box changes, so boxes that kept their state need these direct
    // calls. ReplaceAreaRule may clear the area box, therefore AreaChanged, which reads that box,
    // follows it.
    ReplaceAreaRule();
    AreaChanged();
    UpdateButtons();
    combo1_->SetEditFocus();
}

void TSQLFormReplace::LoadOptions() {
    const TFindDialogOptions o = LoadStoredOptions(TFindOptionsSection::Replace);
    ShowOptions(o, hadSelection_);
    chkReplaceConfirm_->setChecked(o.ReplaceConfirm);
    // Confirmation and fast replacing exclude each other. If both are stored as on, confirmation
    // wins and the fast box stays clear.
    chkFasrReplace_->setChecked(o.FastReplace && !o.ReplaceConfirm);
}

TFindDialogOptions TSQLFormReplace::CurrentOptions() const {
    TFindDialogOptions o;
    TakeOptions(o);
    o.ReplaceConfirm = chkReplaceConfirm_->isChecked();
    o.FastReplace = chkFasrReplace_->isChecked();
    return o;
}

// Adds this dialog's two flags to those of the shared boxes. Confirmation is not among them:
// Replace puts it into the request's SearchOptions.
editorctl::TKestoExSearchOptions TSQLFormReplace::ExOptions() const {
    editorctl::TKestoExSearchOptions ex = CheckedExOptions();
    if (chkFindArea_->isChecked()) ex |= ExOption(editorctl::keFindArea);
    if (chkFasrReplace_->isChecked()) ex |= ExOption(editorctl::keFastReplace);
    return ex;
}

void TSQLFormReplace::UpdateButtons() {
    const bool text = !combo1_->GetText().empty();
    // Replacing within an area is offered only through the button for all. With a pattern typed
    // and the area box checked, btnAll_ alone of the three is enabled.
    btnOK_->setEnabled(text && !chkFindArea_->isChecked());
    btnOKS_->setEnabled(text && !chkFindArea_->isChecked());
    btnAll_->setEnabled(text);
}

void TSQLFormReplace::ReplaceAreaRule() {
    // A selection present when the dialog opened is enough, even if the target has none now; so is
    // one made since then.
    const bool usable = !chkReplaceConfirm_->isChecked() && !chkNextForm_->isChecked() &&
                        !chkFileAll_->isChecked() && (hadSelection_ || TargetHasSelection());
    chkFindArea_->setEnabled(usable);
    // Clearing a checked box fires toggled, so AreaChanged runs and gives back the boxes that the
    // area had disabled.
    if (!usable) chkFindArea_->setChecked(false);
}

void TSQLFormReplace::AreaChanged() {
    UpdateButtons();
    const bool area = chkFindArea_->isChecked();
    if (area) {
        chkReplaceConfirm_->setChecked(false);
        chkFileAll_->setChecked(false);
        chkNextForm_->setChecked(false);
    }
    // The fast box blocks confirmation as well, so both conditions are tested. FastChanged uses
    // the same expression, which makes the result independent of which of the two handlers runs
    // last.
    chkReplaceConfirm_->setEnabled(!area && !chkFasrReplace_->isChecked());
    chkFileAll_->setEnabled(!area);
    chkNextForm_->setEnabled(!area && NextFormAllowed());
}

void TSQLFormReplace::ConfirmChanged() {
    // The fast box is cleared before it is disabled, so it cannot stay checked out of the user's
    // reach. The FastChanged call this sets off only enables or disables a box, so the chain ends
    // there.
    if (chkReplaceConfirm_->isChecked()) chkFasrReplace_->setChecked(false);
    chkFasrReplace_->setEnabled(!chkReplaceConfirm_->isChecked());
    ReplaceAreaRule();
}

// ReplaceAreaRule is not needed here, since the fast option plays no part in it: fast replacing
// and an area can be combined.
void TSQLFormReplace::FastChanged() {
    chkReplaceConfirm_->setEnabled(!chkFasrReplace_->isChecked() && !chkFindArea_->isChecked());
}

// Enter stands for the single replacement. It does nothing while btnOK_ is disabled, that is
// without a pattern or with the area box checked.
void TSQLFormReplace::EnterPressed() {
    if (btnOK_->isEnabled()) Replace(TReplaceButton::Once);
}

void TSQLFormReplace::Replace(TReplaceButton button) {
    const std::u16string text = combo1_->GetText();
    std::string pattern;
    // Both texts must pass before anything is remembered or stored, so a refused pattern or
    // replacement leaves the dialog open and the histories unchanged.
    if (text.empty() || !TakeSearchText(text, foundation::kFindTextNotSjisText, pattern)) return;
    const editorctl::TKestoExSearchOptions ex = ExOptions();
    if (!AcceptPattern(ex, pattern)) return;
    const std::u16string replacement = combo2_->GetText();
    std::string replaceText;
    if (!TakeSearchText(replacement, foundation::kReplaceTextNotSjisText, replaceText)) return;
    RememberText(combo1_);
    // An empty replacement is valid and is sent, but it is not worth an entry in the history.
    if (!replacement.empty()) RememberText(combo2_);
    SaveStoredOptions(TFindOptionsSection::Replace, CurrentOptions());

    TFindRequest request;
    request.FindText = pattern;
    request.FindTextTyped = pattern;
    request.ReplaceText = replaceText;
    request.ExSearchOptions = ex;
    const auto bit = [](engine::TSearchOption o) { return SearchOptionBit(o); };
    switch (button) {
        case TReplaceButton::Once:
            request.SearchOptions = bit(engine::sfrReplace);
            break;
        case TReplaceButton::Steps:
            request.SearchOptions = bit(engine::sfrReplaceAll);
            break;
        case TReplaceButton::All:
            // The button for all covers the whole file by itself, which is why the file box is
            // looked at below only for the other two buttons.
            request.SearchOptions = bit(engine::sfrReplaceAll) | bit(engine::sfrReplaceAllFile);
            break;
    }
    if (chkReplaceConfirm_->isChecked()) request.SearchOptions |= bit(engine::sfrReplaceConfirm);
    if (button != TReplaceButton::All && chkFileAll_->isChecked())
        request.SearchOptions |= bit(engine::sfrReplaceAllFile);

    const bool area = chkFindArea_->isChecked();
    // The area is stored before the request goes out, because the request itself carries only the
    // keFindArea flag and no range.
    if (area) StoreSearchAreaOfTarget();
    // The caret goes back only for a run over everything without an area. The other two buttons
    // leave it where it is now, and an area run leaves the target's selection alone.
    if (button == TReplaceButton::All && !area) {
        // The text may have changed while the dialog was open.
        if (editorctl::TKestoEditorBase* editor = TargetEditor())
            editor->SetSelStart(ClampCaretOffset(editor->List(), caretOffset_));
    }
    // The request is complete and the caret in place before it is sent; the dialog closes whatever
    // comes of it.
    SendRequest(request, uikit::WM_TEV_REPLACEREQUEST);
    close();
}

}  // namespace tev::tools
