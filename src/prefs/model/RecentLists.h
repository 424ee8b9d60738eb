#pragma once
// The recent-document and recent-folder lists: most recent first, at most kRecentListMax
// entries. An entry names one file or folder exactly: letter case counts, as it does for the
// file system, and only a final "/" is of no account.

#include <string_view>

#include "platform/core/StringList.h"

namespace tev::prefs {

inline constexpr int kRecentListMax = 11;

// Puts the name first and drops its other entries and those past the limit; with
// `removeOnly` the name only leaves the list. An empty name changes nothing.
void AddRecentDocument(platform::TWideStringList& list, std::u16string_view name,
                       bool removeOnly = false);
void AddRecentFolder(platform::TWideStringList& list, std::u16string_view name,
                     bool removeOnly = false);

}  // namespace tev::prefs
