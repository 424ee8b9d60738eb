/*
 * Builds a settings dialog from the table that FountainTabs() returns and moves values between its
 * controls and a fountain loader. BuildTab records each control together with its table entry in
 * memos_, colours_ and switches_, and filling, previewing and storing later walk these lists.
 * FillControls copies from the loader to the controls after the first show; StoreColors goes the
 * other way and finishes by telling the editor windows. The HTML preview paints with a fountain of
 * its own, so colours being tried out reach the loader only on a store.
 */
#include "prefs/highlight/FountainForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "editorctl/document/KestoEditorsGeneral.h"
#include "engine/settings/EditorProp.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/qt/ControlHost.h"
#include "prefs/common/DialogText.h"
#include "prefs/common/MemoEditMenu.h"
#include "uikit/controls/CuteButton.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/forms/ScrollingBody.h"

namespace tev::prefs {
namespace {

using colouring::TFountainColor;
using colouring::TFountainType;

// The sample the HTML tab's preview shows.
constexpr std::u16string_view kPreviewSample =
    u"<html>\n"
    u"<head>\n"
    u"<!-- コメント -->\n"
    u"<!-- 強調表示のサンプル -->\n"
    u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
    u"</head>\n"
    u"<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#0000FF\">\n"
    u"<img src=\"image.gif\" width=\"32\" height=\"32\" alt=\"画像\">\n"
    u"<table border=\"1\">\n"
    u"<tr>\n"
    u"<td>&nbsp;セル</td>";

// The common colours whose boxes underline rather than embolden.
bool Underlines(TCommon which) {
    return which == TCommon::Url;
}

// Indexed by the value of TCommon, so the order must follow that enumeration. Entries 1 to 3 hold
// just the digit, and BuildCommonPanel puts キーワード in front: entry 2 becomes キーワード2.
constexpr std::u16string_view kCommonCaptions[kCommonCount] = {
    u"コメント", u"1", u"2", u"3", u"記号", u"URI, Mail", u"数字"};

// StoreColors sets these same six fields of vars before it passes the names to writeSettings; a
// field added there needs its name here to be stored with them.
constexpr std::string_view kFountainSettings[] = {
    "UserDefFlgFountain", "FKakko", "FKakkoColor", "FKakkoBold", "FCobolColor", "FParenComment"};

}  // namespace

TFormFountain::TFormFountain(QWidget* window, TFountainFormContext context)
    : uikit::TFormOwnedForm(window, platform::kNoWindow, true), context_(std::move(context)) {
    setObjectName(QStringLiteral("FormFountain"));
    setWindowTitle(Q(u"強調表示設定"));
    // Qt deletes the dialog when it closes, so it must be created with new, and its creator must
    // not delete it again afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    Build();
    editMenu_ = CreateMemoEditMenu(*this);
    // All of it, where the screen allows (a window's own first size is two thirds of the
    // screen at most); it scrolls on a smaller one.
    resize(sizeHint());
}

// The preview editor also has to end while preview_ is alive, since it was given that fountain by
// pointer.
TFormFountain::~TFormFountain() {
    // The editor goes before its host, which Qt frees with the dialog.
    previewEditor_.reset();
}

// The button has no parent until a layout takes it. The changed callback is optional and runs
// after the colour dialog whether a colour was chosen or not; after a cancel it just sees the old
// colour.
uikit::TCuteButton* TFormFountain::NewColourButton(std::function<void()> changed) {
    auto* button = new uikit::TCuteButton;
    button->setFixedSize(44, 20);
    button->OnClick = [this, button, changed = std::move(changed)] {
        ChooseColour(button);
        if (changed) changed();
    };
    return button;
}

void TFormFountain::ChooseColour(uikit::TCuteButton* button) {
    // The variable goes in as the present colour and comes back as the new one; without the hook,
    // or when it returns false, the button keeps its colour.
    platform::TColor color = button->Color();
    if (context_.chooseColor && context_.chooseColor(this, color)) button->SetColor(color);
}

void TFormFountain::Build() {
    groups_ = new QTabWidget;
    groups_->setObjectName(QStringLiteral("TabControl"));
    std::array<QTabWidget*, 2> groupTabs{new QTabWidget, new QTabWidget};
    groups_->addTab(groupTabs[0], Q(u"標準1"));
    groups_->addTab(groupTabs[1], Q(u"標準2"));
    // Group is the index into groupTabs, so 0 puts a tab under 標準1 and 1 under 標準2; a negative
    // group leaves the entry out of the dialog, and 2 or more would run past the array.
    for (const TFountainTab& tab : FountainTabs())
        if (tab.Group >= 0)
            groupTabs[static_cast<size_t>(tab.Group)]->addTab(BuildTab(tab), Q(tab.Caption));

    defaultButton_ = new QPushButton(Q(u"デフォルトに戻す"));
    okButton_ = new QPushButton(Q(u"設定"));
    cancelButton_ = new QPushButton(Q(u"キャンセル"));
    applyButton_ = new QPushButton(Q(u"適用"));
    // Push buttons in a QDialog are auto-default, and the one with the focus would then take the
    // Enter key; switching that off leaves Enter to okButton_.
    for (QPushButton* b : {defaultButton_, okButton_, cancelButton_, applyButton_})
        b->setAutoDefault(false);
    okButton_->setDefault(true);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("LabelStatus"));
    status_->setStyleSheet(QStringLiteral("color: red"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaultButton_);
    buttons->addWidget(status_, 1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(applyButton_);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(groups_, 1);
    column->addWidget(BuildCommonPanel());
    auto* all = new QVBoxLayout(this);
    all->addWidget(new uikit::TScrollingBody(body), 1);
    all->addLayout(buttons);

    connect(applyButton_, &QPushButton::clicked, this, [this] { StoreColors(); });
    connect(okButton_, &QPushButton::clicked, this, [this] {
        StoreColors();
        accept();
    });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaultButton_, &QPushButton::clicked, this, [this] {
        const std::u16string question =
            std::u16string(foundation::AppMessageTexts[foundation::kMsgResetToDefaults]) + u"\r\n" +
            std::u16string(foundation::AppMessageTexts[foundation::kMsgContinueQuestion]);
        if (foundation::MsgConfirmOKCancel(this, question) != foundation::mrOk) return;
        ResetColors();
    });
}

QWidget* TFormFountain::BuildTab(const TFountainTab& tab) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QTabWidget* subTabs = nullptr;
    // One grid per page name, made at first use, so the order in which the fields name their pages
    // is the order of the sub-tabs.
    std::map<std::u16string_view, QGridLayout*> grids;
    // The controls of a sub-page, or of the tab itself for an empty page name.
    auto gridOf = [&](std::u16string_view name) -> QGridLayout* {
        if (auto it = grids.find(name); it != grids.end()) return it->second;
        auto* holder = new QWidget;
        auto* grid = new QGridLayout(holder);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        if (name.empty()) {
            layout->addWidget(holder);
        } else {
            if (!subTabs) {
                // Made only when a page has a name. Inserted at 0, it sits above the controls that
                // belong to the tab itself even if their holder came first.
                subTabs = new QTabWidget;
                layout->insertWidget(0, subTabs, 1);
            }
            subTabs->addTab(holder, Q(name));
        }
        grids[name] = grid;
        return grid;
    };
    // Memos side by side, label above; then the colours and switches below them.
    std::map<QGridLayout*, int> memoColumns, rows;
    const bool htmlPreview = tab.Type == colouring::ftHTML;
    // Asking for this page first makes it the leftmost sub-tab, whatever page the first field
    // names.
    if (htmlPreview) gridOf(u"基本");
    for (const TMemoField& m : tab.Memos) {
        QGridLayout* grid = gridOf(m.Page);
        const int col = memoColumns[grid]++;
        auto* memo = new uikit::TTBXKestoMemo;
        memo->setObjectName(QString::fromLatin1(m.List.data(), static_cast<int>(m.List.size())));
        memo->setMinimumSize(100, m.List == "FileExtList" ? 60 : 120);
        if (m.List == "FileExtList") memo->setMaximumHeight(90);
        grid->addWidget(new QLabel(Q(m.Caption)), 0, col);
        grid->addWidget(memo, 1, col);
        // The lists keep pointers into the table rather than copies, so the table behind
        // FountainTabs() must outlive the dialog.
        memos_.push_back({&tab, &m, memo});
    }
    for (const TColourField& c : tab.Colours) {
        QGridLayout* grid = gridOf(c.Page);
        // Rows 0 and 1 belong to the memo labels and memos, so lines start at row 2. The counter
        // is shared with the switches below: a page with two colours has them in rows 2 and 3, and
        // its first switch in row 4.
        const int row = 2 + rows[grid]++;
        auto* button = NewColourButton([this] { UpdatePreview(); });
        auto* bold = new QCheckBox(Q(u"太字"));
        connect(bold, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(Q(c.Caption)));
        line->addWidget(button);
        line->addWidget(bold);
        line->addStretch(1);
        // The line spans the memo columns of its page, for example 3 under three memos; a page
        // without memos counts 0, which max raises to the one column a cell needs.
        grid->addLayout(line, row, 0, 1, std::max(1, memoColumns[grid]));
        colours_.push_back({&tab, &c, button, bold});
    }
    for (const TSwitchField& s : tab.Switches) {
        QGridLayout* grid = gridOf(s.Page);
        const int row = 2 + rows[grid]++;
        auto* box = new QCheckBox(Q(s.Caption));
        if (!s.Hint.empty()) box->setToolTip(Q(s.Hint));
        grid->addWidget(box, row, 0, 1, std::max(1, memoColumns[grid]));
        switches_.push_back({&tab, &s, box});
    }
    if (tab.Type == colouring::ftCOBOL) {
        QGridLayout* grid = gridOf(u"");
        // This colour belongs to the settings in vars and not to a fountain, so it has no entry in
        // colours_. It is made only here, while FillControls and StoreColors count on it, so the
        // table must keep a COBOL entry with a group of 0 or 1.
        cobolColor_ = NewColourButton();
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(Q(u"コボル枠")));
        line->addWidget(cobolColor_);
        line->addStretch(1);
        grid->addLayout(line, 2 + rows[grid]++, 0, 1, std::max(1, memoColumns[grid]));
    }
    // Column 1 over 8 rows puts the preview to the right of the colour lines, which take column 0
    // as long as the page has at most one memo.
    if (htmlPreview) gridOf(u"基本")->addWidget(BuildPreview(), 0, 1, 8, 1);
    return page;
}

