/*
 * Builds and drives the grep window: a tab strip picks one of six operations, fields and options
 * describe the run, and a result grid above a preview editor shows what it found. Start arguments,
 * later requests, dropped files and the user's typing all end up in the same fields, and the start
 * buttons are enabled from what those fields hold. The constructor runs in a fixed order: settings
 * store, theme, controls, then the model and the runner that report into them, then actions,
 * stored settings and arguments. running_ blocks starting, tab changes and drops during a run, and
 * histories_ holds the lists behind the fields.
 */
#include "grep/window/FormGrep2005.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "colouring/EditorFountain.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "editorctl/results/KestoEditorExGrep.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/RegManager.h"
#include "foundation/SystemHelpers.h"
#include "grep/core/FindFile.h"
#include "grep/window/GrepDialogs.h"
#include "grep/window/GrepHandOver.h"
#include "grep/window/GrepRequestServer.h"
#include "grep/window/GrepResultGrid.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/InputHelpers.h"
#include "platform/qt/QtText.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/KestoTntEditableComboBox.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ToolbarThemePainter.h"

namespace tev::grep {

namespace {

using platform::Q;

// The position is the tab number that ApplyTabLayout tests and tabShown_ is indexed by: 0 search,
// 1 replace, 2 delete lines, 3 encoding, 4 indent, 5 line ends. Reordering or adding a caption
// means changing those places too. The doubled ampersand shows as one, since Qt reads a single one
// as a mnemonic mark.
constexpr std::u16string_view kTabCaptions[] = {u"GrepOnly",       u"Grep&&Replace",  u"行削除",
                                                u"文字コード変換", u"インデント変換", u"行末Trim"};

template <typename TCombo>
TCombo* HistoryCombo(QWidget* parent, const char* name) {
    // The Qt parent owns the combo; the window keeps a plain pointer and does not delete it.
    auto* combo = new TCombo(parent);
    combo->setObjectName(name);
    combo->setMinimumHeight(22);
    // Made now, so that the label's mnemonic focuses the field from the start.
    combo->CreateHandle();
    return combo;
}

// An empty item list is allowed: the encoding and line-end lists start that way and are filled at
// the end of CreateControls. Otherwise Qt selects the first item by itself.
QComboBox* DropDownList(QWidget* parent, const char* name, std::initializer_list<QString> items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(QStringList(items));
    return combo;
}

// The letter after the ampersand in the caption becomes an Alt shortcut that moves the focus to
// the buddy, so Alt+G goes to the search text.
QLabel* FieldLabel(QWidget* parent, std::u16string_view caption, QWidget* buddy) {
    auto* label = new QLabel(Q(caption), parent);
    label->setBuddy(buddy);
    return label;
}

// Returns the widget with its own type, so that making, naming and storing it fit in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// Each step relies on the ones before it. The model needs the grid, the runner needs the model,
// the actions need the toolbar and the preview host, and the arguments are read last so that they
// override what was stored. The window is not shown yet, so questions of visibility here have to
// be asked with isHidden.
TFormGrep2005::TFormGrep2005(std::vector<std::u16string> arguments, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName("TFormGrep2005");
    // Both handlers leave store_ null and construction goes on, so code that is handed
    // store_.get() has to cope with a null pointer.
    try {
        store_ = std::make_unique<platform::TRegistryStore>();
    } catch (const platform::ERegistryLocked&) {
        // Another program holds it: the window runs on its defaults and stores nothing, also
        // once the hold has gone, where they would overwrite the user's settings. Told once
        // the window is up.
        QTimer::singleShot(0, this, [this] {
            // The zero timer fires from the event loop, after the constructor has returned. With
            // this as its context object the call is dropped if the window is destroyed first.
            foundation::ShowOwnedMessage(
                static_cast<QWidget*>(this),
                foundation::SettingsDatabaseHeldMessage(platform::TRegistryStore::DefaultPath()),
                foundation::mtWarning, foundation::mbOK);
        });
    } catch (const platform::ERegistryError&) {
        // Without a store the window runs on its defaults.
    }
    // The trailing separator lets a file name be appended directly, as is done with the program
    // name further down.
    programFolder_ = foundation::WideIncludeTrailingBackslash(
        platform::NativeToWide(platform::ExecutableFolder()));
    editorExePath_ = GetEditorExePath(programFolder_);
    // The window's settings are read on one connection.
    const TGrepSettingsBatch batch(store_.get());
    // The editor's theme, before the controls are made: they are drawn in it from the start.
    uikit::UseStoredTheme(LoadGrepTheme(store_.get()));
    CreateControls();
    // The model works on the grid's own result store and sees this window as its view, so
    // CreateControls must have made the grid by now.
    model_ =
        std::make_unique<TGrepRunModel>(grid_->Results(), static_cast<TGrepResultView&>(*this));
    // The same window also answers the runner's questions, through its prompter interface.
    runner_ = std::make_unique<TGrepRunner>(*model_, static_cast<TGrepPrompter&>(*this));
    runner_->SetJournalFolder(GrepJournalFolder());
    // The timer gets its interval and its handler here but is not started. While it runs, each
    // timeout gives the model one Tick on the window's thread.
    showTimer_ = new QTimer(this);
    showTimer_->setInterval(TGrepRunModel::kShowEvery);
    connect(showTimer_, &QTimer::timeout, this, [this] { model_->Tick(); });
    CreateActions();
    // One flag per tab, all shown at first. ParseGrepParams clears flags 1 to 5 in the search-only
    // mode, and ChangeTab skips the cleared ones.
    tabShown_.assign(6, true);
    // The first tab became current before currentChanged was connected, so its layout has to be
    // applied by hand.
    ApplyTabLayout(0);
    LoadSettings();
    FillCombosFromMRU();
    // The first item is the program's own path, as in argv. An empty list gets one made up, so the
    // parser meets the same shape either way.
    if (arguments.empty()) arguments.push_back(programFolder_ + u"TevGrep");
    ParseGrepParams(arguments, false);
    RefreshCaption();
    LoadWindowPlacement();
    setAcceptDrops(true);
}

// The order of teardown matters, because these objects call back into the window or draw on its
// widgets, and Qt deletes the child widgets later, in the base class destructor.
TFormGrep2005::~TFormGrep2005() {
    EndPendingOutputs();
    // The server goes first, so that no request can reach HandleRequest and write to the fields
    // while the rest is being taken down.
    requests_.reset();
    // The runner's worker reports into this window; it goes before the controls do.
    runner_.reset();
    // The preview holds pointers to previewHost_ and to fountain_. Releasing it here, while both
    // still exist, keeps it from outliving either.
    preview_.reset();
}

// Widgets are made first, lists filled next and signals connected last, so building the window
// does not run handlers such as UpdateStartButtons on buttons that do not exist yet.
void TFormGrep2005::CreateControls() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Tab set with the version label and the theme button at its right.
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(4, 2, 4, 0);
    tabSet_ = Named(new QTabBar(central), "SpTBXTabSet1");
    tabSet_->setExpanding(false);
    tabSet_->setDrawBase(false);
    for (std::u16string_view caption : kTabCaptions) tabSet_->addTab(Q(caption));
    tabRow->addWidget(tabSet_);
    tabRow->addStretch(1);
    labelVersion_ = new QLabel(central);
    tabRow->addWidget(labelVersion_);
    btnTheme_ = Named(new QToolButton(central), "BtnTheme");
    btnTheme_->setText(Q(u"▽"));
    btnTheme_->setVisible(false);
    tabRow->addWidget(btnTheme_);
    outer->addLayout(tabRow);

