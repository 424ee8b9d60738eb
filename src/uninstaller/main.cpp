// TevUnInstall: removes the editor's settings. It takes no arguments.

#include <exception>
#include <iostream>

#include "platform/core/RegistryStore.h"
#include "platform/core/TerminationSignals.h"
#include "uninstaller/Uninstaller.h"

int main() {
    tev::platform::LetWritesPastTheSizeLimitFail();
    try {
        return tev::uninstaller::UninstallMain(tev::platform::TRegistryStore::DefaultPath(),
                                               std::cerr);
    } catch (const std::exception& e) {
        // UninstallMain reports ERegistryError itself; this catches other standard exceptions,
        // including one thrown while the default path is worked out, and ends with the same exit
        // code 1.
        std::cerr << "TevUnInstall: " << e.what() << '\n';
        return 1;
    }
}
