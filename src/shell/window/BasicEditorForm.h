#pragma once
// What the editor window and the compare window share above the window management: the
// actions made from the action table, the menu bar and the editor popup made from the menu
// layouts, the command states, the highlighter menu, and the editors the commands act on.
// Each window says which editor is its main and which its active one, what its document is
// called, and how it saves, reads its file again and turns read-only; every command of the
// table then runs in either window. A window may withdraw a command that has nothing to act
// on in it: the command stays disabled there whatever the state rules say.

#include <QKeySequence>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CharCode.h"

#include "editorctl/document/KestoEditorSP.h"
#include "shell/actions/CommandStates.h"
#include "shell/actions/EditorActions.h"
#include "shell/window/BasicEditorTevForm.h"
#include "tools/find/FindOwner.h"
#include "tools/texttools/TextToolOwner.h"

class QAction;
class QMenu;

namespace tev::platform {
class TControlHost;
}

namespace tev::shell {

class TWindowBars;

// The editor control of the document windows.
using TWindowEditor = editorctl::TKestoEditorSP;

class TBasicEditorForm : public TBasicEditorTevForm,
                         public tools::IFindOwnerWindow,
                         public tools::ITextToolWindow {
public:
    explicit TBasicEditorForm(QWidget* parent = nullptr);
    ~TBasicEditorForm() override;

    // --- the editors ---
    // The editor that holds the window's document.
    virtual TWindowEditor* MainEditor() const = 0;
    // What commands act on: the focused editor of the window.
    virtual TWindowEditor* ActiveEditor() const = 0;
    virtual platform::TControlHost* HostOf(const TWindowEditor* editor) const = 0;
    // The editor whose encoding, line ends and lock the status bar shows.
    virtual TWindowEditor* StateEditor() const { return MainEditor(); }
    // The editor that had the focus last, or nil.
    virtual TWindowEditor* LastFocusedEditor() const { return nullptr; }
    // The second editor of the split view, or nil; a compare window has none.
    virtual TWindowEditor* SplitEditor() const { return nullptr; }
    bool HasSplitEditor() const { return SplitEditor() != nullptr; }
    // The split view made and removed; nothing in a window without one.
    virtual void CreateSplitEditor() {}
    virtual void CloseSplitEditor() {}
    // Every editor of the window, the main one first (the split view's second editor, the
    // compare window's left pane): what the view commands change together.
    virtual std::vector<TWindowEditor*> Editors() const;
    // The window's document file is a real file (not untitled).
    virtual bool WindowHasRealFileName() const { return false; }
    // The file an item of "他のソフトで開く(&O)" hands to its program.
    virtual std::u16string OpenWithFileName() const { return DocumentName(); }

    // --- the document ---
    // The name shown and used in messages: the document's path, or the untitled name.
    virtual std::u16string FileName() const = 0;
    // The window's read-only mode: the document's editor takes no changes.
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool on) = 0;
    // Reads the document's file again in `code` (ccAuto: detected) after the reload's checks;
    // false when it did not start.
    virtual bool ReloadDocument(foundation::TCharCode code) = 0;
    // The file-name part Save As proposes.
    virtual std::u16string ProposedSaveAsName() const = 0;

    // --- the highlighter ---
    // The user chose the highlighter: it stays when the document or the settings change.
    bool FixedHighlighter = false;
    // The number of the highlighter last chosen.
    int HighlighterIndex = 0;
    // Colours the editors with the highlighter the document calls for; its number.
    virtual int ChooseFountain() = 0;
    // Colours the editors with highlighter number `index`, as the user chose it.
    void SetFountainByIndex(int index);
    // "強調表示(&O)", after its check turned: colouring by the document's highlighter, or
    // none.
    void ToggleHighlighting();
    // The highlighter menu again from the highlighters there are.
    void FillFountainMenu();
    // Marks highlighter `index` as the window's in the menus and on the status bar.
    void CheckFountainItem(int index);
    // Marks highlighter `index` in the highlighter menu, if it has been made.
    void CheckFountainItems(int index);

