#pragma once
// The toolbar themes the program offers, by name, in the order they were registered: the
// desktop's own look ("Default", the look of a name that is not registered) and each theme
// the program draws with a style of its own. The theme dialog lists them.

#include <string>
#include <string_view>
#include <vector>

namespace tev::uikit {

// The desktop's own look: the application's style as it started.
inline constexpr std::string_view kDefaultThemeName = "Default";

// Adds a theme; a name already there (in any letter case) is not added twice.
void RegisterTheme(std::string_view name);
std::vector<std::string> RegisteredThemeNames();
bool IsRegisteredTheme(std::string_view name);
// The theme a chosen name is drawn in: the registered theme of that name (in its registered
// spelling), else the desktop's own look.
std::string DrawnThemeName(std::string_view name);

}  // namespace tev::uikit