    mainBevel_ = new QFrame(central);
    mainBevel_->setFrameShape(QFrame::StyledPanel);
    // Column 0 holds labels, 1 the fields and all spare width, 2 the small buttons, 3 an 8-pixel
    // gap and 4 the operation buttons. Rows 0 to 2 are the common fields, row 3 depends on the tab
    // and row 4 holds the options.
    auto* grid = new QGridLayout(mainBevel_);
    grid->setContentsMargins(8, 6, 4, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 8);

    comboDir_ = HistoryCombo<uikit::TKestoTntEditableComboBox>(mainBevel_, "ComboBoxDir");
    comboFind_ =
        HistoryCombo<uikit::TKestoSpTBXEditableComboBoxSJIS>(mainBevel_, "ComboBoxFindStr");
    comboFile_ = HistoryCombo<uikit::TKestoTntEditableComboBox>(mainBevel_, "ComboBoxFile");
    comboReplace_ =
        HistoryCombo<uikit::TKestoSpTBXEditableComboBoxSJIS>(mainBevel_, "ComboBoxReplaceStr");
    btnBrowse_ = Named(new QPushButton(Q(u"..."), mainBevel_), "TBXButton2");
    btnBrowse_->setFixedWidth(28);
    btnRegHelp_ = Named(new QToolButton(mainBevel_), "SpeedButtonRegHelp");
    btnRegHelp_->setText(QStringLiteral("?"));
    btnMaskHelp_ = Named(new QToolButton(mainBevel_), "SpeedButtonHelp");
    btnMaskHelp_->setText(QStringLiteral("?"));
    // These two labels are kept in members because ApplyTabLayout hides them on some tabs. The
    // folder and file name labels stay visible on every tab, so their pointers are not stored.
    labelFind_ = FieldLabel(mainBevel_, u"検索文字列(&G)", comboFind_);
    labelReplace_ = FieldLabel(mainBevel_, u"置換文字列(&P)", comboReplace_);

    grid->addWidget(FieldLabel(mainBevel_, u"検索ディレクトリ(&D)", comboDir_), 0, 0);
    grid->addWidget(comboDir_, 0, 1);
    grid->addWidget(btnBrowse_, 0, 2);
    grid->addWidget(labelFind_, 1, 0);
    grid->addWidget(comboFind_, 1, 1);
    grid->addWidget(btnRegHelp_, 1, 2);
    grid->addWidget(FieldLabel(mainBevel_, u"ファイル名(&N)", comboFile_), 2, 0);
    grid->addWidget(comboFile_, 2, 1);
    grid->addWidget(btnMaskHelp_, 2, 2);

    // The replacement row: each rewriting tab shows its own controls there.
    grid->addWidget(labelReplace_, 3, 0);
    // Several widgets share this cell and its neighbours on row 3. That works as long as
    // ApplyTabLayout shows one set at a time, since hidden widgets take no room in the layout.
    grid->addWidget(comboReplace_, 3, 1);
    comboDelete_ =
        DropDownList(mainBevel_, "ComboBoxDelete",
                     {Q(u"検索文字列を含む行を削除"), Q(u"検索文字列を含まない行を削除")});
    labelDelete_ = FieldLabel(mainBevel_, u"削除条件(&L)", comboDelete_);
    grid->addWidget(labelDelete_, 3, 0);
    // Left alignment keeps the list at its natural width; without it the list would fill the
    // stretching column.
    grid->addWidget(comboDelete_, 3, 1, Qt::AlignLeft);

    // Both lists sit in one container widget, so the tab layout can show or hide them with a
    // single call.
    encodeRow_ = new QWidget(mainBevel_);
    auto* encodeLayout = new QHBoxLayout(encodeRow_);
    encodeLayout->setContentsMargins(0, 0, 0, 0);
    comboEncodeTo_ = DropDownList(encodeRow_, "ComboBoxEncodeTo", {});
    comboCRLFTo_ = DropDownList(encodeRow_, "ComboBoxCRLFTo", {});
    encodeLayout->addWidget(comboEncodeTo_);
    encodeLayout->addWidget(comboCRLFTo_);
    encodeLayout->addStretch(1);
    labelEncodeTo_ = FieldLabel(mainBevel_, u"変換後文字コード(&A)", comboEncodeTo_);
    grid->addWidget(labelEncodeTo_, 3, 0);
    grid->addWidget(encodeRow_, 3, 1);

