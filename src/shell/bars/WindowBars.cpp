/*
 * Builds the status bar, tab bar, tab popup and window lists of one editor window, and keeps them
 * in step with its document and the other open windows. RefreshWindowBars pushes the document's
 * state into the labels, while WindowListChanged remakes the tabs from OpenWindowList. entries_
 * keeps the list the tabs were last made from, so a tab's index leads through it to a window. Tabs
 * selected by the code itself are selected with the change handler detached, because that handler
 * brings another window to the front. Hidden labels are neither filled nor counted for.
 */
#include "shell/bars/WindowBars.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/qt/FirstPaint.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/InputMethodState.h"
#include "platform/qt/KeyLockState.h"
#include "platform/qt/QtText.h"
#include "prefs/model/TextProcedures.h"
#include "shell/actions/EditorActions.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/OpenWindowList.h"
#include "shell/bars/WindowToolbars.h"
#include "shell/documents/DocumentDrop.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/EditorWindows.h"
#include "tools/find/FindDialogBase.h"
#include "uikit/bars/ImageTabSet.h"
#include "uikit/bars/StatusLabels.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/forms/HintWindows.h"
#include "uikit/messages/AppMessages.h"
#include "uikit/theme/ThemeStyles.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

// The lock keys change the state of every window's labels, wherever they are released. One
// watcher for the program: a filter of each window's own would pass every event of the
// program through every window.
class TLockKeyWatch : public QObject {
public:
    // Plain pointers, not owned: each TWindowBars adds itself at the end of its constructor and
    // takes itself out first thing in its destructor.
    std::vector<TWindowBars*> bars;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The loop runs over a copy of the list, so bars that are added or removed while the
            // labels change cannot invalidate the iteration.
            if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
                for (TWindowBars* bars : std::vector(bars)) bars->ShowKeyLockState();
        }
        // The key is only watched: false lets the release go on to the widget it was meant for.
        return false;
    }
};

// The filter is installed once for each application object. When that object is destroyed the
// QPointer becomes null, so an application made later in the same process gets the filter again.
// Before there is an application, the watch is returned without being installed.
TLockKeyWatch& LockKeyWatch() {
    static TLockKeyWatch watch;
    static QPointer<QCoreApplication> installed;
    if (installed != qApp && qApp) {
        qApp->installEventFilter(&watch);
        installed = qApp;
    }
    return watch;
}
using uikit::TSpTBXKestoStatusLabel;

constexpr char kBarsName[] = "WindowBars";
// In pixels of the menu's font: the width NewWindowListItem shortens a caption to.
constexpr int kWindowItemWidth = 200;

using platform::Q;

// The labels in the order the bar shows them, and whether the status-bar setting lists them
// by default.
struct TLabelDef {
    // Serves three ends: the widget's object name, the key Label() searches for, and the entry
    // looked up in FStatusBtnList. Changing it in one place only would lose the label.
    const char* name;
    // Decides the widget class in NewStatusLabel.
    enum Kind { Plain, Gyo, Caps, Num, Ime, Ins, Macro, Selection } kind;
    const char16_t* caption;
    // An empty hint leaves the tooltip unset when the label is made; the IME label gets its
    // tooltip from ShowImeState.
    const char16_t* hint;
};
// The order here is the order in which the labels are added to the bar. The three Gyo rows must
// keep that kind, since ShowSelectionCounts casts them to its class.
constexpr TLabelDef kLabels[] = {
    {"TBXSubPrefs", TLabelDef::Plain, u"標準", u"表示設定切替"},
    {"TBXFountain", TLabelDef::Plain, u"", u"強調表示"},
    {"TBXLabelSelLength", TLabelDef::Gyo, u"", u"選択バイト数"},
    {"TBXLabelWideSelCount", TLabelDef::Gyo, u"", u"選択文字数"},
    {"TBXLabelSelGyoCount", TLabelDef::Gyo, u"", u"選択行数"},
    {"TBXLabelMoji", TLabelDef::Plain, u"SJIS", u"文字コード"},
    {"TBXLabelICr", TLabelDef::Plain, u"CRLF", u"改行コード"},
    {"TBXLabelShare", TLabelDef::Plain, u"排他", u"排他の状態"},
    {"TBXLabelINS", TLabelDef::Ins, u"挿入", u"編集モードの状態"},
    {"TBXLabelIME", TLabelDef::Ime, u"あ", u""},
    {"TBXLabelCaps", TLabelDef::Caps, u"CAP", u"CapsLockの状態"},
    {"TBXLabelNum", TLabelDef::Num, u"NUM", u"NumLockの状態"},
};
constexpr const char* kRowColPanel = "TBXKestoStatusRowColPanel1";
constexpr const char* kImageLock = "ImageLock";

// The label comes without a parent; adding it to the status bar or a layout gives it one, and with
// it an owner.
TSpTBXKestoStatusLabel* NewStatusLabel(TLabelDef::Kind kind) {
    switch (kind) {
        case TLabelDef::Gyo:
            return new uikit::TSpTBXKestoStatusGyoLabel();
        case TLabelDef::Caps:
            return new uikit::TSpTBXKestoStatusCapsLabel();
        case TLabelDef::Num:
            return new uikit::TSpTBXKestoStatusNumLabel();
        case TLabelDef::Ime:
            return new uikit::TSpTBXKestoStatusIMELabel();
        case TLabelDef::Ins:
            return new uikit::TSpTBXKestoStatusInsLabel();
        case TLabelDef::Macro:
            return new uikit::TSpTBXKestoStatusMacroLabel();
        case TLabelDef::Selection:
            return new uikit::TSpTBXKestoStatusSelectionLabel();
        case TLabelDef::Plain:
            break;
    }
    return new TSpTBXKestoStatusLabel();
}

// The labels the status-bar setting shows; before the settings are loaded, all of its
// default ones. Once loaded, an empty setting (every item unchecked) shows none.
bool LabelListed(std::string_view name) {
    // An empty list is ambiguous, so the existence of the hidden form is what tells loaded
    // settings from settings still to come. Before that, everything but the three selection counts
    // is listed.
    const platform::TStringList& list = AppSettings().FStatusBtnList;
    if (list.Count() == 0 && !TFormHidden::Instance())
        return name != "TBXLabelSelLength" && name != "TBXLabelWideSelCount" &&
               name != "TBXLabelSelGyoCount";
    return list.IndexOf(name) >= 0;
}

// Enables an action of the window when `on` and a command stands behind it: an action
// without its command stays disabled.
void EnableCommand(TBasicEditorForm& form, const char* name, bool on) {
    QAction* action = form.Action(name);
    if (!action) return;
    const TActionDef* def = FindActionDef(name);
    action->setEnabled(on && def && def->Command);
}

}  // namespace

// --- what the labels show ---

std::u16string KeyLockText(std::u16string_view on, bool toggled) {
    return std::u16string(toggled ? on : kLockOffText);
}

