#pragma once
// Walks the published properties of stored objects.

#include <functional>
#include <initializer_list>

#include "platform/core/PropertyTable.h"

namespace tev::engine {

class TPropertyKinds {
public:
    TPropertyKinds() = default;
    TPropertyKinds(std::initializer_list<platform::TPropertyKind> kinds) {
        for (platform::TPropertyKind k : kinds) bits_ |= Bit(k);
    }
    static TPropertyKinds All() {
        TPropertyKinds k;
        k.bits_ = ~0u;
        return k;
    }
    bool Has(platform::TPropertyKind k) const { return (bits_ & Bit(k)) != 0; }

private:
    static unsigned Bit(platform::TPropertyKind k) { return 1u << static_cast<unsigned>(k); }
    unsigned bits_ = 0;
};

using TPropertyVisitor =
    std::function<void(platform::TPersistent& object, const platform::TPropertyInfo& property)>;

// Calls `visit` for every property of `object` whose kind is in `kinds`, in the order of
// their names (compared without regard to case). A nested object whose kind is in `kinds`
// is walked in turn, and so is every item of a collection.
void EnumProperties(platform::TPersistent& object, TPropertyKinds kinds,
                    const TPropertyVisitor& visit);

}  // namespace tev::engine
