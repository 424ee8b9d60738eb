#include "engine/settings/SettingsPersistent.h"

namespace tev::engine {

const platform::TPropertyTable& TSettingsPersistent::ClassProperties() {
    static const platform::TPropertyTable table("TSettingsPersistent",
                                                &TNotifyPersistent::ClassProperties(), {});
    return table;
}

}  // namespace tev::engine
