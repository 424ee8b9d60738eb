/*
 * Builds the user's folder paths by joining strings and creates folders where a caller needs them
 * to exist. The Get functions put a sub-folder name after one base path and create nothing
 * themselves; their Ensure counterparts send the same path through one helper that does. The
 * remaining functions serve dialogs, temporary files, the caret history and directory listing, and
 * no state is kept here between calls.
 */
#include "prefs/model/UserFolders.h"

#include <algorithm>

#include "foundation/PathHelpers.h"
#include "foundation/SystemHelpers.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"

namespace tev::prefs {
namespace {

// Success gives the path back unchanged, so an empty result is the sign of failure to test before
// a file name is appended.
std::u16string Ensure(const std::u16string& folder) {
    return platform::ForceDirectories(platform::WideToNative(folder)) ? folder : std::u16string();
}

}  // namespace

std::u16string GetUserFolderBase(int location) {
    if (location == 0) return foundation::ExeFolder();
    const std::u16string maker = foundation::MakerAppDataFolder() + u"/";
    if (location == 2) return maker + u"UserCommon/";
    // Only 0 and 2 are tested above, so 1, 7 and -1 alike end here.
    return maker + foundation::ExeBaseFileName() + u"/";
}

std::u16string GetTemplateFolder(int location) {
    return GetUserFolderBase(location) + u"Template/";
}

std::u16string GetKeywordsFolder(int location) {
    return GetUserFolderBase(location) + u"Keywords/";
}

std::u16string GetMacroFolder(int location) {
    return GetUserFolderBase(location) + u"Macro/";
}

std::u16string EnsureTemplateFolder(int location) {
    return Ensure(GetTemplateFolder(location));
}

std::u16string EnsureKeywordsFolder(int location) {
    return Ensure(GetKeywordsFolder(location));
}

std::u16string EnsureMacroFolder(int location) {
    return Ensure(GetMacroFolder(location));
}

std::u16string DefaultDialogFolder(std::u16string_view lastDialogDir) {
    if (!lastDialogDir.empty() && foundation::WideDirectoryExists(lastDialogDir))
        return std::u16string(lastDialogDir);
    return foundation::SpecialFolderPath(5);
}

std::u16string TempFolderPath() {
    return foundation::ExeFolder() + u"Temp/";
}

std::u16string RowColHistoryPath() {
    const std::u16string folder =
        foundation::SpecialFolderPath(26) + u"/" + foundation::ExeBaseFileName() + u"/";
    // The path is returned whether or not the folder could be made; a failure shows only when the
    // file is opened.
    platform::ForceDirectories(platform::WideToNative(folder));
    return folder + u"FileRowColHistry.ini";
}

void FolderEntries(std::u16string_view folder, std::vector<std::u16string>& folders,
                   std::vector<std::u16string>& files) {
    // Cleared before the listing, so a folder that cannot be read does not leave the previous
    // folder's names behind.
    folders.clear();
    files.clear();
    std::vector<platform::TDirEntry> entries;
    if (!platform::ListDirectory(platform::WideToNative(folder), entries)) return;
    for (const platform::TDirEntry& e : entries)
        (e.status.isDirectory ? folders : files).push_back(platform::NativeToWide(e.name));
    // The order is by UTF-16 code unit: "Z" comes before "a".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
}

}  // namespace tev::prefs
