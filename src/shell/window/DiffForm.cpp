/*
 * Compares the texts of two editor windows side by side, and lets the result be edited, saved and
 * compared again. RunDiff takes the documents out of their windows into a TComparison job,
 * StartComparison runs CompareSides for it on a worker thread, and FinishComparison takes the job
 * back so that ShowRows can put its rows into the panes. The panes hold filler rows so that
 * matching lines stand at the same row number, and shared scrolling, the overview strip and the
 * line text dialog rely on that. Until the first job ends it holds the only copy of the texts, so
 * whatever reads, saves or closes the panes calls CancelComparison first, which hands the texts
 * over. The counter generation_ tells a current result from an outdated one, and panesFilled_
 * tells the first comparison from later ones.
 */
#include "shell/window/DiffForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <deque>
#include <optional>

#include "colouring/Fountain.h"
#include "editorctl/document/TextFileLoad.h"
#include "engine/document/EditorScreenStrings.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/MainThread.h"
#include "platform/core/SystemInfo.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtText.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/OpenWindowLists.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/OpenWindowList.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/NumberInputCommands.h"
#include "shell/documents/Backup.h"
#include "shell/documents/FileDialogs.h"
#include "shell/documents/FlowPrompter.h"
#include "shell/documents/OpenFlow.h"
#include "shell/window/EditorEvents.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/Highlighter.h"
#include "tools/compare/FormDiffSubForm.h"
#include "tools/diff/LineTable.h"
#include "uikit/bars/KestoAutoWidthItem.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/theme/ThemeStyles.h"