// Pads a two-character name to the four characters of CRLF, so that "LF" becomes " LF " and "CRLF"
// stays as it is. Names of other lengths pass through unchanged.
std::u16string LineBreakLabelText(std::u16string_view name) {
    std::u16string text;
    if (name.size() == 2) text += u' ';
    text += name;
    if (name.size() == 2) text += u' ';
    return text;
}

// Line breaks count as bytes but not as characters: for "ab", CR LF, "c" the result is 5 bytes and
// 5 - 2 = 3 characters. An empty text gives zero for both.
TSelectionCounts CountSelection(std::string_view sjis) {
    // Sixty-four bytes at a time: a whole large document is selected at once. A CR LF is
    // two characters of the code page, and none here.
    long long breaks = 0;
    // The search goes on two bytes after each hit, so a pair is counted once. A CR or LF standing
    // alone is no hit and remains in the character count.
    for (std::size_t at = sjis.find("\r\n"); at != std::string_view::npos;
         at = sjis.find("\r\n", at + 2))
        ++breaks;
    return {static_cast<long long>(sjis.size()),
            static_cast<long long>(platform::Cp932CharCount(sjis)) - 2 * breaks};
}

// A code without an action gives an empty name. CheckEncodingAction relies on that, since an empty
// name equals no action's name and leaves them all unchecked.
std::string_view EncodingActionName(fnd::TCharCode code) {
    switch (code) {
        case 0:
            return "ActionSJIS";
        case 1:
            return "ActionUTF8";
        case 2:
            return "ActionUNICODE";
        case 3:
            return "ActionUNICODEBE";
        case 6:
        case 7:
            return "ActionJIS";
        case 8:
            return "ActionEUC";
        case 10:
            return "ActionUTF8N";
        case 11:
            return "ActionUTF7";
        default:
            return {};
    }
}

// Wraps from the last tab to the first: of three tabs, 1 leads to 2 and 2 leads to 0. With no
// selection (-1) it gives 0. A hidden bar or fewer than two tabs also gives 0, which is out of
// range for an empty bar, so the caller must compare it with the count.
int NextTabIndex(int selected, int count, bool visible) {
    if (!visible || count < 2) return 0;
    return selected + 1 >= count ? 0 : selected + 1;
}

// Wraps the other way: of three tabs, 2 leads to 1 and 0 leads to 2. With no selection (-1) it
// gives the last tab. The early 0 needs the same check by the caller as in NextTabIndex.
int PrevTabIndex(int selected, int count, bool visible) {
    if (!visible || count < 2) return 0;
    return selected - 1 < 0 ? count - 1 : selected - 1;
}

// Offers the states the window is not in, and closing whenever there is a window. Without one, all
// four stay at their defaults.
TTabMenuState TabMenuStateFor(bool found, Qt::WindowStates state) {
    TTabMenuState s;
    if (!found) return s;
    s.close = true;
    // Tested first because Qt can report a window as minimized and maximized at once; such a
    // window counts as minimized and can be both maximized and restored.
    if (state & Qt::WindowMinimized)
        s.maximize = s.normal = true;
    else if (state & Qt::WindowMaximized)
        s.minimize = s.normal = true;
    else
        s.maximize = s.minimize = true;
    return s;
}

// --- the bars ---

TWindowBars::TWindowBars(TBasicEditorForm& form) : QObject(&form), form_(form) {
    setObjectName(QString::fromLatin1(kBarsName));
    // WindowBarsOf asks the form for its bars, and AttachWindowBars makes new ones only when that
    // answer is null.
    form_.SetBars(this);
    form_.Id();
    mainToolbar_ = CreateMainToolbar(form_);
    // Has to come before CreateTabBar, which may insert the tabs into this bar and hides its
    // message label.
    CreateStatusBar();
    CreateTabBar();
    CreateTabPopup();
    ConnectCommands();
    // Menu hints show where the tabs were while a menu of the menu bar is open.
    for (QAction* item : form_.menuBar()->actions()) {
        // Only the menus that stand in the menu bar at this moment are connected; one added later
        // would leave the tabs in place while it is open.
        QMenu* menu = item->menu();
        if (!menu) continue;
        connect(menu, &QMenu::aboutToShow, this, [this] { HideTabBar(false); });
        connect(menu, &QMenu::aboutToHide, this, [this] { ShowTabBar(); });
        connect(menu, &QMenu::hovered, this, [this](QAction* action) {
            ShowStatusMessage(action->statusTip().toStdU16String());
        });
    }
    form_.installEventFilter(this);
    LockKeyWatch().bars.push_back(this);
    // With this object as the context, Qt drops the connection when the bars are destroyed, so the
    // handler never runs on bars that are gone.
    connect(&platform::TInputMethodWatch::Instance(), &platform::TInputMethodWatch::Changed, this,
            [this] {
                if (!Closing()) ShowImeState();
            });
}

TWindowBars::~TWindowBars() {
    // Without this the next release of a lock key would call into a destroyed object.
    std::erase(LockKeyWatch().bars, this);
    if (hint_) hint_->hide();
    // The other windows' tab bars drop this window.
    if (!App().AppClosing) RefreshTabBars();
}

// A window counts as closing from the moment its close is requested or posted, not only when it is
// destroyed. The same two states take it out of the list of open windows.
bool TWindowBars::Closing() const {
    return form_.Destroying() || form_.CloseRequested() || form_.ClosePosted() || App().AppClosing;
}

// The message label is kept outside labels_ and so has its own test. An unknown name gives null,
// which SetStatusLabel and ShowSelectionCounts pass over.
QLabel* TWindowBars::Label(std::string_view name) const {
    if (name == "LabelMessage") return labelMessage_;
    for (const auto& [n, label] : labels_)
        if (n == name) return label;
    return nullptr;
}

