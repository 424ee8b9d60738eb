#include "shell/app/ThemeApply.h"

#include <QWidget>

#include "prefs/model/TextProcedures.h"
#include "shell/app/AppState.h"
#include "shell/window/EditorWindows.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::shell {

void ApplyCurrentTheme() {
    const std::string& name = AppSettings().FThemeString;
    // An empty setting leaves the theme as it is.
    if (name.empty()) return;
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
