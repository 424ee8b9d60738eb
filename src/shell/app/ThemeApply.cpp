#include "shell/app/ThemeApply.h"

#include <QWidget>

#include "prefs/model/TextProcedures.h"
#include "shell/app/AppState.h"
#include "shell/window/EditorWindows.h"
#include "uikit/theme/ThemeStyles.h"

namespace tev::shell {

void ApplyCurrentTheme() {
    // A name the program does not draw (one of the Windows version's themes) shows the
    // desktop's own look.
    uikit::UseStoredTheme(AppSettings().FThemeString);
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
