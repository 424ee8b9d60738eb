/*
 * Keeps the process-wide state in a static built on first use, and serves built-in settings until
 * a live object, which it never frees, is set in their place.
 */
#include "shell/app/AppState.h"

#include "platform/core/NativeText.h"

namespace tev::shell {

TAppState& App() {
    static TAppState state;
    return state;
}

namespace {
prefs::TSettingsVars* liveSettings = nullptr;
}  // namespace

prefs::TSettingsVars& AppSettings() {
    static prefs::TSettingsVars initial;
    return liveSettings ? *liveSettings : initial;
}

void SetAppSettings(prefs::TSettingsVars* vars) {
    liveSettings = vars;
}

std::u16string NextUntitledNumber() {
    return platform::NativeToWide(std::to_string(++App().UntitledCounter));
}

}  // namespace tev::shell