QWidget* TFormFountain::BuildPreview() {
    // A separate fountain instance lets UpdatePreview recolour it freely, and cancelling the
    // dialog needs no undo. Until it exists UpdatePreview returns at once, so controls built
    // earlier can already be connected to it.
    preview_ = engine::CreateComponent<colouring::TKestoHTMLFountain>();
    previewHost_ = new platform::TControlHost;
    previewHost_->setObjectName(QStringLiteral("KestoEditorSP1"));
    previewHost_->setMinimumSize(380, 180);
    previewEditor_ = engine::TEditor::Create<editorctl::TKestoEditorsGeneralUse>();
    previewEditor_->SetSurface(previewHost_);
    return previewHost_;
}

QWidget* TFormFountain::BuildCommonPanel() {
    auto* panel = new QGroupBox(Q(u"共通色"));
    auto* row = new QHBoxLayout(panel);
    auto* colours = new QGroupBox(Q(u"表示色"));
    auto* grid = new QGridLayout(colours);
    for (int i = 0; i < kCommonCount; ++i) {
        const auto which = static_cast<TCommon>(i);
        auto*& button = commonButtons_[static_cast<size_t>(i)];
        auto*& box = commonBoxes_[static_cast<size_t>(i)];
        button = NewColourButton([this] { UpdatePreview(); });
        box = new QCheckBox(Q(Underlines(which) ? u"下線" : u"太字"));
        connect(box, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
        // Each colour takes a cell of two rows and two columns, four cells to a line. For i = 5, r
        // is 2 and c is 1: the caption lies in row 2 over columns 2 and 3, the button in row 3,
        // column 2, and the box beside it in column 3.
        const int r = i < 4 ? 0 : 2;
        const int c = i < 4 ? i : i - 4;
        std::u16string caption(kCommonCaptions[i]);
        if (i >= 1 && i <= 3) caption = u"キーワード" + caption;
        grid->addWidget(new QLabel(Q(caption)), r, c * 2, 1, 2);
        grid->addWidget(button, r + 1, c * 2);
        grid->addWidget(box, r + 1, c * 2 + 1);
    }
    row->addWidget(colours, 1);
    auto* brackets = new QGroupBox(Q(u"対応する '（'"));
    auto* bracketGrid = new QGridLayout(brackets);
    kakko_ = new QCheckBox(Q(u"強調する"));
    kakkoColor_ = NewColourButton();
    kakkoColor_->setObjectName(QStringLiteral("FKakkoColor"));
    kakkoBold_ = new QCheckBox(Q(u"太字"));
    parenComment_ = new QCheckBox(Q(u"コメント除外"));
    bracketGrid->addWidget(kakko_, 0, 0, 1, 2);
    bracketGrid->addWidget(kakkoColor_, 1, 0);
    bracketGrid->addWidget(kakkoBold_, 1, 1);
    bracketGrid->addWidget(parenComment_, 2, 0, 1, 2);
    row->addWidget(brackets);
    return panel;
}

uikit::TCuteButton* TFormFountain::CommonButton(TCommon which) const {
    return commonButtons_[static_cast<size_t>(which)];
}

QCheckBox* TFormFountain::CommonBox(TCommon which) const {
    return commonBoxes_[static_cast<size_t>(which)];
}

QPlainTextEdit* TFormFountain::Memo(TFountainType type, std::string_view list) const {
    for (const TMemoControl& m : memos_)
        if (m.Tab->Type == type && m.Field->List == list) return m.Memo;
    return nullptr;
}

uikit::TCuteButton* TFormFountain::ColourButton(TFountainType type, std::string_view colour) const {
    for (const TColourControl& c : colours_)
        if (c.Tab->Type == type && c.Field->Colour == colour) return c.Button;
    return nullptr;
}

QCheckBox* TFormFountain::BoldBox(TFountainType type, std::string_view colour) const {
    for (const TColourControl& c : colours_)
        if (c.Tab->Type == type && c.Field->Colour == colour) return c.Bold;
    return nullptr;
}

QCheckBox* TFormFountain::Switch(TFountainType type, std::string_view property) const {
    for (const TSwitchControl& s : switches_)
        if (s.Tab->Type == type && s.Field->Property == property) return s.Box;
    return nullptr;
}

void TFormFountain::showEvent(QShowEvent* e) {
    uikit::TFormOwnedForm::showEvent(e);
    if (filled_) return;
    // Set before the timer fires, so that hiding and showing the dialog again neither queues a
    // second fill nor overwrites what the user has typed.
    filled_ = true;
    // Filled once the dialog is on the screen, so that it appears at once.
    QTimer::singleShot(0, this, [this] { FillControls(); });
}

void TFormFountain::FillControls() {
    // Set here too, because a caller may fill the dialog before it is shown; the later showEvent
    // then leaves the controls alone.
    filled_ = true;
    // The loader is asked for anew on each fill and store and not kept, as a reset puts another in
    // its place. Without a loader the controls stay as they are.
    colouring::TFountainLoader* loader = context_.loader ? context_.loader() : nullptr;
    if (!loader) return;
    groups_->setUpdatesEnabled(false);
    const TCommonColors common = CommonColorsOf(*loader);
    for (int i = 0; i < kCommonCount; ++i) {
        // Without the blocker each setChecked that changes a box would run UpdatePreview while
        // later controls still hold their old values; one call at the end does the work.
        const QSignalBlocker quiet(commonBoxes_[static_cast<size_t>(i)]);
        commonButtons_[static_cast<size_t>(i)]->SetColor(common[static_cast<size_t>(i)].Color);
        commonBoxes_[static_cast<size_t>(i)]->setChecked(common[static_cast<size_t>(i)].Box);
    }
    if (const TSettingsVars* v = context_.vars) {
        kakko_->setChecked(v->FKakko);
        kakkoColor_->SetColor(v->FKakkoColor);
        kakkoBold_->setChecked(v->FKakkoBold);
        parenComment_->setChecked(v->FParenComment);
        cobolColor_->SetColor(v->FCobolColor);
    }
    for (const TMemoControl& m : memos_)
        if (const auto* words = FountainWordList(loader->GetFountain(m.Tab->Type), m.Field->List))
            ShowWords(*m.Memo, *words);
    for (const TColourControl& c : colours_) {
        const TFountainColor* colour =
            FountainColour(loader->GetFountain(c.Tab->Type), c.Field->Colour);
        // A fountain without this property leaves the button and box at their initial state, and
        // StoreInto skips it by the same test.
        if (!colour) continue;
        const QSignalBlocker quiet(c.Bold);
        c.Button->SetColor(colour->Color());
        c.Bold->setChecked(IsBold(*colour));
    }
    for (const TSwitchControl& s : switches_)
        s.Box->setChecked(FountainSwitch(loader->GetFountain(s.Tab->Type), s.Field->Property));

    if (preview_) {
        auto& html = loader->GetHTMLFountain();
        for (std::string_view name : {"TagColor", "TagAttribute", "TagAttributeValue"})
            if (auto* from = FountainColour(html, name))
                if (auto* to = FountainColour(*preview_, name)) to->Assign(*from);
        for (int i = 0; i < 2 && i < html.Brackets().Count() && i < preview_->Brackets().Count();
             ++i)
            preview_->Brackets().Items(i).ItemColor().Assign(html.Brackets().Items(i).ItemColor());
        if (context_.userProp) context_.userProp->AssignTo(*previewEditor_);
        previewEditor_->SetFountain(preview_.get());
        previewEditor_->SetScrollBars(engine::ssBoth);
        previewEditor_->Lines().SetText(foundation::WideToSJIS(kPreviewSample));
        UpdatePreview();
    }
    groups_->setUpdatesEnabled(true);
    groups_->update();
}

void TFormFountain::UpdatePreview() {
    if (!preview_) return;
    for (const TColourControl& c : colours_) {
        if (c.Tab->Type != colouring::ftHTML) continue;
        TFountainColor* colour = FountainColour(*preview_, c.Field->Colour);
        if (!colour) continue;
        SetColourAndBox(*colour, c.Button->Color(), c.Bold->isChecked());
        // One pair of controls can drive several properties; each name in Also gets the same
        // colour and bold state, and empty names are unused places.
        for (std::string_view also : c.Field->Also)
            if (TFountainColor* other = also.empty() ? nullptr : FountainColour(*preview_, also))
                SetColourAndBox(*other, c.Button->Color(), c.Bold->isChecked());
    }
    const platform::TColor comment = CommonButton(TCommon::Comment)->Color();
    const bool bold = CommonBox(TCommon::Comment)->isChecked();
    if (TFountainColor* c = FountainColour(*preview_, "Comment"))
        SetColourAndBox(*c, comment, bold);
    for (int i = 0; i < preview_->Brackets().Count(); ++i)
        SetColourAndBox(preview_->Brackets().Items(i).ItemColor(), comment, bold);
}

bool TFormFountain::StoreColors() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    status_->clear();
    bool stored = true;
    try {
        colouring::TFountainLoader* loader = context_.loader ? context_.loader() : nullptr;
        // Thrown rather than returned, so a missing loader takes the same path as a failed write:
        // status text, message and a false result. No setting or fountain has been changed at this
        // point.
        if (!loader) throw std::runtime_error("the fountains are not loaded");
        if (TSettingsVars* v = context_.vars) {
            v->UserDefFlgFountain = true;
            v->FKakko = kakko_->isChecked();
            v->FKakkoColor = kakkoColor_->Color();
            v->FKakkoBold = kakkoBold_->isChecked();
            v->FCobolColor = cobolColor_->Color();
            v->FParenComment = parenComment_->isChecked();
            if (context_.writeSettings) context_.writeSettings(kFountainSettings);
        }
        StoreInto(*loader);
        if (context_.applyUserFountains) context_.applyUserFountains();
    } catch (const std::exception& e) {
        stored = false;
        status_->setText(Q(foundation::AppMessageTexts[foundation::kMsgSaveFailed]));
        foundation::MsgErrorAbort(
            this, std::u16string(foundation::AppMessageTexts[foundation::kMsgSaveFailed]) +
                      u"\r\n" + foundation::SJISToWide(e.what()));
    }
    // The windows show whatever part was stored.
    if (context_.colorsChanged) context_.colorsChanged();
    QGuiApplication::restoreOverrideCursor();
    return stored;
}