namespace tev::shell {

namespace fnd = foundation;

namespace {

// Indexes into sides_ and sourceIds_. The pane number that CheckFileChanged takes is one higher: 1
// for the left pane, 2 for the right, 0 for both.
constexpr int kLeft = 0;
constexpr int kRight = 1;

// One query shared by all compare windows. While it is empty, SavePane runs the save dialog; once
// set, the query names the file instead, and an empty answer counts as a cancelled save.
TDiffForm::TSaveNameQuery& SaveNameQuery() {
    static TDiffForm::TSaveNameQuery query;
    return query;
}

// Shared by all compare windows. StartComparison copies the hook into the worker's task, so
// setting another one does not touch a comparison that already runs. The hook is called on the
// worker thread, just before the search.
TDiffForm::TComparerHook& ComparerHook() {
    static TDiffForm::TComparerHook hook;
    return hook;
}

using platform::Q;

// A box that paints through the window.
class TPaintBox : public QWidget {
public:
    // Both functions have to be set: they are called without a test, and an empty std::function
    // would throw from inside an event handler.
    TPaintBox(QWidget* parent, std::function<void(QPainter&, QSize)> paint,
              std::function<void(int y)> click)
        : QWidget(parent), paint_(std::move(paint)), click_(std::move(click)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_(p, size());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) click_(static_cast<int>(e->position().y()));
    }

private:
    std::function<void(QPainter&, QSize)> paint_;
    std::function<void(int)> click_;
};

// Red sits in the lowest byte of a TColor, blue in the third: 0x112233 becomes red 0x33, green
// 0x22, blue 0x11.
QColor ToQColor(platform::TColor c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

void TDiffForm::SetSaveNameQuery(TSaveNameQuery query) {
    SaveNameQuery() = std::move(query);
}

void TDiffForm::SetComparerHook(TComparerHook hook) {
    ComparerHook() = std::move(hook);
}

// Returns null when both ids are the same or either window is gone or cannot take messages. On
// success the window is shown while still empty; the documents stay in their own windows until the
// posted message runs RunDiff.
TDiffForm* TDiffForm::OpenCompareWindow(platform::TWindowId first, platform::TWindowId second) {
    if (first == second) return nullptr;
    for (platform::TWindowId id : {first, second}) {
        auto* w = dynamic_cast<TEditorForm*>(EditorWindowByHandle(id));
        if (!w || !CanMessageEditorWindow(w)) return nullptr;
    }
    auto* form = new TDiffForm(first, second);
    // The second window is the one whose compare command ran.
    form->SyncDiffSubShortCut(*dynamic_cast<TEditorForm*>(EditorWindowByHandle(second)));
    AdjustEditorWindowParams(form, true);
    ShowEditorWindow(form);
    // Posted, so the caller has its window back before the documents move. A source window may
    // close in between, which is why RunDiff looks both up again by id.
    uikit::PostAppMessage(form, uikit::Message(uikit::WM_TEV_DIFFRUN));
    return form;
}

// Keeps the ids of the two windows, not pointers, since either may be gone by the time RunDiff
// runs. The panes come first because the later steps work on them and their hosts.
TDiffForm::TDiffForm(platform::TWindowId first, platform::TWindowId second)
    : sourceIds_{first, second} {
    setObjectName(QStringLiteral("DiffForm"));
    CreatePanes();
    CreateActions();
    CreateMenus();
    SetupCommands();
    AttachWindowBars(*this);
    // The main toolbar shares its row with the compare toolbar: filling the row would leave
    // the other no room, and the two would take it from each other without end.
    for (auto* filler : findChildren<uikit::TTBXKestoAutoWidthItem*>()) filler->SetStretch(false);
    InitViewMenus();
    InstallWindowMenus();
    menusBuilt_ = true;
    UpdateSubmenuStates();
    uikit::SetPopupMenu(leftHost_, editorPopup_);
    uikit::SetPopupMenu(rightHost_, editorPopup_);
    const prefs::TSettingsVars& s = AppSettings();
    mnuIgnoreCase_->setChecked(s.FIgnoreCase);
    mnuIgnoreBlanks_->setChecked(s.FIgnoreBlank);
    ChkDiffSave_->setChecked(s.FDiffSave);
    SetCounters(0, 0, 0);
    RefreshWindowCaption();
}

// The order matters. Marking the window first makes handlers that still arrive return early, and
// cancelling joins the worker, which uses members of this window. The text is not handed to the
// panes here, as they are about to go. The events come off before the panes are released because
// their handlers capture this window.
TDiffForm::~TDiffForm() {
    MarkDestroying();
    CancelComparison(false);
    RemoveCompareWindow(Id());
    ConnectEvents(false);
    left_.reset();
    right_.reset();
    // QueryClose sets cleanedUp_ once it has removed the tab entry itself, so the entry is taken
    // out here only when no agreed close came first.
    if (!cleanedUp_) {
        // The window went without its close (the program ends).
        RemoveTabInfo(Id(), true);
    }
}

// The host widget belongs to its Qt parent and comes back through the reference; the editor
// belongs to the caller. The hide bit names the row mark that this pane uses for filler rows,
// which text taken out of the pane then leaves out.
std::unique_ptr<TDiffForm::TDiffEditor> TDiffForm::CreatePane(platform::TControlHost*& host,
                                                              QWidget* parent, int hideBit) {
    host = new platform::TControlHost(parent);
    OfferShortcutKeys(*host);
    auto editor = engine::TEditor::Create<TDiffEditor>();
    editor->SetSurface(host);
    editor->SetMessageOwner(static_cast<QWidget*>(this));
    editor->SetHideBit(hideBit);
    editor->SetWordWrap(false);
    return editor;
}

// Builds the body from top to bottom: the panes with the overview strip beside them, the message
// line, then the row with options, counters and the button. UpdateLabels has to come last, since
// it reads both panes and both file labels.
void TDiffForm::CreatePanes() {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* editorPanel = new QWidget(body);
    editorPanel->setObjectName(QStringLiteral("PanelEditor"));
    auto* row = new QHBoxLayout(editorPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    splitter_ = new QSplitter(Qt::Horizontal, editorPanel);
    splitter_->setObjectName(QStringLiteral("TBXKestoSplitter1"));
    const auto panel = [this](const char* name, QLabel*& label, const char* labelName) {
        auto* p = new QWidget(splitter_);
        p->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(1);
        label = new QLabel(p);
        label->setObjectName(QString::fromLatin1(labelName));
        QFont f(QStringLiteral("Tahoma"));
        label->setFont(f);
        // A long path would otherwise give the label, and with it the pane, a large minimum width.
        // With the width ignored, UpdateLabels shortens the text to whatever room there is.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        l->addWidget(label);
        return p;
    };
    panelLeft_ = panel("PanelDiffLeft", labelFile1_, "LabelFile1");
    panelRight_ = panel("PanelDiffRight", labelFile2_, "LabelFile2");
    // Each pane hides the mark of the other side's extra lines. A line found only on the right is
    // marked as added, and the left pane holds a filler row with that same mark opposite it; for
    // lines found only on the left it is the reverse.
    left_ = CreatePane(leftHost_, panelLeft_, tools::kDiffMarkAdded);
    right_ = CreatePane(rightHost_, panelRight_, tools::kDiffMarkDeleted);
    static_cast<QVBoxLayout*>(panelLeft_->layout())->addWidget(leftHost_, 1);
    static_cast<QVBoxLayout*>(panelRight_->layout())->addWidget(rightHost_, 1);
    splitter_->addWidget(panelLeft_);
    splitter_->addWidget(panelRight_);
    row->addWidget(splitter_, 1);

    pnlDisplay_ = new QWidget(editorPanel);
    pnlDisplay_->setObjectName(QStringLiteral("pnlDisplay"));
    pnlDisplay_->setFixedWidth(24);
    auto* boxes = new QHBoxLayout(pnlDisplay_);
    boxes->setContentsMargins(1, 0, 1, 0);
    boxes->setSpacing(1);
    // Turns a click in either box into a top row by proportion. With 600 rows and a height of 300,
    // y = 150 gives row 300; a click at y = 299 gives 598, which is held to 600 - 6 = 594. Only
    // the left pane is moved here, and SyncScroll brings the right one along.
    const auto click = [this](int y) {
        const int rows = left_->RowCount();
        const int h = std::max(paintBox2_->height(), 1);
        left_->SetTopRow(std::min({std::max(y * rows / h, 0), rows - 1, rows - 6}));
    };
    paintBox1_ = new TPaintBox(
        pnlDisplay_,
        [this](QPainter& p, QSize size) {
            p.fillRect(QRect(QPoint(0, 0), size), palette().button());
            // The left pane's marks are enough for both sides, because rows found only on the
            // right stand in it as marked fillers.
            const int rows = left_->RowCount();
            if (rows <= 0) return;
            // Height per row, often a fraction. 1200 rows in 300 pixels give 0.25, so row 400 is
            // drawn at y = 100 and the pen is raised to 1 pixel; 10 rows give 30 pixels a row and
            // a pen just as wide.
            const double step = double(size.height()) / rows;
            const prefs::TSettingsVars& s = AppSettings();
            QPen pen;
            pen.setWidth(std::max(1, int(std::lround(step))));
            for (int r = 0; r < rows; ++r) {
                const std::uint16_t m = left_->GetRowMarks(r);
                platform::TColor c;
                if (m & (1u << tools::kDiffMarkAdded))
                    c = s.colorAdd;
                else if (m & (1u << tools::kDiffMarkDeleted))
                    c = s.colorDel;
                else if (m & (1u << tools::kDiffMarkChanged))
                    c = s.colorMod;
                else
                    continue;
                pen.setColor(ToQColor(c));
                p.setPen(pen);
                const int y = int(r * step);
                p.drawLine(0, y, size.width(), y);
            }
        },
        click);
    paintBox1_->setObjectName(QStringLiteral("PaintBox1"));
    paintBox2_ = new TPaintBox(
        pnlDisplay_,
        [this](QPainter& p, QSize size) {
            const int rows = right_->RowCount();
            if (rows <= 0) return;
            // The frame shows which part of the text is in view. With 200 rows, a height of 400,
            // top row 50 and 25 visible rows, it runs from 100 to 150. Both ends are held to the
            // row count, so a view reaching past the last row stays inside the box.
            const int top = std::min(right_->TopRow(), rows) * size.height() / rows;
            const int bottom =
                std::min(right_->TopRow() + right_->VisibleRows(), rows) * size.height() / rows;
            p.setPen(QPen(Qt::red, 2));
            p.drawRect(QRect(1, top + 1, size.width() - 2, std::max(bottom - top - 2, 1)));
        },
        click);
    paintBox2_->setObjectName(QStringLiteral("PaintBox2"));
    boxes->addWidget(paintBox1_);
    boxes->addWidget(paintBox2_);
    row->addWidget(pnlDisplay_);
    // Hidden until ShowRows has a successful comparison to show. SyncScroll also reads this
    // visibility as its switch, so hiding the strip stops the panes from scrolling together.
    pnlDisplay_->hide();
    column->addWidget(editorPanel, 1);

    labelMsg_ = new QLabel(body);
    labelMsg_->setObjectName(QStringLiteral("LabelMsg"));
    labelMsg_->hide();
    column->addWidget(labelMsg_);

    auto* bar = new QWidget(body);
    bar->setObjectName(QStringLiteral("TBXToolWindowDiff"));
    uikit::MarkToolWindow(*bar);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 2, 4, 2);
    mnuIgnoreCase_ = new QCheckBox(QStringLiteral("大文字小文字の区別しない"), bar);
    mnuIgnoreCase_->setObjectName(QStringLiteral("mnuIgnoreCase"));
    mnuIgnoreBlanks_ = new QCheckBox(QStringLiteral("空白を無視"), bar);
    mnuIgnoreBlanks_->setObjectName(QStringLiteral("mnuIgnoreBlanks"));
    ChkDiffSave_ = new QCheckBox(QStringLiteral("保存時に再比較"), bar);
    ChkDiffSave_->setObjectName(QStringLiteral("ChkDiffSave"));
    barRow->addWidget(mnuIgnoreCase_);
    barRow->addWidget(mnuIgnoreBlanks_);
    barRow->addWidget(ChkDiffSave_);
    // Deleted, changed, added: counterLabels_, counts_ and the colours in SetCounters all go by
    // this order, so a change here has to be made there too.
    const char* names[3] = {"LDelLabel", "LModLabel", "LAddLabel"};
    const char16_t* hints[3] = {u"左側のみ存在行数", u"左右相違行数", u"右側のみ存在する行数"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setToolTip(QString::fromUtf16(hints[i]));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(30);
        label->setAutoFillBackground(true);
        counterLabels_[i] = label;
        barRow->addWidget(label);
    }
    barRow->addStretch(1);
    recompareButton_ = new QPushButton(QStringLiteral("再比較"), bar);
    recompareButton_->setObjectName(QStringLiteral("CoolFlatButton1"));
    barRow->addWidget(recompareButton_);
    connect(recompareButton_, &QPushButton::clicked, this, [this] { Recompare(); });
    column->addWidget(bar);
    setCentralWidget(body);
    UpdateLabels();
}

void TDiffForm::SetupCommands() {
    TBasicEditorForm::SetupCommands();
    for (const char* name : {"ActionDiffNext", "ActionDiffPrev", "ActionDiffSub"}) {
        Action(name)->setVisible(true);
        Action(name)->setEnabled(true);
    }
    Action("ActionDiffNext")->setText(QStringLiteral("次の相違点に移動"));
    Action("ActionDiffPrev")->setText(QStringLiteral("前の相違点に移動"));
    for (const char* name : {"ActionTextDiff", "ActionSeparateWindow"}) WithdrawCommand(name, true);
    // The panes do not wrap: the wrap settings and the requests of a wrap width (or of line
    // breaks at a width) have nothing to act on. Nor can a comparison be closed and a file
    // opened in its place.
    for (const char* name : {"ActionWrapNone", "ActionWrapAuto", "ActionWrapShitei",
                             "ActionShiteiCRLF", "ActionCloseOpen"})
        WithdrawCommand(name, false);
    diffToolbar_ = addToolBar(QStringLiteral("比較"));
    diffToolbar_->setObjectName(QStringLiteral("TBXToolbarDiff"));
    diffToolbar_->addSeparator();
    diffToolbar_->addAction(Action("ActionRecompare"));
    diffToolbar_->addSeparator();
    diffToolbar_->addAction(Action("ActionDiffNext"));
    diffToolbar_->addAction(Action("ActionDiffPrev"));
    diffToolbar_->addAction(Action("ActionDiffJoge"));
    diffToolbar_->addAction(Action("ActionDiffSayu"));
    // The panes start side by side, so only the command that stacks them is offered.
    // SetTopBottomSplit swaps the two whenever the direction changes.
    Action("ActionDiffSayu")->setVisible(false);
    // The window's own commands keep their keys wherever the caret stands: F6 is the
    // previous difference also on a bracket, which the bracket jump would take.
    for (const char* name : {"ActionDiffNext", "ActionDiffPrev", "ActionDiffSub", "ActionDiffJoge",
                             "ActionDiffSayu", "ActionRecompare"})
        uikit::TakeKeyFirst(*Action(name));
    UpdateSubmenuStates();
}

// Takes the key that the compare command has in the source window, so that the same key goes on to
// do something useful here. It is stored in diffSubKey_ because the shortcuts are assigned again
// later.
void TDiffForm::SyncDiffSubShortCut(const TBasicEditorForm& source) {
    QAction* compare = source.Action("ActionTextDiff");
    if (!compare) return;
    diffSubKey_ = uikit::ItemShortCut(compare);
    GiveCompareKeyToLineText();
}

// Has to run again after each new assignment of shortcuts. Whoever wants the compare command's key
// must read it before this call, which clears it.
void TDiffForm::GiveCompareKeyToLineText() {
    // The compare command has nothing to do here: its key shows the line text instead.
    uikit::SetItemShortCut(Action("ActionDiffSub"), diffSubKey_);
    uikit::SetItemShortCut(Action("ActionTextDiff"), 0);
}

// --- the panes ---

TWindowEditor* TDiffForm::MainEditor() const {
    // The right pane stands for the window's document: its name, read-only state, reload and plain
    // saving all refer to this pane.
    return right_.get();
}

TWindowEditor* TDiffForm::FirstEditor() const {
    return left_.get();
}

// The focus decides first. While it is elsewhere, as in a dialog or on a toolbar, the pane last
// entered counts, and the right one if none has been entered yet. The result is one of the two
// panes, so callers here use it without a null test.
TWindowEditor* TDiffForm::ActiveEditor() const {
    if (leftHost_ && leftHost_->hasFocus()) return left_.get();
    if (rightHost_ && rightHost_->hasFocus()) return right_.get();
    return lastFocused_ == left_.get() ? left_.get() : right_.get();
}

platform::TControlHost* TDiffForm::HostOf(const TWindowEditor* editor) const {
    if (editor && editor == left_.get()) return leftHost_;
    if (editor && editor == right_.get()) return rightHost_;
    return nullptr;
}

// Switched off while RunDiff and ShowRows change the panes, so that no handler runs on a
// half-filled window, and switched on again at their end. An early return between the two must
// switch the events back on as well, as RunDiff does.
void TDiffForm::ConnectEvents(bool on) {
    for (TDiffEditor* pane : {left_.get(), right_.get()}) {
        if (!pane) continue;
        if (!on) {
            pane->OnChange = nullptr;
            pane->OnSelectionChange = nullptr;
            pane->OnEnter = nullptr;
            pane->OnTopRowChange = nullptr;
            pane->OnTopColChange = nullptr;
            pane->OnFindMarkChanged = nullptr;
            pane->OnCaretMoved = nullptr;
            continue;
        }
        pane->OnChange = [this](platform::TPersistent*) {
            if (!IsWindowReady()) return;
            UpdateEditorCommands();
            RefreshWindowBars(*this);
        };
        pane->OnSelectionChange = [this](platform::TPersistent*, bool) {
            if (!IsWindowReady()) return;
            UpdateSelectionCommands();
            RefreshWindowBars(*this);
        };
        // Entering a pane changes what the commands refer to, so edit commands, selection
        // commands, the bracket item and the read-only mark are all brought up to date for it.
        pane->OnEnter = [this, pane](platform::TPersistent*) {
            lastFocused_ = pane;
            if (!IsWindowReady()) return;
            UpdateEditorCommands();
            UpdateSelectionCommands();
            UpdateGoKakko(*this, *pane);
            ShowPaneState();
        };
        pane->OnCaretMoved = [this, pane](platform::TPersistent*) {
            if (!IsWindowReady()) return;
            if (TWindowBars* bars = WindowBarsOf(this)) bars->ShowCaretPosition(*pane);
            // The bracket jump's menu item follows the caret; its key stays the previous
            // difference's where they share it.
            UpdateGoKakko(*this, *pane);
            UpdateCaretRowCommands();
        };
        pane->OnTopRowChange = [this, pane](platform::TPersistent*) { SyncScroll(pane); };
        pane->OnTopColChange = [this, pane](platform::TPersistent*) { SyncScroll(pane); };
        pane->OnFindMarkChanged = [this, pane](platform::TPersistent*) {
            ShowFindMarks(pane->ExMarks().FindMark().Visible());
        };
    }
}

void TDiffForm::ShowFindMarks(bool on) {
    // The other pane's change comes back here with nothing left to change.
    for (TDiffEditor* pane : {left_.get(), right_.get()})
        if (pane) pane->SetFindMarkVisible(on);
}

// Copies to the pane that is not the source. The shell:: prefix is needed because this member
// hides the free function of the same name.
void TDiffForm::CopyFindSettings(const TWindowEditor& from) {
    TDiffEditor* other = &from == left_.get() ? right_.get() : left_.get();
    if (other && other != &from) shell::CopyFindSettings(*other, from);
}

// The read-only item shows the state of the active pane, not of the window, so this has to follow
// a change of focus as well as a change of the state itself.
void TDiffForm::ShowPaneState() {
    if (Destroying()) return;
    RefreshWindowBars(*this);
    if (QAction* readOnly = Action("ActionReadOnly")) {
        readOnly->setCheckable(true);
        readOnly->setChecked(ActiveEditor()->ReadOnly());
    }
}

// Gives the other pane the same top row and column. Equal row numbers show matching text only when
// both panes hold rows of a finished comparison, hence the test of the strip. The scrolling_ flag
// stops the other pane's own scroll event from coming back here.
void TDiffForm::SyncScroll(TDiffEditor* from) {
    if (scrolling_ || !pnlDisplay_->isVisible()) return;
    scrolling_ = true;
    TDiffEditor* other = from == left_.get() ? right_.get() : left_.get();
    other->SetTopRow(from->TopRow());
    other->SetTopCol(from->TopCol());
    scrolling_ = false;
    paintBox2_->update();
}

std::vector<std::u16string> TDiffForm::ComparedFileNames() const {
    return {left_->FileName(), right_->FileName()};
}

// Either pane: the left one may hold a source window's unsaved text too.
bool TDiffForm::MainEditorModified() const {
    return (right_ && right_->Modified()) || (left_ && left_->Modified());
}

bool TDiffForm::MainEditorEmpty() const {
    // Before the first comparison ends the texts are on their way to the panes.
    return panesFilled_ && right_->RowCount() == 0;
}

bool TDiffForm::WindowHasRealFileName() const {
    return !right_->FileName().empty();
}

std::u16string TDiffForm::OpenWithFileName() const {
    const TWindowEditor* pane = ActiveEditor();
    return pane ? pane->FileName() : std::u16string();
}

// --- caption and labels ---

namespace {

// A pane without a file gets the untitled name followed by the number its source window had.
// Otherwise the result is the full path or only its last part: C:\a\b.txt becomes b.txt when full
// is false.
std::u16string PaneName(const TDocumentHandOver& d, const std::u16string& fileName, bool full) {
    if (fileName.empty()) return AppSettings().FFirstName + d.untitledNo;
    return full ? fileName : fnd::WideExtractFileName(fileName);
}

}  // namespace

std::u16string TDiffForm::GetCaptionText() const {
    return u"DIFF(" + PaneName(sides_[kLeft].source, left_->FileName(), false) + u" - " +
           PaneName(sides_[kRight].source, right_->FileName(), false) + u")";
}

std::u16string TDiffForm::GetDiffTabHint() const {
    return u"DIFF(" + PaneName(sides_[kLeft].source, left_->FileName(), true) + u"*?\\?*" +
           PaneName(sides_[kRight].source, right_->FileName(), true) + u")";
}

void TDiffForm::RefreshWindowCaption() {
    if (Destroying() || !right_) return;
    setWindowTitle(Q(GetCaptionText()));
}

// The shown text is cut to the label's present width, so this has to run again whenever the width
// or a file name changes. The lower limit of 60 pixels keeps some text in a label that has not
// been laid out yet.
void TDiffForm::UpdateLabels() {
    const auto set = [](QLabel* label, const std::u16string& full, const std::u16string& shown) {
        const QFontMetrics m(label->font());
        label->setText(m.elidedText(Q(shown), Qt::ElideMiddle, std::max(label->width(), 60)));
        label->setToolTip(Q(full));
    };
    set(labelFile1_, PaneName(sides_[kLeft].source, left_->FileName(), true),
        PaneName(sides_[kLeft].source, left_->FileName(), true));
    set(labelFile2_, PaneName(sides_[kRight].source, right_->FileName(), true),
        PaneName(sides_[kRight].source, right_->FileName(), true));
    if (TopBottomSplit()) {
        labelFile1_->setToolTip({});
        labelFile2_->setToolTip({});
    }
}

// The counts are stored as well as shown, so that ApplyDisplaySettings can call this with the old
// numbers when only the colours have changed.
void TDiffForm::SetCounters(int deleted, int changed, int added) {
    counts_[0] = deleted;
    counts_[1] = changed;
    counts_[2] = added;
    const prefs::TSettingsVars& s = AppSettings();
    const platform::TColor colours[3] = {s.colorDel, s.colorMod, s.colorAdd};
    for (int i = 0; i < 3; ++i) {
        counterLabels_[i]->setText(QString::number(counts_[i]));
        QPalette p = counterLabels_[i]->palette();
        p.setColor(QPalette::Window, ToQColor(colours[i]));
        p.setColor(QPalette::WindowText, Qt::black);
        counterLabels_[i]->setPalette(p);
    }
}

void TDiffForm::SetMessage(const std::u16string& text) {
    labelMsg_->setText(Q(text));
    labelMsg_->setVisible(!text.empty());
}

std::u16string TDiffForm::MessageText() const {
    return labelMsg_->text().toStdU16String();
}

void TDiffForm::resizeEvent(QResizeEvent* e) {
    TBasicEditorForm::resizeEvent(e);
    // Posted, so that the splitter is divided and the names are shortened after the resize has
    // been carried out, with the sizes that came out of it.
    if (!Destroying()) uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_DIFFLAYOUT));
}

