#pragma once
// Settings objects whose batches notify only when something really changed, so that
// copying equal settings (a settings broadcast to every editor) wakes nobody.

#include "engine/settings/NotifyPersistent.h"

namespace tev::engine {

// Gives a notifier change-only batches: inside BeginUpdate / EndUpdate a change is only
// noted, and the closing EndUpdate notifies once when one was noted, not at all otherwise.
template <class Base>
class TChangeOnlyBatches : public Base {
public:
    using Base::Base;

    void Changed() override {
        if (ending_) {
            ending_ = false;
            if (this->UpdateCount() > 0 || !pending_) return;
            pending_ = false;
            Base::Changed();
            return;
        }
        if (this->UpdateCount() > 0) {
            pending_ = true;
            return;
        }
        Base::Changed();
    }
    void EndUpdate() override {
        // The base lowers the counter and then calls Changed, which decides.
        ending_ = true;
        Base::EndUpdate();
        ending_ = false;
    }

private:
    bool pending_ = false;  // a change was noted inside the current batch
    bool ending_ = false;   // the Changed call comes from EndUpdate
};

// Assign copies the published properties through the property table inside one batch, so
// a copy notifies once, and not at all when nothing changed. A class overrides it only for
// state that is not published.
class TSettingsPersistent : public TChangeOnlyBatches<TNotifyPersistent> {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    void Assign(const platform::TPersistent& source) override;

protected:
    // Stores `value` and notifies when it differs from the stored one.
    template <class T>
    void SetField(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }
};

}  // namespace tev::engine
