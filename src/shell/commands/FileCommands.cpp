/*
 * Carries out the commands that concern a window's file: backup, read-only state and lock,
 * reloading in a chosen encoding, inserting files at the caret, opening another file in place, and
 * the path, folder, favourites and history commands. Several come in two forms, one for the window
 * itself and one for the window of the clicked tab, which TabTargetForm finds. The path,
 * properties and folder pairs share helpers that do nothing for a null target or an untitled
 * document. Lists of files are asked for through AskFileList, which a query can answer in place of
 * the dialog.
 */
#include "shell/commands/FileCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "editorctl/document/TextFileLoad.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/ShellThreads.h"
#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/SystemInfo.h"
#include "platform/qt/FileManagerDBus.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/app/SharedProcedures.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FolderCommands.h"
#include "shell/documents/FileDialogs.h"
#include "shell/documents/SaveNames.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

using foundation::AppMessageText;

TFileListQuery& FileListQuery() {
    static TFileListQuery query;
    return query;
}

void BackupByDialog(TBasicEditorForm& window, bool invertChoice) {
    TWindowEditor* editor = window.MainEditor();
    if (!editor || editor->IsLoading() || window.DocumentName().empty()) return;
    // The backup is a copy of this file on disk, so changes not yet saved in the editor are not
    // part of it.
    const std::u16string name = window.DocumentName();
    const prefs::TSettingsVars& s = AppSettings();
    int choice = s.FHandBackup;
    // Ctrl turns 0 into 1 and anything else into 0, so a setting of 1 acts as 0 for this one call.
    // Only the local copy changes; the stored setting stays.
    if (invertChoice && IsCtrlDown()) choice = choice == 0 ? 1 : 0;
    const TManualBackupTarget target =
        ManualBackupTarget(name, choice, platform::LocalDateTimeNow());
    // Only choice 1 makes its folder, and does so before the dialog is asked to start in it.
    if (choice == 1) platform::ForceDirectories(platform::WideToNative(target.folder));
    TSaveDialogQuestion q;
    q.title = u"バックアップファイルの保存";
    q.folder = target.folder;
    q.proposedName = target.name;
    // The filter follows the document's own extension, not that of the proposed backup name.
    SetSaveFilter(q, fnd::WideExtractFileExt(name), s.FDialogExtList2);
    std::optional<TSaveDialogAnswer> answer;
    try {
        answer = RunBackupDialog(&window, q);
    } catch (const std::exception&) {
        return;
    }
    // A backup the user asked for and did not get is said, not passed over.
    if (answer && !answer->name.empty() && !fnd::CopyFileKeepDate(name, answer->name))
        fnd::MsgErrorAbort(
            &window, answer->name + u"\r\n" + u"バックアップファイルを作成できませんでした。");
}

void CopyPathOf(TBasicEditorForm* target) {
    if (!target || target->DocumentName().empty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdU16String(target->DocumentName()));
}

// The target supplies the file and may be another window's; `window` only owns the message box.
void ShowPropertiesOf(TBasicEditorForm& window, TBasicEditorForm* target) {
    if (!target || target->DocumentName().empty()) return;
    if (!platform::ShowFileProperties(platform::WideToNative(target->DocumentName())))
        fnd::MsgErrorAbort(&window, target->DocumentName() + u"\r\n" +
                                        u"ファイルのプロパティを表示できるファイルマネージャが"
                                        u"見つかりません。");
}

void ShowFolderOf(TBasicEditorForm& window, const TBasicEditorForm* target) {
    if (!target || target->DocumentName().empty()) return;
    ShowFolder(&window, fnd::WideExtractFilePath(target->DocumentName()));
}

}  // namespace

void SetFileListQuery(TFileListQuery query) {
    FileListQuery() = std::move(query);
}

std::optional<TOpenDialogAnswer> AskFileList(TBasicEditorForm& window, std::u16string_view folder,
                                             const TOpenDialogOptions& options) {
    if (FileListQuery()) {
        // Held until the query has returned, so the window counts as busy with a file dialog while
        // the query answers too.
        const TFileDialogBusy busy(&window);
        return FileListQuery()(window, folder, options);
    }
    return RunOpenDialog(&window, folder, options);
}

