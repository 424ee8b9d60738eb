// TevUnInstall: removes the editor's settings. It takes no arguments.

#include <exception>
#include <iostream>

#include "platform/core/RegistryStore.h"
#include "uninstaller/Uninstaller.h"

int main() {
    try {
        return tev::uninstaller::UninstallMain(tev::platform::TRegistryStore::DefaultPath(),
                                               std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "TevUnInstall: " << e.what() << '\n';
        return 1;
    }
}