void TWindowBars::CreateStatusBar() {
    statusBar_ = new uikit::TTBXKestoToolStatusBar();
    statusBar_->setObjectName(QStringLiteral("TBXKestoToolStatusBar1"));
    form_.setStatusBar(statusBar_);
    labelMessage_ = new uikit::TSpTBXKestoStatusMessagenLabel();
    labelMessage_->setObjectName(QStringLiteral("LabelMessage"));
    // The stretch of 1 gives the message the room the permanent widgets leave. The tabs, when they
    // stand in this bar, have the same stretch, and ShowTabBar and HideTabBar show one of the two
    // at a time.
    statusBar_->addWidget(labelMessage_, 1);

    // The window button stands left of the status items, whichever of them are shown.
    windowButton_ = new QToolButton();
    windowButton_->setObjectName(QStringLiteral("TBXMenuWindow"));
    windowButton_->setToolTip(QStringLiteral("画面切替"));
    windowButton_->setAutoRaise(true);
    windowButton_->setFocusPolicy(Qt::NoFocus);
    uikit::FitStatusButton(*windowButton_);
    uikit::SetStandardIcon(*windowButton_, QStyle::SP_TitleBarNormalButton);
    windowButton_->setPopupMode(QToolButton::InstantPopup);
    windowPopup_ = new QMenu(&form_);
    windowPopup_->setObjectName(QStringLiteral("TBXPopupMenuWindow"));
    windowButton_->setMenu(windowPopup_);
    // Filled as it opens; its entry follows what it offers, as every menu's does.
    windowPopup_->menuAction()->setEnabled(false);
    connect(windowPopup_, &QMenu::aboutToShow, this, [this] { BuildWindowPopup(windowPopup_); });
    statusBar_->addPermanentWidget(windowButton_);

    // Holds lock, position, macro and selection in one widget, so that the status-bar setting
    // shows or hides the four together.
    auto* panel = new uikit::TTBXKestoStatusRowColPanel();
    panel->setObjectName(QString::fromLatin1(kRowColPanel));
    // The lock that stands left of the row and column while the document is write-protected.
    auto* lock = new QLabel();
    lock->setObjectName(QString::fromLatin1(kImageLock));
    lock->setToolTip(Q(foundation::AppMessageText(foundation::kMsgUncheckWriteProtect)));
    lock->setAlignment(Qt::AlignCenter);
    uikit::SetStandardIcon(*lock, uikit::kLockPicture);
    auto* rowCol = new TSpTBXKestoStatusLabel();
    rowCol->setObjectName(QStringLiteral("PanelRowCol"));
    rowCol->SetShowRightLine(false);
    rowCol->setToolTip(QStringLiteral("カーソル位置の行数と文字数"));
    auto* macro = new uikit::TSpTBXKestoStatusMacroLabel();
    macro->setObjectName(QStringLiteral("LabelMacro"));
    macro->SetShowRightLine(false);
    auto* selection = new uikit::TSpTBXKestoStatusSelectionLabel();
    selection->setObjectName(QStringLiteral("LabelSelection"));
    selection->SetShowRightLine(false);
    for (QWidget* w : {static_cast<QWidget*>(lock), static_cast<QWidget*>(rowCol),
                       static_cast<QWidget*>(macro), static_cast<QWidget*>(selection)})
        panel->layout()->addWidget(w);
    // Hidden once they have a parent: hiding a widget without one makes it a window of the
    // display's own, icon and all, which costs a window's making for nothing.
    lock->hide();
    macro->hide();
    selection->hide();
    // Only the position is entered in labels_, so SetStatusLabel cannot reach the macro and
    // selection labels. The lock picture is found by its object name in ShowReadOnlyImage.
    labels_.emplace_back("PanelRowCol", rowCol);
    statusBar_->addPermanentWidget(panel);
    panel->setVisible(LabelListed(kRowColPanel));

    for (const TLabelDef& def : kLabels) {
        TSpTBXKestoStatusLabel* label = NewStatusLabel(def.kind);
        label->setObjectName(QString::fromLatin1(def.name));
        label->SetCaption(def.caption);
        if (*def.hint) label->setToolTip(Q(def.hint));
        statusBar_->addPermanentWidget(label);
        // A label that is not listed is still made and entered, so LayoutStatusLabels can show it
        // later without building the bar again.
        label->setVisible(LabelListed(def.name));
        labels_.emplace_back(def.name, label);
    }
}

void TWindowBars::LayoutStatusLabels() {
    // The widgets are only shown or hidden, never made again. A label that comes into view has the
    // text it last got until it is next set, because SetStatusLabel passes hidden labels over.
    if (QWidget* panel = statusBar_->findChild<QWidget*>(QString::fromLatin1(kRowColPanel)))
        panel->setVisible(LabelListed(kRowColPanel));
    for (const TLabelDef& def : kLabels)
        if (QWidget* label = statusBar_->findChild<QWidget*>(QString::fromLatin1(def.name)))
            label->setVisible(LabelListed(def.name));
}

void TWindowBars::CreateTabBar() {
    tabBar_ = new uikit::TTBXImageTabSet();
    tabBar_->setObjectName(QStringLiteral("TBXImageTabSet1"));
    tabBar_->SetTabHeight(tabBar_->height());
    // The place is chosen here, as the bars are made, and decides the heights and the side the
    // tabs face as well.
    if (AppSettings().FTabTopMoto) {
        // Tab mode at the top: just above the editors, 26 high with tabs of 24.
        if (auto* layout = qobject_cast<QVBoxLayout*>(form_.centralWidget()->layout()))
            layout->insertWidget(0, tabBar_);
        tabBar_->setFixedHeight(26);
        tabBar_->SetTabHeight(24);
        tabBar_->SetTabPosition(uikit::TTabPosition::tpBottom);
    } else {
        // Index 1 is directly after the message label, whose room the tabs share.
        statusBar_->insertWidget(1, tabBar_, 1);
        tabBar_->setFixedHeight(18);
        tabBar_->SetTabHeight(18);
    }
    // A change the strip proposes by itself is refused. TabMouseUp switches windows instead, so
    // that a press on a tab can still turn into a drag.
    tabBar_->OnChanging = [](int, bool& allow) { allow = false; };
    tabBar_->OnGetImageIndex = [this](int index, int& image) { image = GetTabImage(index); };
    tabBar_->OnMouseDown = [this](QMouseEvent* e) { TabMouseDown(e); };
    tabBar_->OnMouseMove = [this](QMouseEvent* e) { TabMouseMove(e); };
    tabBar_->OnMouseUp = [this](QMouseEvent* e) { TabMouseUp(e); };
    tabBar_->OnShowHint = [this](const QPoint& global, const QPoint& pos) {
        // When no hint is due at the new place, the one left from another tab is taken away.
        if (!DecideHintWindow(tabBar_, global, pos) && hint_) hint_->hide();
    };
    AttachChangeHandler(true);
    ApplyTabColours();
    // Starts in the state ShowTabBar makes: tabs shown, message hidden.
    labelMessage_->hide();
}

// While the handler is attached, a changed selection brings that tab's window to the front. Code
// that moves the selection itself must detach it first. RebuildTabBar and SelectOwnTab leave it
// detached, so whoever calls them has to attach it again.
void TWindowBars::AttachChangeHandler(bool on) {
    if (on)
        tabBar_->OnChange = [this](int index) { TabChanged(index); };
    else
        tabBar_->OnChange = nullptr;
}

void TWindowBars::CreateTabPopup() {
    tabPopup_ = new QMenu(&form_);
    tabPopup_->setObjectName(QStringLiteral("TBXPopupMenuTab"));
    // A name the form has no action for is left out of the menu without notice.
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (QAction* a = form_.Action(name)) menu->addAction(a);
    };
    const auto submenu = [this](const char* name, const char* caption) {
        QMenu* menu = tabPopup_->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    // The window commands' "すべての画面のコントロール(&A)" joins after the encodings.
    add(submenu("mnuReOpen2", "文字コードを指定して開き直す"),
        {"ActionTabSJIS", "ActionTabUTF8", "ActionTabUTF8N", "ActionTabUnicode",
         "ActionTabUnicodeBE", "ActionTabJIS", "ActionTabEUC", "ActionTabUTF7"});
    tabPopup_->addSeparator();
    add(tabPopup_, {"ActionTabNormal", "ActionTabMin", "ActionTabMax"});
    tabPopup_->addSeparator();
    add(submenu("mnuTabFileInfo", "ファイル情報"),
        {"ActionCopyFileName", "ActionCopyFilePath", "ActionCopyShortFileName"});
    add(tabPopup_, {"ActionAddFavoriteFile"});
    tabPopup_->addSeparator();
    add(tabPopup_, {"ActionFileFoldertab"});
    tabPopup_->addSeparator();
    add(submenu("mnuTabCloseOthers", "他の画面も閉じる"),
        {"ActionTabCloseRight", "ActionTabCloseLeft", "ActionTabCloseNonActive"});
    tabPopup_->addSeparator();
    add(tabPopup_, {"ActionTabClose"});
    UpdateTabSubmenus();
}