    indentRow_ = new QWidget(mainBevel_);
    auto* indentLayout = new QHBoxLayout(indentRow_);
    indentLayout->setContentsMargins(0, 0, 0, 0);
    radioTabToSP_ =
        Named(new QRadioButton(Q(u"タブインデントをスペース(&T)"), indentRow_), "RadioTabToSP");
    radioSPToTab_ =
        Named(new QRadioButton(Q(u"スペースインデントをタブ(&S)"), indentRow_), "RadioSPToTab");
    // The two buttons exclude each other because they share indentRow_ as parent. Checking one
    // here means that a direction is chosen from the start.
    radioTabToSP_->setChecked(true);
    comboTabCount_ = DropDownList(indentRow_, "ComboBoxTabCount", {"2", "3", "4", "6", "8"});
    // Index 1 is the entry "3", the tab width in force until another is selected.
    comboTabCount_->setCurrentIndex(1);
    indentLayout->addWidget(radioTabToSP_);
    indentLayout->addWidget(radioSPToTab_);
    indentLayout->addSpacing(12);
    indentLayout->addWidget(FieldLabel(indentRow_, u"タブ幅(&H)", comboTabCount_));
    indentLayout->addWidget(comboTabCount_);
    indentLayout->addStretch(1);
    // The row spans the label and field columns, as the radio buttons carry their own captions.
    grid->addWidget(indentRow_, 3, 0, 1, 2);

    radioLastTrim_ =
        Named(new QRadioButton(Q(u"行末のタブ・スペース削除"), mainBevel_), "RadioLastTrim");
    // Its parent is mainBevel_, not indentRow_, so it is outside the exclusive pair above and
    // checking it leaves the indent direction alone.
    radioLastTrim_->setChecked(true);
    grid->addWidget(radioLastTrim_, 3, 0, 1, 2);

    // Options.
    optionPanel_ = Named(new QGroupBox(Q(u"オプション"), mainBevel_), "TBXKestoPrefsPanelGrep");
    auto* options = new QGridLayout(optionPanel_);
    options->setContentsMargins(6, 4, 6, 4);
    options->setVerticalSpacing(2);
    checkSub_ = Named(new QCheckBox(Q(u"サブフォルダを含める(&U)"), optionPanel_), "CheckBoxSub");
    checkSub_->setChecked(true);
    checkKaiso_ =
        Named(new QCheckBox(Q(u"　　　　　 階層下まで(&K)"), optionPanel_), "CheckBoxKaiso");
    comboKaiso_ =
        DropDownList(optionPanel_, "ComboBoxKaiso", {"1", "2", "3", "4", "5", "6", "7", "8"});
    checkKubetu_ =
        Named(new QCheckBox(Q(u"大文字小文字の区別(&C)"), optionPanel_), "CheckBoxKubetu");
    checkWord_ = Named(new QCheckBox(Q(u"単語単位で検索(&W)"), optionPanel_), "CheckBoxWord");
    checkRegexp_ = Named(new QCheckBox(Q(u"正規表現(&E)"), optionPanel_), "CheckBoxRegexp");
    checkBackup_ = Named(new QCheckBox(Q(u"バックアップ作成(&B)"), optionPanel_), "CheckBoxBackup");
    // The depth list sits over the blank start of its check box's caption.
    comboKaiso_->setParent(checkKaiso_);
    // The list is placed by hand and is in no layout, so the check box must be given enough height
    // for it or the list would be cut off.
    checkKaiso_->setMinimumHeight(comboKaiso_->sizeHint().height());
    comboKaiso_->setFixedWidth(48);
    // One font height plus 6 pixels leaves room for the check mark at the left. With a font 15
    // pixels high the list starts at 21 and, being 48 wide, ends at 69; the blanks at the start of
    // the caption have to reach that far.
    comboKaiso_->move(QFontMetrics(checkKaiso_->font()).height() + 6, 0);
    options->addWidget(checkSub_, 0, 0);
    options->addWidget(checkKubetu_, 0, 1);
    options->addWidget(checkRegexp_, 0, 2);
    options->addWidget(checkKaiso_, 1, 0);
    options->addWidget(checkWord_, 1, 1);
    options->addWidget(checkBackup_, 1, 2);
    comboEncodeFrom_ = DropDownList(optionPanel_, "ComboBoxEncodeFrom", {});
    chkUtf7_ = Named(new QCheckBox(Q(u"UTF7を自動判別"), optionPanel_), "ChkUTF7");
    auto* readRow = new QHBoxLayout;
    readRow->addWidget(FieldLabel(optionPanel_, u"読込文字コード(&O)", comboEncodeFrom_));
    readRow->addWidget(comboEncodeFrom_);
    readRow->addStretch(1);
    options->addLayout(readRow, 2, 0, 1, 2);
    options->addWidget(chkUtf7_, 2, 2);
    options->setColumnStretch(3, 1);
    grid->addWidget(optionPanel_, 4, 0, 1, 3);