void TFormFountain::StoreInto(colouring::TFountainLoader& loader) {
    for (const TMemoControl& m : memos_) {
        const platform::TStringList words = MemoWords(*m.Memo);
        // Showing the parsed words again makes the memo match the list that is stored.
        ShowWords(*m.Memo, words);
        SetFountainWordList(loader.GetFountain(m.Tab->Type), m.Field->List, words);
    }
    for (const TColourControl& c : colours_) {
        colouring::TFountain& f = loader.GetFountain(c.Tab->Type);
        for (std::string_view name : {c.Field->Colour, c.Field->Also[0], c.Field->Also[1]})
            if (TFountainColor* colour = name.empty() ? nullptr : FountainColour(f, name))
                SetColourAndBox(*colour, c.Button->Color(), c.Bold->isChecked());
    }
    for (const TSwitchControl& s : switches_)
        SetFountainSwitch(loader.GetFountain(s.Tab->Type), s.Field->Property, s.Box->isChecked());
    // Read after the switch loop, so a change made there is included.
    if (context_.vars) context_.vars->SqlDelimiterFlag = loader.GetSQLFountain().Delimitter();

    TCommonColors common;
    for (int i = 0; i < kCommonCount; ++i)
        common[static_cast<size_t>(i)] = {commonButtons_[static_cast<size_t>(i)]->Color(),
                                          commonBoxes_[static_cast<size_t>(i)]->isChecked()};
    // Applied after the tabs' own colours and before the sync and the writes below, which thus see
    // the common colours too.
    ApplyCommonColors(loader, common);
    loader.SyncXMLFountain();
    // The extension lists are taken out of the fountains before the write, but saved only once
    // WriteRegAll has succeeded; its false becomes an exception that StoreColors reports.
    loader.TakeExtListsFromFountains();
    if (!loader.WriteRegAll()) throw std::runtime_error("the fountains could not be stored");
    loader.SaveExtLists();
}

void TFormFountain::ResetColors() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The preview's editor lets go of nothing of the old loader: its fountain is its own.
        if (context_.resetLoader) context_.resetLoader();
    } catch (const std::exception& e) {
        foundation::MsgErrorAbort(this, foundation::SJISToWide(e.what()));
    }
    QGuiApplication::restoreOverrideCursor();
    // The controls still show the values from before the reset, so the dialog closes instead of
    // refilling, also after a failure.
    close();
}

void TFormFountain::done(int result) {
    // The exchange returns the old flag, so if done is reached more than once only the first pass
    // calls the hook, and it does so before the base class ends the dialog.
    if (!std::exchange(closedOnce_, true) && context_.closed) context_.closed();
    uikit::TFormOwnedForm::done(result);
}

}  // namespace tev::prefs
