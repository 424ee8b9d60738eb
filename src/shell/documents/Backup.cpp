/*
 * Names and makes the backup of a file, and writes unsaved text aside when the program is being
 * ended. MakeBackup gets its target from BackupFileName, copies the file there and may then hand
 * the copy to the trash. KeepUnsavedText encodes an editor's text and offers it to a list of
 * folders, by default the one UnsavedTextFolders builds. Both kinds of name share BackupTimeStamp,
 * and the caller passes the time in. When no folder takes the text, a flag in the application
 * state records the loss.
 */
#include "shell/documents/Backup.h"

#include <cstdio>
#include <string>

#include "editorctl/document/KestoEditors2.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/Trash.h"
#include "platform/core/UserOnlyFiles.h"
#include "prefs/model/SettingsVars.h"
#include "prefs/model/UserFolders.h"
#include "shell/app/AppState.h"

namespace tev::shell {

namespace fnd = tev::foundation;

TBackupOptions TBackupOptions::FromSettings(const prefs::TSettingsVars& settings) {
    TBackupOptions o;
    o.keepExtension = settings.FBackupExtBak;
    o.dateTimeName = settings.FBackupDateTimeName;
    o.folder = settings.FBackupDir;
    o.toTrash = settings.FBackUpRecycleBin;
    return o;
}

std::u16string BackupTimeStamp(const platform::TLocalDateTime& t) {
    char text[32];
    // The remainders bound the width of each number, so the 18 characters of an ordinary stamp fit
    // the buffer; a year of 12024 prints as 2024.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d%03d", t.Year % 10000, t.Month % 100,
                  t.Day % 100, t.Hour % 100, t.Minute % 100, t.Second % 100, t.Millisecond % 1000);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string BackupFileName(std::u16string_view fileName, const TBackupOptions& options,
                              const platform::TLocalDateTime& now) {
    std::u16string folder = fnd::WideExtractFilePath(fileName);
    // Spaces and tabs around the configured folder are ignored. A blank setting gives npos for
    // `first`, and substr is then not called.
    const std::size_t first = options.folder.find_first_not_of(u" \t");
    const std::size_t last = options.folder.find_last_not_of(u" \t");
    const std::u16string chosen =
        first == std::u16string::npos ? u"" : options.folder.substr(first, last - first + 1);
    // A folder that does not exist is not created here: the backup then stays beside the file.
    if (!chosen.empty() && fnd::WideDirectoryExists(chosen))
        folder = fnd::WideIncludeTrailingBackslash(chosen);
    std::u16string name = fnd::WideExtractFileName(fileName);
    // The extension is taken before the name grows. With both options on, notes.txt becomes
    // notes.txt_20240305-101500123.bak.txt.
    const std::u16string ext = fnd::WideExtractFileExt(name);
    if (options.dateTimeName) name += u"_" + BackupTimeStamp(now);
    name += u".bak";
    if (options.keepExtension) name += ext;
    return folder + name;
}

platform::TFileResult MakeBackup(std::u16string_view fileName, const TBackupOptions& options,
                                 const platform::TLocalDateTime& now, std::u16string* backupName) {
    const std::u16string target = BackupFileName(fileName, options, now);
    // Handed out before the copy is tried, so that a caller can name the backup in
    // BackupFailedQuestion after a failure.
    if (backupName) *backupName = target;
    const std::string nativeTarget = platform::WideToNative(target);
    platform::TFileResult r =
        platform::CopyFileContents(platform::WideToNative(fileName), nativeTarget, true);
    if (!r) return r;
    // What the trash answers is dropped: the result speaks of the copy alone, and backupName keeps
    // the path from before the move.
    if (options.toTrash && !platform::IsOnNetworkVolume(nativeTarget) &&
        !platform::IsOnRemovableVolume(nativeTarget))
        platform::MoveToTrash(nativeTarget);
    return r;
}

std::u16string BackupFailedQuestion(std::u16string_view fileName, std::u16string_view backupName,
                                    std::string_view reason) {
    std::u16string text(fileName);
    text += u"\r\nバックアップファイルを作成できませんでした。\r\n";
    text += backupName;
    if (!reason.empty()) text += u"\r\n" + platform::NativeToWide(reason);
    text += u"\r\n\r\nバックアップなしで保存しますか?";
    return text;
}

std::vector<std::string> UnsavedTextFolders() {
    std::u16string own = prefs::GetUserFolderBase(1) + u"Unsaved";
    std::vector<std::string> folders{platform::WideToNative(own)};
    for (std::string& other : platform::UserOnlyFallbackFolders("TevEditor-Unsaved"))
        folders.push_back(std::move(other));
    return folders;
}

std::u16string KeepUnsavedText(editorctl::TKestoEditors2& editor, std::u16string_view documentName,
                               const platform::TLocalDateTime& now,
                               const std::vector<std::string>& folders) {
    std::u16string name = fnd::WideExtractFileName(documentName);
    std::u16string ext = fnd::WideExtractFileExt(name);
    // The extension is the tail of the name, so the subtraction cannot wrap. The stamp goes
    // between the two: a.txt gives the stem a_20240305-101500123 and the extension .txt.
    name.resize(name.size() - ext.size());
    if (ext.empty()) ext = u".txt";
    name += u"_" + BackupTimeStamp(now);
    std::string bytes;
    // The second call runs when the first one answers false, so UTF-8 is used as the fallback and
    // not as the preference.
    const bool encoded =
        editor.EncodeForSave(std::u16string(documentName), editor.CharCode(), editor.LineBreak(),
                             false, bytes) ||
        editor.EncodeForSave(std::u16string(documentName), fnd::ccUTF8N, editor.LineBreak(), false,
                             bytes);
    // Stays empty when neither encoding worked, which leads to the same branch as a refusal by
    // every folder.
    platform::TKeptFile kept;
    if (encoded)
        kept = platform::KeepUserOnlyFile(folders, platform::WideToNative(name),
                                          platform::WideToNative(ext), bytes);
    // The program is ending: the standard error is where the session's log keeps this.
    for (const platform::TFileResult& refused : kept.refused)
        std::fprintf(stderr, "TevEditor: %s\n", refused.message.c_str());
    const std::string document = platform::WideToNative(documentName);
    if (!kept.path.empty()) {
        std::fprintf(stderr, "TevEditor: the unsaved text of \"%s\" was kept in \"%s\"\n",
                     document.c_str(), kept.path.c_str());
        return platform::NativeToWide(kept.path);
    }
    std::fprintf(stderr, "TevEditor: the unsaved text of \"%s\" could not be kept\n",
                 document.c_str());
    // Set on this path alone, together with the empty result, so the loss can still be seen after
    // the call.
    App().UnsavedTextLost = true;
    return {};
}

}  // namespace tev::shell
