#include "shell/window/EditorForm.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <span>
#include <stack>
#include <vector>

#include "colouring/FountainParser.h"
#include "engine/editor/EditorResources.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FirstPaint.h"
#include "shell/actions/ActionIcons.h"
#include "shell/actions/EditorActions.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/MessageRouting.h"
#include "shell/commands/BookmarkCommands.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FileCommands.h"
#include "shell/commands/FindCommands.h"
#include "shell/commands/FolderCommands.h"
#include "shell/commands/ImportCommands.h"
#include "shell/commands/MacroCommands.h"
#include "shell/commands/QuickSearch.h"
#include "shell/commands/SharedFind.h"
#include "shell/commands/WindowCommands.h"
#include "shell/window/EditorHelpers.h"
#include "tools/print/StringsPrinterDevice.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/controls/PopupMenu.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

constexpr std::string_view kEditorPopupName = "TBPopupMenuMemo";

// What the commands need of the clipboard: the clipboard keeps it for each change of its
// contents, and finds out what only the program that holds it can say off the window's thread;
// the windows' commands are brought up to date once it is known.
platform::TClipboardFacts ClipboardFacts(const platform::IClipboard& clipboard) {
    return clipboard.Facts({engine::kBoxClipboardFormat, engine::kColumnSelectClipboardFormat},
                           [] { shell::PostToAllWindows(uikit::WM_TEV_CLIPBOARDCHANGED); });
}

}  // namespace

// --- actions and menus ---

void TBasicEditorForm::CreateActions(bool withKeys) {
    const std::span<const uikit::TShortCut> keys = TableShortcuts();
    const std::span<const TActionDef> table = EditorActionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TActionDef& def = table[i];
        auto* action = new QAction(QString::fromStdU16String(std::u16string(def.Caption)), this);
        action->setObjectName(QString::fromLatin1(def.Name.data(), def.Name.size()));
        action->setIcon(ActionIcon(def.Name));
        if (withKeys && !def.Shortcut.empty()) uikit::SetItemShortCut(action, keys[i]);
        // Actions outside the visible menus still answer their shortcuts.
        addAction(action);
        if (def.Command) {
            const TCommandProc command = def.Command;
            connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        } else {
            action->setEnabled(false);
        }
        actions_.emplace(std::string(def.Name), action);
    }
    for (const char* checkable :
         {"ActionReadOnly", "ActionSeparateWindow", "ActionSetTopMost", "ActionShowKakko"})
        Action(checkable)->setCheckable(true);
}

namespace {

// The index of the End that closes the submenu beginning at `begin`.
std::size_t SubmenuEnd(std::span<const TMenuEntry> layout, std::size_t begin) {
    int depth = 0;
    for (std::size_t i = begin; i < layout.size(); ++i) {
        if (layout[i].Kind == TMenuEntry::Begin) ++depth;
        if (layout[i].Kind == TMenuEntry::End && --depth == 0) return i;
    }
    return layout.size();
}

QString Caption(std::u16string_view caption) {
    return QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
}

QString Latin1(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

void TBasicEditorForm::FillMenu(QMenu& menu, std::span<const TMenuEntry> layout) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const TMenuEntry& entry = layout[i];
        switch (entry.Kind) {
            case TMenuEntry::Begin: {
                const std::size_t end = SubmenuEnd(layout, i);
                // Named like the submenu, so that a menu read before it opens still says
                // which submenu an entry leads to.
                auto* item = new QAction(Caption(entry.Caption), &menu);
                item->setObjectName(Latin1(entry.Name));
                menu.addAction(item);
                pendingMenus_.emplace(
                    std::string(entry.Name),
                    TPendingMenu{item, &menu, layout.subspan(i + 1, end - i - 1), {}});
                i = end;
                break;
            }
            case TMenuEntry::End:
                break;
            case TMenuEntry::Separator: {
                QAction* separator = menu.addSeparator();
                if (!entry.Name.empty()) actions_.emplace(std::string(entry.Name), separator);
                break;
            }
            case TMenuEntry::Action:
                menu.addAction(Action(entry.Name));
                break;
        }
    }
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] { MakeSubmenusOf(menu); });
}

