#include "uninstaller/Uninstaller.h"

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
        errors << "TevUnInstall: the settings in \"" << registryPath
               << "\" were not removed: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace tev::uninstaller
