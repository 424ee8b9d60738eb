#pragma once
// The editor program's process-wide state: the start-up values (product and instance name,
// the single-instance role) and the flags of the shutdown that the hidden form, the window
// management and the broadcasts consult.

#include <string>

#include "prefs/model/SettingsVars.h"

namespace tev::shell {

inline constexpr const char16_t* kProductName = u"TevEditor";
// The instance lock and hand-over socket of the running editor.
inline constexpr const char* kInstanceLockName = "TevEditor";

struct TAppState {
    std::u16string ProductName = kProductName;
    // ProductName, or ProductName + "T" for an extra instance started with "/M".
    std::u16string InstanceName = kProductName;
    bool IsFirstInstance = false;
    // 9 when the windows are single-document windows with their own taskbar entries.
    int ApplicationTag = 0;

    bool AppClosing = false;     // the hidden form is closing the editor windows
    bool AppQuitting = false;    // the hidden form closes itself
    bool QuitRequested = false;  // a quit of every window runs
    bool SessionEnding = false;  // the desktop session asked to end
    bool EndRequested = false;   // a signal asked the program to end
    bool LoopRunning = false;    // the program's own event loop runs (not a start-up wait)
    // The unsaved text of a window so ended could be kept nowhere: the exit status says so.
    bool UnsavedTextLost = false;
    bool TrayIconShown = false;
    // The window list needs a refresh (set at start-up, when windows come and go).
    bool PendingWindowListChange = true;
    // The saved settings could not be read: the first window says so, once.
    bool SettingsLoadFailed = false;
    int UntitledCounter = 0;
};

TAppState& App();
// The number of the next untitled document, as text.
std::u16string NextUntitledNumber();

// The live settings: the hidden form's once it has loaded them, built-in values before.
prefs::TSettingsVars& AppSettings();
void SetAppSettings(prefs::TSettingsVars* vars);

}  // namespace tev::shell