void TWindowBars::UpdateTabSubmenus() {
    // The submenus come first, so that the check of the popup itself finds their entries in their
    // new state. Only direct children are visited, which are the menus that addMenu made.
    for (QMenu* sub : tabPopup_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->menuAction()->setEnabled(uikit::OffersAnything(*sub));
    tabPopup_->menuAction()->setEnabled(uikit::OffersAnything(*tabPopup_));
}

void TWindowBars::ConnectCommands() {
    // A command the form does not have is passed over. The connection ends with this object.
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = form_.Action(name)) connect(a, &QAction::triggered, this, handler);
    };
    // The tab popup's window commands go to the window the popup was opened on.
    on("ActionTabClose", [this] { PostToTabWindow(uikit::WM_TEV_CLOSE); });
    on("ActionTabMax", [this] { PostToTabWindow(uikit::WM_TEV_MAXIMIZE); });
    on("ActionTabMin", [this] { PostToTabWindow(uikit::WM_TEV_MINIMIZE); });
    on("ActionTabNormal", [this] { PostToTabWindow(uikit::WM_TEV_RESTORE); });
    on("ActionTabNext", [this] { SelectNextTab(); });
    on("ActionTabPrev", [this] { SelectPrevTab(); });
    if (QMenu* windows = form_.Menu("Window1")) {
        // The number of entries the menu has of its own, taken before any window is listed. With 5
        // of them, BuildWindowMenu keeps the indices 0 to 4 and replaces everything from 5 on.
        windowMenuFixed_ = static_cast<int>(windows->actions().size());
        connect(windows, &QMenu::aboutToShow, this,
                [this, windows] { BuildWindowMenu(windows, windowMenuFixed_); });
    }
    UpdateWindowListCommands();
}

bool TWindowBars::eventFilter(QObject* watched, QEvent* e) {
    // A window joins every tab bar once it has shown and takes messages.
    if (watched == &form_ && !shownOnce_ && e->type() == uikit::TAppMessageEvent::EventType() &&
        static_cast<uikit::TAppMessageEvent*>(e)->Message().msg == uikit::WM_TEV_SHOWED) {
        // The message may arrive again; the flag makes only the first one add the window to the
        // tab bars.
        shownOnce_ = true;
        // A filter sees the message before the form does. The zero timer puts the refresh off
        // until the event loop runs again, when the form has had its turn.
        QTimer::singleShot(0, this, [] { RefreshTabBars(); });
    }
    // Back in front, the window's tab bar shows its own tab again, whichever tab it went
    // to another window by: the next and previous window count from there.
    if (watched == &form_ && e->type() == QEvent::ActivationChange && form_.isActiveWindow() &&
        !Closing()) {
        // Leaves the change handler detached, hence the attaching that follows.
        SelectOwnTab();
        AttachChangeHandler(true);
    }
    return QObject::eventFilter(watched, e);
}

// --- status bar ---

void TWindowBars::SetStatusLabel(std::string_view name, const std::u16string& text,
                                 const std::u16string& hint) {
    QLabel* label = Label(name);
    // isVisibleTo asks whether the label would show if the status bar did. Labels can therefore be
    // filled before the window is on the screen, while unlisted ones cost nothing. It also covers
    // the position label inside a hidden panel.
    if (!label || !label->isVisibleTo(statusBar_)) return;
    if (auto* status = qobject_cast<TSpTBXKestoStatusLabel*>(label)) {
        status->SetCaption(text);
    } else if (const QString caption = Q(text); label->text() != caption) {
        // Reached only for a changed text, since a new text on a plain label also asks for a new
        // layout.
        label->setText(caption);
        label->updateGeometry();
    }
    if (const QString tip = Q(hint); label->toolTip() != tip) label->setToolTip(tip);
}

void TWindowBars::ShowKeyLockState() {
    if (Closing()) return;
    // The first question goes to the X server, which is busy mapping the first window; the
    // labels are blank until the window has painted.
    if (!platform::NowOrAfterFirstPaint(*this, keyLockWaits_, [this] { ShowKeyLockState(); }))
        return;
    // Without the X keyboard the state is unknown, and the labels stay blank.
    const std::optional<platform::TKeyLockState> state =
        platform::TKeyLockWatch::Instance().State();
    // An unknown state goes the same way as a key that is off: both give kLockOffText.
    SetStatusLabel("TBXLabelCaps", KeyLockText(u"CAPS", state && state->capsLock),
                   u"CapsLockの状態");
    SetStatusLabel("TBXLabelNum", KeyLockText(u"NUM", state && state->numLock), u"NumLockの状態");
}

void TWindowBars::ShowInsertMode(bool overwrite) {
    SetStatusLabel("TBXLabelINS", overwrite ? u"上書" : u"挿入", u"編集モードの状態");
}

void TWindowBars::ShowImeState() {
    // The input method tells whether it is on and which it is, not its conversion mode: an
    // open one shows the mark of an unknown mode. Where no input method answers, the mark
    // stays blank rather than claim a state.
    const std::optional<platform::TInputMethodState> state =
        platform::TInputMethodWatch::Instance().State();
    // No answer clears the tooltip along with the mark, so that no earlier state stays readable.
    if (!state) {
        SetStatusLabel("TBXLabelIME", u"", u"");
        return;
    }
    const TImeModeText ime = ImeModeText(state->open, kImeModeUnknown);
    // The input method's own name serves as the tooltip when there is one, otherwise the general
    // hint for the mode.
    SetStatusLabel("TBXLabelIME", ime.mark, state->name.empty() ? ime.hint : state->name);
}

void TWindowBars::ShowEncodingLabels() {
    TWindowEditor* editor = form_.StateEditor();
    // Without an editor both labels keep what they last showed.
    if (!editor) return;
    SetStatusLabel("TBXLabelMoji", editor->GetEncodingNameW(), u"文字コード");
    SetStatusLabel("TBXLabelICr", LineBreakLabelText(editor->GetLineBreakNameW()), u"改行コード");
}

void TWindowBars::ShowReadOnlyImage(bool readOnly) {
    if (auto* lock = statusBar_->findChild<QLabel*>(QString::fromLatin1(kImageLock)))
        lock->setVisible(readOnly);
}

void TWindowBars::ShowShareModeLabel() {
    TWindowEditor* editor = form_.StateEditor();
    // A window without an editor is shown as not locked.
    const bool locked = editor && editor->IsFileLocked();
    SetStatusLabel("TBXLabelShare", locked ? u"排他" : std::u16string(kLockOffText),
                   u"排他の状況（勧告ロック：ほかのプログラムは無視することがあります）");
}

