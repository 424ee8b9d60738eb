#include "shell/documents/Backup.h"

#include <cstdio>
#include <string>

#include "editorctl/document/KestoEditors2.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/core/Trash.h"
#include "prefs/model/SettingsVars.h"
#include "prefs/model/UserFolders.h"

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
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d%03d", t.Year % 10000, t.Month % 100,
                  t.Day % 100, t.Hour % 100, t.Minute % 100, t.Second % 100, t.Millisecond % 1000);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string BackupFileName(std::u16string_view fileName, const TBackupOptions& options,
                              const platform::TLocalDateTime& now) {
    std::u16string folder = fnd::WideExtractFilePath(fileName);
    const std::size_t first = options.folder.find_first_not_of(u" \t");
    const std::size_t last = options.folder.find_last_not_of(u" \t");
    const std::u16string chosen =
        first == std::u16string::npos ? u"" : options.folder.substr(first, last - first + 1);
    if (!chosen.empty() && fnd::WideDirectoryExists(chosen))
        folder = fnd::WideIncludeTrailingBackslash(chosen);
    std::u16string name = fnd::WideExtractFileName(fileName);
    const std::u16string ext = fnd::WideExtractFileExt(name);
    if (options.dateTimeName) name += u"_" + BackupTimeStamp(now);
    name += u".bak";
    if (options.keepExtension) name += ext;
    return folder + name;
}

platform::TFileResult MakeBackup(std::u16string_view fileName, const TBackupOptions& options,
                                 const platform::TLocalDateTime& now, std::u16string* backupName) {
    const std::u16string target = BackupFileName(fileName, options, now);
    if (backupName) *backupName = target;
    const std::string nativeTarget = platform::WideToNative(target);
    platform::TFileResult r =
        platform::CopyFileContents(platform::WideToNative(fileName), nativeTarget, true);
    if (!r) return r;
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

std::u16string KeepUnsavedText(editorctl::TKestoEditors2& editor, std::u16string_view documentName,
                               const platform::TLocalDateTime& now) {
    const std::u16string folder = prefs::GetUserFolderBase(1) + u"Unsaved/";
    // Unsaved text may be private: the folder is the user's alone.
    const bool made = platform::ForcePrivateFolder(platform::WideToNative(folder));
    std::u16string name = fnd::WideExtractFileName(documentName);
    std::u16string ext = fnd::WideExtractFileExt(name);
    name.resize(name.size() - ext.size());
    if (ext.empty()) ext = u".txt";
    name += u"_" + BackupTimeStamp(now);
    std::u16string path = folder + name + ext;
    for (int n = 2; fnd::WideFileExists(path); ++n)
        path = folder + name + u"-" + platform::NativeToWide(std::to_string(n)) + ext;
    const bool kept =
        made && (editor.SaveToFileEncoded(path, editor.CharCode(), editor.LineBreak(), false) ||
                 editor.SaveToFileEncoded(path, fnd::ccUTF8N, editor.LineBreak(), false));
    // The program is ending: the standard error is where the session's log keeps this.
    const std::string document = platform::WideToNative(documentName);
    if (kept)
        std::fprintf(stderr, "TevEditor: the unsaved text of \"%s\" was kept in \"%s\"\n",
                     document.c_str(), platform::WideToNative(path).c_str());
    else
        std::fprintf(stderr, "TevEditor: the unsaved text of \"%s\" could not be kept\n",
                     document.c_str());
    return kept ? path : std::u16string();
}

}  // namespace tev::shell
