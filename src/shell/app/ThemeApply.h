#pragma once
// The toolbar theme of the editor program, from the setting FThemeString.

namespace tev::shell {

// The theme named by FThemeString becomes the current one; a name that is not registered
// gives the desktop's own look.
void ApplyCurrentTheme();
// The same, and with `broadcast` every editor window repaints in it.
void ApplyThemeEverywhere(bool broadcast);
// At a window's first show: the theme once more when it is one of the listed themes and
// more than one editor window is open.
void ReapplyListedTheme();

}  // namespace tev::shell