// --- opening ---

void TDiffForm::ApplyDisplaySettings(TDiffEditor& pane) {
    // The user's general editor settings go in first; the lines after them override what a compare
    // pane cannot use, such as wrapping and the left bar's own line numbers. Moving that call
    // further down would bring those back.
    const prefs::TSettingsVars& s = AppSettings();
    if (TFormHidden* hidden = TFormHidden::Instance())
        hidden->Prefs().UserProp().AssignToEditor(pane);
    pane.SetWordWrap(false);
    // The pane numbers its real lines itself: the left bar's own count would stand beside
    // it and number the filler rows too.
    pane.Leftbar().SetShowNumber(false);
    pane.Leftbar().SetColumn(1);
    pane.Imagebar().SetMarkWidth(10);
    pane.Imagebar().SetDigitWidth(8);
    pane.SetDrawHitUnderLine(s.FDrawHitUnderLine);
    pane.SetDrawHitColor(s.FDrawHitColor);
    pane.SetSmartIndent(s.FSmartIndent);
    pane.SetKakko(s.FKakko);
    pane.SetDiffColor(0, platform::clWhite);
    pane.SetDiffColor(1, s.colorAdd);
    pane.SetDiffColor(2, s.colorDel);
    pane.SetDiffColor(3, s.colorMod);
}

