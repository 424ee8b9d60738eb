/*
 * Carries a document through its life in an editor window: opening, reloading, saving, reset to
 * untitled and the questions before closing. An open starts in StartDocumentOpen, which stores the
 * load plan and returns while the control reads in the background; WM_TEV_READEND later leads to
 * FinishDocumentLoad, which sets the names, mode, disk watch and caret. A reload saves the view in
 * reloadView_, empties the window and takes the same path again. Loading and AskingToOpen, with
 * the control's own state, keep a second open from starting meanwhile. DocumentSaved brings the
 * window in line after a save, and QueryClose decides whether it may go.
 */
#include "shell/window/EditorForm.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <chrono>
#include <optional>

#include "colouring/FountainLoader.h"
#include "colouring/FountainParser.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/core/SystemInfo.h"
#include "platform/qt/ControlHost.h"
#include "prefs/model/TextProcedures.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/AppState.h"
#include "shell/app/FileAgeWatch.h"
#include "shell/app/FormHidden.h"
#include "shell/app/SharedProcedures.h"
#include "shell/commands/BookmarkCommands.h"
#include "shell/commands/EditorCommands.h"
#include "shell/documents/Backup.h"
#include "shell/documents/CaretHistory.h"
#include "shell/documents/FlowPrompter.h"
#include "shell/documents/SaveNames.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/Highlighter.h"
#include "uikit/bars/KestoSplitter.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

std::u16string LowerExtension(std::u16string_view fileName) {
    std::u16string ext = fnd::WideExtractFileExt(fileName);
    for (char16_t& c : ext) c = fnd::WideLowerChar(c);
    return ext;
}

// The size from which an open asks first; the default when the user's editor settings hold
// no usable one.
int UserMaxReadSizeMB() {
    TFormHidden* hidden = TFormHidden::Instance();
    const int mb = hidden ? hidden->Prefs().UserProp().MaxReadSize() : 0;
    return mb > 0 ? mb : prefs::kDefaultMaxReadSizeMB;
}

// An hMark request loads in temporary mode, which FinishDocumentLoad leaves untitled whatever file
// the text came from.
int LoadModeOf(const TOpenRequest& request) {
    return request.hMark ? kLoadTemporary : kLoadNormal;
}

}  // namespace

// --- the document ---

void TEditorForm::SetDocumentName(const std::u16string& name) {
    const std::u16string& untitled = AppSettings().FFirstName;
    const bool isUntitled = name.empty() || name == untitled;
    // A display setting chosen by hand belongs to the document it was chosen for.
    if (name != DocumentName()) ForgetChosenExtPrefs(*this);
    // The base gets an empty name for an untitled document while fileName_ holds the display name.
    // With FFirstName set to "NoName", both an empty name and "NoName" end with fileName_ as
    // "NoName", which WindowHasRealFileName then rejects. The comparison above has to come first,
    // since this call replaces the old name.
    TBasicEditorTevForm::SetDocumentName(isUntitled ? std::u16string() : name);
    fileName_ = isUntitled ? untitled : name;
    RefreshWindowCaption();
    WatchDocumentFiles();
}

std::u16string TEditorForm::ActiveFileExtension() const {
    const TWindowEditor* editor = ActiveEditor();
    return editor ? LowerExtension(editor->FileName()) : std::u16string();
}

bool TEditorForm::WindowHasRealFileName() const {
    return !fileName_.empty() && fileName_ != AppSettings().FFirstName;
}

bool TEditorForm::OpenDocumentFile(const TOpenRequest& request) {
    // Set before the open, since StartDocumentOpen passes readOnly_ to the load. A request without
    // the flag leaves the window's mode as it is.
    if (request.readOnly) SetReadOnly(true);
    return StartDocumentOpen(request.fileName, LoadModeOf(request), false, request.encoding);
}