QMenu* TBasicEditorForm::MakeMenu(std::string_view name) {
    const auto it = pendingMenus_.find(name);
    if (it == pendingMenus_.end()) return nullptr;
    TPendingMenu pending = std::move(it->second);
    pendingMenus_.erase(it);
    auto* menu = new QMenu(pending.holder);
    menu->setObjectName(Latin1(name));
    // The entry already in its menu becomes the submenu's: its caption is the menu's title.
    pending.entry->setMenu(menu);
    menus_.emplace(std::string(name), menu);
    FillMenu(*menu, pending.layout);
    for (const auto& fill : pending.fills) fill(*menu);
    menu->installEventFilter(this);
    if (menusBuilt_) UpdateSubmenuStates();
    return menu;
}

void TBasicEditorForm::MakeSubmenusOf(const QMenu& menu) {
    std::vector<std::string> names;
    for (const auto& [name, pending] : pendingMenus_)
        if (menu.actions().contains(pending.entry)) names.push_back(name);
    for (const std::string& name : names) MakeMenu(name);
}

void TBasicEditorForm::MakeAllMenus() {
    while (!pendingMenus_.empty()) MakeMenu(std::string(pendingMenus_.begin()->first));
}

void TBasicEditorForm::WhenMenuMade(std::string_view name, std::function<void(QMenu&)> fill) {
    if (const auto it = pendingMenus_.find(name); it != pendingMenus_.end())
        it->second.fills.push_back(std::move(fill));
    else if (QMenu* menu = Menu(name))
        fill(*menu);
}

bool TBasicEditorForm::LayoutOffersAnything(std::span<const TMenuEntry> layout) const {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const TMenuEntry& entry = layout[i];
        if (entry.Kind == TMenuEntry::Action) {
            if (const QAction* item = Action(entry.Name);
                item && item->isVisible() && item->isEnabled())
                return true;
        } else if (entry.Kind == TMenuEntry::Begin) {
            const std::size_t end = SubmenuEnd(layout, i);
            if (const auto it = pendingMenus_.find(entry.Name); it != pendingMenus_.end()) {
                const TPendingMenu& pending = it->second;
                if (pending.entry->isVisible() &&
                    (pending.fills.empty() ? LayoutOffersAnything(pending.layout)
                                           : pending.entry->isEnabled()))
                    return true;
            } else if (const QMenu* menu = Menu(entry.Name);
                       menu && menu->menuAction()->isVisible() && uikit::OffersAnything(*menu)) {
                return true;
            }
            i = end;
        }
    }
    return false;
}

void TBasicEditorForm::CreateMenus() {
    const std::span<const TMenuEntry> bar = MenuBarLayout();
    for (std::size_t i = 0; i < bar.size(); ++i) {
        if (bar[i].Kind != TMenuEntry::Begin) continue;
        const std::size_t end = SubmenuEnd(bar, i);
        QMenu* menu = menuBar()->addMenu(Caption(bar[i].Caption));
        menu->setObjectName(Latin1(bar[i].Name));
        menus_.emplace(std::string(bar[i].Name), menu);
        FillMenu(*menu, bar.subspan(i + 1, end - i - 1));
        i = end;
    }
    editorPopup_ = new QMenu(this);
    editorPopup_->setObjectName(Latin1(kEditorPopupName));
    menus_.emplace(std::string(kEditorPopupName), editorPopup_);
    FillMenu(*editorPopup_, EditorPopupLayout());

    Menu("mnuHidden")->menuAction()->setVisible(false);
    // The popup's "整形(&E)" offers the items of the menu bar's "整形(&P)" themselves.
    WhenMenuMade("popSeikei", [this](QMenu& menu) {
        menu.addActions(Menu("mnuSeikei")->actions());
        connect(&menu, &QMenu::aboutToShow, this, [this] { UpdateSortAndCommentCommands(); });
    });
    // The popup names the tab-indent conversion in words of its own.
    if (QAction* tabs = Action("ActionTabIndentToSP"); editorPopup_->actions().contains(tabs)) {
        auto* item =
            new QAction(QStringLiteral("タブインデントをスペースに変換(&M)"), editorPopup_);
        item->setObjectName(QStringLiteral("popTabIndentToSP"));
        const auto follow = [item, tabs] {
            item->setEnabled(tabs->isEnabled());
            item->setVisible(tabs->isVisible());
        };
        follow();
        connect(tabs, &QAction::changed, item, follow);
        connect(item, &QAction::triggered, tabs, [tabs] { tabs->trigger(); });
        editorPopup_->insertAction(tabs, item);
        editorPopup_->removeAction(tabs);
    }
    connect(Menu("mnuEdit"), &QMenu::aboutToShow, this, [this] {
        UpdateSelectionCommands();
        UpdateClipboardCommands();
    });
    connect(Menu("mnuFile"), &QMenu::aboutToShow, this, [this] {
        UpdateEditorCommands();
        // Only a file on disk can be opened again in another encoding. The items follow, so
        // that the submenu's own rule (enabled while an item is) agrees.
        const bool reopen = WindowHasRealFileName();
        for (QAction* item : Menu("mnuReopen")->actions())
            if (FindActionDef(item->objectName().toStdString()))
                item->setEnabled(reopen && OffersCommand(item->objectName().toStdString()));
        UpdateSubmenuStates();
    });
    connect(Menu("mnuSeikei"), &QMenu::aboutToShow, this,
            [this] { UpdateSortAndCommentCommands(); });
    WhenMenuMade("mnuOptionPrint", [this](QMenu& menu) {
        connect(&menu, &QMenu::aboutToShow, this, [this] {
            UpdatePrintCommands();
            UpdateSelectionCommands();
        });
    });
    connect(editorPopup_, &QMenu::aboutToShow, this, [this] { EditorPopupShowing(); });
    InstallBookmarkMenus(*this);
    InstallPhraseMenu(*this);
    // A submenu filled or emptied at run time enables or disables its entry with it.
    for (const auto& [name, menu] : menus_) menu->installEventFilter(this);
}

