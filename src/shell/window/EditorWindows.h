#pragma once
// The editor windows: what the window management asks of every editor window
// (TBasicEditorTevForm), and the management itself: creating and placing windows, finding a
// window by its file or id, deciding whether a window may take commands, bringing windows to
// the front, the question when a file is opened twice, and arranging the windows. Files are
// told apart by their canonical path (links, "..", "//" resolved), letter case counting.

#include <QKeySequence>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "foundation/WindowHelpers.h"
#include "platform/core/Geometry.h"
#include "platform/core/Monitors.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/CommandLine.h"
#include "shell/window/FormBases.h"

namespace tev::shell {

// A file to load into a window.
struct TOpenRequest {
    std::u16string fileName;
    foundation::TCharCode encoding = foundation::ccAuto;
    bool hMark = false;  // "/H=" or "/S=": no recent lists, no write lock
    bool sameFileTest = true;
};

class TBasicEditorTevForm : public TNoBasicForm {
public:
    explicit TBasicEditorTevForm(QWidget* parent = nullptr);
    ~TBasicEditorTevForm() override;

    // --- what a window tells the management ---
    virtual bool IsCompareWindow() const { return false; }
    // A compare window's two files.
    virtual std::vector<std::u16string> ComparedFileNames() const { return {}; }
    virtual bool MainEditorModified() const { return false; }
    virtual bool MainEditorEmpty() const { return true; }
    // The shortcut of an edit command, for the dialogs this window opens.
    virtual QKeySequence EditShortcut(TEditCommand command) const;

    // --- what the management asks a window to do ---
    // Loads a file now.
    virtual void LoadDocument(const TOpenRequest& request);
    // Moves the caret of the editor that shows the document.
    virtual void JumpTo(int line, int column) {}
    // The save question before the document goes; false when the user cancelled it.
    virtual bool QuerySaveChanges() { return true; }
    // The second stage of a close decides with this whether the window may go (by default
    // the save question).
    virtual bool QueryClose() { return QuerySaveChanges(); }
    // Empties the document so that a file can be loaded again.
    virtual void ClearDocumentForReload();

    // An untitled window: no document name, or the untitled name.
    bool IsUntitled() const;
    // The name under which the window's file was opened.
    const std::u16string& SecondName() const { return secondName_; }
    void SetSecondName(const std::u16string& name) { secondName_ = name; }

    // The document the window loads when it is first shown.
    void SetPendingDocument(const TOpenRequest& request, bool loadPending);
    bool LoadPending() const { return loadPending_; }
    const TOpenRequest& PendingDocument() const { return pending_; }

    bool Reused = false;
    bool Loading = false;
    int Tag = 0;
    bool CloseRequested() const { return closeRequested_; }
    bool ClosePosted() const { return closePosted_; }

    // The fields of the command-line item the window's file came with.
    void SetParameterFields(const TParameterFields& fields);
    const TParameterFields& ParameterFields() const { return parameterFields_; }
    bool HMark() const { return parameterFields_.hMark; }

    // How the window is shown the first time (normal, minimised or maximised).
    Qt::WindowState InitialState = Qt::WindowNoState;

    bool AppMessage(TAppMessage& message) override;

protected:
    void ShadeChanged() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The second stage of a close: the save question, then the window goes.
    void CloseSecondStage();

private:
    std::u16string secondName_;
    TOpenRequest pending_;
    bool loadPending_ = false;
    bool firstShown_ = false;
    bool closePosted_ = false;
    bool closeRequested_ = false;
    bool closeApproved_ = false;
    int savedClientHeight_ = 0;
    TParameterFields parameterFields_;
};

// How new editor windows are made; set once at start-up (the program's editor window, or a
// test's).
using TEditorWindowFactory = std::function<TBasicEditorTevForm*()>;
void SetEditorWindowFactory(TEditorWindowFactory factory);

// What the same-file question answers: 1 close the open document and open the file again,
// 2 bring the open window to the front, 3 nothing.
using TSameFileDialog = std::function<int(TBasicEditorTevForm* requester,
                                          TBasicEditorTevForm* shower, const std::u16string& name)>;
void SetSameFileDialog(TSameFileDialog dialog);

// Where a new window goes.
struct TPlacementInput {
    const prefs::TSettingsVars* settings = nullptr;
    bool isCompare = false;
    bool firstEditorWindow = false;  // no editor window exists yet
    platform::TMonitorList monitors;
    int captionAndFrame = 0;
    int applicationTag = 9;
};
struct TPlacement {
    std::optional<platform::TPoint> position;  // else the system's
    std::optional<platform::TPoint> size;      // width, height
    Qt::WindowState state = Qt::WindowNoState;
    bool ownTaskbarEntry = false;
};
TPlacement PlaceEditorWindow(const TPlacementInput& input);
void AdjustEditorWindowParams(TBasicEditorTevForm* window, bool isCompare);

// The rectangles of `count` windows cascaded or tiled (0 side by side, 1 one above another) in
// a work area.
std::vector<platform::TRect> CascadeRects(const platform::TRect& area, int count, int step);
std::vector<platform::TRect> TileRects(const platform::TRect& area, int count, int how);

TBasicEditorTevForm* CreateEditorWindow(TBasicEditorTevForm* current, bool loadPending,
                                        const std::u16string& fileName);
TBasicEditorTevForm* NewEditorWindow(TBasicEditorTevForm* current, bool bare);
// Shows a window made by CreateEditorWindow as its placement says (normal, minimised,
// maximised).
void ShowEditorWindow(TBasicEditorTevForm* window);
TBasicEditorTevForm* CreateBareEditorWindow();

// The editor windows in the screen's form order, those being destroyed left out.
std::vector<TBasicEditorTevForm*> EditorWindows();
TBasicEditorTevForm* EditorWindowByFileName(const std::u16string& name);
TBasicEditorTevForm* FirstEditorWindow();
TNoBasicForm* FirstNoBasicForm();
TBasicEditorTevForm* FirstUsableEditorWindow();
TBasicEditorTevForm* EditorWindowByHandle(platform::TWindowId id);
int EditorWindowCount();
bool HasSeveralEditorWindows();
bool CanMessageEditorWindow(TNoBasicForm* form);
bool IsFormUsable(TNoBasicForm* form);
bool IsHiddenFormReady();

// The same file, by canonical path.
bool SameDocumentFile(std::u16string_view a, std::u16string_view b);

bool ReuseEmptyWindow(TBasicEditorTevForm* form);
TBasicEditorTevForm* ReuseOrNewWindow(TBasicEditorTevForm* form);
void OpenFileFromWindow(TBasicEditorTevForm* window, const std::u16string& name);
void OpenFileInEditorWindow(TBasicEditorTevForm* requester, const std::u16string& name,
                            bool allowDuplicate);
int AskSameFileAction(TBasicEditorTevForm* requester, TBasicEditorTevForm* shower,
                      const std::u16string& name);
void BringWindowToFront(TNoBasicForm* form, bool restore);
void BringWindowHandleToFront(platform::TWindowId id, bool restore);
void AfterEditorWindowClosed(platform::TWindowId id, bool suppress);
void RefreshWindowList(TBasicEditorTevForm* window, bool force);
void CascadeEditorWindows(TBasicEditorTevForm* window);
void TileEditorWindows(TBasicEditorTevForm* window, int how);
bool AnyDocumentModified();

}  // namespace tev::shell