// Tells in advance whether OpenDocumentFile would ask anything, so it must use the same inputs:
// the two read-only flags are joined here because OpenDocumentFile sets the mode first. A window
// already loading or asking gives false.
bool TEditorForm::LoadsWithoutQuestions(const TOpenRequest& request) const {
    return !Loading && !AskingToOpen && !main_->IsLoading() &&
           OpensWithoutQuestions(request.fileName, LoadModeOf(request), request.encoding,
                                 readOnly_ || request.readOnly,
                                 TOpenSettings::FromSettings(AppSettings(), UserMaxReadSizeMB()));
}

void TEditorForm::TakeInQuietLoad() {
    // Read and converted well within the wait on a loaded machine.
    constexpr std::int64_t kLargestWaitedBytes = 2 << 20;
    constexpr std::chrono::milliseconds kLongestWait{50};
    // The limit of 2 << 20 is 2,097,152 bytes, so a file of just that size is still waited for and
    // one byte more is not. Returning early loses nothing: the load then finishes later through
    // the posted message.
    if (!QuietLoadStarted() || !main_->Reading() || loadPlan_.bytes > kLargestWaitedBytes) return;
    // The control's report posts the window's end of the load: it is taken at once too.
    if (!main_->FinishReadWithin(kLongestWait)) return;
    // Delivers this window's waiting program messages now, so FinishDocumentLoad has run before
    // the paint; the type filter leaves other posted events in the queue.
    QCoreApplication::sendPostedEvents(this, uikit::TAppMessageEvent::EventType());
    mainHost_->PaintAheadNow();
}

bool TEditorForm::StartDocumentOpen(const std::u16string& fileName, int loadMode,
                                    bool keepAutomatic, fnd::TCharCode code) {
    TWindowEditor& editor = *main_;
    // False here means refused with nothing changed; loadPlan_ and openingName_ still belong to
    // the open under way.
    if (Loading || AskingToOpen || editor.IsLoading()) return false;
    openingName_ = loadMode == kLoadTemporary ? std::u16string() : fileName;
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    // A question's box lets other requests in, a hand-over among them.
    const TLoadStart start = [&] {
        const QScopedValueRollback asking(AskingToOpen, true);
        // The qualifier is needed: inside the class a plain LoadDocument finds the member of that
        // name.
        return shell::LoadDocument(editor, prompter, AppSettings(), UserMaxReadSizeMB(), fileName,
                                   loadMode, keepAutomatic, code, readOnly_);
    }();
    loadPlan_ = start.plan;
    if (!start.started) openingName_.clear();
    // A file that is gone, or that the control could not start reading, leaves an untitled
    // window as a failed read does; a load the user declined leaves the window as it was.
    if (!start.started && (start.plan.go || !start.plan.message.empty())) {
        ResetWindowToUntitled();
        if (!start.plan.message.empty()) prompter.ShowError(start.plan.message);
    }
    // The load runs in the background; FinishDocumentLoad takes its outcome.
    return start.started;
}