    // --- find and replace ---
    // The search text and options of the editor into every other editor of the window, so
    // that find next there goes on with the same search.
    virtual void SyncSplitEditors(const TWindowEditor& editor) = 0;
    // The hits of the find string shown or hidden in every editor of the window.
    virtual void ShowFindMarks(bool on) = 0;
    // The key requests and dialogs name an editor of the window by; 0 for no editor of it.
    virtual std::uint64_t RequestParam(const TWindowEditor* editor) const = 0;
    // The editor a find or replace request names in its wParam: one of this window's
    // editors, else the active one (a request for an editor that has gone meanwhile).
    TWindowEditor* RequestEditor(std::uint64_t param) const;
    // The open find, replace or search-all dialog of the window, or nil.
    QWidget* FindDialog(tools::TFindDialogKind kind) const;
    void SetFindDialog(tools::TFindDialogKind kind, QWidget* dialog);
    bool FindDialogShown = false;
    bool ReplaceDialogShown = false;
    // Where the replace confirmation box last stood; 0 and 0 before it ever did.
    int ReplaceDialogTop = 0;
    int ReplaceDialogLeft = 0;

    // --- what the find dialogs ask ---
    void WriteFindRequest(const tools::TFindRequest& request) override;
    bool HasSeveralEditorWindows() const override;
    bool AllowsNextEditorSearch() const override;
    void SetFindSettingsToEditors(std::string_view pattern,
                                  editorctl::TKestoExSearchOptions options) override;
    void AddFindHistory(std::string_view pattern) override;
    void FindDialogClosed(tools::TFindDialogKind kind) override;

    // --- what the text-tool dialogs ask ---
    void ConvertActiveEditorWidth(bool toFullWidth, const tools::TCharWidthKinds& kinds) override;
    void SetPendingOpenName(const std::u16string& path) override { pendingOpenName_ = path; }
    // Opens the pending open name, once (WM_TEV_OPENFILENAME).
    void OpenPendingName();

    // --- saving ---
    // Save: true when the document was written.
    virtual bool SaveDocument() = 0;
    // Save As: asks for a name first.
    virtual bool SaveDocumentAs() = 0;

