/*
 * Shows the fixed phrases in one editor a tab and writes them back to the store as a whole set.
 * The constructor builds the tabs, connects the signals and fills the editors; AfterCreate then
 * points the form's edit commands at the active tab. FillEditors and Save are the two directions
 * between editors and store. Scroll bars are fitted again whenever the text, the tab or the
 * visibility changes. Closing passes through done, which announces a change of phrases before the
 * base class finishes.
 */
#include "tools/phrases/FormSQL.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editorctl/document/KestoEditorsGeneral.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/core/NativeText.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtText.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/SQLOwnedForm.h"
#include "uikit/messages/AppMessages.h"
#include "uikit/theme/UserColors.h"

namespace tev::tools {
namespace {

using platform::Q;

// The key serves twice in the help: printed as it stands, and expanded to show an example of its
// result.
struct TPlaceholder {
    const char* key;
    const char16_t* kind;
};
constexpr TPlaceholder kPlaceholders[] = {
    {"%D", u"日付"}, {"%d", u"日付"}, {"%W", u"日付"}, {"%w", u"日付"}, {"%A", u"日付"},
    {"%a", u"日付"}, {"%T", u"時間"}, {"%t", u"時間"}, {"%E", u"曜日"},
};

}  // namespace

// The user's settings are loaded first and then overridden, so the order matters: the other way
// round they would bring back the bars and the wrapping. The editor gets the finished set in one
// step.
void ApplyPhraseEditorProp(engine::TEditor& editor, int scrollBars) {
    auto prop = engine::CreateComponent<engine::TEditorProp>();
    uikit::AssignUserPropToProp(*prop);
    prop->Margin().SetLeft(0);
    prop->Leftbar().SetVisible(false);
    prop->Imagebar().SetVisible(false);
    prop->Ruler().SetVisible(false);
    prop->SetWordWrap(false);
    prop->SetScrollBars(static_cast<engine::TScrollStyle>(scrollBars));
    prop->AssignToEditor(editor);
}

// Each line holds the key, its kind and its expansion at the moment of the call, so the examples
// show the current date and time.
std::u16string PhraseKeywordHelp() {
    std::u16string text = u"定型句に利用出来るキーワードは以下の通りです。\r\n";
    for (const TPlaceholder& p : kPlaceholders) {
        text += u"\r\n" + foundation::SJISToWide(p.key) + u" " + p.kind + u" ex." +
                foundation::SJISToWide(foundation::ExpandDateMacros(p.key));
    }
    return text;
}

TFormSQL::TFormSQL(QWidget* window, platform::TWindowId editor, IPhraseStore& store)
    : uikit::TFormOwnedForm(window, editor, true), store_(store) {
    setObjectName(QStringLiteral("FormSQL"));
    setWindowTitle(Q(u"定型句の設定"));
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    for (int i = 0; i < kFixedPhraseCount; ++i) {
        auto* host = new platform::TControlHost(pageControl_);
        host->setObjectName(QStringLiteral("Editor%1").arg(i + 1));
        hosts_[static_cast<size_t>(i)] = host;
        auto& e = editors_[static_cast<size_t>(i)];
        e = engine::TEditor::Create<editorctl::TKestoEditorsGeneralUse>();
        e->SetSurface(host);
        // Tab captions keep the width of two digits.
        pageControl_->addTab(host, QStringLiteral("%1").arg(i + 1).leftJustified(3, u' '));
    }
    helpButton_ = new QToolButton(this);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->setText(QStringLiteral("?"));
    helpButton_->setToolTip(Q(u"キーワード簡易ヘルプ"));
    helpButton_->setAutoRaise(true);
    pageControl_->setCornerWidget(helpButton_, Qt::TopRightCorner);
    saveButton_ = new QPushButton(Q(u"保存"), this);
    saveButton_->setObjectName(QStringLiteral("SpeedButton1"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    saveButton_->setAutoDefault(false);
    cancelButton_ = new QPushButton(Q(u"キャンセル"), this);
    cancelButton_->setObjectName(QStringLiteral("SpeedButton2"));
    cancelButton_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(pageControl_, 1);
    all->addLayout(buttons);
    resize(520, 360);

    connect(saveButton_, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton_, &QToolButton::clicked, this, [this] { ShowKeywordHelp(); });
    // Connected after the tabs exist, so adding the first tab does not call it. The index is -1
    // when there is no current tab.
    connect(pageControl_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0) FitScrollBars(*editors_[static_cast<size_t>(index)]);
    });
    // The handler keeps a raw pointer to an editor that editors_ owns, so it must not be called
    // once that editor has been reset.
    for (auto& e : editors_) {
        ApplyPhraseEditorProp(*e, engine::ssBoth);
        editorctl::TKestoEditorsGeneralUse* raw = e.get();
        e->OnChange = [this, raw](engine::TPersistent*) { FitScrollBars(*raw); };
    }
    FillEditors();
}

TFormSQL::~TFormSQL() {
    // The editors go before their hosts, which Qt frees with the dialog.
    for (auto& e : editors_) e.reset();
}

// An index out of range throws std::out_of_range; a negative one becomes a huge size_t and throws
// as well.
editorctl::TKestoEditorsGeneralUse& TFormSQL::PhraseEditor(int index) const {
    return *editors_.at(static_cast<size_t>(index));
}

// A text that fits exactly gets no bar: with 10 visible rows, 10 rows show none and 11 show the
// vertical one.
void TFormSQL::FitScrollBars(editorctl::TKestoEditorsGeneralUse& editor) {
    editor.SetScrollBars(editor.RowCount() > editor.VisibleRows() ? engine::ssVertical
                                                                  : engine::ssNone);
}

void TFormSQL::FillEditors() {
    const TFixedPhrases phrases = store_.FixedPhrases();
    for (int i = 0; i < kFixedPhraseCount; ++i)
        editors_[static_cast<size_t>(i)]->Lines().SetText(phrases[static_cast<size_t>(i)]);
    // Only the active tab is fitted here; the others get their turn when they are selected.
    FitScrollBars(*editors_[static_cast<size_t>(std::max(0, pageControl_->currentIndex()))]);
}

// All editors are read into one set before the single store call. On failure the editors are not
// refilled, so the edits stay; on success they are filled again from the store and show what it
// now holds.
bool TFormSQL::Save() {
    TFixedPhrases phrases;
    for (int i = 0; i < kFixedPhraseCount; ++i)
        phrases[static_cast<size_t>(i)] = editors_[static_cast<size_t>(i)]->Lines().Text();
    const platform::TFileResult r = store_.StoreFixedPhrases(phrases);
    if (!r) {
        uikit::KestoMessageDlg(
            u"定型句を保存できませんでした。\r\n" + platform::NativeToWide(r.message),
            foundation::mtError, foundation::mbOK, this, 0);
        return false;
    }
    FillEditors();
    return true;
}

void TFormSQL::ShowKeywordHelp() {
    uikit::KestoShowMessage(PhraseKeywordHelp(), this);
}

void TFormSQL::AfterCreate() {
    for (int i = 0; i < uikit::kEditCommandCount; ++i) {
        const auto command = static_cast<uikit::TEditCommand>(i);
        QAction* action = EditAction(command);
        // Removes every slot of this form from the action, so a command does not also run through
        // an earlier connection.
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this, command] {
            // Read when the command is triggered, so it follows the tab the user is on.
            const int index = pageControl_->currentIndex();
            if (index < 0) return;
            try {
                uikit::RunEditCommand(*editors_[static_cast<size_t>(index)], command);
            } catch (const std::exception&) {
                // A clipboard that cannot be reached leaves the text as it was.
            }
        });
    }
    // Without the shortcut the Delete key reaches the focused editor as an ordinary key press.
    EditAction(uikit::TEditCommand::Delete)->setShortcut({});
    uikit::TFormOwnedForm::AfterCreate();
}

void TFormSQL::showEvent(QShowEvent* e) {
    uikit::TFormOwnedForm::showEvent(e);
    // The editors know how many rows fit only once they are laid out.
    QTimer::singleShot(0, this, [this] {
        const int index = pageControl_->currentIndex();
        if (index >= 0) FitScrollBars(*editors_[static_cast<size_t>(index)]);
    });
}

// Both accept and reject arrive here, so a cancelled dialog announces too. The flag is never
// reset, so later calls on the same dialog stay silent.
void TFormSQL::done(int result) {
    // Every way out tells the windows, once.
    if (!announced_) {
        announced_ = true;
        uikit::BroadcastAppMessage(uikit::WM_TEV_PHRASESCHANGED);
    }
    uikit::TFormOwnedForm::done(result);
}

}  // namespace tev::tools