void TEditorForm::FinishDocumentLoad() {
    if (Destroying()) return;
    Loading = false;
    openingName_.clear();
    TWindowEditor& editor = *main_;
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    const TLoadFinish finish = LoadFinishOf(editor, loadPlan_.readOnly || loadPlan_.foundReadOnly);
    if (finish.report == TLoadReport::Failed) {
        ResetWindowToUntitled();
        AnswerLoadReport(finish, prompter);
        return;
    }
    // The control is writable again after a load; the window takes the plan's mode.
    SetReadOnly(finish.readOnly);
    editor.SetModified(false);
    // A text that does not stand for its file (nothing decoded, an unsure encoding, a result
    // list handed over in a temporary file) stays untitled, so that a save asks for a name.
    const bool temporary = loadPlan_.loadMode == kLoadTemporary;
    SetDocumentName(temporary ? std::u16string() : editor.FileName());
    SetSecondName(temporary ? std::u16string() : editor.ReadFileName());
    if (!DocumentName().empty()) AppSettings().StdDir = fnd::WideExtractFilePath(DocumentName());
    // The file as the load read it: a change made while it was read is a change too.
    if (WindowHasRealFileName() && editor.ReadFrom())
        diskWatch_.Record(FileStampOf(*editor.ReadFrom()));
    else if (WindowHasRealFileName())
        diskWatch_.Record(DocumentName());
    else
        diskWatch_.Forget();
    CheckFountainItem(ChooseFountain());
    if (WindowHasRealFileName()) AddToShellRecent(DocumentName());
    if (TParameterFields jump = ParameterFields(); jump.jump) {
        // JumpTo reads ParameterFields() itself and takes the search text only while the stored
        // jump flag is set, so the flag is cleared after this call and not before.
        JumpTo(JumpLine(jump), jump.column);
        // Once: a later reload of the file keeps the caret where the user left it.
        jump.jump = false;
        SetParameterFields(jump);
    } else if (reloadView_) {
        ApplyBookmarkLines(editor, reloadView_->bookmarks);
        ApplyCaretPlace(editor, reloadView_->place);
    } else if (WindowHasRealFileName()) {
        const prefs::TSettingsVars& s = AppSettings();
        if (s.FSaveRowCol || s.FSaveShiori)
            RestoreCaretHistory(ProgramCaretHistory(), editor, DocumentName(), s.FSaveRowCol,
                                s.FSaveShiori);
    }
    // Dropped even when a jump won over it, so the saved view cannot be applied to a later,
    // unrelated load.
    reloadView_.reset();
    // Bookmarks brought back with the caret are reached by their keys at once.
    UpdateBookmarkMenus(*this);
    UpdateEditorCommands();
    UpdateSelectionCommands();
    const QPointer<TEditorForm> alive(this);
    const TLoadFollowUp next = AnswerLoadReport(finish, prompter);
    // The window may have gone while an encoding dialog was open.
    if (!alive || Destroying()) return;
    if (next.action == TLoadFollowUp::Reset) {
        ResetWindowToUntitled();
    } else if (next.action == TLoadFollowUp::Reload) {
        // Copied out because ClearDocumentForReload resets the control's file name, loadPlan_ and
        // readOnly_, which the new open needs.
        const std::u16string fileName = editor.ReadFileName();
        const int loadMode = loadPlan_.loadMode;
        const bool readOnly = readOnly_;
        if (MayReloadDocument(fileName, editor.Modified(), prompter)) {
            ClearDocumentForReload();
            SetReadOnly(readOnly);
            StartDocumentOpen(fileName, loadMode, true, next.code);
        } else {
            ResetWindowToUntitled();
        }
    }
}

bool TEditorForm::SaveDocumentToFile(const std::u16string& name, bool saveAs,
                                     const TFileChoice* choice) {
    TWindowEditor& editor = *main_;
    TSaveRequest request;
    request.fileName = name;
    request.code = editor.CharCode();
    request.lineBreak = editor.LineBreak();
    request.tabToSpaces = AppSettings().FTabSP;
    request.saveAs = saveAs;
    // The editor's encoding and line break and the tab setting are the defaults; a choice replaces
    // all three together, and only when it names a code.
    if (choice && choice->code) {
        request.code = fnd::ConvCodeToCharCode(*choice->code);
        request.lineBreak = choice->lineBreak;
        request.tabToSpaces = choice->tabToSpaces;
    }
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    const bool saved =
        SaveDocumentFile(*this, prompter, request, TSaveSettings::FromSettings(AppSettings())) ==
        TSaveOutcome::Saved;
    if (saved) AddToShellRecent(name);
    return saved;
}

bool TEditorForm::ShownInAnotherWindow(const std::u16string& fileName) const {
    const TBasicEditorTevForm* shower = EditorWindowByFileName(fileName);
    return shower && shower != this;
}

