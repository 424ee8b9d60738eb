/*
 * Walks an object's published properties depth first, handing each to a visitor before going into
 * what it holds. The kinds filter also steers the descent, since a nested object or collection
 * left out by it is never entered.
 */
#include "engine/settings/PropUtils.h"

#include <algorithm>
#include <vector>

#include "platform/core/StringList.h"

namespace tev::engine {

using platform::TPropertyInfo;
using platform::TPropertyKind;

void EnumProperties(platform::TPersistent& object, TPropertyKinds kinds,
                    const TPropertyVisitor& visit) {
    // Sorting pointers leaves the shared property table in its own order.
    std::vector<const TPropertyInfo*> sorted;
    for (const TPropertyInfo& p : object.Properties().Items())
        if (kinds.Has(p.Kind)) sorted.push_back(&p);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TPropertyInfo* a, const TPropertyInfo* b) {
                         return platform::detail::CompareFolded(a->Name, b->Name) < 0;
                     });
    for (const TPropertyInfo* p : sorted) {
        visit(object, *p);
        if (p->Kind == TPropertyKind::Object) {
            EnumProperties(p->MutableObject(object), kinds, visit);
        } else if (p->Kind == TPropertyKind::Collection) {
            platform::TCollection& items = p->MutableCollection(object);
            // The collection's own properties come first, then its items by index; Count is read
            // afresh on each pass.
            EnumProperties(items, kinds, visit);
            for (int i = 0; i < items.Count(); ++i) EnumProperties(items.Items(i), kinds, visit);
        }
    }
}

}  // namespace tev::engine