void TWindowBars::ShowSelectionCounts(editorctl::TKestoEditorBase& editor) {
    if (Closing()) return;
    // A label that is missing, unlisted or inside a hidden part counts as not shown.
    auto shown = [&](const char* name) {
        QWidget* label = Label(name);
        return label && label->isVisibleTo(statusBar_);
    };
    // Counted from the rows, the text never copied, and only for a label that shows it: a
    // whole large document is selected at once.
    TSelectionCounts counts;
    // Either of the two labels is enough for the walk over the selection, which yields both
    // figures at once. With both hidden, the selection is not walked at all.
    if (shown("TBXLabelWideSelCount") || shown("TBXLabelSelLength"))
        editor.VisitSelection([&](std::string_view piece, bool lineBreak) {
            const TSelectionCounts c = CountSelection(piece);
            // The line break after a piece counts as the two bytes of CR LF and as no character,
            // in line with CountSelection: "ab" with a break and then "c" make 2 + 2 + 1 = 5 bytes
            // and 3 characters.
            counts.bytes += c.bytes + (lineBreak ? 2 : 0);
            counts.chars += c.chars;
            return true;
        });
    // Without a selection the count is zero and the editor is not asked for its rows.
    const long long rows = editor.GetSelected() ? editor.GetSelRowCount() : 0;
    struct Row {
        const char* label;
        const char16_t* hint;
        long long value;
    };
    for (const Row& r : {Row{"TBXLabelSelLength", u"選択バイト数", counts.bytes},
                         Row{"TBXLabelWideSelCount", u"選択文字数", counts.chars},
                         Row{"TBXLabelSelGyoCount", u"選択行数", rows}}) {
        // The cast is unchecked and rests on kLabels giving these three names the Gyo kind; with
        // another kind there it would be undefined behaviour.
        auto* label = static_cast<uikit::TSpTBXKestoStatusGyoLabel*>(Label(r.label));
        if (!label || !label->isVisibleTo(statusBar_)) continue;
        const std::u16string text = prefs::NumberText(r.value);
        label->SetTextFit(text);
        label->setToolTip(Q(std::u16string(r.hint) + u" " + text));
    }
    // The find and replace dialogs offer "選択領域のみ" as a selection comes.
    for (const tools::TFindDialogKind kind :
         {tools::TFindDialogKind::Find, tools::TFindDialogKind::Replace})
        if (auto* dialog = dynamic_cast<tools::TFindDialogBase*>(form_.FindDialog(kind)))
            dialog->UpdateAreaCheck();
}

void TWindowBars::ShowFountainName(const std::u16string& name) {
    SetStatusLabel("TBXFountain", prefs::PadTo5(name), u"強調表示");
}

void TWindowBars::ShowCaretPosition(editorctl::TKestoEditorBase& editor) {
    // The editor counts rows and columns from 0 and the label from 1, so the start of the document
    // is row 1, column 1.
    SetStatusLabel("PanelRowCol", prefs::CaretPositionText(editor.Row() + 1, editor.Col() + 1),
                   u"カーソル位置の行数と文字数");
}

void TWindowBars::CheckEncodingAction() {
    // Without an editor the name is empty, as for a code that has no action, and every action in
    // the loop is unchecked.
    const std::string_view checked =
        form_.StateEditor() ? EncodingActionName(form_.StateEditor()->CharCode()) : "";
    // Each action is set once to its state, so that one left checked changes nothing in the
    // menus that show it.
    for (const char* name : {"ActionSJIS", "ActionUTF8", "ActionUNICODE", "ActionUNICODEBE",
                             "ActionJIS", "ActionEUC", "ActionUTF8N", "ActionUTF7"})
        if (QAction* a = form_.Action(name)) {
            a->setCheckable(true);
            a->setChecked(name == checked);
        }
}

void TWindowBars::ShowExtPrefsName() {
    // Stands whenever no entry applies: before the hidden form exists, without a main editor, or
    // when the index found is outside the list.
    std::u16string name = u"標準";
    if (TFormHidden* hidden = TFormHidden::Instance(); hidden && form_.MainEditor()) {
        // The entry chosen in the menu, else the one the document's extension calls for.
        const auto* editorForm = dynamic_cast<const TEditorForm*>(&form_);
        const int chosen = editorForm ? ChosenExtPrefs(*editorForm) : -1;
        // A choice counts from 1 and the list from 0: choice 3 is entry 2. Choice 0 becomes -1 and
        // so keeps the standard name, without asking for the file's extension. Only a negative
        // choice leads to the search by file name.
        const int index = chosen >= 0
                              ? chosen - 1
                              : hidden->ExtPrefs().IndexOfFile(form_.MainEditor()->FileName());
        // The upper bound matters as well, since a chosen number is not otherwise compared with
        // the length of the list.
        if (index >= 0 && index < hidden->ExtPrefs().Count())
            name = fnd::SJISToWide(hidden->ExtPrefs().Items(index).ViewName());
    }
    SetStatusLabel("TBXSubPrefs", name, u"表示設定切替");
}

void TWindowBars::ShowStatusMessage(const std::u16string& text) {
    if (form_.CloseRequested() || form_.ClosePosted()) return;
    labelMessage_->clear();
    if (!text.empty()) {
        const QFontMetrics metrics(labelMessage_->font());
        // The text is shortened to the label's width less 8 pixels, but to no less than 40: a
        // width of 300 gives 292, a width of 20 gives 40.
        const std::u16string shown = fnd::WideMinimizeName(
            text, [&](std::u16string_view t) { return metrics.horizontalAdvance(Q(t)); },
            std::max(labelMessage_->width() - 8, 40));
        labelMessage_->setText(Q(u" " + shown));
    }
    // Paints at once instead of waiting for the event loop, so the message can be seen even when
    // the program goes straight on to other work.
    labelMessage_->repaint();
}

void TWindowBars::ShowTabBar() {
    if (Closing()) return;
    tabBar_->show();
    labelMessage_->hide();
}

void TWindowBars::HideTabBar(bool fromLink) {
    // A call from a link leaves both the tabs and the message label as they are.
    if (fromLink) return;
    tabBar_->hide();
    labelMessage_->show();
}

// --- tab bar ---

