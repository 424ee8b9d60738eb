#include "shell/documents/Backup.h"

#include <cstdio>

#include "foundation/PathHelpers.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/Trash.h"
#include "prefs/model/SettingsVars.h"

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

}  // namespace tev::shell