void TDiffForm::ApplyDisplaySettings() {
    ApplyDisplaySettings(*left_);
    ApplyDisplaySettings(*right_);
    SetCounters(counts_[0], counts_[1], counts_[2]);
}

// The text of one side as a comparison reads it: a document's own rows taken whole, rows
// copied out of a pane, or a text read from a file; and its lines, found on the worker.
struct TDiffForm::TSideText {
    // When there are any rows they are what counts, and text is read only while rows is empty. A
    // side that is to be taken from a file must therefore have its rows cleared, as
    // CompareReadTexts does.
    engine::TEditorStringList rows;
    std::string text;
    // These are views into rows, text and joined, not copies. None of the three may change, and
    // the side may not be moved, once the lines have been found.
    std::vector<std::string_view> lines;
    // A deque leaves its strings where they are when another is added at the end. In a vector a
    // growing buffer would move them, and the views of short strings would point at freed memory.
    std::deque<std::string> joined;  // the lines made of several wrapped rows
    bool found = false;

    void FindLines();
};

// One comparison, from the window to the worker and back.
struct TDiffForm::TComparison {
    // The number that generation_ had when the job started. If the two differ when the job comes
    // back, it has been cancelled or replaced and is dropped.
    int generation = 0;
    std::array<TSideText, 2> sides;
    bool ignoreCase = false;
    bool ignoreBlanks = false;
    // The panes hold no text yet: they take the texts even when the comparison fails.
    bool fillPanes = false;
    // Copied from the panes before the worker starts, so that it never has to touch them. ShowRows
    // passes the same settings on with the rows that were cut by them.
    std::array<engine::TRowCutSettings, 2> cut;
    // The right pane's view to restore, when comparing again; and the panes' texts as they
    // were read (a pane edited meanwhile is read again).
    std::optional<editorctl::TEditorViewPosition> view;
    // Filled by PanesComparison only. The first comparison leaves zeros, which is harmless because
    // FinishComparison looks at them only once the panes are filled.
    std::array<std::uint64_t, 2> revisions{};

    bool ok = false;
    std::u16string why;
    std::array<int, 3> counts{};  // rows only on the left, changed, only on the right
    // Separate from ok, since a failed comparison can still carry rows: those of the uncompared
    // texts.
    bool panesReady = false;
    std::array<engine::TEditorStringList, 2> paneRows;
};

// Does its work once per side: a later call, as when MakeUncomparedPanes follows a failed search,
// returns at once and keeps the views already handed out. A side with neither rows nor text ends
// up with no lines.
void TDiffForm::TSideText::FindLines() {
    if (std::exchange(found, true)) return;
    const int count = rows.Count();
    if (count > 0) {
        lines.reserve(static_cast<std::size_t>(count));
        // The rows block by block, without looking each one up; the last row ends a line
        // even when wrapped.
        std::string* joining = nullptr;
        int r = 0;
        rows.ReadRows(0, [&](std::string_view row, engine::TRowAttribute attribute) {
            const bool last = ++r == count;
            const bool endsLine = attribute != engine::raWrapped || last;
            // A row that is a whole line is taken as a view, without a copy. Wrapped rows are
            // collected first: "ab" (wrapped) starts a joined string, "cd" is added to it and ends
            // the line, and the one line "abcd" is recorded.
            if (!endsLine || joining) {
                if (!joining) joining = &joined.emplace_back();
                *joining += row;
                if (!endsLine) return true;
                row = *std::exchange(joining, nullptr);
            }
            lines.push_back(row);
            return true;
        });
        // An empty last row after a final line break is no line of its own.
        if (rows.GetRowAttribute(count - 1) == engine::raEof && lines.back().empty())
            lines.pop_back();
        return;
    }
    // CR LF, CR and LF end lines, as they do when a file is loaded; a final line break ends
    // the last line.
    const std::string_view all = text;
    // "a\r\nb\rc\n" gives a, b and c, with no empty line after the last break; "a\n\nb" gives a,
    // an empty line and b.
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(all.substr(start));
            break;
        }
        lines.push_back(all.substr(start, end - start));
        // Steps over one line break: two characters for CR LF, one for a single CR or LF. The test
        // of end + 1 comes before the look at that character, so a CR at the very end of the text
        // stays within bounds.
        start = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
    }
}

namespace {

// The real lines of a pane copied out as rows (the pane goes on taking edits meanwhile),
// and the real line each bookmark stands on.
void CopyShownRows(editorctl::TKestoDiffEditorEx& pane, engine::TEditorStringList& out,
                   std::array<int, 10>& bookmarks) {
    const editorctl::TDiffRows shown = pane.Rows();
    const engine::TEditorScreenStrings& rows = pane.Lines().List();
    const int count = rows.Count();
    std::size_t bytes = 0;
    // Adds up the sizes first so that the text can be reserved in one piece. Filler rows are
    // counted too, which at most reserves a little more than is needed.
    for (int r = 0; r < count; ++r) bytes += rows.Get(r).size();
    out.Clear();
    out.ReserveText(bytes);
    // -1 stands for a bookmark that is not set; RestoreBookmarks skips it.
    bookmarks.fill(-1);
    int line = -1;
    for (int r = 0; r < count; ++r) {
        if (shown.IsFiller(r)) continue;
        if (r == 0 || rows.GetRowAttribute(r - 1) != engine::raWrapped) ++line;
        out.AddRow(rows.Get(r), rows.GetRowAttribute(r));
        const std::uint16_t marks = rows.GetRowMarks(r);
        // Bits 0 to 9 of a row's marks are the ten bookmarks. Storing the line instead of the row
        // lets a bookmark survive a comparison that puts in other fillers.
        for (std::size_t b = 0; b < bookmarks.size(); ++b)
            if (marks & (1u << b)) bookmarks[b] = line;
    }
}

}  // namespace

void TDiffForm::MakePaneRows(TComparison& job, const tools::TCompareRows& rows) {
    const std::vector<tools::TPaneRow>* paneRows[2] = {&rows.Left, &rows.Right};
    // Each pane's text is megabytes of memory written for the first time, which the system
    // provides page by page: the two panes are made at once.
    platform::TWorkerThread::RunShared(2, [&](int side) {
        // Each call reads and writes only the entries of its own side, so the two threads need no
        // lock between them.
        const auto i = static_cast<std::size_t>(side);
        const std::vector<tools::TPaneRow>& marks = *paneRows[i];
        engine::TEditorStringList& out = job.paneRows[i];
        engine::TEditorScreenStrings::CutRows(tools::PaneText(marks, job.sides[i].lines),
                                              job.cut[i], out);
        // Mark r belongs to row r, which holds because the panes do not wrap. The smaller of the
        // two counts keeps the loop inside both lists should they differ.
        const int n = std::min(out.Count(), static_cast<int>(marks.size()));
        for (int r = 0; r < n; ++r)
            out.SetRowMarks(
                r, static_cast<std::uint16_t>(1u << marks[static_cast<std::size_t>(r)].Mark));
    });
    // Set after both sides are done. If an exception ends the work earlier, it stays false and the
    // half-made rows are not shown.
    job.panesReady = true;
}

