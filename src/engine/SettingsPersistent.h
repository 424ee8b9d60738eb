#pragma once
// Settings objects whose batches notify only when something really changed, so that
// copying equal settings (a settings broadcast to every editor) wakes nobody.

#include "engine/NotifyPersistent.h"

namespace tev::engine {

class TSettingsPersistent : public TNotifyPersistent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    // Inside BeginUpdate / EndUpdate a change is only noted; the closing EndUpdate
    // notifies once when one was noted, and not at all otherwise.
    void Changed() override;
    void EndUpdate() override;

protected:
    // Stores `value` and notifies when it differs from the stored one.
    template <class T>
    void SetField(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }

private:
    bool pending_ = false;  // a change was noted inside the current batch
    bool ending_ = false;   // the Changed call comes from EndUpdate
};

}  // namespace tev::engine