bool TWindowBars::RebuildTabBar() {
    // True means the strip was made anew; false means either that nothing had changed or that the
    // window cannot show tabs now. The caller attaches the change handler again in each case.
    if (!IsHiddenFormReady() || !IsFormUsable(&form_)) return false;
    AttachChangeHandler(false);
    std::vector<colouring::TTabInfo> entries = OpenWindowList();
    // Every window hears of each change of any window: only the tabs of the windows that
    // changed are made again, and a strip that stays as it is costs nothing, not even a paint.
    if (entries == entries_) return false;
    uikit::TTabCollection& items = tabBar_->Items();
    // Surplus tabs are cut from the end and the others refilled in place. Going from A, B, C to A,
    // C, the third tab goes, the first is kept and the second becomes C.
    items.BeginUpdate();
    while (items.Count() > static_cast<int>(entries.size())) items.Delete(items.Count() - 1);
    int own = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const colouring::TTabInfo& entry = entries[i];
        // Looked for before unchanged tabs are skipped, because the window's own tab may be one of
        // them. It stays -1 when the window is not in the list, and then nothing is selected.
        if (own < 0 && entry.Handle == form_.Id()) own = static_cast<int>(i);
        const bool made = static_cast<int>(i) < items.Count();
        // The tabs may outnumber entries_, which TabSettingsChanged empties, so its size is tested
        // before it is read. With it empty every tab is made again.
        if (made && i < entries_.size() && entries_[i] == entry) continue;
        uikit::TTabItem* tab = made ? &items[static_cast<int>(i)] : items.Add();
        tab->SetCaption(colouring::GetTabCaption(entry));
        tab->SetHint(entry.Kind == colouring::kTabCompare
                         ? u"DIFF(" + entry.FileName +
                               std::u16string(uikit::kCompareHintSeparator) + entry.FileName2 + u")"
                         : entry.FileName);
        // The tag carries the window's id, by which SelectOwnTab, TabChanged and the next and
        // previous commands get from a tab to its window.
        tab->SetTag(static_cast<std::intptr_t>(entry.Handle));
        // Only a starting value: the strip's OnGetImageIndex handler answers from GetTabImage, by
        // the window's state.
        tab->SetImageIndex(0);
    }
    if (items.Count() > 0) tabBar_->SetHint(items[items.Count() - 1].Hint());
    // Stored before EndUpdate, so that GetTabImage already answers for the new tabs should that
    // call draw them. The local list must not be read after the move.
    entries_ = std::move(entries);
    items.EndUpdate();
    if (own >= 0) tabBar_->SelectTab(own, false);
    return true;
}

void TWindowBars::TabSettingsChanged() {
    // Captions depend on settings the entries do not hold, so an unchanged list would otherwise be
    // taken for an unchanged strip. An empty entries_ forces the tabs to be made again.
    entries_.clear();
    WindowListChanged();
    tabBar_->update();
}

void TWindowBars::SelectOwnTab() {
    // Finds the tab by its tag, not by a remembered place. When the window has no tab the
    // selection stays. Past this check the change handler is left detached.
    if (!IsHiddenFormReady() || !IsFormUsable(&form_)) return;
    AttachChangeHandler(false);
    const uikit::TTabCollection& items = tabBar_->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (static_cast<platform::TWindowId>(items[i].Tag()) == form_.Id()) {
            tabBar_->SelectTab(i, false);
            break;
        }
}

void TWindowBars::WindowListChanged() {
    if (Closing()) return;
    const bool rebuilt = RebuildTabBar();
    AttachChangeHandler(true);
    const uikit::TTabCollection& items = tabBar_->Items();
    const int selected = tabBar_->TabIndex();
    // Even with unchanged tabs the selection may stand on another window, for instance after
    // SelectNextTab, or on none; then it is put back on the own tab.
    if (rebuilt || selected < 0 || selected >= items.Count() ||
        static_cast<platform::TWindowId>(items[selected].Tag()) != form_.Id())
        SelectOwnTab();
    // Needed a second time, since SelectOwnTab may just have detached the handler again.
    AttachChangeHandler(true);
    UpdateWindowListCommands();
}

void TWindowBars::UpdateWindowListCommands() {
    // Next and previous go by the number of editor windows, the comparison by TabWindowCount,
    // which leaves out windows that are closing.
    const bool several = EditorWindowCount() > 1;
    for (const char* name : {"ActionTabNext", "ActionTabPrev"})
        if (QAction* a = form_.Action(name)) a->setEnabled(several);
    EnableCommand(form_, "ActionTextDiff", TabWindowCount() > 1);
    EnableCommand(form_, "ActionFileFolder", !form_.DocumentName().empty());
}

void TWindowBars::UpdateTabState() {
    // With FTabIcon off GetTabImage gives -1 whatever the document's state, so there is no picture
    // to bring up to date.
    if (!AppSettings().FTabIcon) return;
    RefreshTabBars();
}

int TWindowBars::GetTabImage(int index) const {
    if (Closing() || !IsHiddenFormReady()) return -1;
    if (tabBar_->Images().empty()) return -1;
    // An index past entries_ can be asked for while a rebuild is adding tabs, as the new list is
    // stored only at its end; 0 answers for that time.
    if (index < 0 || index >= static_cast<int>(entries_.size())) return 0;
    if (!AppSettings().FTabIcon) return -1;
    const colouring::TTabInfo& e = entries_[static_cast<std::size_t>(index)];
    return prefs::TabImageIndex(e.Kind, e.Modified, e.ReadOnly);
}

int TWindowBars::TabIndexAt(const QPoint& p) const {
    return tabBar_->ItemAtPos(p);
}

void TWindowBars::ActivateTabWindow(platform::TWindowId id) {
    if (id != platform::kNoWindow) BringWindowHandleToFront(id, true);
}

void TWindowBars::SelectNextTab() {
    const uikit::TTabCollection& items = tabBar_->Items();
    // With the tab bar hidden this is 0, so the command goes to the first tab's window.
    const int next = NextTabIndex(tabBar_->TabIndex(), items.Count(), tabBar_->isVisible());
    if (next >= items.Count()) return;
    // The window is activated below; with the handler attached, the selection could activate it a
    // second time. This strip then stands on the other window's tab until the event filter puts it
    // back on the window's return to the front.
    AttachChangeHandler(false);
    tabBar_->SelectTab(next, false);
    AttachChangeHandler(true);
    ActivateTabWindow(static_cast<platform::TWindowId>(items[next].Tag()));
}

void TWindowBars::SelectPrevTab() {
    const uikit::TTabCollection& items = tabBar_->Items();
    const int prev = PrevTabIndex(tabBar_->TabIndex(), items.Count(), tabBar_->isVisible());
    // An empty strip gives 0 here, which this check turns away before items is read.
    if (prev >= items.Count()) return;
    AttachChangeHandler(false);
    tabBar_->SelectTab(prev, false);
    AttachChangeHandler(true);
    ActivateTabWindow(static_cast<platform::TWindowId>(items[prev].Tag()));
}

void TWindowBars::TabChanged(int index) {
    if (index >= 0 && index < tabBar_->Items().Count())
        ActivateTabWindow(static_cast<platform::TWindowId>(tabBar_->Items()[index].Tag()));
    // The strip of a window shows that window's own tab, so the selection goes back as soon as the
    // other window has been called.
    SelectOwnTab();
    AttachChangeHandler(true);
}

void TWindowBars::TabMouseDown(QMouseEvent* e) {
    // Clears what an earlier drag may have left behind, for presses of the other buttons too.
    iconDragging_ = false;
    dragOwner_ = platform::kNoWindow;
    if (e->button() != Qt::LeftButton) return;
    const int index = TabIndexAt(e->position().toPoint());
    if (index >= 0 && index < static_cast<int>(entries_.size()) &&
        entries_[static_cast<std::size_t>(index)].Kind == colouring::kTabEditor) {
        // The window's id is kept and not the tab's index, because the list may change before the
        // button is released. Tabs of another kind, such as comparisons, leave it at kNoWindow and
        // cannot be dragged.
        dragOwner_ = entries_[static_cast<std::size_t>(index)].Handle;
        dragStart_ = e->position().toPoint();
    }
}

