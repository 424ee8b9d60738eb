#include "shell/app/ThemeApply.h"

#include <QWidget>

#include "prefs/model/TextProcedures.h"
#include "shell/app/AppState.h"
#include "shell/window/EditorWindows.h"
#include "uikit/theme/ThemeRegistry.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::shell {

void ApplyCurrentTheme() {
    const std::string& stored = AppSettings().FThemeString;
    // An empty setting leaves the theme as it is; a name the program does not draw (one of
    // the Windows version's themes) shows the desktop's own look.
    if (stored.empty()) return;
    const std::string name = uikit::DrawnThemeName(stored);
    uikit::SetCurrentThemeName(name);
    uikit::ApplyThemeStyle(name);
}

void ApplyThemeEverywhere(bool broadcast) {
    ApplyCurrentTheme();
    if (!broadcast) return;
    for (TBasicEditorTevForm* window : EditorWindows())
        if (CanMessageEditorWindow(window))
            for (QWidget* part : window->findChildren<QWidget*>()) part->update();
}

void ReapplyListedTheme() {
    if (prefs::IsListedThemeName(AppSettings().FThemeString) && HasSeveralEditorWindows())
        ApplyCurrentTheme();
}

}  // namespace tev::shell