void TBasicEditorForm::HideHTMLActions() {
    // The HTML commands belong to the HTML edit mode, which neither window has.
    Action("ActionHTMLMode")->setVisible(false);
    Action("ActionHTMLColor")->setVisible(false);
}

void TBasicEditorForm::SetupCommands() {
    HideHTMLActions();
    // Qt offers no request to reconvert a selection; the input method's own reconversion
    // key works in the editor.
    Action("ActionIMMSaihankan")->setVisible(false);
    // Nor a request to open the input method's word registration with a word filled in.
    Action("ActionWordRegist")->setVisible(false);
    UpdatePrintCommands();
    UpdateSubmenuStates();
}

void TBasicEditorForm::UpdatePrintCommands() {
    // Printing needs a printer (the PDF file is one); the selection variants follow the
    // selection too. Asking the print system is slow: the window asks once, and again when
    // the print options open.
    printerInstalled_ = tools::PrinterInstalled();
    for (const char* name : {"ActionPrint", "ActionPreview", "ActionPrinterSetup"})
        Action(name)->setEnabled(printerInstalled_ && OffersCommand(name));
}

void TEditorForm::SetupCommands() {
    TBasicEditorForm::SetupCommands();
    // The compare commands are the compare window's; their keys stay free for others. The
    // two without captions would show as empty rows.
    // The key goes first: disabling an action that holds none leaves Qt's list of every
    // window's keys alone.
    for (const char* name : {"ActionDiffNext", "ActionDiffPrev", "ActionDiffSub"}) {
        uikit::SetItemShortCut(Action(name), 0);
        Action(name)->setEnabled(false);
    }
    Action("ActionDiffNext")->setVisible(false);
    Action("ActionDiffPrev")->setVisible(false);
    UpdateSubmenuStates();
}

QAction* TBasicEditorForm::Action(std::string_view name) const {
    if (const auto it = actions_.find(name); it != actions_.end()) return it->second;
    if (const auto it = menus_.find(name); it != menus_.end()) return it->second->menuAction();
    if (const auto it = pendingMenus_.find(name); it != pendingMenus_.end())
        return it->second.entry;
    return nullptr;
}

