#include "prefs/model/UserFolders.h"

#include "foundation/SystemHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"

namespace tev::prefs {
namespace {

std::u16string Ensure(const std::u16string& folder) {
    return platform::ForceDirectories(platform::WideToNative(folder)) ? folder : std::u16string();
}

}  // namespace

std::u16string GetUserFolderBase(int location) {
    if (location == 0) return foundation::ExeFolder();
    const std::u16string maker = foundation::MakerAppDataFolder() + u"/";
    if (location == 2) return maker + u"UserCommon/";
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

}  // namespace tev::prefs
