#pragma once
// What the dialogs read of the program's settings, read afresh at every use. The program
// installs the source once its settings are loaded; until then (and in tests that install
// nothing) dialogs keep the system colours and stay silent.

#include <functional>

namespace tev::engine {
class TEditorProp;
}

namespace tev::uikit {

struct TDialogSettings {
    // The user's editor settings; nullptr before they exist.
    const engine::TEditorProp* UserProp = nullptr;
    // FDialogComponentColor: text fields, lists and grids take the user's editor colours.
    bool DialogComponentColor = false;
    // FDialogBeep: message boxes and dialogs sound when they open.
    bool DialogBeep = false;
};

// An empty function puts the defaults back.
void SetDialogSettingsSource(std::function<TDialogSettings()> source);
TDialogSettings DialogSettings();

}  // namespace tev::uikit
