/*
 * Carries one save from the request to the written file and reports how it ended as a
 * TSaveOutcome. SaveDocumentFile first rules out conflicts with other windows and with changes on
 * disk, then secures the old content, then lets the editor control write, and only after success
 * updates the control and tells the host. The host supplies the editor, the document's name and
 * the clock, while the prompter puts the questions. The steps before the write can each end the
 * save early, so their order decides what has already happened by then.
 */
#include "shell/documents/SaveFlow.h"

#include "editorctl/document/KestoEditors2.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/SafeFile.h"
#include "prefs/model/SettingsVars.h"
#include "shell/documents/FlowPrompter.h"
#include "shell/documents/OpenFlow.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {

namespace fnd = tev::foundation;

TSaveSettings TSaveSettings::FromSettings(const prefs::TSettingsVars& settings) {
    TSaveSettings s;
    s.backup = settings.FBackUpFile;
    s.backupOptions = TBackupOptions::FromSettings(settings);
    return s;
}

std::u16string ShownElsewhereSaveText(std::u16string_view fileName) {
    return std::u16string(fileName) +
           u"\r\nこのファイルは他のウィンドウで開かれています。\r\n"
           u"別の名前を指定するか、そのウィンドウで保存してください。";
}

// `spare` must be the same folder that is later given to the control, as the text promises the
// user that the old content is kept there.
std::u16string InPlaceSaveQuestion(std::u16string_view fileName, const std::string& spare) {
    return std::u16string(fileName) +
           u"\r\nこのファイルのフォルダには新しいファイルを作成できないため、通常の方法では保存で"
           u"きません。\r\nファイルに直接上書きして保存しますか？\r\n（保存前の内容は、保存が"
           u"終わるまで「" +
           platform::NativeToWide(spare) + u"」に保管されます。）";
}

TSaveOutcome SaveDocumentFile(ISaveHost& host, IFlowPrompter& prompter, const TSaveRequest& request,
                              const TSaveSettings& settings) {
    editorctl::TKestoEditors2& editor = host.SaveEditor();
    // Refused without a message. During a load the control does not yet hold the whole text, and
    // writing it would cut the file short.
    if (request.fileName.empty() || editor.IsLoading()) return TSaveOutcome::Refused;

    const std::u16string document = host.DocumentFileName();
    // An untitled document has an empty name and so never counts as its own file; its target is
    // then checked against the other windows.
    const bool ownFile = !document.empty() && SameDocumentFile(request.fileName, document);
    if (!ownFile && host.ShownInAnotherWindow(request.fileName)) {
        // Two windows writing one file lose each other's edits.
        prompter.ShowError(ShownElsewhereSaveText(request.fileName));
        return TSaveOutcome::Refused;
    }
    // Asked only for the document's own file. A true answer ends the save before anything is
    // written.
    if (ownFile && host.ReloadIfChangedOnDisk(true)) return TSaveOutcome::Reloaded;

    // A cut-off earlier save's copy is the only whole old content; this save must not be
    // the last word on it.
    SetKeptOldContentsAside(request.fileName, prompter);

    // Has to run before the write, while the file still holds the old content. A target that does
    // not exist yet has nothing to back up, and after a failed backup the user may still choose to
    // go on.
    if (settings.backup && fnd::FileExistsW(request.fileName)) {
        std::u16string backupName;
        const platform::TFileResult backup =
            MakeBackup(request.fileName, settings.backupOptions, host.Now(), &backupName);
        if (!backup && !prompter.AskYesCancel(
                           BackupFailedQuestion(request.fileName, backupName, backup.message)))
            return TSaveOutcome::Cancelled;
    }

    // The folder keeps a new file out: only writing in place can save, and only the user
    // may allow that departure from replacing the file whole.
    const std::string spare = KeptCopiesFolder();
    const bool inPlace = platform::NeedsSpareFolder(platform::WideToNative(request.fileName));
    if (inPlace && !prompter.AskYesCancel(InPlaceSaveQuestion(request.fileName, spare)))
        return TSaveOutcome::Cancelled;
    // Passed on each save, empty for the usual way of replacing the file.
    editor.SetSaveSpareFolder(inPlace ? spare : std::string());
    bool written = false;
    try {
        written = request.saveAs
                      ? editor.SaveAs(request.fileName, request.code, request.lineBreak,
                                      request.tabToSpaces, request.trimBlanks)
                      : editor.SaveToFile(request.fileName, request.code, request.lineBreak,
                                          request.tabToSpaces, request.trimBlanks);
    } catch (const std::exception&) {
        written = false;
    }
    // Also reached after a caught exception or a failed write, so the folder does not carry over
    // into a later save.
    editor.SetSaveSpareFolder({});
    if (!written) {
        std::u16string reason = editor.ErrorText();
        if (reason.empty())
            reason = request.fileName + u"\r\n" +
                     std::u16string(fnd::AppMessageTexts[fnd::kMsgSaveFailed]);
        prompter.ShowError(reason);
        return TSaveOutcome::Failed;
    }
    // Done only after a successful write: a failed save returns above without this function
    // touching the name, encoding or modified flag, so the edits still count as unsaved. The host
    // is told last, when the control already carries the new values.
    editor.SetFileName(request.fileName);
    editor.SetCharCode(request.code);
    editor.SetLineBreak(request.lineBreak);
    editor.SetModified(false);
    host.DocumentSaved(request);
    return TSaveOutcome::Saved;
}

}  // namespace tev::shell