void TWindowBars::TabMouseMove(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton) || dragOwner_ == platform::kNoWindow) return;
    // The distance is the sum of both directions: with a start distance of 10, a move of 6 across
    // and 3 down makes 9 and is still a click.
    if ((e->position().toPoint() - dragStart_).manhattanLength() <
        QApplication::startDragDistance())
        return;
    iconDragging_ = true;
    tabBar_->setCursor(Qt::DragMoveCursor);
    // Off the tab bar the tab drags its document out, as the document icon does.
    if (!tabBar_->rect().contains(e->position().toPoint())) {
        // The window is looked up only now and may have closed since the press; then the state is
        // cleared and no drag begins.
        auto* target = dynamic_cast<TEditorForm*>(EditorWindowByHandle(dragOwner_));
        // Cleared before the document is dragged out, so that a later move or release over the
        // strip does not take the tab drag for one still going on.
        iconDragging_ = false;
        dragOwner_ = platform::kNoWindow;
        tabBar_->unsetCursor();
        if (target) DragDocumentOut(*target, tabBar_);
    }
}

void TWindowBars::TabMouseUp(QMouseEvent* e) {
    tabBar_->unsetCursor();
    // Reads and clears the flag in one step, so it is reset on every way out of this method.
    const bool dragged = std::exchange(iconDragging_, false);
    const int index = TabIndexAt(e->position().toPoint());
    // A tab dropped outside the tabs is the document drop's to handle.
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    if (e->button() == Qt::RightButton) {
        OpenTabPopup(index, e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton && !dragged) return;
    // A release on the window's own tab has no other window to call. The form gets a posted
    // message instead, which it handles after this mouse event is done.
    if (entries_[static_cast<std::size_t>(index)].Handle == form_.Id())
        uikit::PostAppMessage(&form_, uikit::Message(uikit::WM_TEV_AFTERACTIVATE));
    else
        TabChanged(index);
}

void TWindowBars::OpenTabPopup(int index, const QPoint& globalPos) {
    tabMenuIndex_ = index;
    // The popup acts on the window, not on a place in a list that may change meanwhile.
    tabTarget_ = index >= 0 && index < static_cast<int>(entries_.size())
                     ? entries_[static_cast<std::size_t>(index)].Handle
                     : platform::kNoWindow;
    UpdateTabMenu();
    // popup() returns at once, and the command is chosen later. That is why the target is kept in
    // tabTarget_ and the actions have to be set beforehand.
    tabPopup_->popup(globalPos);
}

void TWindowBars::UpdateTabMenu() {
    QWidget* target = tabTarget_ != platform::kNoWindow
                          ? static_cast<QWidget*>(EditorWindowByHandle(tabTarget_))
                          : nullptr;
    if (!target && tabTarget_ != platform::kNoWindow)
        target = platform::FindFormByHandle(tabTarget_);
    const TTabMenuState s =
        TabMenuStateFor(target != nullptr, target ? target->windowState() : Qt::WindowNoState);
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = form_.Action(name)) a->setEnabled(on);
    };
    enable("ActionTabClose", s.close);
    enable("ActionTabMax", s.maximize);
    enable("ActionTabMin", s.minimize);
    enable("ActionTabNormal", s.normal);
    // A target that is no editor window, or none at all, arrives as null and disables the file
    // commands.
    UpdateFileActions(dynamic_cast<TBasicEditorTevForm*>(target));
    auto* targetForm = dynamic_cast<TEditorForm*>(target);
    // Only a TEditorForm can have a real file here; with any other window, adding to the
    // favourites and reopening stay disabled.
    const bool realFile = targetForm && targetForm->WindowHasRealFileName();
    EnableCommand(form_, "ActionAddFavoriteFile", realFile);
    EnableCommand(form_, "ActionFileFoldertab", targetForm && !targetForm->DocumentName().empty());
    // A submenu is offered only while one of its items is, as everywhere in the window.
    UpdateTabSubmenus();
    // Comes after UpdateTabSubmenus, which enables the entry by its contents alone; reopening also
    // needs a real file, and in the other order that condition would be overwritten.
    if (QMenu* reopen = tabPopup_->findChild<QMenu*>(QStringLiteral("mnuReOpen2")))
        reopen->menuAction()->setEnabled(realFile && uikit::OffersAnything(*reopen));
}

void TWindowBars::PostToTabWindow(unsigned message) {
    if (App().AppClosing || tabTarget_ == platform::kNoWindow) return;
    // The window may have closed since the popup opened: then nothing is posted.
    if (!EditorWindowByHandle(tabTarget_)) return;
    // Posted, not called directly, so the window acts on it from the event loop, after the menu's
    // command has returned.
    uikit::PostAppMessage(tabTarget_, uikit::Message(message));
    if (message == uikit::WM_TEV_CLOSE)
        if (TFormHidden* hidden = TFormHidden::Instance())
            uikit::PostAppMessage(hidden, uikit::Message(uikit::WM_TEV_WINDOWLISTCHANGED));
}

void TWindowBars::UpdateFileActions(TBasicEditorTevForm* target) {
    const bool on = target && !target->DocumentName().empty();
    for (const char* name :
         {"ActionCopyFileName", "ActionShowPropMenu", "ActionCopyFilePath",
          "ActionCopyFilePathMenu", "ActionCopyShortFileName", "ActionCopyShortFileNameMenu"})
        EnableCommand(form_, name, on);
}

void TWindowBars::ApplyTabColours() {
    const prefs::TSettingsVars& s = AppSettings();
    // Called at each change of the document: the bar is painted again only for new colours.
    const bool changed = tabBar_->UseSelectedColors != s.FTabStrong ||
                         (s.FTabStrong && (tabBar_->SelectedColor != s.FTabBackColor ||
                                           tabBar_->SelectedFontColor != s.FTabFontColor));
    // While FTabStrong is off, differing colours count as no change and are not copied. Switching
    // it on makes UseSelectedColors differ, and both colours are taken over then.
    if (!changed) return;
    tabBar_->UseSelectedColors = s.FTabStrong;
    if (s.FTabStrong) {
        tabBar_->SelectedColor = s.FTabBackColor;
        tabBar_->SelectedFontColor = s.FTabFontColor;
    }
    tabBar_->update();
}

void TWindowBars::BuildWindowMenu(QMenu* menu, int fixedCount) {
    const QList<QAction*> items = menu->actions();
    // Takes out what the previous opening added, its separator included. A negative count is
    // treated as 0 and clears the whole menu.
    for (int i = std::max(fixedCount, 0); i < items.size(); ++i) {
        menu->removeAction(items[i]);
        // Deleted from the event loop and not here, as an action may still be in the middle of
        // sending its own signal.
        items[i]->deleteLater();
    }
    UpdateWindowListCommands();
    if (Closing()) return;
    menu->addSeparator()->setObjectName(QStringLiteral("WindowListSeparator"));
    for (const colouring::TTabInfo& entry : OpenWindowList()) NewWindowListItem(entry, menu);
}