    // The operation buttons, right-aligned.
    btnFind_ = Named(new QPushButton(Q(u"検索開始(&F)"), mainBevel_), "TBXButtonFind");
    btnStop_ = Named(new QPushButton(Q(u"停止(&X)"), mainBevel_), "TBXButton1");
    btnReplace_ = Named(new QPushButton(Q(u"置換開始(&R)"), mainBevel_), "TBXButtonReplace");
    btnDelete_ = Named(new QPushButton(Q(u"削除開始"), mainBevel_), "TBXButtonDelete");
    btnEncode_ = Named(new QPushButton(Q(u"変換開始"), mainBevel_), "TBXButtonEncode");
    btnIndent_ = Named(new QPushButton(Q(u"変換開始"), mainBevel_), "TBXButtonIndent");
    btnLastTrim_ = Named(new QPushButton(Q(u"変換開始"), mainBevel_), "TBXButtonLastTrim");
    btnClear_ = Named(new QPushButton(Q(u"履歴クリア"), mainBevel_), "TBXButtonClear");
    for (QPushButton* b : {btnFind_, btnStop_, btnReplace_, btnDelete_, btnEncode_, btnIndent_,
                           btnLastTrim_, btnClear_}) {
        b->setMinimumWidth(96);
        // With auto-default off, QPushButton does not take Return as a click on the focused
        // button. keyPressEvent gives Return its own meaning for the window.
        b->setAutoDefault(false);
    }
    grid->addWidget(btnFind_, 0, 4);
    grid->addWidget(btnStop_, 1, 4);
    grid->addWidget(btnClear_, 2, 4);
    // The five rewriting buttons share one cell; ApplyTabLayout shows one of them on tabs 1 to 5
    // and none on tab 0.
    for (QPushButton* b : {btnReplace_, btnDelete_, btnEncode_, btnIndent_, btnLastTrim_})
        grid->addWidget(b, 3, 4);
    // Row 5 is empty and takes the spare height, which keeps the rows above it packed at the top.
    grid->setRowStretch(5, 1);
    outer->addWidget(mainBevel_);

    // Results: toolbar and grid above the preview.
    splitter_ = new QSplitter(Qt::Vertical, central);
    auto* results = new QWidget(splitter_);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(0);
    resultBar_ = Named(new QToolBar(results), "TBXToolbar1");
    resultBar_->setIconSize(QSize(16, 16));
    comboFileType_ = DropDownList(resultBar_, "ComboBoxFileType",
                                  {Q(u"ファイル名のみ"), Q(u"検索条件+ファイル名"),
                                   Q(u"明細データ"), Q(u"検索条件+明細データ")});
    resultBar_->addWidget(comboFileType_);
    resultsLayout->addWidget(resultBar_);
    grid_ = Named(new TKestoUnicodeStrGridGrep(results), "KestoTBXStrGridResult");
    resultsLayout->addWidget(grid_, 1);
    splitter_->addWidget(results);

