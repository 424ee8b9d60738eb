#include "uninstaller/Uninstaller.h"

#include <algorithm>

#include "platform/core/FileAccess.h"
#include "platform/core/RegistryStore.h"

namespace tev::uninstaller {

int UninstallMain(const std::string& registryPath, std::ostream& errors) {
    // Opening the store would create a missing database (and its folder).
    platform::TFileStatus status;
    if (!platform::GetFileStatus(registryPath, status)) return 0;
    try {
        // A damaged database is the user's to recover: it is reported, never moved aside.
        platform::TRegistryStore store(registryPath, platform::TRegistryStore::TOnDamage::Refuse);
        if (store.KeyExists(kEditorSettingsKey)) store.DeleteKey(kEditorSettingsKey);
        return 0;
    } catch (const platform::ERegistryError& e) {
        // One line, as a tool's error is read: the database's message comes in several.
        std::string why = e.what();
        std::replace(why.begin(), why.end(), '\n', ' ');
        errors << "TevUnInstall: the settings in \"" << registryPath
               << "\" were not removed: " << why << '\n';
        return 1;
    }
}

}  // namespace tev::uninstaller
