#pragma once
// The document window of the editor: a main window that holds the document's editor (and,
// in split view, a second editor on the same text), the menu bar and the editor popup made
// from the action table, and the window's life: the caption, the command states, the
// private messages, and the two-stage close whose second stage asks to save a modified
// document.
//
// A file enters the window only through OpenDocumentFile and leaves it only through
// SaveDocumentToFile; the open, save and backup flows build on those two.

#include <QFont>
#include <QKeySequence>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "colouring/TabInfo.h"
#include "editorctl/document/KestoEditorSP.h"
#include "shell/actions/CommandStates.h"
#include "shell/actions/EditorActions.h"
#include "shell/documents/CaretHistory.h"
#include "shell/documents/DiskChange.h"
#include "shell/documents/OpenFlow.h"
#include "shell/documents/SaveFlow.h"
#include "shell/window/BasicEditorForm.h"
#include "shell/window/DocumentHandOver.h"
#include "shell/window/EditorWindows.h"
#include "shell/window/WindowCaption.h"
#include "tools/find/FindOwner.h"

class QAction;
class QMenu;

namespace tev::uikit {
class TTBXKestoSplitter;
}

namespace tev::platform {
class TControlHost;
}

namespace tev::shell {

struct TFileChoice;

class TEditorForm : public TBasicEditorForm, public ISaveHost {
public:
    TEditorForm();
    ~TEditorForm() override;

    // --- the editors ---
    TWindowEditor* MainEditor() const override { return main_.get(); }
    TWindowEditor* SplitEditor() const override { return split_.get(); }
    // The focused editor of the split view, else the main editor: what commands act on.
    TWindowEditor* ActiveEditor() const override;
    platform::TControlHost* HostOf(const TWindowEditor* editor) const override;
    TWindowEditor* LastFocusedEditor() const override { return lastFocused_; }
    // The second editor on the main editor's text: stacked above it with FSpritJoge, else
    // side by side on its left. Nothing when the window is split already.
    void CreateSplitEditor() override;
    // Removes the second editor; when it had the focus, the main editor takes over its view
    // and caret.
    void CloseSplitEditor() override;
    // The panel that holds the editors and the splitter between them.
    uikit::TTBXKestoSplitter* PanelEditor() const { return panelEditor_; }

    // --- the document ---
    std::u16string FileName() const override { return fileName_; }
    void SetDocumentName(const std::u16string& name) override;
    // The lower-cased extension, with its dot, of the active editor's file.
    std::u16string ActiveFileExtension() const;
    // FileName is a real file's name (neither empty nor the untitled name).
    bool WindowHasRealFileName() const override;
    // Starts reading the file into the main editor in the background (false while a load
    // runs); when it ends, FinishDocumentLoad makes it the window's document, or shows why
    // it could not be read and leaves an untitled window.
    bool OpenDocumentFile(const TOpenRequest& request);
    void FinishDocumentLoad();
    // Writes the document to that file and makes it the window's document; false, with the
    // reason shown and the file untouched, when it cannot be written.
    // With saveAs, the explicit save under a name, which may also write a text that does not
    // stand for its file (an unsure load) over it.
    // A choice of the save dialog gives the encoding, line ends and tab expansion.
    bool SaveDocumentToFile(const std::u16string& name, bool saveAs = false,
                            const TFileChoice* choice = nullptr);
    // Save: to the document's file, or by Save As for an untitled window. True when the
    // document was written.
    bool SaveDocument() override;
    // Save As: asks for a name first.
    bool SaveDocumentAs() override;
    // The file-name part Save As proposes: the document's name, else the untitled text's.
    std::u16string ProposedSaveAsName() const override;
    // When the document's file changed on disk since the window read or wrote it: asks
    // whether to drop the edits and read it again (before a save: instead of saving), and
    // reads it again on Yes; true when it did. Cancel keeps the edits over the file as it now
    // is: neither a later check nor a save asks about this change again.
    bool ReloadIfChangedOnDisk(bool saving) override;
    // Reads the document's file again in `code` (ccAuto: detected) after the reload's checks
    // (the file exists, a modified text may be dropped); false when it did not start. The
    // caret, the scroll position, a highlighter the user fixed and the numbered bookmarks
    // (on the lines that still exist) stay.
    bool ReloadDocument(foundation::TCharCode code) override;
    // The window's read-only mode: the editors take no changes.
    bool ReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool on) override;
    // Empties the window into a new untitled document, as a fresh window starts.
    void ResetWindowToUntitled();
    // The encoding, line break, NUL handling and lock mode a new document takes.
    void ApplyNewDocumentSettings();
    // The program's editor settings onto an editor of the window.
    void ApplyUserSettingsToEditor(TWindowEditor& editor);
    // The bracket match and the COBOL line colours, which the colour settings change too.
    void ApplyColourSettingsToEditor(TWindowEditor& editor);
    // The settings once more onto the whole window (they changed).
    void ApplySettingsToWindow();
    // The least height of the editors' area, from the main editor's rows as they are drawn now.
    void KeepRowsInSight();
    // The fountain colouring the document, or nil.
    engine::TFountainBase* DocumentFountain() const { return main_->Fountain(); }

