#pragma once
// What every open window's tab strip shows, against the program's list of open windows.

#include <string>

#include "colouring/TabInfo.h"
#include "shell/bars/OpenWindowList.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/EditorWindows.h"
#include "uikit/bars/ImageTabSet.h"

namespace tev::test {

// Empty when every window's strip lists every open window in the list's order under its
// caption, with the window's own tab selected; else what the first strip that does not shows.
inline std::string TabStripsThatMissWindows() {
    const std::vector<colouring::TTabInfo> list = shell::OpenWindowList();
    for (shell::TBasicEditorTevForm* w : shell::EditorWindows()) {
        const shell::TWindowBars* bars = shell::WindowBarsOf(w);
        if (!bars) continue;
        const uikit::TTabCollection& tabs = bars->TabBar()->Items();
        bool right = tabs.Count() == static_cast<int>(list.size());
        for (int i = 0; right && i < tabs.Count(); ++i) {
            const colouring::TTabInfo& entry = list[static_cast<std::size_t>(i)];
            right = static_cast<platform::TWindowId>(tabs[i].Tag()) == entry.Handle &&
                    tabs[i].Caption() == colouring::GetTabCaption(entry);
        }
        const int own = bars->TabBar()->TabIndex();
        right = right && own >= 0 && own < tabs.Count() &&
                static_cast<platform::TWindowId>(tabs[own].Tag()) == w->Id();
        if (!right)
            return "window " + std::to_string(w->Id()) + " lists " + std::to_string(tabs.Count()) +
                   " of " + std::to_string(list.size()) + " windows, its own tab " +
                   std::to_string(own);
    }
    return {};
}

}  // namespace tev::test
