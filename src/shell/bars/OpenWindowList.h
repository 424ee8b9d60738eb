#pragma once
// The list of open windows the tab bars and window menus show, in the order the windows were
// made. Until the program keeps its own list of entries (added as a window registers, removed
// as it closes), the list is made on demand from the window management's window list, each
// window filling its own entry; only this function changes when that list arrives.

#include <vector>

#include "colouring/TabInfo.h"

namespace tev::shell {

class TBasicEditorTevForm;

std::vector<colouring::TTabInfo> OpenWindowList();
// The entry of one window.
colouring::TTabInfo WindowTabInfo(TBasicEditorTevForm& window);
// The entries that may be compared: every window of the list.
int TabWindowCount();

}  // namespace tev::shell
