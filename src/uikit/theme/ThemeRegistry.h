#pragma once
// The toolbar themes the program offers, by name, in the order they were registered: the
// themes whose names the drawing rules and the settings know, and each theme of the program's
// own once it registers itself. The theme dialog lists them.

#include <string>
#include <string_view>
#include <vector>

namespace tev::uikit {

// Adds a theme; a name already there (in any letter case) is not added twice.
void RegisterTheme(std::string_view name);
std::vector<std::string> RegisteredThemeNames();
bool IsRegisteredTheme(std::string_view name);

}  // namespace tev::uikit