    // --- actions, menus and command states ---
    // An action by name; for a submenu, its entry in the menu that holds it.
    QAction* Action(std::string_view name) const;
    // A submenu of the menu bar by name, or the editor popup ("TBPopupMenuMemo"). The menu
    // bar's menus and the popup are made with the window, a submenu when the menu holding it
    // first opens or when it is asked for here: most submenus of most windows are never
    // opened, and every menu is a top-level widget, which Qt walks all of at each activation.
    QMenu* Menu(std::string_view name) const;
    // The named menu if it has been made, else nil; it is not made for the asking.
    QMenu* MadeMenu(std::string_view name) const;
    // Runs `fill` on the named submenu once it is made: now if it is.
    void WhenMenuMade(std::string_view name, std::function<void(QMenu&)> fill);
    // Every submenu made, for what walks the whole menu tree.
    void MakeAllMenus();
    // The window offers the command of that action: it has one, and the window has not
    // withdrawn it.
    bool OffersCommand(std::string_view action) const;
    // What the command states follow; the clipboard is read only when asked for.
    TCommandInputs CommandInputs(const TWindowEditor* editor, bool withClipboard = false) const;
    void ApplyCommandStates(const TCommandStates& states);
    // Each submenu enabled while it offers something.
    void UpdateSubmenuStates();
    void UpdateEditorCommands();
    void UpdateSelectionCommands();
    // The commands on the caret row, offered while the caret stands on a row of the text;
    // only when it came onto the rows or left them, unless `always`.
    void UpdateCaretRowCommands(bool always = false);
    void UpdateClipboardCommands();
    // Before a key runs a command: the clipboard commands are brought up to date when the key
    // is that of one turned off, as the clipboard may have changed with the key in the same
    // batch of the display's events, before the window heard of it.
    void UpdateClipboardCommandsForKey(std::uint16_t shortcut);
    void UpdateSortAndCommentCommands();
    // The printers read again, and the print commands enabled while there is one.
    void UpdatePrintCommands();
    // The window is shown and not closing: messages and editor events act.
    virtual bool IsWindowReady() const;
    virtual void RefreshWindowCaption() {}
    QKeySequence EditShortcut(TEditCommand command) const override;
    // The window's bars (WindowBars.h) once made; asked for at every key and by every window
    // at each change of the window list, so the window keeps them at hand.
    TWindowBars* Bars() const;
    void SetBars(TWindowBars* bars);

protected:
    // The commands that open a dialog wait while one of the window's dialogs is open.
    void OwnerDisableHook(bool disabled) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    // A submenu filled as it opens is offered (its entry enabled) as soon as it has items.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // On activation the caption, the commands' states and the key-macro recorder follow.
    void FollowActivation(QEvent* e);
    // A key played into the editor of `host` reaches the window's shortcut keys as a key
    // pressed there does.
    void OfferShortcutKeys(platform::TControlHost& host);
    // The messages both windows answer alike.
    bool AppMessage(uikit::TAppMessage& message) override;
    void DoFind(uikit::TAppMessage& message) override;
    void DoReplace(uikit::TAppMessage& message) override;
    // With `withKeys` false the actions get their keys later: an action that holds a key
    // costs a search of every window's keys each time it is enabled or disabled, and a new
    // window's commands change state many times before they settle.
    void CreateActions(bool withKeys = true);
    void CreateMenus();
    // The commands the window offers, once its actions and menus are made.
    virtual void SetupCommands();
    // The HTML edit mode's actions, which neither window has.
    void HideHTMLActions();
    // A command with nothing to act on in this window: hidden or only greyed, and never
    // enabled again.
    void WithdrawCommand(std::string_view action, bool hide);
    void RunCommand(TCommandProc command);
    virtual void EditorPopupShowing();
    // The menus made at run time and the items that are no actions, once the menus are made.
    void InstallWindowMenus();
    // The view menus' checks and the highlighter menu.
    void InitViewMenus();
    // What a shown window settles once: the commands' states, the macro and phrase items,
    // the toolbar layout and the keys.
    void SettleCommandsOnceShown();

    QMenu* editorPopup_ = nullptr;
    // While the window is made its menus are filled item by item: their entries' states wait
    // for the end rather than follow every item.
    bool menusBuilt_ = false;
    bool printerInstalled_ = false;
    bool shownOnce_ = false;

private:
    std::map<std::string, QAction*, std::less<>> actions_;
    // Whether the caret stood on a row when the commands on the caret row were last set.
    std::optional<bool> caretOnRow_;
    std::set<std::string, std::less<>> withdrawn_;
    std::u16string pendingOpenName_;
    std::map<std::string, QMenu*, std::less<>> menus_;
    // A submenu not made yet: its entry, the menu that holds it, its layout and what fills it.
    struct TPendingMenu {
        QAction* entry = nullptr;
        QMenu* holder = nullptr;
        std::span<const TMenuEntry> layout;
        std::vector<std::function<void(QMenu&)>> fills;
    };
    std::map<std::string, TPendingMenu, std::less<>> pendingMenus_;
    // Fills a made menu from its layout; its submenus wait to be made.
    void FillMenu(QMenu& menu, std::span<const TMenuEntry> layout);
    QMenu* MakeMenu(std::string_view name);
    // The submenus an opening menu holds are made before it shows.
    void MakeSubmenusOf(const QMenu& menu);
    // The state a submenu not made yet would have: whether its layout offers anything.
    bool LayoutOffersAnything(std::span<const TMenuEntry> layout) const;
    QPointer<QWidget> findDialogs_[3];
    QPointer<TWindowBars> bars_;
    bool clipboardUpdateWaits_ = false;  // until the program's first paint
};

}  // namespace tev::shell
