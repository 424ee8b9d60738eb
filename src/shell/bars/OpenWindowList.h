#pragma once
// The list of open windows the tab bars and window menus show: the program's open-window
// list (OpenWindowLists.h) in the order the windows registered, each window filling its own
// entry as it stands now.

#include <vector>

#include "colouring/TabInfo.h"

namespace tev::shell {

class TBasicEditorTevForm;

std::vector<colouring::TTabInfo> OpenWindowList();
// The entry of one window.
colouring::TTabInfo WindowTabInfo(TBasicEditorTevForm& window);
// The tab captions from the settings: an untitled window is named as its title names it (the
// untitled name, and its number when FIncFileNo numbers them), and a caption is cut to
// FTabByte cells with "...".
void InstallTabCaptionServices();
// The entries that may be compared: every window of the list.
int TabWindowCount();

}  // namespace tev::shell
