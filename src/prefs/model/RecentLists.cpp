/*
 * Rebuilds a recent list around one name, which goes to the front or, with `removeOnly`, is left
 * out; both public functions share the same routine.
 */
#include "prefs/model/RecentLists.h"

#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"

namespace tev::prefs {
namespace {

void AddRecent(platform::TWideStringList& list, std::u16string_view name, bool removeOnly) {
    if (name.empty()) return;
    const std::string native = platform::WideToNative(name);
    // The result is built apart, so `name` may even view an entry of `list`: it is last used
    // before Assign replaces them.
    platform::TWideStringList recent;
    if (!removeOnly) recent.Add(std::u16string(name));
    for (int i = 0; i < list.Count() && recent.Count() < kRecentListMax; ++i)
        if (!foundation::SamePathText(platform::WideToNative(list[i]), native)) recent.Add(list[i]);
    list.Assign(recent);
}

}  // namespace

void AddRecentDocument(platform::TWideStringList& list, std::u16string_view name, bool removeOnly) {
    AddRecent(list, name, removeOnly);
}

void AddRecentFolder(platform::TWideStringList& list, std::u16string_view name, bool removeOnly) {
    AddRecent(list, name, removeOnly);
}

}  // namespace tev::prefs