void TDiffForm::FindLines(TComparison& job) {
    platform::TWorkerThread::RunShared(
        2, [&job](int side) { job.sides[static_cast<std::size_t>(side)].FindLines(); });
}

// Runs on the worker and touches only the job and the comparer, not the panes. Lines are replaced
// by numbers, the numbers are compared, and the blocks found are turned into pane rows with their
// marks and counts. A failure is left in job.ok and job.why for FinishComparison.
void TDiffForm::CompareSides(TComparison& job, tools::TKestoDiff& diff, const std::stop_token& stop,
                             const TComparerHook& hook) {
    FindLines(job);
    const std::vector<std::string_view>& a = job.sides[0].lines;
    const std::vector<std::string_view>& b = job.sides[1].lines;
    tools::TCompareRows rows;
    job.ok = true;
    if (!a.empty() && !b.empty()) {
        // Both sides are numbered by the same table, so equal lines get equal numbers across the
        // sides and the search compares integers instead of strings. What counts as equal depends
        // on the two options given here.
        tools::TLineTable table(job.ignoreCase, job.ignoreBlanks);
        table.Reserve(a.size() + b.size());
        const std::vector<std::uint32_t> na = table.NumberAll(a);
        const std::vector<std::uint32_t> nb = table.NumberAll(b);
        // A cancel asked for before the search began would be cleared as it starts.
        diff.OnRound = [&diff, &stop] {
            if (stop.stop_requested()) diff.Cancel();
        };
        if (hook) hook(diff);
        job.ok = diff.Execute(na, nb);
        if (!job.ok) job.why = diff.FailureText();
    }
    // Covers failure and cancelling alike. Only a first comparison makes uncompared rows; when
    // comparing again the panes already hold their texts and stay as they are.
    if (!job.ok) {
        if (job.fillPanes) MakeUncomparedPanes(job);
        return;
    }
    // The comparer belongs to the window and is used again and again. Without a search in this run
    // its blocks could be those of an earlier one, so none are passed when either side has no
    // lines.
    const bool searched = !a.empty() && !b.empty();
    rows = tools::BuildCompareRows(a.size(), b.size(),
                                   searched ? diff.Blocks() : std::span<const tools::TDiffBlock>());
    job.counts = {rows.DeletedRows, rows.ChangedRows, rows.AddedRows};
    MakePaneRows(job, rows);
}

// Works in two passes. The first looks up both windows and takes over names, encodings and flags;
// only when both are there does the second move the texts out. If one window has gone, the other
// therefore still has its whole document.
void TDiffForm::RunDiff() {
    ConnectEvents(false);
    TEditorForm* sources[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* w = dynamic_cast<TEditorForm*>(EditorWindowByHandle(sourceIds_[i]));
        if (!w || !CanMessageEditorWindow(w)) continue;
        sources[i] = w;
        TSide& side = sides_[i];
        side.source = w->HandOverDocument(false);
        side.loaded = true;
        TDiffEditor& pane = i == kLeft ? *left_ : *right_;
        pane.SetFileName(side.source.fileName);
        pane.SetCharCode(side.source.code);
        pane.SetJisSpelling(side.source.spelling);
        pane.SetLineBreak(side.source.lineBreak);
        pane.DiffCharCode = side.source.code;
        pane.DiffLineBreak = side.source.lineBreak;
        pane.SetKeepFinalLineBreak(side.source.endsWithLineBreak);
        if (side.source.fountain) pane.SetFountain(side.source.fountain);
        // Carries over whether the text was changed in its old window, so that the save question
        // is still asked for it here.
        pane.SetModified(side.source.modified);
    }
    if (!sides_[kLeft].loaded || !sides_[kRight].loaded) {
        SetMessage(u"対象のエディタが見つかりません。");
        ConnectEvents(true);
        return;
    }
    // The documents' rows move to the comparison whole, without a copy; the panes take
    // them, compared or not, before anything else can happen to the window (see
    // CancelComparison), so no text is left in a window that is about to close.
    auto job = std::make_shared<TComparison>();
    for (int i = 0; i < 2; ++i)
        sources[i]->GiveDocumentRows(job->sides[static_cast<std::size_t>(i)].rows);
    // Has to come before StartComparison, which reads the cut settings from the panes as they are
    // set here.
    ApplyDisplaySettings();
    // Nothing is typed into the right pane before it holds its text.
    left_->SetReadOnly(true);
    right_->SetReadOnly(true);
    AddTabInfo(WindowTabInfo(*this));
    AddCompareWindow(Id());
    for (TEditorForm* w : sources) {
        if (w->MainEditor()->IsFileLocked()) w->MainEditor()->UnlockFile();
        // The source windows close without a question, as their texts have moved here. The message
        // is posted, so the windows still exist for the rest of this method, which reads the
        // highlighter setting from one of them.
        uikit::PostAppMessage(w, uikit::Message(uikit::WM_TEV_CLOSEDISCARD));
    }
    SetDocumentName(right_->FileName());
    // The window's highlighter is the right pane's, fixed when its window had one fixed.
    FixedHighlighter = sources[kRight]->FixedHighlighter;
    CheckFountainItem(FountainIndex(dynamic_cast<colouring::TFountain*>(right_->Fountain())));
    UpdateLabels();
    RefreshWindowCaption();
    StartComparison(job);
    ConnectEvents(true);
    rightHost_->SetFocus();
    ShowPaneState();
}

// --- the comparison ---

void TDiffForm::CancelComparison(bool keepText) {
    // Any report already on its way now carries an old number and is ignored when it arrives.
    ++generation_;
    if (worker_.Running()) {
        diff_.Cancel();
        worker_.Cancel();
        // After the join no other thread uses the job, so its texts can be read and shown below.
        // Cancelling without waiting would not allow that.
        worker_.Join();
    }
    // Each StartComparison sets one override cursor, and comparing_ records that it is still set.
    // Exchanging the flag restores it once, however often this is called.
    if (std::exchange(comparing_, false)) QApplication::restoreOverrideCursor();
    if (recompareButton_) recompareButton_->setEnabled(true);
    std::shared_ptr<TComparison> job = std::exchange(running_, nullptr);
    // The first comparison holds the documents' only text: the panes take it as it is.
    if (keepText && job && !panesFilled_) {
        // The worker may have finished with its report not yet handled; that result is complete
        // and is shown as it is. Anything less is replaced by the two texts without a comparison.
        if (!job->panesReady || !job->ok) MakeUncomparedPanes(*job);
        ShowRows(*job);
    }
}

// Ends a running comparison before starting the next, so there is at most one worker. The new job
// is not yet in running_ at that point and is left alone. Options and cut settings are read here,
// so a box ticked afterwards has its effect on the next comparison only.
void TDiffForm::StartComparison(std::shared_ptr<TComparison> job) {
    CancelComparison();
    SetMessage({});
    // Counted up again after the cancel: from 4 the cancel makes 5, and this job gets 6.
    job->generation = ++generation_;
    job->ignoreCase = mnuIgnoreCase_->isChecked();
    job->ignoreBlanks = mnuIgnoreBlanks_->isChecked();
    job->fillPanes = !panesFilled_;
    job->cut = {left_->Lines().List().CutSettings(), right_->Lines().List().CutSettings()};
    running_ = job;
    comparing_ = true;
    recompareButton_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The task shares ownership of the job, so the job lives on even if the window lets go of it
    // first. It may use this window because the destructor joins the worker.
    worker_.Start([this, job, hook = ComparerHook()](std::stop_token stop) {
        // Passes a stop request on at once, even in the middle of a round. The check at each round
        // in CompareSides covers a request that came before the search started.
        std::stop_callback cancel(stop, [this] { diff_.Cancel(); });
        // An exception that left the thread's function would end the program. It becomes a failed
        // job with a message instead, and the report below is sent in either case.
        try {
            CompareSides(*job, diff_, stop, hook);
        } catch (const std::bad_alloc&) {
            job->ok = false;
            job->why = u"メモリが不足しているため比較できません。";
        } catch (const std::exception&) {
            job->ok = false;
            job->why = u"比較できませんでした。";
        }
        worker_.Report([this, job] { FinishComparison(job); });
    });
}

// Joining only ends the worker's part; its report is still waiting in the queue. Handling the
// pending calls lets FinishComparison run now, so the panes are up to date when this returns.
void TDiffForm::WaitForComparison() {
    if (!comparing_) return;
    worker_.Join();
    platform::ProcessPendingCalls();
    QCoreApplication::sendPostedEvents();
}