    // Colours both editors with the highlighter the document calls for, with the display
    // settings of its extension; its number.
    int ChooseFountain() override;

    // The window's entry for the tab strip and the window menus.
    colouring::TTabInfo FillTabInfo();

    // The document, to hand it to a compare pane; and a document handed back (the window
    // is new and untitled). Without its text, the text goes by GiveDocumentRows: the rows
    // leave whole and the window is left empty, as it is about to close.
    TDocumentHandOver HandOverDocument(bool withText = true) const;
    void GiveDocumentRows(engine::TEditorStringList& rows);
    void TakeDocument(const TDocumentHandOver& document);

    // --- caption and command states ---
    TCaptionState CaptionState() const;
    void RefreshWindowCaption() override;

    // --- find and replace ---
    void SyncSplitEditors(const TWindowEditor& editor) override;
    void ShowFindMarks(bool on) override;
    // A split editor gets a new key each time one is made, so a key outlives its editor
    // without ever naming another one.
    std::uint64_t RequestParam(const TWindowEditor* editor) const override;
    static constexpr std::uint64_t kMainEditorKey = 1;
    editorctl::TKestoEditorBase* FindTargetEditor(tools::TFindEditorKey editor) override;

    // --- what the window management asks ---
    bool MainEditorModified() const override;
    bool MainEditorEmpty() const override;
    void LoadDocument(const TOpenRequest& request) override;
    bool LoadsWithoutQuestions(const TOpenRequest& request) const override;
    void TakeInQuietLoad() override;
    // The caret to a line and column, with the find request of the item that asked for it.
    void JumpTo(int line, int column) override;
    bool QuerySaveChanges() override;
    void KeepUnsavedTexts() override;
    bool QueryClose() override;
    void ClearDocumentForReload() override;
    std::u16string OpeningFileName() const override;
    bool AppMessage(uikit::TAppMessage& message) override;

    // --- what a save asks of the window ---
    editorctl::TKestoEditors2& SaveEditor() override { return *main_; }
    std::u16string DocumentFileName() const override { return DocumentName(); }
    bool ShownInAnotherWindow(const std::u16string& fileName) const override;
    void DocumentSaved(const TSaveRequest& request) override;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    void SetupCommands() override;

private:
    void ConnectEditorEvents(TWindowEditor* editor, bool on);
    std::unique_ptr<TWindowEditor> CreateEditor(platform::TControlHost*& host);
    void EditorChanged(TWindowEditor* editor);
    void EditorSelectionChanged(TWindowEditor* editor);
    void EditorEntered(TWindowEditor* editor);
    void SplitterMoved();
    void PrepareSplitEditor(TWindowEditor& main, TWindowEditor& second);
    // A wheel turn of `delta` (120ths of a notch) over the window, over that editor or nil.
    void MouseWheelOverForm(TWindowEditor* under, int delta);
    // The open of a file into the main editor; `keepAutomatic` for a reload that asked for
    // detection rather than the default open encoding.
    bool StartDocumentOpen(const std::u16string& fileName, int loadMode, bool keepAutomatic,
                           foundation::TCharCode code);
    void FocusMainEditor();
    // The caret history of the window's file, as the settings ask for it.
    void RecordCaretHistory();
    // Tells the hidden form of a change of the window's state by the user.
    void WindowStateChanged();
    // The outside-change check of the active window, when nothing else runs.
    void CheckFileChanged();

    uikit::TTBXKestoSplitter* panelEditor_ = nullptr;
    platform::TControlHost* mainHost_ = nullptr;
    platform::TControlHost* splitHost_ = nullptr;
    std::unique_ptr<TWindowEditor> main_;
    std::unique_ptr<TWindowEditor> split_;
    std::uint64_t splitKey_ = 0;
    std::uint64_t lastSplitKey_ = 1;
    TWindowEditor* lastFocused_ = nullptr;
    std::u16string fileName_;
    TDiskChangeWatch diskWatch_;
    // How the running load opens the document.
    TOpenPlan loadPlan_;
    // The file of the open under way, from its questions until its load has finished; empty
    // for a file opened without its name.
    std::u16string openingName_;
    bool changeCheckRunning_ = false;
    // What a high-resolution wheel turned short of a whole step.
    int wheelRemainder_ = 0;
    // Cleared by a window-state message: the state change it causes is not reported.
    bool resizeArmed_ = false;
    bool readOnly_ = false;
    bool closeWithoutQuestion_ = false;
    bool textKept_ = false;
    // What the caption was last made from, and the caption: each change of the document asks
    // for it again, and it is measured again only when something it shows has changed.
    std::optional<TCaptionState> captionState_;
    QFont captionFont_;
    QString caption_;
    // Where the user was in the text before it was read again: the next finished load puts
    // the caret, the scroll position and the numbered bookmarks back.
    struct TReloadView {
        TCaretPlace place;
        TBookmarkLines bookmarks = kNoBookmarks;
    };
    std::optional<TReloadView> reloadView_;
};

}  // namespace tev::shell