void TWindowBars::BuildWindowPopup(QMenu* popup) {
    // actions() returns a list of its own, so removing entries inside the loop does not disturb
    // it.
    for (QAction* item : popup->actions()) {
        popup->removeAction(item);
        item->deleteLater();
    }
    if (!Closing())
        for (const colouring::TTabInfo& entry : OpenWindowList()) NewWindowListItem(entry, popup);
    popup->menuAction()->setEnabled(uikit::OffersAnything(*popup));
}

QAction* TWindowBars::NewWindowListItem(const colouring::TTabInfo& entry, QMenu* menu) {
    std::u16string caption, hint;
    if (entry.Kind == colouring::kTabCompare) {
        caption = hint = entry.FileName + u" - " + entry.FileName2;
    } else {
        // An untitled document has no names to show; its tab caption then serves as both caption
        // and hint.
        const std::u16string untitled = colouring::GetTabCaption(entry);
        caption = entry.DisplayName.empty() ? untitled : entry.DisplayName;
        hint = entry.FileName.empty() ? untitled : entry.FileName;
    }
    // Only the caption is cut to kWindowItemWidth; the hint keeps the full name.
    const QFontMetrics metrics(menu->font());
    caption = fnd::WideMinimizeName(
        caption, [&](std::u16string_view t) { return metrics.horizontalAdvance(Q(t)); },
        kWindowItemWidth);
    QAction* item = menu->addAction(Q(caption));
    // In a menu of the menu bar this is the text that the hovered handler hands to
    // ShowStatusMessage.
    item->setStatusTip(Q(hint));
    item->setToolTip(Q(hint));
    item->setData(QVariant::fromValue<qulonglong>(entry.Handle));
    item->setCheckable(true);
    item->setChecked(entry.Handle == form_.Id());
    // Copied for the handler: the entry belongs to the caller's temporary list, which is gone by
    // the time the item is chosen.
    const platform::TWindowId id = entry.Handle;
    connect(item, &QAction::triggered, this, [this, id] { ActivateTabWindow(id); });
    return item;
}

bool TWindowBars::ShowTabHint(const QPoint& globalPos, const QPoint& pos) {
    // Off the tabs the strip's hint is emptied and false returned, upon which OnShowHint hides a
    // hint window still open.
    const int index = TabIndexAt(pos);
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        tabBar_->SetHint({});
        return false;
    }
    const colouring::TTabInfo& entry = entries_[static_cast<std::size_t>(index)];
    const bool themed = AppSettings().FThemeHint;
    uikit::THintKind kind = uikit::THintKind::File;
    std::u16string text;
    if (entry.Kind == colouring::kTabCompare) {
        kind = uikit::THintKind::Diff;
        // The text with both file names was put together in RebuildTabBar and is taken from the
        // tab itself.
        text = tabBar_->Items()[index].Hint();
    } else {
        text = entry.FileName;
        tabBar_->SetHint(text);
        // No hint window for an untitled document or a file that is no longer on the disk. A
        // comparison is not tested this way.
        if (text.empty() || !QFileInfo::exists(Q(text))) return false;
    }
    if (hint_) {
        // Hidden at once, so that two hints are never seen together; the object itself goes later
        // from the event loop.
        hint_->hide();
        hint_->deleteLater();
    }
    hint_ = uikit::CreateHintWindow(kind, themed, &form_);
    uikit::SetApplicationHint(text);
    // The hint stays while the pointer rests on this tab.
    const QRect tab = tabBar_->ItemRect(index);
    const QRect onScreen(tabBar_->mapToGlobal(tab.topLeft()), tab.size());
    // A null point, which for Qt is also the position (0, 0), puts the hint at the tab's lower
    // left corner.
    return hint_->ActivateHint(globalPos.isNull() ? onScreen.bottomLeft() : globalPos, text,
                               onScreen);
}

// --- the window's side ---

TWindowBars* WindowBarsOf(const QWidget* form) {
    // A dynamic_cast of a null pointer gives null, so a null form is allowed here, as is a window
    // of another kind.
    const auto* window = dynamic_cast<const TBasicEditorForm*>(form);
    return window ? window->Bars() : nullptr;
}

TWindowBars* AttachWindowBars(TBasicEditorForm& form) {
    if (TWindowBars* bars = WindowBarsOf(&form)) return bars;
    // Owned by the form, which the constructor makes its QObject parent; the caller does not
    // delete it.
    return new TWindowBars(form);
}

void RefreshWindowBars(TBasicEditorForm& form) {
    TWindowBars* bars = WindowBarsOf(&form);
    if (!bars || form.Destroying() || form.CloseRequested() || form.ClosePosted() ||
        App().AppClosing)
        return;
    // May be null; the labels up to the tab colours do without it, those after the check below
    // need it.
    TWindowEditor* active = form.ActiveEditor();
    bars->ShowKeyLockState();
    bars->ShowEncodingLabels();
    bars->ShowShareModeLabel();
    bars->CheckEncodingAction();
    bars->ShowExtPrefsName();
    bars->ApplyTabColours();
    // A changed name or state of the window's document reaches every tab bar.
    const colouring::TTabInfo own = WindowTabInfo(form);
    // A reference to the bars' own entries, which RefreshTabBars may replace; neither it nor the
    // iterator found in it may be used after that call.
    const std::vector<colouring::TTabInfo>& shown = bars->Entries();
    // A window its own strip does not list yet gives end(), and no refresh is started for it here.
    const auto entry = std::ranges::find(shown, own.Handle, &colouring::TTabInfo::Handle);
    if (entry != shown.end() &&
        (entry->DisplayName != own.DisplayName || entry->FileName != own.FileName ||
         entry->Modified != own.Modified || entry->ReadOnly != own.ReadOnly ||
         entry->UntitledNo != own.UntitledNo))
        RefreshTabBars();
    if (!active) return;
    bars->ShowInsertMode(active->Overwrite());
    bars->ShowImeState();
    bars->ShowCaretPosition(*active);
    bars->ShowSelectionCounts(*active);
}

bool DecideHintWindow(QWidget* control, const QPoint& globalPos, const QPoint& pos) {
    if (App().AppClosing || !uikit::ApplicationShowHint() || !control) return false;
    auto* form = dynamic_cast<TBasicEditorForm*>(control->window());
    TWindowBars* bars = form ? WindowBarsOf(form) : nullptr;
    // The tab bar decides for itself, since its hint depends on the tab under the pointer and not
    // on a tooltip of the widget.
    if (bars && control == bars->TabBar()) {
        if (form->Destroying() || form->CloseRequested()) return false;
        return bars->ShowTabHint(globalPos, pos);
    }
    // Elsewhere a tooltip is enough for a hint, and so is standing in an editor window, even with
    // an empty tooltip.
    return !control->toolTip().isEmpty() || form != nullptr;
}

}  // namespace tev::shell
