#pragma once
// What the editor window and the compare window share above the window management: the
// actions made from the action table, the menu bar and the editor popup made from the menu
// layouts, the command states, and the editors the commands act on. Each window says which
// editor is its main and which its active one, and how it saves; the commands written for
// any window (TCommandProc's common form) then work in both, and those written for the
// editor window alone stay disabled in the compare window.

#include <QKeySequence>
#include <QPointer>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "editorctl/document/KestoEditorSP.h"
#include "shell/actions/CommandStates.h"
#include "shell/actions/EditorActions.h"
#include "shell/window/BasicEditorTevForm.h"
#include "tools/find/FindOwner.h"

class QAction;
class QMenu;

namespace tev::platform {
class TControlHost;
}

namespace tev::shell {

// The editor control of the document windows.
using TWindowEditor = editorctl::TKestoEditorSP;

class TBasicEditorForm : public TBasicEditorTevForm, public tools::IFindOwnerWindow {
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
    // The window's document file is a real file (not untitled).
    virtual bool WindowHasRealFileName() const { return false; }
    // The file an item of "他のソフトで開く(&O)" hands to its program.
    virtual std::u16string OpenWithFileName() const { return DocumentName(); }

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

    // --- saving ---
    // Save: true when the document was written.
    virtual bool SaveDocument() = 0;
    // Save As: asks for a name first.
    virtual bool SaveDocumentAs() = 0;

    // --- actions, menus and command states ---
    QAction* Action(std::string_view name) const;
    // A submenu of the menu bar by name, or the editor popup ("TBPopupMenuMemo").
    QMenu* Menu(std::string_view name) const;
    // The window runs this command: a command for editor windows alone does nothing
    // elsewhere.
    virtual bool CanRunCommand(TCommandProc command) const;
    // What the command states follow; the clipboard is read only when asked for.
    TCommandInputs CommandInputs(const TWindowEditor* editor, bool withClipboard = false) const;
    void ApplyCommandStates(const TCommandStates& states);
    // Each submenu enabled while it offers something.
    void UpdateSubmenuStates();
    void UpdateEditorCommands();
    void UpdateSelectionCommands();
    void UpdateClipboardCommands();
    void UpdateSortAndCommentCommands();
    // The printers read again, and the print commands enabled while there is one.
    void UpdatePrintCommands();
    // The window is shown and not closing: messages and editor events act.
    virtual bool IsWindowReady() const;
    virtual void RefreshWindowCaption() {}
    QKeySequence EditShortcut(TEditCommand command) const override;

protected:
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
    virtual void RunCommand(TCommandProc command);
    virtual void EditorPopupShowing();
    // Hooks the window's own menus after the shared ones are made.
    virtual void MenusCreated() {}

    QMenu* editorPopup_ = nullptr;
    bool printerInstalled_ = false;
    bool shownOnce_ = false;

private:
    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, QMenu*, std::less<>> menus_;
    QPointer<QWidget> findDialogs_[3];
    bool clipboardUpdateWaits_ = false;  // until the program's first paint
};

}  // namespace tev::shell