QMenu* TBasicEditorForm::MadeMenu(std::string_view name) const {
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QMenu* TBasicEditorForm::Menu(std::string_view name) const {
    if (const auto it = menus_.find(name); it != menus_.end()) return it->second;
    // Asked for, a submenu is made: it is the window's, however late.
    return const_cast<TBasicEditorForm*>(this)->MakeMenu(name);
}

bool TBasicEditorForm::OffersCommand(std::string_view action) const {
    const TActionDef* def = FindActionDef(action);
    return def && def->Command && !withdrawn_.contains(action);
}

void TBasicEditorForm::WithdrawCommand(std::string_view action, bool hide) {
    withdrawn_.emplace(action);
    if (QAction* a = Action(action)) {
        a->setEnabled(false);
        if (hide) a->setVisible(false);
    }
}

void TBasicEditorForm::RunCommand(TCommandProc command) {
    if (Destroying() || !command) return;
    try {
        command(*this);
    } catch (const std::exception&) {
        // A failed command leaves the window usable.
    }
}

std::vector<TWindowEditor*> TBasicEditorForm::Editors() const {
    std::vector<TWindowEditor*> editors;
    for (TWindowEditor* editor : {MainEditor(), SplitEditor()})
        if (editor) editors.push_back(editor);
    return editors;
}

void TBasicEditorForm::InstallWindowMenus() {
    InstallFileMenus(*this);
    InstallFolderMenus(*this);
    InstallImportMenus(*this);
    InstallWindowCommands(*this);
    InstallQuickSearch(*this);
    InstallRunTimeMenus(*this);
}

void TBasicEditorForm::SettleCommandsOnceShown() {
    UpdateEditorCommands();
    UpdateSelectionCommands();
    UpdateClipboardCommands();
    ShowMacroState(*this);
    UpdatePhraseCommands(*this);
    ApplyShortcutList(*this, true);
}

// --- command states ---

TCommandInputs TBasicEditorForm::CommandInputs(const TWindowEditor* editor,
                                               bool withClipboard) const {
    TCommandInputs in;
    if (editor) {
        in.canUndo = editor->CanUndo();
        in.canRedo = editor->CanRedo();
        in.modified = MainEditor()->Modified();
        in.hasSelection = !editor->IsSelectionEmpty();
        // A selection holds a line break when it reaches past the line it starts in (a box:
        // past its first row); the rows end their lines with CR LF. Nothing is copied, as a
        // selection of a whole large document changes often.
        if (in.hasSelection)
            in.selectionHasLf = in.selectionHasCrLf =
                editor->SelectionMode()
                    ? editor->SelStartRow() < editor->SelEndRow()
                    : editor->LastRowOfLine(editor->SelStartRow()) < editor->SelEndRow();
        in.readOnly = !IsEditorWritable(*editor);
        in.caretOnRow = editor->Row() >= 0 && editor->Row() < editor->RowCount();
        const platform::TControlHost* host = HostOf(editor);
        in.focusInEditor = host && (host->hasFocus() || editor == LastFocusedEditor());
    }
    if (const QLineEdit* field = FocusedOneRowEditor(*this)) {
        in.canUndo = field->isUndoAvailable();
        in.canRedo = field->isRedoAvailable();
        in.hasSelection = field->hasSelectedText();
        in.selectionHasLf = in.selectionHasCrLf = false;
        in.readOnly = field->isReadOnly();
        in.focusInEditor = false;
    }
    in.hasDocumentName = !DocumentName().empty();
    in.printerInstalled = printerInstalled_;
    in.ownedDialogOpen = OwnedDialogState() != 0;
    in.sqlHighlighter = IsSqlFountain(*MainEditor());
    in.lineCount = MainEditor()->Lines().Count();
    // A window whose editor is not placed yet (or any more) has no clipboard to ask.
    platform::TControlHost* mainHost = HostOf(MainEditor());
    if (!withClipboard || !mainHost) return in;
    try {
        const platform::TClipboardFacts facts = ClipboardFacts(mainHost->Clipboard());
        in.clipboardHasText = facts.hasText;
        in.clipboardHasBoxFormat = facts.hasMarker;
        in.clipboardTextHasCr = facts.textHasLineBreak;
    } catch (const std::exception&) {
        // A clipboard that cannot be read holds no text.
        in.clipboardHasText = false;
    }
    return in;
}

void TBasicEditorForm::ApplyCommandStates(const TCommandStates& states) {
    for (const TCommandState& s : states) {
        QAction* action = Action(s.action);
        if (!action) continue;
        if (s.kind == TCommandState::Visible) {
            action->setVisible(s.value);
            continue;
        }
        // Only a command that exists is ever enabled.
        const bool hasCommand = FindActionDef(s.action)
                                    ? OffersCommand(s.action)
                                    : action->menu() != nullptr || pendingMenus_.contains(s.action);
        action->setEnabled(s.value && hasCommand);
    }
    UpdateSubmenuStates();
}

void TBasicEditorForm::OwnerDisableHook(bool disabled) {
    if (!Destroying()) ApplyCommandStates(DialogCommandStates(disabled));
}

bool TBasicEditorForm::eventFilter(QObject* watched, QEvent* e) {
    if ((e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionRemoved) && menusBuilt_ &&
        qobject_cast<QMenu*>(watched) && !Destroying())
        UpdateSubmenuStates();
    return TBasicEditorTevForm::eventFilter(watched, e);
}

void TBasicEditorForm::UpdateSubmenuStates() {
    // A submenu not made yet follows its layout (the menus holding it count its entry); one
    // filled at run time is judged once made, as the menu holding it opens.
    for (const auto& [name, pending] : pendingMenus_)
        if (pending.fills.empty()) pending.entry->setEnabled(LayoutOffersAnything(pending.layout));
    for (const auto& [name, menu] : menus_)
        if (menu != editorPopup_) menu->menuAction()->setEnabled(uikit::OffersAnything(*menu));
}

bool TBasicEditorForm::IsWindowReady() const {
    return shownOnce_ && isVisible() && !Destroying() && !CloseRequested() && !ClosePosted() &&
           IsHiddenFormReady();
}

void TBasicEditorForm::UpdateEditorCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    ApplyCommandStates(EditorCommandStates(CommandInputs(ActiveEditor())));
    RefreshWindowCaption();
}