// Returns the message to show when read-only mode must stay on, or nothing when it may be left.
// The read-only file is tested first, so that reason is given when both apply.
std::optional<std::u16string> ReadOnlyRefusal(const std::u16string& documentName, bool holdsLock) {
    const auto refusal = [&](int why) {
        return documentName + u"\r\n" + AppMessageText(why) + u"\r\n" +
               AppMessageText(fnd::kMsgCannotLeaveNoOverwrite);
    };
    if (fnd::IsReadOnlyFile(documentName)) return refusal(fnd::kMsgFileReadOnly);
    // While this window holds the lock itself, an exclusive open would run into that lock and tell
    // nothing about other programs, so the test is left out.
    if (!holdsLock) {
        try {
            // Only the attempt counts, not its result: an exception means that the file cannot be
            // had for writing now.
            fnd::TryOpenFileExclusive(documentName);
        } catch (const std::exception&) {
            return refusal(fnd::kMsgWriteLockedByOther);
        }
    }
    return std::nullopt;
}

std::u16string LockFailedMessage(const std::u16string& fileName) {
    return fileName + u"\r\n\r\n" + AppMessageText(fnd::kMsgWriteLockedByOther) + u"\r\n" +
           AppMessageText(fnd::kMsgLockFailed) + u"\r\n";
}

// Null when the window has no bars, when no tab is the target, or when the handle does not lead to
// a TBasicEditorForm. Each caller has to allow for that.
TBasicEditorForm* TabTargetForm(TBasicEditorForm& window) {
    const TWindowBars* bars = WindowBarsOf(&window);
    if (!bars || bars->TabTargetWindow() == platform::kNoWindow) return nullptr;
    return dynamic_cast<TBasicEditorForm*>(EditorWindowByHandle(bars->TabTargetWindow()));
}

void ReadOnlyCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.MainEditor();
    if (!editor) return;
    // Only leaving read-only mode is checked. Entering it needs no write access, and an untitled
    // document has no file to test.
    if (window.ReadOnly() && !window.DocumentName().empty()) {
        if (const auto refusal = ReadOnlyRefusal(window.DocumentName(), editor->IsFileLocked())) {
            fnd::MsgInfoCancel(&window, *refusal);
            // A checkable action flips its mark when it is triggered; the mark is put back because
            // the window is still read-only.
            window.Action("ActionReadOnly")->setChecked(true);
            return;
        }
    }
    window.SetReadOnly(!window.ReadOnly());
    window.RefreshWindowCaption();
    RefreshWindowBars(window);
    if (TWindowBars* bars = WindowBarsOf(&window)) bars->UpdateTabState();
}

// Releases a held lock or tries to take one. The tests run from left to right, so
// SetFileLock(true) is tried only for a named file that exists, and a failure at any of the three
// shows the same message.
void ToggleFileLock(TBasicEditorForm& window) {
    TWindowEditor* editor = window.MainEditor();
    if (!editor) return;
    if (editor->IsFileLocked()) {
        editor->SetFileLock(false);
    } else if (window.DocumentName().empty() || !fnd::WideFileExists(window.DocumentName()) ||
               !editor->SetFileLock(true)) {
        fnd::MsgErrorAbort(&window, LockFailedMessage(window.FileName()));
    }
    // Runs after success and failure alike, so the label shows the state the editor really ended
    // in.
    if (TWindowBars* bars = WindowBarsOf(&window)) bars->ShowShareModeLabel();
}

