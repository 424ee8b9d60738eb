/*
 * Edits a list of user-defined fountains through one set of controls, under a QTabBar whose tab
 * index equals the index in context_.list. shown_ tells whose values the controls hold. Leaving a
 * tab stores the controls into that fountain object and entering one loads them from the next, so
 * edits gather in memory; ApplyUserFountains stores the tab in view, writes the files, reloads the
 * list and rebuilds the tabs. touched_ and tabNames_ run parallel to the tabs and must grow with
 * them. A refused name keeps the user on the tab and stops the save.
 */
#include "prefs/highlight/UserFountainForm.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "colouring/languages/SQLEFountain.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/PairedCallGuard.h"
#include "prefs/common/DialogText.h"
#include "prefs/common/MemoEditMenu.h"
#include "prefs/model/UserFountainFiles.h"
#include "uikit/controls/CuteButton.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/forms/ScrollingBody.h"

namespace tev::prefs {
namespace {

using colouring::TSQLEFountain;
using F = colouring::TSQLEFountain;

// Only the caption: the name remembered in tabNames_ starts empty, and an empty entry there stands
// for a fountain not yet named.
constexpr std::u16string_view kNewTab = u"新規";
// A name that cannot become a keyword file's name.
constexpr std::u16string_view kBadName = u"表示名称にファイル名に使えない文字があります。";

void ShowColour(const colouring::TFountainColor& c, uikit::TCuteButton* button, QCheckBox* bold) {
    button->SetColor(c.Color());
    bold->setChecked((c.Style() & platform::fsBold) != 0);
}

// Colour from the button; bold set or cleared, other style bits kept.
void StoreColour(colouring::TFountainColor& c, uikit::TCuteButton* button, QCheckBox* bold) {
    c.SetColor(button->Color());
    c.SetStyle(bold->isChecked() ? (c.Style() | platform::fsBold)
                                 : (c.Style() & ~platform::fsBold));
}

}  // namespace

TFormUserFountain::TFormUserFountain(QWidget* window, TUserFountainFormContext context)
    : uikit::TFormOwnedForm(window, platform::kNoWindow, true), context_(std::move(context)) {
    setObjectName(QStringLiteral("FormUserFountain"));
    setWindowTitle(Q(u"強調表示設定"));
    setAttribute(Qt::WA_DeleteOnClose);
    Build();
    editMenu_ = CreateMemoEditMenu(*this);
    resize(1080, 680);
}

// Both widgets are without a parent until a layout takes them. The click handler changes only the
// button; the fountain gets the colour in StoreUserFountainControls.
TFormUserFountain::TColourRow TFormUserFountain::NewColourRow() {
    auto* button = new uikit::TCuteButton;
    button->setFixedSize(44, 20);
    button->OnClick = [this, button] {
        platform::TColor color = button->Color();
        if (context_.chooseColor && context_.chooseColor(this, color)) button->SetColor(color);
    };
    return {button, new QCheckBox(Q(u"太字"))};
}

void TFormUserFountain::Build() {
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("TabSet"));
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);

    auto colourLine = [](const char16_t* caption, const TColourRow& row) {
        auto* line = new QHBoxLayout;
        if (caption) line->addWidget(new QLabel(Q(caption)));
        line->addWidget(row.Button);
        line->addWidget(row.Bold);
        line->addStretch(1);
        return line;
    };

    // 表示設定
    auto* display = new QGroupBox(Q(u"表示設定"));
    auto* dGrid = new QGridLayout(display);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("EditName"));
    dGrid->addWidget(new QLabel(Q(u"表示名称")), 0, 0);
    dGrid->addWidget(name_, 0, 1);
    dGrid->addWidget(new QLabel(Q(u"用強調ファイル")), 0, 2);
    ext_ = new uikit::TTBXKestoMemo;
    ext_->setMaximumHeight(70);
    dGrid->addWidget(new QLabel(Q(u"拡張子")), 1, 0);
    dGrid->addWidget(ext_, 1, 1);
    dGrid->addWidget(new QLabel(Q(u"(例) .txt")), 1, 2, Qt::AlignTop);
    sakiyomi_ = new QCheckBox(Q(u"起動時に読込"));
    cobolLine_ = new QCheckBox(Q(u"コボル枠表示"));
    cobolColor_ = NewColourRow().Button;
    // Hidden, but still filled and stored like the others, so the fountain's HTMLMenuFlag survives
    // an edit.
    htmlMenu_ = new QCheckBox(Q(u"HTMLツールバーの表示"));
    htmlMenu_->hide();
    auto* switches = new QHBoxLayout;
    switches->addWidget(sakiyomi_);
    switches->addWidget(cobolLine_);
    switches->addWidget(cobolColor_);
    switches->addWidget(htmlMenu_);
    switches->addStretch(1);
    dGrid->addLayout(switches, 2, 0, 1, 3);
    // The signal fires only when the state changes, so ClearControls and ShowUserFountain also set
    // the enabled state themselves.
    connect(cobolLine_, &QCheckBox::toggled, cobolColor_, &QWidget::setEnabled);

    // 強調キーワード
    auto* words = new QGroupBox(Q(u"強調キーワード"));
    auto* wGrid = new QGridLayout(words);
    for (int i = 0; i < 5; ++i) {
        auto* memo = new uikit::TTBXKestoMemo;
        memo->setMinimumSize(90, 90);
        keywords_[static_cast<size_t>(i)] = memo;
        wGrid->addWidget(new QLabel(Q(u"キーワード") + QString::number(i + 1)), 0, i);
        wGrid->addWidget(memo, 1, i);
    }
    caseSensitive_ = new QCheckBox(Q(u"キーワードの大文字小文字の区別"));
    wGrid->addWidget(caseSensitive_, 2, 0, 1, 5);

    // コメント設定
    auto* comments = new QGroupBox(Q(u"コメント設定"));
    auto* cGrid = new QGridLayout(comments);
    for (int i = 0; i < 2; ++i) {
        auto& edit = commenter_[static_cast<size_t>(i)];
        edit = new QLineEdit;
        edit->setToolTip(Q(u"この文字列から改行までをコメントと認識します"));
        auto& box = byteBox_[static_cast<size_t>(i)];
        box = new QCheckBox(Q(u"ﾊﾞｲﾄ指定"));
        auto& number = byteNumber_[static_cast<size_t>(i)];
        number = new QSpinBox;
        // The spin box holds 0 to 100 and clamps what lies outside; the value -1, no byte
        // position, is kept by the cleared byteBox_ instead.
        number->setRange(0, 100);
        connect(box, &QCheckBox::toggled, this, [this] { EnableBytes(); });
        cGrid->addWidget(new QLabel(Q(u"１行コメント") + QString::number(i + 1)), i, 0);
        cGrid->addWidget(edit, i, 1);
        cGrid->addWidget(box, i, 2);
        cGrid->addWidget(number, i, 3);
        blockStart_[static_cast<size_t>(i)] = new QLineEdit;
        blockEnd_[static_cast<size_t>(i)] = new QLineEdit;
        cGrid->addWidget(new QLabel(Q(u"複数行コメント") + QString::number(i + 1)), 2 + i, 0);
        cGrid->addWidget(blockStart_[static_cast<size_t>(i)], 2 + i, 1);
        cGrid->addWidget(new QLabel(Q(u"～")), 2 + i, 2, Qt::AlignCenter);
        cGrid->addWidget(blockEnd_[static_cast<size_t>(i)], 2 + i, 3);
    }

    // 文字列の定義
    auto* strings = new QGroupBox(Q(u"文字列の定義"));
    auto* sGrid = new QGridLayout(strings);
    for (int i = 0; i < 4; ++i) {
        auto& start = quoteStart_[static_cast<size_t>(i)];
        start = new QLineEdit;
        start->setToolTip(Q(u"この文字で囲まれた文字列を文字列と認識します"));
        quoteEnd_[static_cast<size_t>(i)] = new QLineEdit;
        quoteCRLF_[static_cast<size_t>(i)] = new QCheckBox(Q(u"行を超えて有効"));
        sGrid->addWidget(new QLabel(QString::number(i + 1)), i, 0);
        sGrid->addWidget(start, i, 1);
        sGrid->addWidget(new QLabel(Q(u"～")), i, 2);
        sGrid->addWidget(quoteEnd_[static_cast<size_t>(i)], i, 3);
        sGrid->addWidget(quoteCRLF_[static_cast<size_t>(i)], i, 4);
    }
    const TColourRow stringRow = NewColourRow();
    stringColor_ = stringRow.Button;
    stringBold_ = stringRow.Bold;
    sGrid->addLayout(colourLine(u"文字列", stringRow), 4, 0, 1, 5);

    // 表示色設定
    auto* colours = new QGroupBox(Q(u"表示色設定"));
    auto* kGrid = new QGridLayout(colours);
    dbcs_ = NewColourRow();
    int_ = NewColourRow();
    reserve4_ = NewColourRow();
    reserve5_ = NewColourRow();
    kGrid->addLayout(colourLine(u"ﾏﾙﾁﾊﾞｲﾄ文字列", dbcs_), 0, 0);
    kGrid->addLayout(colourLine(u"数字", int_), 0, 1);
    kGrid->addLayout(colourLine(u"キーワード4", reserve4_), 1, 0);
    kGrid->addLayout(colourLine(u"キーワード5", reserve5_), 1, 1);
    auto* pre = new QGroupBox(QStringLiteral("PreProcessor"));
    auto* pLine = new QHBoxLayout(pre);
    preStr_ = new QLineEdit;
    preStr_->setToolTip(Q(u"この文字列から改行までをPreProcesserと認識します"));
    preProcesser_ = NewColourRow();
    preComment_ = new QCheckBox(Q(u"コメント有効"));
    pLine->addWidget(new QLabel(Q(u"行頭文字")));
    pLine->addWidget(preStr_);
    pLine->addLayout(colourLine(nullptr, preProcesser_));
    pLine->addWidget(preComment_);
    kGrid->addWidget(pre, 2, 0, 1, 2);

    // 変数PreProcessor
    auto* vars = new QGroupBox(Q(u"変数PreProcessor"));
    auto* vGrid = new QGridLayout(vars);
    for (int i = 0; i < 2; ++i) {
        auto* memo = new uikit::TTBXKestoMemo;
        memo->setMaximumHeight(60);
        workers_[static_cast<size_t>(i)] = memo;
        workCase_[static_cast<size_t>(i)] = new QCheckBox(Q(u"大小文字区別"));
        work_[static_cast<size_t>(i)] = NewColourRow();
        vGrid->addWidget(new QLabel(Q(u"変数") + QString::number(i + 1) + Q(u" 接頭文字")), 0, i);
        vGrid->addWidget(memo, 1, i);
        vGrid->addWidget(workCase_[static_cast<size_t>(i)], 2, i);
        vGrid->addLayout(colourLine(nullptr, work_[static_cast<size_t>(i)]), 3, i);
    }

    newButton_ = new QPushButton(Q(u"新規作成"));
    okButton_ = new QPushButton(Q(u"設定"));
    cancelButton_ = new QPushButton(Q(u"キャンセル"));
    applyButton_ = new QPushButton(Q(u"適用"));
    for (QPushButton* b : {newButton_, okButton_, cancelButton_, applyButton_})
        b->setAutoDefault(false);
    okButton_->setDefault(true);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("LabelStatus"));
    status_->setStyleSheet(QStringLiteral("color: red"));

    auto* left = new QVBoxLayout;
    left->addWidget(display);
    left->addWidget(words);
    left->addWidget(vars);
    auto* right = new QVBoxLayout;
    right->addWidget(comments);
    right->addWidget(strings);
    right->addWidget(colours);
    right->addStretch(1);
    auto* body = new QWidget;
    auto* halves = new QHBoxLayout(body);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->addLayout(left, 3);
    halves->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton_);
    buttons->addWidget(status_, 1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(applyButton_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(tabs_);
    all->addWidget(new uikit::TScrollingBody(body), 1);
    all->addLayout(buttons);

    // Has to follow the layouts above, since findChildren sees only widgets already parented under
    // the dialog.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setMaximumWidth(e == name_ ? 220 : 110);
    for (QSpinBox* b : findChildren<QSpinBox*>()) b->setMaximumWidth(60);
    connect(newButton_, &QPushButton::clicked, this, [this] { AddUserFountain(); });
    connect(applyButton_, &QPushButton::clicked, this, [this] { ApplyUserFountains(); });
    connect(okButton_, &QPushButton::clicked, this, [this] {
        ApplyUserFountains();
        accept();
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Switching tabs has already written edits into the fountain objects, so rejecting the
        // dialog alone would not undo them; the list is reloaded and the change is announced
        // first.
        if (context_.reload) context_.reload();
        if (context_.fountainsChanged) context_.fountainsChanged();
        QGuiApplication::restoreOverrideCursor();
        reject();
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
}

void TFormUserFountain::showEvent(QShowEvent* e) {
    uikit::TFormOwnedForm::showEvent(e);
    if (built_) return;
    // Set at once, so a second show, before or after the timer fires, does not rebuild the tabs
    // over the user's edits.
    built_ = true;
    QTimer::singleShot(0, this, [this] { BuildTabs(); });
}

// Null for a missing list, an index out of range (shown_ is -1 while nothing is shown) or an item
// that is no TSQLEFountain, so a caller has to test the result.
TSQLEFountain* TFormUserFountain::FountainAt(int index) const {
    TUserFountainList* list = context_.list;
    if (!list || index < 0 || index >= list->Count()) return nullptr;
    return dynamic_cast<TSQLEFountain*>(&list->Items(index));
}

void TFormUserFountain::BuildTabs() {
    built_ = true;
    // Removing and adding tabs emits currentChanged, and TabChanged would then store the old
    // controls into whatever fountain now has that index. With the signal off, the first tab has
    // to be shown by hand below.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    shown_ = -1;
    TUserFountainList* list = context_.list;
    const int count = list ? list->Count() : 0;
    // Sized by the list before any tab is shown, as ShowUserFountain writes to both at its index.
    touched_.assign(static_cast<size_t>(count), false);
    tabNames_.assign(static_cast<size_t>(count), std::u16string());
    for (int i = 0; i < count; ++i) {
        const TSQLEFountain* f = FountainAt(i);
        tabs_->addTab(Q(f ? UserFountainDisplayName(*f) : std::u16string()));
    }
    // An empty list opens with a fresh fountain. shown_ is -1 here, so AddUserFountain displays it
    // itself although the signal is blocked.
    if (count == 0) {
        AddUserFountain();
        return;
    }
    tabs_->setCurrentIndex(0);
    ShowUserFountain(0);
}

// Needed before each fill because ShowUserFountain does not touch every field: with a single
// comment bracket, for example, the second pair would keep the text of the tab before.
void TFormUserFountain::ClearControls() {
    for (QLineEdit* e : {name_, commenter_[0], commenter_[1], blockStart_[0], blockStart_[1],
                         blockEnd_[0], blockEnd_[1], preStr_})
        e->clear();
    for (size_t i = 0; i < 4; ++i) {
        quoteStart_[i]->clear();
        quoteEnd_[i]->clear();
        quoteCRLF_[i]->setChecked(false);
    }
    for (QPlainTextEdit* m : {ext_, keywords_[0], keywords_[1], keywords_[2], keywords_[3],
                              keywords_[4], workers_[0], workers_[1]})
        m->clear();
    for (QCheckBox* b : {sakiyomi_, cobolLine_, htmlMenu_, caseSensitive_, byteBox_[0], byteBox_[1],
                         preComment_, workCase_[0], workCase_[1], stringBold_})
        b->setChecked(false);
    cobolColor_->setEnabled(false);
}

void TFormUserFountain::ShowUserFountain(int index) {
    ClearControls();
    TSQLEFountain* f = FountainAt(index);
    if (!f) return;
    shown_ = index;
    // A fountain whose keyword file has not been read yet is loaded when it is shown. Without a
    // kind the load is skipped, but the name is set in either case: index 1 in a list of 3 becomes
    // USER4Fountain.
    if (!f->IniLoaded() && !f->KeywordFileName().empty()) {
        if (IUserFountainKind* kind = context_.list->Kind()) {
            try {
                kind->LoadDeferred(*f);
                kind->ApplySQLColors(*f);
            } catch (const std::exception&) {
                // Shown as far as its header goes.
            }
        }
        f->SetName("USER" + std::to_string(index + context_.list->Count()) + "Fountain");
    }
    const std::u16string display = UserFountainDisplayName(*f);
    name_->setText(Q(display));
    // StoreUserFountainControls compares with this name to tell an unchanged name from a rename.
    tabNames_[static_cast<size_t>(index)] = display;
    for (int n = 1; n <= 2; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        commenter_[i]->setText(FromSjis(f->Commenter(n)));
        // Below 0 means that no byte position applies: the box is cleared and the spin box shows
        // 0, and storing turns the cleared box back into -1. A value of 7 sets the box and shows
        // 7.
        const int bytes = f->CommenterByte(n);
        byteBox_[i]->setChecked(bytes >= 0);
        byteNumber_[i]->setValue(bytes >= 0 ? bytes : 0);
    }
    for (int n = 1; n <= 4; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        quoteStart_[i]->setText(FromSjis(f->Quotation(n)));
        quoteEnd_[i]->setText(FromSjis(f->QuotationRight(n)));
        quoteCRLF_[i]->setChecked(f->QuotationCRLF(n));
    }
    ShowColour(f->Colour(F::kSingleQuotation), stringColor_, stringBold_);
    caseSensitive_->setChecked(f->CaseSensitive());
    workCase_[0]->setChecked(f->Work1Case());
    workCase_[1]->setChecked(f->Work2Case());
    cobolLine_->setChecked(f->ShowCobolLine());
    cobolColor_->setEnabled(f->ShowCobolLine());
    cobolColor_->SetColor(f->CobolLineColor());
    ShowWords(*ext_, f->FileExtList());
    ShowWords(*keywords_[0], f->ReserveWordList());
    const int lists[] = {F::kReserveWordList2, F::kReserveWordList3, F::kReserveWordList4,
                         F::kReserveWordList5};
    for (size_t i = 0; i < 4; ++i) ShowWords(*keywords_[i + 1], f->WordList(lists[i]));
    ShowWords(*workers_[0], f->WordList(F::kWorkerList1));
    ShowWords(*workers_[1], f->WordList(F::kWorkerList2));
    ShowColour(f->Colour(F::kDBCS), dbcs_.Button, dbcs_.Bold);
    ShowColour(f->Colour(F::kInt), int_.Button, int_.Bold);
    ShowColour(f->Colour(F::kReserve4), reserve4_.Button, reserve4_.Bold);
    ShowColour(f->Colour(F::kReserve5), reserve5_.Button, reserve5_.Bold);
    ShowColour(f->Colour(F::kPreProcesser), preProcesser_.Button, preProcesser_.Bold);
    ShowColour(f->Colour(F::kWork1), work_[0].Button, work_[0].Bold);
    ShowColour(f->Colour(F::kWork2), work_[1].Button, work_[1].Bold);
    preStr_->setText(FromSjis(f->PreProcesserStr()));
    preComment_->setChecked(f->PreComment());
    htmlMenu_->setChecked(f->HTMLMenuFlag());
    // The multi-row comments are the first two brackets that are no quotation.
    int block = 0;
    for (int i = 0; i < f->Brackets().Count() && block < 2; ++i) {
        const auto& item = f->Brackets().Items(i);
        // Strings that run over line ends sit in the same bracket list, put there by
        // StoreUserFountainControls. If the list holds a string and then two comment pairs, item 0
        // is skipped and items 1 and 2 fill the fields.
        if (f->IsQuotation(item.LeftBracket())) continue;
        blockStart_[static_cast<size_t>(block)]->setText(FromSjis(item.LeftBracket()));
        blockEnd_[static_cast<size_t>(block)]->setText(FromSjis(item.RightBracket()));
        ++block;
    }
    // An IniVersion below 2 shows the box as set whatever Sakiyomi says: version 1 with false
    // gives a checked box, and the next store makes it true.
    sakiyomi_->setChecked(f->Sakiyomi() || f->IniVersion() < 2);
    EnableBytes();
    // Being shown is enough to be marked, edited or not; the vector goes to SaveUserFountainFiles
    // together with the list.
    touched_[static_cast<size_t>(index)] = true;
}

void TFormUserFountain::EnableBytes() {
    for (size_t i = 0; i < 2; ++i) byteNumber_[i]->setEnabled(byteBox_[i]->isChecked());
}

// Returns false only when the name is refused, and then before anything is written to the
// fountain, so the caller can keep the tab and its text. No fountain at the index counts as
// success, which covers a shown_ of -1. The rename flag also gives the fountain a new internal
// name; ApplyUserFountains sets it, a change of tab does not.
bool TFormUserFountain::StoreUserFountainControls(int index, bool rename) {
    TSQLEFountain* f = FountainAt(index);
    if (!f) return true;
    const std::u16string text = name_->text().trimmed().toStdU16String();
    std::u16string& remembered = tabNames_[static_cast<size_t>(index)];
    // A new fountain may be left without a name, and its controls are then not stored. Clearing a
    // name that existed does not end here but goes on to the checks.
    if (text.empty() && remembered.empty()) return true;
    status_->clear();
    const std::string name = foundation::WideToSJIS(text);
    if (!foundation::IsValidFileNameText(name)) {
        status_->setText(Q(kBadName));
        return false;
    }
    // Three cases: an unchanged name needs no check, a changed one is checked as a rename with its
    // own index, and a fountain with no name so far is checked as new. With C remembered, C passes
    // at once and D asks CheckUserFountainRename.
    const bool free = !remembered.empty() ? (remembered == text ||
                                             CheckUserFountainRename(*context_.list, name, index))
                                          : CheckUserFountainNames(*context_.list, name);
    if (!free) {
        status_->setText(Q(foundation::AppMessageTexts[foundation::kMsgUserDefinitionExists]));
        return false;
    }
    {
        const platform::TUpdateGuard batch(f->NotifyEventList());
        f->SetLongName(foundation::WideToSJIS(text + std::u16string(kUserFountainSuffix)));
        f->SetShortName(name);
        for (int n = 1; n <= 2; ++n) {
            const auto i = static_cast<size_t>(n - 1);
            f->SetCommenter(n, ToSjis(commenter_[i]->text()));
            f->SetCommenterByte(n, byteBox_[i]->isChecked() ? byteNumber_[i]->value() : -1);
        }
        f->SetCaseSensitive(caseSensitive_->isChecked());
        auto take = [](QPlainTextEdit* memo, auto&& set) {
            // Only memos with a changed document are written back; the others leave the fountain's
            // list untouched. The words are shown again as parsed, so the memo matches what was
            // set.
            if (!memo->document()->isModified()) return;
            const platform::TStringList words = MemoWords(*memo);
            ShowWords(*memo, words);
            set(words);
        };
        take(keywords_[0], [&](const auto& w) { f->SetReserveWordList(w); });
        const int lists[] = {F::kReserveWordList2, F::kReserveWordList3, F::kReserveWordList4,
                             F::kReserveWordList5};
        for (size_t i = 0; i < 4; ++i)
            take(keywords_[i + 1], [&](const auto& w) { f->SetPartWordList(lists[i], w); });
        take(ext_, [&](const auto& w) { f->SetFileExtList(w); });
        take(workers_[0], [&](const auto& w) { f->SetPartWordList(F::kWorkerList1, w); });
        take(workers_[1], [&](const auto& w) { f->SetPartWordList(F::kWorkerList2, w); });
        // The colours are stored before the brackets are built, because the string brackets copy
        // the kSingleQuotation colour by Assign.
        StoreColour(f->Colour(F::kSingleQuotation), stringColor_, stringBold_);
        StoreColour(f->Colour(F::kDBCS), dbcs_.Button, dbcs_.Bold);
        StoreColour(f->Colour(F::kInt), int_.Button, int_.Bold);
        StoreColour(f->Colour(F::kReserve4), reserve4_.Button, reserve4_.Bold);
        StoreColour(f->Colour(F::kReserve5), reserve5_.Button, reserve5_.Bold);
        StoreColour(f->Colour(F::kWork1), work_[0].Button, work_[0].Bold);
        StoreColour(f->Colour(F::kWork2), work_[1].Button, work_[1].Bold);
        StoreColour(f->Colour(F::kPreProcesser), preProcesser_.Button, preProcesser_.Bold);
        f->SetWork1Case(workCase_[0]->isChecked());
        f->SetWork2Case(workCase_[1]->isChecked());
        for (int n = 1; n <= 4; ++n) {
            const auto i = static_cast<size_t>(n - 1);
            f->SetQuotation(n, ToSjis(quoteStart_[i]->text()));
            f->SetQuotationRight(n, ToSjis(quoteEnd_[i]->text()));
            f->SetQuotationCRLF(n, quoteCRLF_[i]->isChecked());
        }
        f->SetHTMLMenuFlag(htmlMenu_->isChecked());
        f->SetPreProcesserStr(ToSjis(preStr_->text()));
        f->SetPreComment(preComment_->isChecked());
        f->SetSakiyomi(sakiyomi_->isChecked());
        f->SetShowCobolLine(cobolLine_->isChecked());
        f->SetCobolLineColor(cobolColor_->Color());

        auto& brackets = f->Brackets();
        brackets.BeginUpdate();
        // The list is rebuilt from the fields in a fixed order: up to two comment pairs, then up
        // to four strings. ShowUserFountain takes the first two items that are no quotation, so
        // the pairs come back in the same order.
        brackets.Clear();
        for (size_t i = 0; i < 2; ++i) {
            const std::string start = ToSjis(blockStart_[i]->text());
            const std::string end = ToSjis(blockEnd_[i]->text());
            // A pair needs both ends; if only the second pair is filled in, it becomes the first
            // bracket and is shown as pair 1 next time.
            if (start.empty() || end.empty()) continue;
            auto& item = brackets.Add();
            item.SetLeftBracket(start);
            item.SetRightBracket(end);
            item.ItemColor().Assign(f->Colour(F::kComment));
        }
        for (int n = 1; n <= 4; ++n) {
            const auto i = static_cast<size_t>(n - 1);
            const std::string start = ToSjis(quoteStart_[i]->text());
            // A string becomes a bracket only if it may run over line ends; the others live in the
            // Quotation properties alone.
            if (start.empty() || !quoteCRLF_[i]->isChecked()) continue;
            const std::string end = ToSjis(quoteEnd_[i]->text());
            auto& item = brackets.Add();
            item.SetLeftBracket(start);
            // An empty end means that the string closes with its opening mark: a start of ' alone
            // gives the pair ' and '.
            item.SetRightBracket(end.empty() ? start : end);
            item.ItemColor().Assign(f->Colour(F::kSingleQuotation));
        }
        brackets.EndUpdate();
    }
    remembered = text;
    tabs_->setTabText(index, Q(text));
    // The time from month to milliseconds adds 13 digits after USER, so applies at different
    // moments give the fountain different names.
    if (rename)
        f->SetName(
            "USER" +
            QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmsszzz")).toStdString());
    return true;
}

void TFormUserFountain::TabChanged(int index) {
    // Stores the tab being left first. If its name is refused, the bar goes back to it; the
    // blocker keeps that move from calling this slot again, and the controls still hold what was
    // typed.
    if (shown_ >= 0 && shown_ != index && !StoreUserFountainControls(shown_, false)) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(shown_);
        return;
    }
    ShowUserFountain(index);
}

void TFormUserFountain::AddUserFountain() {
    if (!context_.addFountain || !context_.addFountain()) return;
    // The hook is expected to have appended one fountain to the list. Both vectors grow before the
    // tab is added, because addTab can emit currentChanged and lead into ShowUserFountain, which
    // writes at the new index.
    touched_.push_back(true);
    tabNames_.emplace_back();
    const int index = tabs_->addTab(Q(kNewTab));
    // With no tab shown there is nothing to store, so the new one is displayed directly; this also
    // works while BuildTabs blocks the signals.
    if (shown_ < 0) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(index);
        ShowUserFountain(index);
        return;
    }
    tabs_->setCurrentIndex(index);
}

bool TFormUserFountain::ApplyUserFountains() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Taken before the rebuild, as BuildTabs refills name_ from the first fountain.
    const QString typed = name_->text().trimmed();
    // Only the tab in view can hold values not yet in its fountain; the others were stored when
    // they were left.
    bool ok = StoreUserFountainControls(shown_, true);
    if (ok) {
        const std::u16string folder = context_.keywordFolder ? context_.keywordFolder() : u"";
        const platform::TFileResult saved = SaveUserFountainFiles(*context_.list, touched_, folder);
        if (!saved) {
            ok = false;
            status_->setText(Q(foundation::AppMessageTexts[foundation::kMsgSaveFailed]));
            status_->setToolTip(QString::fromStdString(saved.message));
        } else {
            // The order matters: the reload may replace the fountains, so the tabs are built from
            // the new list, and only then is the colour change announced.
            if (context_.reload) context_.reload();
            BuildTabs();
            if (context_.colorsChanged) context_.colorsChanged();
            // BuildTabs lands on the first tab; this finds the edited one again by its name, since
            // the reload may have moved it to another index. If no caption matches, the first tab
            // stays.
            for (int i = 0; i < tabs_->count(); ++i)
                if (tabs_->tabText(i) == typed) {
                    tabs_->setCurrentIndex(i);
                    break;
                }
        }
    }
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

void TFormUserFountain::done(int result) {
    // The flag lets the closed hook run once even if done is entered again, and ahead of the base
    // class.
    if (!std::exchange(closedOnce_, true) && context_.closed) context_.closed();
    uikit::TFormOwnedForm::done(result);
}

}  // namespace tev::prefs
