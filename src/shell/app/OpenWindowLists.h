#pragma once
// The program's two lists of open windows, in the order the windows registered: the
// open-window list behind the tab bars and the window menus (one entry per editor or compare
// window, added as it registers and removed as it closes), and the list of compare windows,
// which close and quit reach before the others. A window is known by its id alone, so an
// entry outlives its window harmlessly until it is removed.

#include <vector>

#include "colouring/TabInfo.h"
#include "platform/core/WindowId.h"

namespace tev::shell {

// Appends the entry, then asks the tab bars to rebuild.
void AddTabInfo(const colouring::TTabInfo& entry);
// Removes the last entry of the window (kNoWindow names none), then asks the tab bars
// to rebuild when there was one. `quiet` leaves the bars alone (the program is ending).
void RemoveTabInfo(platform::TWindowId window, bool quiet = false);
const std::vector<colouring::TTabInfo>& TabInfoList();

void AddCompareWindow(platform::TWindowId window);
void RemoveCompareWindow(platform::TWindowId window);
const std::vector<platform::TWindowId>& CompareWindowList();

}  // namespace tev::shell