void TDiffForm::FinishComparison(std::shared_ptr<TComparison> job) {
    if (job->generation != generation_ || Destroying()) return;
    // The running state is cleared before a new comparison may start below. Otherwise the cancel
    // at its beginning would restore the cursor a second time.
    if (comparing_) QApplication::restoreOverrideCursor();
    comparing_ = false;
    running_.reset();
    recompareButton_->setEnabled(true);
    // The first comparison is left out of this test: the panes were empty then, and its job holds
    // no revisions to compare with.
    if (panesFilled_ && (job->revisions[0] != left_->Lines().List().TextRevision() ||
                         job->revisions[1] != right_->Lines().List().TextRevision())) {
        // Edited while it was compared: the result would undo the edit.
        StartComparison(PanesComparison());
        return;
    }
    // An exception on the worker can leave a first job without usable rows. The texts are shown
    // uncompared, so that they are not lost with the job.
    if (!panesFilled_ && (!job->panesReady || !job->ok)) MakeUncomparedPanes(*job);
    if (job->panesReady) ShowRows(*job);
    if (!job->ok) SetMessage(job->why.empty() ? u"比較できませんでした。" : job->why);
}

// Gives both texts back as rows without a search. Setting ok to false keeps ShowRows from showing
// counts or the strip for them. Runs on the worker after a failed search, or in the window once
// the worker has nothing more to do with the job.
void TDiffForm::MakeUncomparedPanes(TComparison& job) {
    FindLines(job);
    const tools::TCompareRows rows =
        tools::UncomparedRows(job.sides[0].lines.size(), job.sides[1].lines.size());
    MakePaneRows(job, rows);
    job.ok = false;
}

// Replaces the contents of both panes but keeps what belongs to the user: the modified flag,
// highlighter, bookmarks, caret and view. The job's rows are handed to the panes, so a job can be
// shown only once.
void TDiffForm::ShowRows(TComparison& job) {
    ConnectEvents(false);
    TDiffEditor* panes[2] = {left_.get(), right_.get()};
    for (int i = 0; i < 2; ++i) {
        TDiffEditor& pane = *panes[i];
        const bool modified = pane.Modified();
        engine::TFountainBase* fountain = pane.Fountain();
        pane.SetFountain(nullptr);
        pane.Lines().TakeRows(job.paneRows[static_cast<std::size_t>(i)],
                              job.cut[static_cast<std::size_t>(i)]);
        pane.SetKeepFinalLineBreak(sides_[i].source.endsWithLineBreak);
        pane.SetFountain(fountain);
        // The new rows carry only difference marks, so the bookmarks are set again from their line
        // numbers. The modified flag follows, so that none of these steps decides whether the pane
        // asks to be saved.
        RestoreBookmarks(pane, sides_[i].source.bookmarkLines);
        pane.SetModified(modified);
    }
    // The source's read-only state is applied at the first filling only; later comparisons keep
    // what the user has since chosen.
    if (!std::exchange(panesFilled_, true)) right_->SetReadOnly(sides_[kRight].source.readOnly);
    if (job.ok) {
        SetCounters(job.counts[0], job.counts[1], job.counts[2]);
        // Three zeros alone would not tell an identical pair from a comparison not yet run.
        if (job.counts[0] == 0 && job.counts[1] == 0 && job.counts[2] == 0)
            SetMessage(std::u16string(kIdenticalText));
    }
    if (std::exchange(caretPending_, false)) {
        // The caret and view of the second window, on the rows that now hold their lines.
        const TDocumentHandOver& d = sides_[kRight].source;
        const int row = right_->RowOfLineNumber(d.caretRow);
        right_->SetRow(std::clamp(row, 0, std::max(right_->RowCount() - 1, 0)));
        right_->SetCol(d.caretCol);
        right_->SetTopRow(right_->RowOfLineNumber(d.topRow));
    } else if (job.view) {
        // Compared again: the right pane's view as it stood.
        right_->RestoreViewPosition(*job.view, false);
    }
    // Showing the strip also turns on shared scrolling, which is right only for rows that line up.
    if (job.ok) pnlDisplay_->show();
    paintBox1_->update();
    paintBox2_->update();
    ConnectEvents(true);
    // The caret came to its row unheard.
    if (TWindowEditor* editor = ActiveEditor()) UpdateGoKakko(*this, *editor);
    UpdateEditorCommands();
    ShowPaneState();
}

void TDiffForm::RestoreBookmarks(TDiffEditor& pane, const std::array<int, 10>& lines) {
    for (int b = 0; b < 10; ++b) {
        const int line = lines[std::size_t(b)];
        if (line < 0) continue;
        const int row = pane.RowOfLineNumber(line);
        // A text read again from its file may be shorter than before; bookmarks beyond its end are
        // dropped.
        if (row >= 0 && row < pane.RowCount()) pane.PutRowMark(row, b);
    }
}

// Takes a picture of both panes for the worker: copied rows, bookmark lines and the text
// revisions. The user can go on typing, and FinishComparison sees from the revisions whether that
// happened.
std::shared_ptr<TDiffForm::TComparison> TDiffForm::PanesComparison() {
    auto job = std::make_shared<TComparison>();
    TDiffEditor* panes[2] = {left_.get(), right_.get()};
    for (int i = 0; i < 2; ++i) {
        CopyShownRows(*panes[i], job->sides[static_cast<std::size_t>(i)].rows,
                      sides_[i].source.bookmarkLines);
        job->revisions[static_cast<std::size_t>(i)] = panes[i]->Lines().List().TextRevision();
    }
    job->view.emplace();
    right_->SaveViewPosition(*job->view);
    return job;
}

void TDiffForm::Recompare() {
    if (!sides_[kLeft].loaded || !sides_[kRight].loaded) return;
    // This must come before the panes are copied. During the first comparison they are still
    // empty, and the cancel is what puts the texts into them.
    CancelComparison();
    StartComparison(PanesComparison());
}

// --- commands ---

editorctl::TKestoEditorBase* TDiffForm::FindTargetEditor(tools::TFindEditorKey editor) {
    if (Destroying()) return nullptr;
    if (editor == kRightPaneKey) return right_.get();
    return editor == kLeftPaneKey ? left_.get() : nullptr;
}

// A key that names neither pane means the active one, whereas FindTargetEditor returns null for
// it. PaneKey returns 0 for an editor that is not one of the panes.
TDiffForm::TDiffEditor* TDiffForm::PaneOfKey(std::uint64_t key) const {
    if (key == kRightPaneKey) return right_.get();
    if (key == kLeftPaneKey) return left_.get();
    return static_cast<TDiffEditor*>(ActiveEditor());
}

std::uint64_t TDiffForm::PaneKey(const TWindowEditor* editor) const {
    if (editor && editor == left_.get()) return kLeftPaneKey;
    return editor && editor == right_.get() ? kRightPaneKey : 0;
}

void TDiffForm::GotoLine(int kind, int line, std::uint64_t key) {
    if (kind != kNumberGotoLine || line < 0) return;
    TDiffEditor* pane = PaneOfKey(key);
    if (!pane) return;
    // Senders count lines from 1, as the line numbers in the panes do; the pane counts from 0.
    pane->GotoLineNumber(std::max(line - 1, 0));
    // Makes this the active pane even while the focus is elsewhere, so that the commands that
    // follow refer to the pane that was just moved.
    lastFocused_ = pane;
}

void TDiffForm::GotoNextDifference() {
    auto* pane = static_cast<TDiffEditor*>(ActiveEditor());
    pane->GotoNextDifference();
    // With the setting on, the row found goes to the middle of the view: row 100 with 40 visible
    // rows gives top row 80. Near the start the value would be negative and becomes 0.
    if (AppSettings().FDiffRowAjustCenter)
        pane->SetTopRow(std::max(pane->Row() - pane->VisibleRows() / 2, 0));
}

void TDiffForm::GotoPrevDifference() {
    auto* pane = static_cast<TDiffEditor*>(ActiveEditor());
    pane->GotoPrevDifference();
    if (AppSettings().FDiffRowAjustCenter)
        pane->SetTopRow(std::max(pane->Row() - pane->VisibleRows() / 2, 0));
}

bool TDiffForm::TopBottomSplit() const {
    return splitter_->orientation() == Qt::Vertical;
}

void TDiffForm::SetTopBottomSplit(bool topBottom) {
    splitter_->setOrientation(topBottom ? Qt::Vertical : Qt::Horizontal);
    const int total = topBottom ? splitter_->height() : splitter_->width();
    // The second part is the remainder, so an odd size is used up: 401 is split into 200 and 201.
    splitter_->setSizes({total / 2, total - total / 2});
    Action("ActionDiffSayu")->setVisible(topBottom);
    Action("ActionDiffJoge")->setVisible(!topBottom);
    UpdateLabels();
}

void TDiffForm::ReplaceRightRow(int row, const std::string& text) {
    if (row < 0 || row >= right_->RowCount() || right_->ReadOnly()) return;
    // The row's marks are read before the text is replaced and written back after it, so the row
    // keeps its difference colour and bookmarks until the next comparison.
    const std::uint16_t marks = right_->GetRowMarks(row);
    right_->Lines().Put(row, text);
    right_->SetRowMarks(row, marks);
    right_->SetModified(true);
}

