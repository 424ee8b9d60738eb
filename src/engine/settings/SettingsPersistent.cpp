/*
 * Gives settings objects an Assign that copies published properties as one batch.
 */
#include "engine/settings/SettingsPersistent.h"

#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

const platform::TPropertyTable& TSettingsPersistent::ClassProperties() {
    static const platform::TPropertyTable table("TSettingsPersistent",
                                                &TNotifyPersistent::ClassProperties(), {});
    return table;
}

void TSettingsPersistent::Assign(const platform::TPersistent& source) {
    if (&source == this) return;
    // The guard must be open before the copy, so that setters only note their changes; closing it
    // sends at most one notice.
    platform::TUpdateGuard guard(*this);
    TChangeOnlyBatches<TNotifyPersistent>::Assign(source);
}

}  // namespace tev::engine