// Brings the window in line with a finished save. The load mode goes back to normal because
// ReloadDocument reuses it, and a temporary mode would make the reloaded file untitled again.
void TEditorForm::DocumentSaved(const TSaveRequest& request) {
    // From now on the document is the file it was saved to, and that file may be written.
    loadPlan_.loadMode = kLoadNormal;
    if (readOnly_) SetReadOnly(false);
    AppSettings().StdDir = fnd::WideExtractFilePath(request.fileName);
    if (request.fileName != DocumentName()) {
        SetDocumentName(request.fileName);
        SetSecondName(request.fileName);
        CheckFountainItem(ChooseFountain());
    }
    // The save itself changed the file, so the watch takes its new stamp; with the old one the
    // next check would see an outside change.
    diskWatch_.Record(request.fileName);
    UpdateEditorCommands();
    RefreshWindowCaption();
}

bool TEditorForm::SaveDocument() {
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    switch (DecideSaveRoute(main_->CharCode(), readOnly_, DocumentName(), fileName_, prompter)) {
        case TSaveRoute::OverDocument:
            return SaveDocumentToFile(DocumentName());
        case TSaveRoute::SaveAs:
            return SaveDocumentAs();
        default:
            return false;
    }
}

// Returns true once the user's answer has led to a reload request; the text itself arrives later
// through FinishDocumentLoad. A std::exception ends as false, which lets CheckFileChanged go on to
// clear its flag.
bool TEditorForm::ReloadIfChangedOnDisk(bool saving) {
    try {
        if (!WindowHasRealFileName()) return false;
        TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
        if (!AskAboutOutsideChange(diskWatch_, prompter, fileName_, saving)) return false;
        main_->SetModified(false);
        TOpenRequest request;
        request.fileName = fileName_;
        request.encoding = main_->CharCode();
        OpenDocumentFile(request);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the file again in the given encoding. The user may refuse in MayReloadDocument, and up to
// then the window is unchanged; after it the window is emptied, so the name, load mode and
// read-only state are copied first.
bool TEditorForm::ReloadDocument(fnd::TCharCode code) {
    if (Loading || main_->IsLoading() || !WindowHasRealFileName()) return false;
    TMessageBoxPrompter prompter(static_cast<QWidget*>(this));
    if (!MayReloadDocument(fileName_, main_->Modified(), prompter)) return false;
    const std::u16string fileName = fileName_;
    const int loadMode = loadPlan_.loadMode;
    const bool readOnly = readOnly_;
    ClearDocumentForReload();
    SetReadOnly(readOnly);
    return StartDocumentOpen(fileName, loadMode, true, code);
}

void TEditorForm::CheckFileChanged() {
    // PutOffFileCheckWhileModal stands last so that it is called only when every other test would
    // let the check go on.
    if (!IsWindowReady() || App().AppClosing || Loading || main_->IsLoading() ||
        changeCheckRunning_ || !WindowHasRealFileName() || PutOffFileCheckWhileModal())
        return;
    // The question's box lets further messages in; this flag stops a second WM_TEV_CHECKFILEAGE
    // from opening another box on top.
    changeCheckRunning_ = true;
    ReloadIfChangedOnDisk(false);
    changeCheckRunning_ = false;
}

bool TEditorForm::SaveDocumentAs() {
    const TFileChoice choice = AskFileChoice(*this, TFileNameQueryKind::SaveAs);
    const std::u16string& name = choice.name;
    if (name.empty()) return false;
    const bool saved = SaveDocumentToFile(name, true, &choice);
    if (saved) AddToRecentLists(AppSettings(), name);
    return saved;
}

std::u16string TEditorForm::ProposedSaveAsName() const {
    const prefs::TSettingsVars& s = AppSettings();
    TProposedNameInputs in;
    in.given = DocumentName();
    in.fileName = fileName_;
    in.documentName = DocumentName();
    in.untitledName = s.FFirstName;
    in.defaultName = DefaultSaveName(*main_, s.FFileInt, s.FSaveName);
    in.addExtension = s.FBoolExtention;
    in.extension = fnd::SJISToWide(s.FStrExtention);
    return ProposedSaveName(in);
}

// Writes what FinishDocumentLoad restores, under the same two settings. An untitled window is
// skipped, as it has no file name to keep the entry under.
void TEditorForm::RecordCaretHistory() {
    if (!main_ || !WindowHasRealFileName()) return;
    const prefs::TSettingsVars& s = AppSettings();
    if (s.FSaveRowCol || s.FSaveShiori)
        SaveCaretHistory(ProgramCaretHistory(), *main_, DocumentName(), s.FSaveRowCol,
                         s.FSaveShiori);
}

// The main and split editors must agree with readOnly_, so the mode is changed through here and
// not on a control. The controls are set even when the value is unchanged, which
// FinishDocumentLoad needs because a load leaves the control writable.
void TEditorForm::SetReadOnly(bool on) {
    readOnly_ = on;
    main_->SetReadOnly(on);
    if (split_) split_->SetReadOnly(on);
    Action("ActionReadOnly")->setChecked(on);
    UpdateEditorCommands();
    UpdateSelectionCommands();
    UpdateClipboardCommands();
}

colouring::TTabInfo TEditorForm::FillTabInfo() {
    colouring::TTabInfo info;
    if (!DocumentName().empty()) info.DisplayName = fnd::WideExtractFileName(fileName_);
    info.FileName = DocumentName();
    info.Handle = Id();
    info.Modified = MainEditorModified();
    info.ReadOnly = readOnly_;
    info.Kind = colouring::kTabEditor;
    info.UntitledNo = UntitledNumber();
    return info;
}

bool TEditorForm::MainEditorModified() const {
    return main_ && main_->Modified();
}

bool TEditorForm::MainEditorEmpty() const {
    return main_->Lines().Count() == 0 || main_->Lines().GetTextStr().empty();
}

void TEditorForm::LoadDocument(const TOpenRequest& request) {
    OpenDocumentFile(request);
}

void TEditorForm::JumpTo(int line, int column) {
    const TParameterFields& fields = ParameterFields();
    const std::optional<std::string> find = fnd::SearchTextToSJIS(fields.findText);
    // Search settings are taken only from a jump request whose text converts to Shift-JIS and is
    // not empty; otherwise the caret still moves. The split editor gets the same settings, so both
    // search alike.
    if (fields.jump && find && !find->empty()) {
        const std::string& text = *find;
        const auto options = static_cast<editorctl::TKestoExSearchOptions>(fields.searchOptions);
        SetFindSettings(*main_, text, options);
        if (split_) SetFindSettings(*split_, text, options);
        Action("ActionFindNext")->setEnabled(true);
        Action("ActionFindPrev")->setEnabled(true);
    }
    JumpToLineCol(*main_, line, column);
}

std::u16string TEditorForm::OpeningFileName() const {
    if (std::u16string pending = TBasicEditorTevForm::OpeningFileName(); !pending.empty())
        return pending;
    // The stored name counts only while an open is under way. It is empty for a temporary load, so
    // such a window reports no name.
    return Loading || AskingToOpen || main_->IsLoading() ? openingName_ : std::u16string();
}

void TEditorForm::ClearDocumentForReload() {
    // A file still waiting to load would come after the one that takes the window now.
    SetPendingDocument({}, false);
    TReloadView view;
    view.place = CaretPlaceOf(*main_);
    view.bookmarks = BookmarkLinesOf(*main_);
    // The reset below clears FixedHighlighter and picks a highlighter afresh, so a fixed one is
    // noted first and put back after.
    const bool fixed = FixedHighlighter;
    const int fountain = FountainIndex(dynamic_cast<colouring::TFountain*>(main_->Fountain()));
    ResetWindowToUntitled();
    if (fixed) SetFountainByIndex(fountain);
    // Stored last, because ResetWindowToUntitled clears reloadView_; FinishDocumentLoad uses it
    // up.
    reloadView_ = view;
}

void TEditorForm::ApplyNewDocumentSettings() {
    const prefs::TSettingsVars& s = AppSettings();
    main_->SetCharCode(prefs::DefaultSaveEncoding(s.FDefaultMoji));
    main_->SetJisSpelling(0);
    main_->SetLineBreak(fnd::LineBreakFromName(s.FDefaultCr));
    main_->SetNulltoSpace(s.FReadNullChange);
    main_->SetFileShareMode(s.ShareMode);
}

void TEditorForm::ResetWindowToUntitled() {
    // A window on its way out keeps its text and names, since emptying it would drop edits that
    // QuerySaveChanges may still have to look at.
    if (Destroying() || CloseRequested() || ClosePosted()) return;
    Loading = false;
    main_->Lines().Clear();
    main_->SetModified(false);
    main_->SetFileName({});
    ApplyNewDocumentSettings();
    diskWatch_.Forget();
    loadPlan_ = {};
    reloadView_.reset();
    SetReadOnly(false);
    SetDocumentName({});
    SetSecondName({});
    SetUntitledNumber(NextUntitledNumber());
    FixedHighlighter = false;
    CheckFountainItem(ChooseFountain());
    ApplyUserSettingsToEditor(*main_);
    UpdateEditorCommands();
}

void TEditorForm::KeepUnsavedTexts() {
    if (textKept_ || !main_->Modified()) return;
    // Set before the write, so a second end request does not keep the same text twice.
    textKept_ = true;
    KeepUnsavedText(*main_, fileName_, platform::LocalDateTimeNow());
}

bool TEditorForm::QuerySaveChanges() {
    if (!main_->Modified()) return true;
    if (App().EndRequested) {
        KeepUnsavedTexts();
        return true;
    }
    BringWindowToFront(this, true);
    UpdateEditorCommands();
    const auto text = [](int id) { return std::u16string(fnd::AppMessageTexts[id]); };
    const std::u16string question =
        readOnly_ ? fileName_ + u"\r\n" + text(fnd::kMsgModifiedInNoOverwrite) + u"\r\n" +
                        text(fnd::kMsgSaveAsQuestion)
                  : fileName_ + u"\r\n" + text(fnd::kMsgSaveChangesQuestion);
    switch (fnd::MsgWarnYesNoCancel(static_cast<QWidget*>(this), question)) {
        case fnd::mrYes:
            // The second test matters: should a save report success and still leave the text
            // marked modified, the close is refused.
            return (readOnly_ ? SaveDocumentAs() : SaveDocument()) && !main_->Modified();
        case fnd::mrNo:
            return true;
        default:
            // Posted, not sent: QueryClose still has the editor panel disabled here, and a
            // disabled control cannot take the focus. The message is handled once the panel is
            // enabled again.
            uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_AFTERACTIVATE));
            return false;
    }
}

bool TEditorForm::QueryClose() {
    // A load in progress holds no edits: an end the user did not ask for at a window drops
    // it rather than waiting for an answer that may never come.
    const bool loading = Loading || main_->IsLoading();
    if (loading && !App().SessionEnding && !App().EndRequested) {
        fnd::MsgErrorAbort(static_cast<QWidget*>(this),
                           fileName_ + u"\r\n" +
                               std::u16string(fnd::AppMessageTexts[fnd::kMsgCannotQuitDuringIo]));
        return false;
    }
    // The editor takes no input while the question is open.
    panelEditor_->setEnabled(false);
    bool allowed = false;
    try {
        allowed = closeWithoutQuestion_ || QuerySaveChanges();
    } catch (const std::exception&) {
        allowed = false;
    }
    if (allowed) {
        // During a load the caret is not yet where FinishDocumentLoad would put it, and recording
        // it would replace the stored place with a wrong one.
        if (!loading) RecordCaretHistory();
        if (IsHiddenFormReady() && !App().AppClosing)
            AppSettings().ChildState = isMaximized() ? 2 : 0;
    } else {
        panelEditor_->setEnabled(true);
    }
    return allowed;
}

}  // namespace tev::shell