void TBasicEditorForm::UpdateSelectionCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    ApplyCommandStates(SelectionCommandStates(CommandInputs(ActiveEditor())));
    UpdateCaretRowCommands();
}

void TBasicEditorForm::UpdateCaretRowCommands(bool always) {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    const TCommandInputs in = CommandInputs(ActiveEditor());
    // Most caret moves stay on the rows or off them: nothing to change then.
    if (!always && caretOnRow_ == in.caretOnRow) return;
    caretOnRow_ = in.caretOnRow;
    ApplyCommandStates(CaretRowCommandStates(in));
    OfferBookmarkSetItems(*this, in.caretOnRow);
}

void TBasicEditorForm::UpdateClipboardCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    // Asking the clipboard may wait on another program; the program's first paint does not.
    if (!platform::NowOrAfterFirstPaint(*this, clipboardUpdateWaits_,
                                        [this] { UpdateClipboardCommands(); }))
        return;
    ApplyCommandStates(ClipboardCommandStates(CommandInputs(ActiveEditor(), true)));
}

void TBasicEditorForm::UpdateClipboardCommandsForKey(uikit::TShortCut shortcut) {
    if (shortcut == 0) return;
    for (const TCommandState& s : ClipboardCommandStates(TCommandInputs{})) {
        const QAction* action = s.kind == TCommandState::Enabled ? Action(s.action) : nullptr;
        if (action && !action->isEnabled() && uikit::ItemShortCut(action) == shortcut)
            return UpdateClipboardCommands();
    }
}

void TBasicEditorForm::UpdateSortAndCommentCommands() {
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    ApplyCommandStates(SortAndCommentCommandStates(CommandInputs(ActiveEditor())));
}

void TBasicEditorForm::EditorPopupShowing() {
    TWindowEditor* editor = ActiveEditor();
    const bool compare = IsCompareWindow();
    for (const char* name : {"ActionDiffNext", "ActionDiffPrev", "ActionDiffSub", "DiffSeparator"})
        Action(name)->setVisible(compare);
    UpdateSortAndCommentCommands();
    const bool selected = editor && !editor->IsSelectionEmpty();
    QAction* findSp = Action("ActionFindSp");
    findSp->setVisible(selected);
    if (selected)
        findSp->setText(QString::fromStdU16String(QuickSearchCaption(editor->GetSelText())));
    Action("ActionPopSelDelete")->setVisible(selected);
    const engine::TFountainTokenKind kind = editor ? editor->TokenKindFromCaret() : 0;
    Action("ActionPopUrlCopy")->setVisible(kind == colouring::tkUrl || kind == colouring::tkMail);
}

// --- the shortcuts the owned dialogs borrow ---

QKeySequence TBasicEditorForm::EditShortcut(TEditCommand command) const {
    const char* name = nullptr;
    switch (command) {
        case TEditCommand::Cut:
            name = "ActionCut";
            break;
        case TEditCommand::Copy:
            name = "ActionCopy";
            break;
        case TEditCommand::Paste:
            name = "ActionPaste";
            break;
        case TEditCommand::SelectAll:
            name = "ActionSelectAll";
            break;
        case TEditCommand::Undo:
            name = "ActionUndo";
            break;
        case TEditCommand::Cut2:
            name = "ActionRightCut";
            break;
        case TEditCommand::Copy2:
            name = "ActionRightCopy";
            break;
        case TEditCommand::Paste2:
            name = "ActionRightPaste";
            break;
        default:
            return StandardEditShortcut(command);
    }
    return uikit::ShortCutToKeySequence(uikit::ItemShortCut(Action(name)));
}

}  // namespace tev::shell
