#pragma once
// What the window management asks of every editor window, and what every editor window
// answers by default: the document it loads when first shown, the two-stage close (the
// close is posted, then the save question decides), its command-line fields and its state
// flags. The editor window and the compare window derive from it.

#include <QKeySequence>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "shell/app/CommandLine.h"
#include "shell/window/FormBases.h"

namespace tev::shell {

// A file to load into a window.
struct TOpenRequest {
    std::u16string fileName;
    foundation::TCharCode encoding = foundation::ccAuto;
    bool hMark = false;  // "/H=" or "/S=": no recent lists, no write lock
    bool sameFileTest = true;
    bool readOnly = false;  // chosen in the open dialog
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
    // Whether LoadDocument would start without a word to the user.
    virtual bool LoadsWithoutQuestions(const TOpenRequest&) const { return false; }
    // Moves the caret of the editor that shows the document.
    virtual void JumpTo(int line, int column) {}
    // The save question before the document goes; false when the user cancelled it.
    virtual bool QuerySaveChanges() { return true; }
    // Keeps each modified text of the window aside (KeepUnsavedText) once, as an end from
    // outside the program does, without the display: also when the display has gone.
    virtual void KeepUnsavedTexts() {}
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
    // The file the window is on its way to show while its document does not bear the name
    // yet: the pending document until its load starts (a derived window adds the load that
    // runs). The window is promised to that file, so it counts as showing it. Empty for a file
    // opened without its name ("/H=", "/S="), which never counts as shown.
    virtual std::u16string OpeningFileName() const;
    // Starts the pending load before the window is shown when it asks the user nothing, so
    // that the file is read while the window is made visible and painted.
    void StartQuietPendingLoad();
    bool QuietLoadStarted() const { return quietLoadStarted_; }
    // Takes in the text of a small file whose load started before the window was shown, once
    // its read is done, so that the window's first paint shows it rather than an empty
    // document painted again a moment later. Waits briefly for the read, never for a large one.
    virtual void TakeInQuietLoad() {}
    const TOpenRequest& PendingDocument() const { return pending_; }

    bool Reused = false;
    bool Loading = false;
    // An open is asking the user (a large file, an encoding) before it reads: the window is
    // promised to that file, and neither reused nor given another file meanwhile.
    bool AskingToOpen = false;
    int Tag = 0;
    bool CloseRequested() const { return closeRequested_; }
    bool ClosePosted() const { return closePosted_; }

    // The fields of the command-line item the window's file came with.
    void SetParameterFields(const TParameterFields& fields);
    const TParameterFields& ParameterFields() const { return parameterFields_; }
    bool HMark() const { return parameterFields_.hMark; }

    // How the window is shown the first time (normal, minimised or maximised).
    Qt::WindowState InitialState = Qt::WindowNoState;

    bool AppMessage(uikit::TAppMessage& message) override;

protected:
    void ShadeChanged() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The second stage of a close: the save question, then the window goes; while another
    // question or notice waits for its answer, once that has been answered, in turn.
    void CloseSecondStage();
    // A check of the file on disk that comes while a modal dialog waits for its answer (from
    // an activation, the file watch or the timer) is put off: once no modal dialog shows, the
    // window checks again, once (the panes of `which`, 0 for all). True when it was put off.
    bool PutOffFileCheckWhileModal(int which = 0);

private:
    std::u16string secondName_;
    TOpenRequest pending_;
    bool loadPending_ = false;
    bool quietLoadStarted_ = false;
    bool firstShown_ = false;
    bool closePosted_ = false;
    bool closeRequested_ = false;
    bool closeApproved_ = false;
    int savedClientHeight_ = 0;
    TParameterFields parameterFields_;
    std::optional<int> fileCheckPutOff_;
};

}  // namespace tev::shell
