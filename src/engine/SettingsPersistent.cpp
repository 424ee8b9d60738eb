/*
 * Notes changes made inside a batch and passes on one notification when the outermost batch
 * closes.
 */
#include "engine/SettingsPersistent.h"

namespace tev::engine {

const platform::TPropertyTable& TSettingsPersistent::ClassProperties() {
    static const platform::TPropertyTable table("TSettingsPersistent",
                                                &TNotifyPersistent::ClassProperties(), {});
    return table;
}

void TSettingsPersistent::Changed() {
    if (ending_) {
        // Cleared before notifying, so a change made by a handler counts as a new one.
        ending_ = false;
        // An inner EndUpdate leaves pending_ set for the outer one.
        if (UpdateCount() > 0 || !pending_) return;
        pending_ = false;
        TNotifyPersistent::Changed();
        return;
    }
    if (UpdateCount() > 0) {
        pending_ = true;
        return;
    }
    TNotifyPersistent::Changed();
}

void TSettingsPersistent::EndUpdate() {
    // The base lowers the counter and then calls Changed, which decides.
    ending_ = true;
    TNotifyPersistent::EndUpdate();
    ending_ = false;
}

}  // namespace tev::engine
