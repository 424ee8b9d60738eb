#pragma once
// The uninstaller TevUnInstall: removes the editor's settings key, with everything below it,
// from the user's settings database. The key "\Software\Kesto" itself, the grep tool's and
// other programs' keys beside it, the database file and every folder stay. A database that
// does not exist is not created: there is nothing to remove.

#include <ostream>
#include <string>
#include <string_view>

namespace tev::uninstaller {

inline constexpr std::string_view kEditorSettingsKey = "\\Software\\Kesto\\TevEditor";

// The whole run on the database at `registryPath`: 0 when the key is gone (or never was);
// 1, with one line on `errors`, when the database could not be read or changed.
int UninstallMain(const std::string& registryPath, std::ostream& errors);

}  // namespace tev::uninstaller