void CloseOpenCommand(TBasicEditorForm& window) {
    // Only a document window takes another file in place of its own: a compare window
    // withdraws the command.
    auto* form = dynamic_cast<TEditorForm*>(&window);
    TWindowEditor* editor = window.MainEditor();
    if (!form || !editor || window.Loading || editor->IsLoading()) return;
    // Asked before the file dialog, so a user who cancels here keeps both the document and its
    // changes.
    if (editor->Modified() && !window.QuerySaveChanges()) return;
    const auto answer = AskFileList(window, {}, TOpenDialogOptions{.multiSelect = false});
    if (!answer || answer->names.empty()) return;
    AppSettings().FLastDialogDir = fnd::WideExtractFilePath(answer->names.front());
    // Comes only after a name has been chosen; a cancelled dialog returns above and leaves the
    // document as it was.
    form->ResetWindowToUntitled();
    TOpenRequest request;
    request.fileName = answer->names.front();
    request.encoding = fnd::ConvCodeToCharCode(answer->code);
    request.readOnly = answer->readOnly;
    // A file another window shows goes there only when the user says so.
    TBasicEditorTevForm* target = &window;
    if (TBasicEditorTevForm* shower = EditorWindowByFileName(request.fileName);
        shower && shower != &window) {
        if (AskSameFileAction(&window, shower, request.fileName) != 1) return;
        target = shower;
    }
    // The target is this window, or the one already showing the file if the user agreed to go
    // there; in the second case this window stays untitled.
    target->LoadDocument(request);
}

// Works on every editor window, so the window passed in is not used. Windows of another type and
// documents without changes are skipped, and unchanged files are not written again.
void SaveAllCommand(TBasicEditorForm&) {
    for (TBasicEditorTevForm* form : EditorWindows()) {
        auto* window = dynamic_cast<TBasicEditorForm*>(form);
        if (window && window->MainEditorModified()) window->SaveDocument();
    }
}

void BackupMenuCommand(TBasicEditorForm& window) {
    BackupByDialog(window, false);
}

void BackupToolbarCommand(TBasicEditorForm& window) {
    // Ctrl has its effect only here; the menu command passes false and follows the setting as it
    // stands.
    BackupByDialog(window, true);
}

// The encoding is a template argument, so each instance has the plain signature of the other
// commands and can be used wherever one of them fits.
template <fnd::TCharCode Code>
void ReloadCommand(TBasicEditorForm& window) {
    window.ReloadDocument(Code);
}

template <fnd::TCharCode Code>
void TabReloadCommand(TBasicEditorForm& window) {
    if (TBasicEditorForm* target = TabTargetForm(window)) target->ReloadDocument(Code);
}

// The template bodies are in this source file, so an instance used elsewhere has to be created
// here or the program will not link. One line makes both the window's and the tab's command; a
// further encoding needs a line of its own.
#define TEV_RELOAD(code)                                       \
    template void ReloadCommand<fnd::code>(TBasicEditorForm&); \
    template void TabReloadCommand<fnd::code>(TBasicEditorForm&);
TEV_RELOAD(ccSJIS)
TEV_RELOAD(ccUTF8)
TEV_RELOAD(ccUnicode)
TEV_RELOAD(ccUnicodeBE)
TEV_RELOAD(ccJIS)
TEV_RELOAD(ccEUC)
TEV_RELOAD(ccUTF7)
TEV_RELOAD(ccUTF8N)
TEV_RELOAD(ccAuto)
#undef TEV_RELOAD

void ReloadCurrentEncodingCommand(TBasicEditorForm& window) {
    if (TWindowEditor* editor = window.ActiveEditor()) window.ReloadDocument(editor->CharCode());
}

// Joins the files' texts in the order given and inserts them once. A file that is missing,
// unreadable or not decodable is skipped: if the second of three is missing, the third follows the
// first directly, with nothing between them.
void InsertFilesAtCaret(TBasicEditorForm& window, const std::vector<std::u16string>& names,
                        fnd::TCharCode code) {
    TWindowEditor* editor = window.MainEditor();
    if (!editor || !IsEditorWritable(*editor)) return;
    std::string text;
    for (const std::u16string& name : names) {
        if (!fnd::WideFileExists(name)) continue;
        bool ok = false;
        std::string bytes = editor->LoadFileToStream(name, ok);
        if (!ok) continue;
        // The bytes are moved into the decoder, so they must not be used after this line.
        editorctl::TTextLoadResult r = editorctl::DecodeLoadedBytes(std::move(bytes), name, {code});
        if (r.Ok) text += r.Text;
    }
    // Without this return an empty text would take the place of the selection.
    if (text.empty()) return;
    {
        // The inner braces end the bulk update before AfterEdit refreshes the command states.
        const editorctl::TBulkUpdateGuard update(*editor);
        editor->SetSelText(text);
    }
    AfterEdit(window);
}

void OpenAtCursorCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.MainEditor();
    // Tested before the dialog opens, so the user does not choose files that could not be
    // inserted. InsertFilesAtCaret tests again, as the editor's state may change while the dialog
    // is up.
    if (!editor || !IsEditorWritable(*editor)) return;
    TOpenDialogOptions options;
    options.title = u"カーソル位置への読み込み";
    options.filterIndex = 5;
    const auto answer =
        AskFileList(window, DialogStartFolder(window, TFileNameQueryKind::Open), options);
    if (!answer) return;
    InsertFilesAtCaret(window, answer->names, fnd::ConvCodeToCharCode(answer->code));
}

void CopyFilePathCommand(TBasicEditorForm& window) {
    CopyPathOf(TabTargetForm(window));
}

void CopyFilePathMenuCommand(TBasicEditorForm& window) {
    CopyPathOf(&window);
}

void ShowPropertiesCommand(TBasicEditorForm& window) {
    ShowPropertiesOf(window, TabTargetForm(window));
}

void ShowPropertiesMenuCommand(TBasicEditorForm& window) {
    ShowPropertiesOf(window, &window);
}

void OpenWithAssociationCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.MainEditor();
    if (!editor || window.Loading || editor->IsLoading()) return;
    if (editor->Modified()) {
        // Yes saves first, No goes on with the file as it is on disk, and any other answer stops
        // the command.
        switch (fnd::MsgWarnYesNoCancel(
            &window, window.FileName() + u"\r\n" + AppMessageText(fnd::kMsgSaveChangesQuestion))) {
            case fnd::mrYes:
                window.SaveDocument();
                break;
            case fnd::mrNo:
                break;
            default:
                return;
        }
    }
    // The desktop gets the file on disk, so a document that has none is not started.
    if (fnd::WideFileExists(window.DocumentName()))
        fnd::TExecExe::Create(window.DocumentName(), u"", u"");
}

void FileFolderCommand(TBasicEditorForm& window) {
    ShowFolderOf(window, &window);
}

void FileFolderTabCommand(TBasicEditorForm& window) {
    ShowFolderOf(window, TabTargetForm(window));
}

void AddFavoriteFileCommand(TBasicEditorForm& window) {
    // The tab popup offers it for the window of the tab clicked.
    TBasicEditorForm* target = TabTargetForm(window);
    // Unlike the other tab commands, which do nothing without a tab, this one falls back to its
    // own window, so it also works outside the tab popup.
    if (!target) target = &window;
    TWindowEditor* editor = target->ActiveEditor();
    if (!editor || !target->WindowHasRealFileName()) return;
    const std::u16string name = target->DocumentName();
    platform::TWideStringList& list = AppSettings().FSpecialDocList2;
    // A name already in the list is not added again and keeps its place; a new one is added to the
    // list.
    if (list.IndexOf(name) < 0) list.Add(name);
}

void ClearFileHistoryCommand(TBasicEditorForm& window) {
    // The history is cleared only on an explicit yes; any other answer keeps it.
    if (fnd::MsgWarnYesCancel(&window, fnd::ClearConfirmMessage(u"ファイル履歴")) == fnd::mrYes)
        AppSettings().RecentDocs.Clear();
}

void ClearFolderHistoryCommand(TBasicEditorForm& window) {
    if (fnd::MsgWarnYesCancel(&window, fnd::ClearConfirmMessage(u"フォルダ履歴")) == fnd::mrYes)
        AppSettings().RecentDirs.Clear();
}

// The actions are hidden and not removed, so looking them up by name still works. A name the
// window does not have is skipped.
void InstallFileMenus(TBasicEditorForm& window) {
    // Linux has no short (8.3) names.
    for (const char* name : {"ActionCopyShortFileName", "ActionCopyShortFileNameMenu"})
        if (QAction* action = window.Action(name)) action->setVisible(false);
}

}  // namespace tev::shell