bool TDiffForm::ShowLineText() {
    const int row = ActiveEditor()->Row();
    // The dialog is a child of this window and goes with it if the window is destroyed while the
    // dialog is open. The pointer is then null, and the method returns without touching any
    // member.
    QPointer<tools::TFormDiffSubForm> dialog = new tools::TFormDiffSubForm(this);
    const auto rowText = [row](TDiffEditor& pane) {
        return row < pane.RowCount() ? fnd::SJISToWide(pane.Lines()[row]) : std::u16string();
    };
    dialog->SetTexts(rowText(*left_), rowText(*right_));
    const int result = uikit::ExecModal(*dialog);
    if (!dialog) return false;
    const bool changes = tools::DiffSubChangesRow(result, dialog->EditGen()->isModified());
    const std::string text = fnd::WideToSJIS(dialog->EditGen()->text().toStdU16String());
    delete dialog.data();
    // The row is checked again because the panes may have changed while the dialog was open.
    if (!changes || row >= right_->RowCount()) return false;
    ReplaceRightRow(row, text);
    return true;
}

// --- saving ---

bool TDiffForm::SaveDocument() {
    const std::u16string name = right_->FileName();
    return SavePane(*right_, sides_[kRight], name);
}

bool TDiffForm::SaveDocumentAs() {
    return SavePane(*right_, sides_[kRight], {});
}

// Used for both panes. An empty or untitled name makes it ask for one. Returns false when the user
// gives none or the writing fails, and a caller that is closing the window then stops.
bool TDiffForm::SavePane(TDiffEditor& pane, TSide& side, std::u16string name) {
    // Before the first comparison has ended the pane is still empty, and saving it would write an
    // empty file. The cancel brings its text back first.
    CancelComparison();
    if (name.empty() || name == AppSettings().FFirstName) {
        if (SaveNameQuery()) {
            name = SaveNameQuery()(*this);
        } else {
            TSaveDialogQuestion q;
            // The right pane's dialog starts where the window's does (a folder menu's choice
            // included).
            q.folder = &pane == right_.get() ? DialogStartFolder(*this, TFileNameQueryKind::SaveAs)
                       : pane.FileName().empty() ? fnd::WideGetCurrentDir()
                                                 : fnd::WideExtractFilePath(pane.FileName());
            q.proposedName = fnd::WideExtractFileName(pane.FileName());
            q.code = fnd::CharCodeToConvCode(pane.CharCode());
            q.lineBreak = pane.LineBreak();
            const auto answer = RunSaveDialog(this, q);
            if (answer) {
                name = answer->name;
                pane.SetCharCode(fnd::ConvCodeToCharCode(answer->code));
                pane.SetLineBreak(answer->lineBreak);
            }
        }
        if (name.empty()) return false;
    }
    const prefs::TSettingsVars& s = AppSettings();
    // Filler rows are written as empty lines only when the setting asks for every row.
    const int hideBit = pane.HideBit();
    // Without a hide bit the filler rows count as rows and are written as empty lines. The old bit
    // is put back below whether or not the writing succeeds, since exceptions are caught in
    // between.
    if (s.FDiffEmptyRow) pane.SetHideBit(editorctl::kNoHideBit);
    pane.SetKeepFinalLineBreak(side.source.endsWithLineBreak);
    bool ok = false;
    try {
        ok = pane.SaveAs(name, pane.CharCode(), pane.LineBreak(), s.FTabSP, false);
    } catch (const std::exception&) {
        ok = false;
    }
    pane.SetHideBit(hideBit);
    if (!ok) {
        fnd::MsgErrorAbort(static_cast<QWidget*>(this),
                           pane.ErrorText().empty() ? name : pane.ErrorText());
        return false;
    }
    // Read before the name changes. A pane that held a lock takes it again at the end, on the file
    // it now belongs to.
    const bool wasLocked = pane.IsFileLocked();
    pane.SetFileName(name);
    side.source.fileName = name;
    if (&pane == right_.get()) SetDocumentName(name);
    // Records the file as just written, so that CheckFileChanged does not take this save for a
    // change made by another program.
    side.source.diskWatch.Record(name);
    AddToRecentLists(AppSettings(), name);
    pane.SetModified(false);
    if (wasLocked) pane.RelockFile(name);
    UpdateLabels();
    RefreshWindowCaption();
    if (ChkDiffSave_->isChecked()) Recompare();
    UpdateEditorCommands();
    return true;
}

// Returns true when the window may go on closing: nothing was changed, the text was saved, or the
// user chose not to save. When the program has been asked to end, the text is put aside without a
// question. False means cancelled or not saved.
bool TDiffForm::AskSavePane(TDiffEditor& pane, TSide& side) {
    if (!pane.Modified()) return true;
    if (App().EndRequested) {
        KeepPaneText(pane, side);
        return true;
    }
    const std::u16string name = PaneName(side.source, pane.FileName(), true);
    switch (fnd::MsgWarnYesNoCancel(
        static_cast<QWidget*>(this),
        name + u"\r\n" + std::u16string(fnd::AppMessageTexts[fnd::kMsgSaveChangesQuestion]))) {
        case fnd::mrYes:
            return SavePane(pane, side, pane.FileName());
        case fnd::mrNo:
            return true;
        default:
            return false;
    }
}

void TDiffForm::KeepPaneText(TDiffEditor& pane, TSide& side) {
    // The textKept flag makes sure that each side is put aside once, though both the save question
    // and KeepUnsavedTexts can get here.
    if (side.textKept || !pane.Modified()) return;
    side.textKept = true;
    KeepUnsavedText(pane, PaneName(side.source, pane.FileName(), true),
                    platform::LocalDateTimeNow());
}

void TDiffForm::KeepUnsavedTexts() {
    KeepPaneText(*left_, sides_[kLeft]);
    KeepPaneText(*right_, sides_[kRight]);
}

bool TDiffForm::QuerySaveChanges() {
    // The left pane is asked about first; a cancel there ends the matter, and the right pane's
    // question is not shown.
    return AskSavePane(*left_, sides_[kLeft]) && AskSavePane(*right_, sides_[kRight]);
}

// --- closing ---

TDocumentHandOver TDiffForm::PaneDocument(TDiffEditor& pane, const TSide& side) const {
    // Starts from what the source window handed over, then replaces whatever may have changed in
    // the pane since. Fields that are not set below keep their old values.
    TDocumentHandOver d = side.source;
    const int hideBit = pane.HideBit();
    if (AppSettings().FDiffEmptyRow) pane.SetHideBit(editorctl::kNoHideBit);
    d.text = pane.GetTextStream(false);
    d.bookmarkLines = pane.ShownBookmarkLines();
    pane.SetHideBit(hideBit);
    // Takes off one final line break only: "a\r\nb\r\n" becomes "a\r\nb", and "a\r\n\r\n" becomes
    // "a\r\n".
    if (d.text.ends_with("\r\n")) d.text.resize(d.text.size() - 2);
    d.fileName = pane.FileName();
    if (!d.fileName.empty()) d.documentName = d.fileName;
    d.modified = pane.Modified();
    d.code = pane.CharCode();
    d.spelling = pane.JisSpelling();
    d.lineBreak = pane.LineBreak();
    d.fountain = pane.Fountain();
    d.locked = false;
    d.caretRow = 0;
    d.caretCol = 0;
    d.topRow = 0;
    return d;
}

// Gives each pane's text an editor window of its own, the left one first. Expects the panes to
// hold their texts and their files to be unlocked, which QueryClose sees to before calling this.
void TDiffForm::ReopenPanes() {
    TDiffEditor* panes[2] = {left_.get(), right_.get()};
    for (int i = 0; i < 2; ++i) {
        const TDocumentHandOver d = PaneDocument(*panes[i], sides_[i]);
        auto* w = dynamic_cast<TEditorForm*>(CreateEditorWindow(nullptr, false, {}));
        if (!w) continue;
        ShowEditorWindow(w);
        w->TakeDocument(d);
    }
}

bool TDiffForm::QueryClose() {
    // The clean-up was done by an earlier call. Doing it again would open the editor windows a
    // second time.
    if (cleanedUp_) return true;
    // Brings the texts of an unfinished first comparison into the panes, so that the save question
    // or the new windows get the real contents.
    CancelComparison();
    // The texts go back to editor windows only when the program carries on, the setting asks for
    // it and both documents had arrived. Nothing is lost in that case, so no save question is
    // needed.
    const bool reopen = IsHiddenFormReady() && !App().AppClosing && !App().QuitRequested &&
                        !App().SessionEnding && AppSettings().FNeoSDI && sides_[kLeft].loaded &&
                        sides_[kRight].loaded;
    // The panes' texts live on in editor windows, or are offered for saving first.
    if (!reopen && !QuerySaveChanges()) {
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_AFTERACTIVATE));
        return false;
    }
    cleanedUp_ = true;
    RemoveCompareWindow(Id());
    RemoveTabInfo(Id());
    // The locks are released before the new windows open, so that these windows do not stand in
    // their way.
    for (TDiffEditor* pane : {left_.get(), right_.get()})
        if (pane->IsFileLocked()) pane->UnlockFile();
    if (reopen) ReopenPanes();
    return true;
}