    // The fountain is made before the preview, which gets a plain pointer to it; fountain_ keeps
    // the ownership and must live longer.
    fountain_ = engine::CreateComponent<colouring::TEditorFountain>();
    previewHost_ = Named(new platform::TControlHost(splitter_), "PreviewEditor");
    preview_ = engine::TEditor::Create<editorctl::TKestoEditorExGrep>();
    preview_->SetSurface(previewHost_);
    preview_->SetFountain(fountain_.get());
    preview_->SetToolbarTheme(&uikit::TToolbarThemePainter::Instance());
    preview_->SetBorderStyle(engine::bsNone);
    // The preview numbers its rows itself; the engine's count would show beside it.
    preview_->Leftbar().SetShowNumber(false);
    splitter_->addWidget(previewHost_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    // The starting heights favour the results, 220 to 160. The equal stretch factors share out
    // height gained later evenly.
    splitter_->setSizes({220, 160});
    outer->addWidget(splitter_, 1);
    setCentralWidget(central);

    labelMsg_ = Named(new QLabel(statusBar()), "LabelMsg");
    statusBar()->addWidget(labelMsg_, 1);

    // Lists.
    for (int i = 0; i < foundation::kEncodingNameCount; ++i) {
        const QString name = Q(foundation::SJISToWide(foundation::EncodingLongName(i)));
        comboEncodeFrom_->addItem(name);
        comboEncodeTo_->addItem(name);
    }
    comboEncodeFrom_->addItem(Q(foundation::SJISToWide(foundation::AutoDetectName())));
    comboEncodeFrom_->setCurrentIndex(foundation::kEncodingNameCount);
    // Looked up by its exact text, not by number. If no entry had that name, findText would give
    // -1 and the list would start with nothing selected.
    comboEncodeTo_->setCurrentIndex(comboEncodeTo_->findText("Shift-JIS"));
    comboCRLFTo_->addItems({Q(u"無変換"), "CR + LF", "CR", "LF"});
    comboCRLFTo_->setCurrentIndex(0);

    // Wiring.
    connect(tabSet_, &QTabBar::currentChanged, this, [this](int tab) { ApplyTabLayout(tab); });
    // The replacement field is left out because CanStartSearch does not read it: an empty
    // replacement does not block a start. The list names the base class since the combos are of
    // two different types.
    for (uikit::TKestoEditableComboBox* combo :
         std::initializer_list<uikit::TKestoEditableComboBox*>{comboDir_, comboFind_, comboFile_})
        combo->OnChange = [this](platform::TPersistent*) { UpdateStartButtons(); };
    // The history is read from the store again at each drop-down, so entries stored since the last
    // one appear. The assignment also refreshes histories_, which ParseGrepParams later passes to
    // the parser.
    comboDir_->OnDropDown = [this](platform::TPersistent*) {
        comboDir_->SetItems(histories_.Dir = LoadMRUList(store_.get(), "MRUDir"));
    };
    comboFind_->OnDropDown = [this](platform::TPersistent*) {
        comboFind_->SetItems(histories_.Find = LoadMRUList(store_.get(), "MRUString"));
    };
    comboFile_->OnDropDown = [this](platform::TPersistent*) {
        comboFile_->SetItems(histories_.File = LoadMRUList(store_.get(), "MRUFile"));
    };
    comboReplace_->OnDropDown = [this](platform::TPersistent*) {
        comboReplace_->SetItems(histories_.Replace = LoadMRUList(store_.get(), "MRUReplace"));
    };
    // Connected to clicked, not toggled: a setChecked in code does not emit it, so it does not
    // reset the depth list the way a user's click does.
    connect(checkSub_, &QCheckBox::clicked, this, [this] { SubFolderClicked(); });
    connect(btnBrowse_, &QPushButton::clicked, this, [this] { BrowseSearchFolder(); });
    connect(btnRegHelp_, &QToolButton::clicked, this, [this] { ShowRegexHelp(); });
    connect(btnMaskHelp_, &QToolButton::clicked, this, [this] { ShowMaskHelp(); });
    connect(btnFind_, &QPushButton::clicked, this, [this] { StartSearch(); });
    connect(btnStop_, &QPushButton::clicked, this, [this] { CancelGrep(); });
    // The button passes the mode, so StartRewriteOperation need not work it out from the tab. The
    // last three share one word and differ by mode alone.
    connect(btnReplace_, &QPushButton::clicked, this,
            [this] { StartRewriteOperation(u"置換", gmReplace); });
    connect(btnDelete_, &QPushButton::clicked, this,
            [this] { StartRewriteOperation(u"削除", gmDeleteLines); });
    connect(btnEncode_, &QPushButton::clicked, this,
            [this] { StartRewriteOperation(u"変換", gmConvertEncoding); });
    connect(btnIndent_, &QPushButton::clicked, this,
            [this] { StartRewriteOperation(u"変換", gmConvertIndent); });
    connect(btnLastTrim_, &QPushButton::clicked, this,
            [this] { StartRewriteOperation(u"変換", gmTrimLineEnds); });
    connect(btnClear_, &QPushButton::clicked, this, [this] { ClearHistory(); });
    grid_->OnClick = [this] { ShowPreview(); };
    grid_->OnDblClick = [this] { OpenHitInEditor(); };
    // The window sees the grid's keys first: a character key opens the current hit.
    grid_->installEventFilter(this);
    // The box was checked in code, which emits no click, so the depth controls are brought into
    // line with it by one direct call.
    SubFolderClicked();
}

void TFormGrep2005::CreateActions() {
    // Makes an action owned by the window and adds it to the window itself. That last step is what
    // lets a shortcut work without the action being in a menu. Null keys mean no shortcut.
    auto action = [this](const char* name, std::u16string_view caption, const char* keys,
                         auto slot) {
        auto* a = new QAction(Q(caption), this);
        a->setObjectName(name);
        if (keys) a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    actCopy_ = action("EditCopy1", u"コピー(&C)", "Ctrl+C", [this] { CopyCommand(); });
    actCut_ = action("EditCut1", u"切り取り(&T)", "Ctrl+X", [this] { CutCommand(); });
    actPaste_ = action("EditPaste1", u"貼り付け(&P)", "Ctrl+V", [this] { PasteCommand(); });
    actSelectAll_ =
        action("EditSelectAll1", u"すべて選択(&A)", "Ctrl+A", [this] { SelectAllCommand(); });
    actCopyName_ =
        action("EditCopy2", u"ファイル名をコピー(&C)", nullptr, [this] { CopyFileName(false); });
    actCopyPath_ = action("EditCopyPath", u"フルパスをコピー(&P)", "Ctrl+Shift+C",
                          [this] { CopyFileName(true); });
    actChangeTab_ = action("ActionChangeTab", u"", "Ctrl+Tab", [this] { ChangeTab(); });
    actCSV_ = action("ActionCSV", u"CSVで保存", nullptr, [this] { SaveResults(true); });
    actTSV_ = action("ActionTSV", u"TSVで保存", nullptr, [this] { SaveResults(false); });
    actEditor_ = action("ActionEditor", u"出力", nullptr, [this] { OutputResultsToEditor(); });
    actEditor_->setToolTip(Q(u"エディタに出力"));
    // The preview's three actions are made without the helper: they have no shortcut, are not
    // added to the window and are reached from the preview's menu.
    actPreviewCopy_ = new QAction(Q(u"コピー(&C)"), this);
    connect(actPreviewCopy_, &QAction::triggered, this, [this] { preview_->CopyToClipboard(); });
    actSetFind_ = new QAction(Q(u"検索文字列にセット(&K)"), this);
    connect(actSetFind_, &QAction::triggered, this, [this] { SetPreviewSelectionAsFind(); });
    actNewGrep_ = new QAction(Q(u"新規Grep起動(&N)"), this);
    connect(actNewGrep_, &QAction::triggered, this, [this] { StartNewGrep(); });

    resultBar_->addAction(actEditor_);
    // The toolbar shows a short label and the grid menu the long one. The toolbar action merely
    // triggers the other, so the saving is wired in one place.
    auto* csv = new QAction("CSV", this);
    connect(csv, &QAction::triggered, actCSV_, &QAction::trigger);
    resultBar_->addAction(csv);
    auto* tsv = new QAction("TSV", this);
    connect(tsv, &QAction::triggered, actTSV_, &QAction::trigger);
    resultBar_->addAction(tsv);
    labelRegexVersion_ = new QLabel(resultBar_);
    const editorctl::TOnigurumaLibrary& onig = editorctl::TOnigurumaLibrary::Get();
    // If the library is not bound there is no version to ask for, and the label stays empty.
    if (onig.Bound())
        labelRegexVersion_->setText("  Oniguruma " + QString::fromStdString(onig.Version()));
    resultBar_->addWidget(labelRegexVersion_);

    gridMenu_ = new QMenu(this);
    gridMenu_->addAction(actCopyName_);
    gridMenu_->addAction(actCopyPath_);
    gridMenu_->addSeparator();
    gridMenu_->addAction(actCSV_);
    gridMenu_->addAction(actTSV_);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { gridMenu_->popup(grid_->mapToGlobal(p)); });

    previewMenu_ = new QMenu(this);
    previewMenu_->addAction(actPreviewCopy_);
    previewMenu_->addAction(actSetFind_);
    previewMenu_->addAction(actNewGrep_);
    previewHost_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(previewHost_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // What can be used is decided each time the menu opens, because the selection changes in
        // between. Setting the search text also needs the find field on screen, which rules out
        // tabs 3 to 5.
        const bool selected = preview_->GetSelected();
        actPreviewCopy_->setEnabled(selected);
        actSetFind_->setEnabled(selected && comboFind_->isEnabled() && comboFind_->isVisible());
        previewMenu_->popup(previewHost_->mapToGlobal(p));
    });
}

// --- start-up, requests and drops ---

void TFormGrep2005::ParseGrepParams(const std::vector<std::u16string>& items, bool takeFocus) {
    TGrepStartFields fields;
    fields.Folder = comboDir_->GetText();
    fields.Mask = comboFile_->GetText();
    fields.Find = comboFind_->GetText();
    fields.DirItems = histories_.Dir;
    fields.FileItems = histories_.File;
    fields.FindItems = histories_.Find;
    fields.ModeText = modeText_;
    try {
        // The namespace prefix is needed: without it the name would mean this method, not the free
        // function.
        grep::ParseGrepParams(items, fields);
    } catch (const std::exception&) {
        // Arguments that cannot be read leave the fields as they were.
    }
    // The lists of the fields are their histories.
    histories_.Dir = std::move(fields.DirItems);
    histories_.File = std::move(fields.FileItems);
    histories_.Find = std::move(fields.FindItems);
    // The lists go in before the texts. Should filling a list alter a field's text, the
    // comparisons that follow see the difference and put the parsed text back; a field that
    // already matches is left alone.
    FillCombosFromMRU();
    if (fields.Folder != comboDir_->GetText()) comboDir_->SetText(fields.Folder);
    if (fields.Mask != comboFile_->GetText()) comboFile_->SetText(fields.Mask);
    if (fields.Find != comboFind_->GetText()) comboFind_->SetText(fields.Find);
    modeText_ = fields.ModeText;
    UpdateStartButtons();
    // The search-only mode hides tabs 1 to 5 and clears their flags together, since ChangeTab goes
    // by the flags and the user by the tab bar. This method has no branch that shows them again.
    if (modeText_ == kGrepOnlyMode) {
        for (int tab = 1; tab < tabSet_->count(); ++tab) {
            tabShown_[static_cast<size_t>(tab)] = false;
            tabSet_->setTabVisible(tab, false);
        }
        tabSet_->setCurrentIndex(0);
        RequestFocus(TGrepField::Find);
    }
    btnTheme_->setVisible(false);
    // At start-up the window is not visible yet, so the caller passes false and InitGrepView picks
    // the field at the first show. For a request, this choice comes after the one made for the
    // search-only mode and replaces it.
    if (takeFocus)
        RequestFocus(RequestFocusField(comboFind_->GetText(), comboFile_->GetText(),
                                       comboDir_->isVisible()));
}

// Does more than the title: it runs after the arguments and after each request, and puts the
// output type back to index 2 and columns 2 and 6 to zero width, whatever was chosen before.
void TFormGrep2005::RefreshCaption() {
    preview_->SetToolbarTheme(&uikit::TToolbarThemePainter::Instance());
    labelVersion_->setText("ver " + Q(foundation::ExeVersionValue(u"FileVersion")));
    setWindowTitle(Q(kGrepCaption));
    comboFileType_->setCurrentIndex(2);
    grid_->SetColWidths(2, 0);
    grid_->SetColWidths(6, 0);
    setAcceptDrops(!running_);
}

// Called by the request server with the raw text of a request. A run in progress is cancelled
// before the fields it was started from are replaced.
void TFormGrep2005::HandleRequest(const std::u16string& text) {
    CancelGrep();
    // The window comes forward as the editor's user asked for it (the request carries the
    // user's activation).
    if (isMinimized()) showNormal();
    platform::ForceForegroundWindow(this);
    ParseGrepParams(SplitGrepRequest(text), true);
    RefreshCaption();
}

// The server is made at the first call and reused by later ones, also after closeEvent has stopped
// it. It listens under this process's number, which tells several grep windows apart; the result
// of Listen goes back to the caller.
platform::TFileResult TFormGrep2005::ListenForRequests() {
    if (!requests_)
        requests_ = std::make_unique<TGrepRequestServer>(
            [this](const std::u16string& text) { HandleRequest(text); });
    return requests_->Listen(QCoreApplication::applicationPid());
}

// Each usable path overwrites both fields, so of several dropped paths the last usable one decides
// folder and mask. Paths that DroppedPathFields turns down are skipped. The old results are
// cleared in either case.
void TFormGrep2005::HandleDroppedFiles(const std::vector<std::u16string>& paths) {
    if (running_) return;
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    for (const std::u16string& path : paths) {
        std::u16string folder, mask;
        if (!DroppedPathFields(path, folder, mask)) continue;
        comboDir_->SetText(folder);
        comboFile_->SetText(mask);
    }
    grid_->ClearResults();
    // Other handlers can run inside this call, so the fields are read afresh for the focus choice
    // below.
    QCoreApplication::processEvents();
    // An empty find field counts only when the current tab shows it, so on tabs 3 to 5 the focus
    // is not sent to a hidden field.
    RequestFocus(FirstEmptyField(comboDir_->GetText(), comboFind_->GetText(), comboFile_->GetText(),
                                 comboFind_->isVisibleTo(this)));
}

bool TFormGrep2005::AcceptsDrop(const QDropEvent* e) const {
    if (running_ || !e->mimeData()->hasUrls()) return false;
    // A file dragged out of this window's own grid is not taken back.
    const QObject* source = e->source();
    // The source is null for a drag from another program, so the loop ends at once and the drop is
    // taken. A drag from the grid climbs through its parents, reaches this window and is refused.
    for (const QObject* o = source; o; o = o->parent())
        if (o == this) return false;
    return true;
}

void TFormGrep2005::dragEnterEvent(QDragEnterEvent* e) {
    if (AcceptsDrop(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

// The test is repeated on every move because a run may start while the drag is still under way.
void TFormGrep2005::dragMoveEvent(QDragMoveEvent* e) {
    if (AcceptsDrop(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TFormGrep2005::dropEvent(QDropEvent* e) {
    if (!AcceptsDrop(e)) {
        e->ignore();
        return;
    }
    std::vector<std::u16string> paths;
    // URLs that do not name a local file are left out. If none remains, HandleDroppedFiles changes
    // no field but still clears the results.
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdU16String());
    e->acceptProposedAction();
    HandleDroppedFiles(paths);
}

// The wish is stored in focusRequest_ even when the field cannot take the focus now, as happens in
// the constructor before the window is visible. A value other than Folder or Find means the file
// name field.
void TFormGrep2005::RequestFocus(TGrepField field) {
    focusRequest_ = field;
    uikit::TKestoEditableComboBox* combo =
        field == TGrepField::Folder ? comboDir_
        : field == TGrepField::Find ? static_cast<uikit::TKestoEditableComboBox*>(comboFind_)
                                    : comboFile_;
    if (combo->isVisible() && combo->isEnabled()) combo->SetEditFocus();
}

// --- tabs and buttons ---

void TFormGrep2005::ApplyTabLayout(int tab) {
    // Tabs 0 to 2 need a search text; tabs 3 to 5 rewrite files picked by folder and mask alone.
    // On tab 2, for example, the search controls, the delete condition, its button and the backup
    // box are visible, and the other tabs' controls are not.
    const bool searching = tab <= 2;
    for (QWidget* w : std::initializer_list<QWidget*>{labelFind_, comboFind_, btnRegHelp_, btnFind_,
                                                      checkKubetu_, checkWord_, checkRegexp_})
        w->setVisible(searching);
    labelReplace_->setVisible(tab == 1);
    comboReplace_->setVisible(tab == 1);
    btnReplace_->setVisible(tab == 1);
    labelDelete_->setVisible(tab == 2);
    comboDelete_->setVisible(tab == 2);
    btnDelete_->setVisible(tab == 2);
    labelEncodeTo_->setVisible(tab == 3);
    encodeRow_->setVisible(tab == 3);
    btnEncode_->setVisible(tab == 3);
    indentRow_->setVisible(tab == 4);
    btnIndent_->setVisible(tab == 4);
    radioLastTrim_->setVisible(tab == 5);
    btnLastTrim_->setVisible(tab == 5);
    // Tab 0 writes to no searched file, so it offers no backup.
    checkBackup_->setVisible(tab != 0);
    // Must come last: whether an empty search text blocks a start depends on the visibility just
    // set.
    UpdateStartButtons();
}

int TFormGrep2005::CurrentTab() const {
    return tabSet_->currentIndex();
}

// The range check comes first, so an index of -1, which Qt uses for no tab, gives false instead of
// reading outside the flags.
bool TFormGrep2005::IsTabShown(int tab) const {
    return tab >= 0 && tab < static_cast<int>(tabShown_.size()) &&
           tabShown_[static_cast<size_t>(tab)];
}

bool TFormGrep2005::CanStartSearch() const {
    // isHidden tells whether the tab layout hid the field. isVisible would also be false while the
    // window itself is not shown, and the constructor already needs this answer.
    return grep::CanStartSearch(comboDir_->GetText(), comboFind_->GetText(),
                                !comboFind_->isHidden(), comboFile_->GetText());
}

// All six buttons are set together, the hidden ones included. The result depends on running_ as
// well as the fields, so it has to be called again whenever running_ changes.
void TFormGrep2005::UpdateStartButtons() {
    const bool can = CanStartSearch() && !running_;
    for (QPushButton* b : {btnFind_, btnReplace_, btnDelete_, btnEncode_, btnIndent_, btnLastTrim_})
        b->setEnabled(can);
}

void TFormGrep2005::ChangeTab() {
    if (running_) return;
    const int count = tabSet_->count();
    // Tries the tabs after the current one and wraps round: from tab 5 of 6 the first try is (5 +
    // 1) % 6 = 0. The last step comes back to the current tab, so with just one tab shown nothing
    // changes.
    for (int step = 1; step <= count; ++step) {
        const int tab = (tabSet_->currentIndex() + step) % count;
        if (IsTabShown(tab)) {
            tabSet_->setCurrentIndex(tab);
            return;
        }
    }
}

// The depth limit has a meaning only when subfolders are searched, so both depth controls follow
// the box. Each click also sets the depth back to its first entry, "1".
void TFormGrep2005::SubFolderClicked() {
    checkKaiso_->setEnabled(checkSub_->isChecked());
    comboKaiso_->setEnabled(checkSub_->isChecked());
    comboKaiso_->setCurrentIndex(0);
}

// --- window events ---

void TFormGrep2005::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Show events come again, for instance when a hidden window reappears. InitGrepView clears the
    // results, so it must run at the first one alone.
    if (shownOnce_) return;
    shownOnce_ = true;
    InitGrepView();
}

void TFormGrep2005::InitGrepView() {
    grid_->ClearResults();
    grid_->StretchColumn(5);
    grid_->SetColWidths(2, 0);
    grid_->SetColWidths(6, 0);
    RequestFocus(FirstEmptyField(comboDir_->GetText(), comboFind_->GetText(), comboFile_->GetText(),
                                 !comboFind_->isHidden()));
    UpdateStartButtons();
}

// Cancels a run before saving the settings, then stops listening so that no request arrives for a
// closed window. The server object itself stays until the destructor.
void TFormGrep2005::closeEvent(QCloseEvent* e) {
    if (running_) CancelGrep();
    SaveSettings();
    if (requests_) requests_->Stop();
    QMainWindow::closeEvent(e);
}

void TFormGrep2005::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Without results there is no content to fit, and the columns keep the widths set before. The
    // guard covers the whole refit, so it has to stay in scope until FitColumns returns.
    if (grid_->HasResults()) {
        const uikit::TGridUpdateGuard update(*grid_);
        grid_->FitColumns(false);
    }
}

void TFormGrep2005::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (e->key() == Qt::Key_Tab && (e->modifiers() & Qt::ControlModifier)) {
        ChangeTab();
        return;
    }
    // Return starts a plain search, also on the replace and delete tabs, and so does not begin a
    // rewrite. On tabs 3 to 5 the search button is hidden and Return goes on to the base class.
    // The grid is excluded because Return there concerns the current hit.
    if (enter && !grid_->hasFocus() && btnFind_->isVisible() && btnFind_->isEnabled()) {
        StartSearch();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// --- clipboard ---

QWidget* TFormGrep2005::FocusedInput() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus) ? focus : nullptr;
}

// The focus may sit in an inner edit widget of the combo, so the test is for an ancestor and not
// for equality.
uikit::TKestoEditableComboBox* TFormGrep2005::FocusedCombo() const {
    QWidget* focus = FocusedInput();
    if (!focus) return nullptr;
    for (uikit::TKestoEditableComboBox* combo :
         std::initializer_list<uikit::TKestoEditableComboBox*>{comboDir_, comboFind_, comboFile_,
                                                               comboReplace_})
        if (combo->isAncestorOf(focus)) return combo;
    return nullptr;
}

// The focus decides: a field copies its selection, the preview its own, and everything else, the
// grid included, copies the current hit's file name.
void TFormGrep2005::CopyCommand() {
    if (uikit::TKestoEditableComboBox* combo = FocusedCombo())
        combo->CopyToClipboard();
    else if (FocusedInput() == previewHost_)
        preview_->CopyToClipboard();
    else
        CopyFileName(false);
}

void TFormGrep2005::CutCommand() {
    if (uikit::TKestoEditableComboBox* combo = FocusedCombo()) combo->CutToClipboard();
}

void TFormGrep2005::PasteCommand() {
    if (uikit::TKestoEditableComboBox* combo = FocusedCombo()) combo->PasteFromClipboard();
}

void TFormGrep2005::SelectAllCommand() {
    if (uikit::TKestoEditableComboBox* combo = FocusedCombo())
        combo->SelectAll();
    else if (FocusedInput() == previewHost_)
        preview_->SelectAll();
}

void TFormGrep2005::CopyFileName(bool fullPath) {
    // Rows below 1 stand for no hit. Returning here leaves the clipboard's content as it was.
    if (grid_->Row() < 1 || !grid_->HasResults()) return;
    const std::u16string text = fullPath ? grid_->CurrentFullPath() : grid_->CurrentFileName();
    QGuiApplication::clipboard()->setText(Q(text));
}

void TFormGrep2005::SetPreviewSelectionAsFind() {
    if (!preview_->GetSelected() || !comboFind_->isEnabled()) return;
    // The preview's selection is Shift-JIS, while the fields hold UTF-16, so it is converted on
    // the way.
    comboFind_->SetText(foundation::SJISToWide(preview_->GetSelText()));
}

// Starts a second window on the same folder and mask, with the preview's selection as search text.
// The values are turned into the native encoding here, and main turns them back in the new
// process. If the start fails, the reason appears in the status line.
void TFormGrep2005::StartNewGrep() {
    const std::vector<std::string> argv = {
        platform::ExecutableFolder() + "/TevGrep", platform::WideToNative(comboDir_->GetText()),
        platform::WideToNative(comboFile_->GetText()),
        platform::WideToNative(foundation::SJISToWide(preview_->GetSelText()))};
    std::string error;
    if (!platform::StartProcess(argv, platform::ExecutableFolder(), &error))
        SetStatus(platform::NativeToWide(error));
}

void TFormGrep2005::ShowMaskHelp() {
    foundation::ShowOwnedMessage(
        static_cast<QWidget*>(this),
        u"複数ファイルを指定するときは\";\"で区切ってください。\r\n\r\nex.*.txt;*.sql",
        foundation::mtInformation, foundation::mbOK);
}

void TFormGrep2005::ShowRegexHelp() {
    foundation::ShowOwnedMessage(
        static_cast<QWidget*>(this),
        u"正規表現での検索時は、\"\\r\",\"\\r\\n\",\"\\n\"はすべて同じ改行として検索されます。",
        foundation::mtInformation, foundation::mbOK);
}

void TFormGrep2005::BrowseSearchFolder() {
    TFolderDlg dialog(this);
    dialog.Title = u"検索開始位置設定";
    const std::u16string folder = TrimFieldText(comboDir_->GetText());
    // A folder that does not exist is not passed on, so the dialog keeps its own starting point.
    // Cancelling leaves the field unchanged.
    if (foundation::WideDirectoryExists(folder)) dialog.Root = folder;
    if (dialog.Execute()) comboDir_->SetText(dialog.FolderName);
}

// Keeps the full text in statusText_ and the tooltip, while the label gets a version shortened to
// its present width. The cut is in the middle, so both ends of a long path stay readable.
void TFormGrep2005::SetStatus(std::u16string_view text) {
    statusText_ = std::u16string(text);
    const QString full = Q(text);
    labelMsg_->setToolTip(full);
    // The floor of 40 covers a label that is still very narrow: a width of 300 gives 292, while 20
    // would give 12 and is raised to 40.
    const int width = std::max(40, labelMsg_->width() - 8);
    // Painted with the next frame: a status comes at most a few times a second, and a
    // forced paint per text kept the window waiting on the display.
    labelMsg_->setText(labelMsg_->fontMetrics().elidedText(full, Qt::ElideMiddle, width));
}

}  // namespace tev::grep