// --- the file-changed check ---

void TDiffForm::CheckFileChanged(int which) {
    // The question below lets messages through while it waits, so another check could arrive in
    // the middle of this one; checkingFiles_ turns it away.
    if (checkingFiles_ || !IsWindowReady() || PutOffFileCheckWhileModal(which)) return;
    checkingFiles_ = true;
    TDiffEditor* panes[2] = {left_.get(), right_.get()};
    // Collects what is read for both panes before comparing, so that two changed files lead to one
    // comparison instead of two.
    std::optional<std::string> reread[2];
    for (int i = 0; i < 2; ++i) {
        if (which != 0 && which != i + 1) continue;
        TDiffEditor& pane = *panes[i];
        TSide& side = sides_[i];
        if (pane.FileName().empty() || pane.IsFileLocked()) continue;
        if (!side.source.diskWatch.NeedsQuestion(pane.FileName())) continue;
        const std::u16string text =
            pane.FileName() +
            u"\r\n他のアプリケーションで変更されている可能性があります。\r\n"
            u"編集中の内容をすべて破棄して、再度ファイルを読み直しますか？";
        if (fnd::MsgWarnYesCancel(static_cast<QWidget*>(this), text) == fnd::mrYes) {
            std::u16string decoded;
            if (pane.ReadFileText(pane.FileName(), decoded)) {
                reread[i] = fnd::WideToSJIS(decoded);
                pane.SetModified(false);
                side.source.diskWatch.Record(pane.FileName());
            }
        } else {
            side.source.diskWatch.KeepEdits(pane.FileName());
        }
    }
    CompareReadTexts(reread);
    checkingFiles_ = false;
}

// Compares again with one or both sides replaced by text from a file; a side without a value is
// taken from its pane. The new text reaches the pane only with the result of the comparison.
void TDiffForm::CompareReadTexts(std::optional<std::string> (&read)[2]) {
    if (!read[kLeft] && !read[kRight]) return;
    CancelComparison();
    std::shared_ptr<TComparison> job = PanesComparison();
    for (std::size_t i = 0; i < 2; ++i) {
        if (!read[i]) continue;
        // FindLines prefers rows to text, so without this the old contents of the pane would be
        // compared again.
        job->sides[i].rows.Clear();
        job->sides[i].text = std::move(*read[i]);
    }
    StartComparison(job);
}

// --- the window's document ---

std::vector<TWindowEditor*> TDiffForm::Editors() const {
    return {right_.get(), left_.get()};
}

std::u16string TDiffForm::FileName() const {
    return PaneName(sides_[kRight].source, right_->FileName(), true);
}

bool TDiffForm::ReadOnly() const {
    return right_->ReadOnly();
}

void TDiffForm::SetReadOnly(bool on) {
    right_->SetReadOnly(on);
    ShowPaneState();
    UpdateEditorCommands();
    UpdateSelectionCommands();
}

// Reads the right pane's file again in the given encoding. The pane keeps its text, encoding and
// modified flag until the bytes have been decoded, so a failed read changes nothing. The left side
// takes part with what its pane holds.
bool TDiffForm::ReloadDocument(fnd::TCharCode code) {
    TDiffEditor& pane = *right_;
    if (!IsWindowReady() || pane.FileName().empty()) return false;
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    if (!MayReloadDocument(pane.FileName(), pane.Modified(), prompter)) return false;
    bool ok = false;
    std::string bytes = pane.LoadFileToStream(pane.FileName(), ok);
    editorctl::TTextLoadResult r;
    if (ok)
        r = editorctl::DecodeLoadedBytes(std::move(bytes), pane.FileName(),
                                         {code, 0, AppSettings().FAutoUTF7});
    if (!r.Ok) {
        fnd::MsgErrorAbort(static_cast<QWidget*>(this),
                           r.ErrorText.empty() ? pane.FileName() : r.ErrorText);
        return false;
    }
    pane.SetCharCode(r.CharCode);
    pane.SetJisSpelling(r.Counts.SpellingToKeep());
    pane.SetModified(false);
    sides_[kRight].source.diskWatch.Record(pane.FileName());
    std::optional<std::string> read[2];
    read[kRight] = std::move(r.Text);
    CompareReadTexts(read);
    ShowPaneState();
    return true;
}

std::u16string TDiffForm::ProposedSaveAsName() const {
    return fnd::WideExtractFileName(FileName());
}

// Falls back to the default highlighter of the settings when a file has none. The index returned
// is that of the right pane, which comes last in the loop.
int TDiffForm::ChooseFountain() {
    // Each pane the highlighter of its own file, unless the user chose one for both.
    colouring::TFountain* fountain = nullptr;
    for (TDiffEditor* pane : {left_.get(), right_.get()}) {
        fountain = FixedHighlighter ? dynamic_cast<colouring::TFountain*>(pane->Fountain())
                                    : FountainForFile(pane->FileName());
        if (!fountain) fountain = FountainByTag(AppSettings().FDefParser);
        SetEditorFountain(*pane, fountain);
    }
    return FountainIndex(fountain);
}

// --- messages ---

void TDiffForm::ApplyWindowSettings(bool first) {
    LoadToolbarLayout(*this);
    if (first) {
        SettleCommandsOnceShown();
    } else {
        // Assigning the shortcuts gives the compare command its key back, so it can be read here,
        // before GiveCompareKeyToLineText moves it on to the line text command.
        ApplyShortcutList(*this);
        // The compare command's key as the keys now stand.
        diffSubKey_ = uikit::ItemShortCut(Action("ActionTextDiff"));
    }
    GiveCompareKeyToLineText();
}

bool TDiffForm::AppMessage(uikit::TAppMessage& m) {
    switch (m.msg) {
        case uikit::WM_TEV_SHOWED: {
            shownOnce_ = true;
            const prefs::TSettingsVars& s = AppSettings();
            ChkDiffSave_->setChecked(s.FDiffSave);
            mnuIgnoreCase_->setChecked(s.FIgnoreCase);
            mnuIgnoreBlanks_->setChecked(s.FIgnoreBlank);
            ApplyWindowSettings(true);
            return TBasicEditorForm::AppMessage(m);
        }
        case uikit::WM_TEV_DIFFRUN:
            RunDiff();
            return true;
        case uikit::WM_TEV_DIFFLAYOUT:
            // Side by side, the panes go back to equal halves with each change of the window's
            // size, which also undoes a position the user dragged the splitter to. Stacked panes
            // keep their sizes.
            if (!TopBottomSplit()) {
                const int w = splitter_->width();
                splitter_->setSizes({w / 2, w - w / 2});
            }
            UpdateLabels();
            return true;
        case uikit::WM_TEV_SETTINGSCHANGED:
            if (!IsWindowReady()) return true;
            // A running job carries the cut settings it started with. Waiting for it first lets
            // its rows arrive before the new settings are applied to the panes.
            WaitForComparison();
            ApplyDisplaySettings();
            if (TWindowBars* bars = WindowBarsOf(this)) bars->LayoutStatusLabels();
            ShowPaneState();
            leftHost_->update();
            rightHost_->update();
            ApplyWindowSettings(false);
            return true;
        case uikit::WM_TEV_WINDOWLISTCHANGED:
            if (IsWindowReady())
                if (TWindowBars* bars = WindowBarsOf(this)) bars->WindowListChanged();
            return true;
        case uikit::WM_TEV_UPDATECAPTION:
            RefreshWindowCaption();
            return true;
        case uikit::WM_TEV_CHECKFILEAGE:
            // The message carries the pane number, 0 for both panes. A check that was put off
            // during a modal dialog comes back in the same way.
            CheckFileChanged(static_cast<int>(m.wParam));
            return true;
        case uikit::WM_TEV_AFTERACTIVATE:
            if (IsWindowReady()) rightHost_->SetFocus();
            return true;
        case uikit::WM_TEV_GOTOLINE:
            // A line of the compare panes is a counted line; the requests of a wrap width
            // or of line breaks at a width have nothing to act on.
            if (const auto* info = dynamic_cast<const uikit::TGyoInfo*>(m.payload.get())) {
                if (info->kind == kNumberGotoLine)
                    GotoLine(info->kind, info->number, m.wParam);
                else if (info->kind != kNumberBreakAtBytes && info->kind != kNumberWrapWidth)
                    return TBasicEditorForm::AppMessage(m);
            }
            return true;
        default:
            return TBasicEditorForm::AppMessage(m);
    }
}

}  // namespace tev::shell
