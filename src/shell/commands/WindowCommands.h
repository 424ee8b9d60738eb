#pragma once
// The commands that act on editor windows as windows: closing all, the shared window state
// (maximise, restore, minimise every window), arranging, always on top for one window at a
// time, and the tab popup's commands that close the windows of other tabs.
//
// The desktop gives a Qt window no system menu to extend: its commands (every window's state,
// the monitor choice, "すべて終了(&Q)") stand in "すべての画面のコントロール(&A)" of the window
// menu.

#include <vector>

#include "platform/core/WindowId.h"

namespace tev::shell {

class TBasicEditorForm;

// "すべて終了(&Q)": the hidden form closes every window and ends the program.
void ExitAllCommand(TBasicEditorForm& window);
// This window maximised (restored), then every other one, this one staying in front.
void AllMaxCommand(TBasicEditorForm& window);
void AllNormalCommand(TBasicEditorForm& window);
// Every window minimised, this one included.
void AllMinCommand(TBasicEditorForm& window);
void CascadeCommand(TBasicEditorForm& window);
// "垂直に並べて表示(&H)": one above another; "水平に並べて表示(&V)": side by side.
void TileHorizontalCommand(TBasicEditorForm& window);
void TileVerticalCommand(TBasicEditorForm& window);

// Always on top: turned on here, it turns off in every other window, so that at most one is.
void ToggleTopMost(TBasicEditorForm& window);
// WM_TEV_DROPTOPMOST: another window went on top.
void DropTopMost(TBasicEditorForm& window);

// The windows of the tabs right of, left of, or other than the tab the popup was opened on,
// in list order. The tab is known by its window: when that window has gone, there are none.
std::vector<platform::TWindowId> WindowsRightOf(const std::vector<platform::TWindowId>& list,
                                                platform::TWindowId tab);
std::vector<platform::TWindowId> WindowsLeftOf(const std::vector<platform::TWindowId>& list,
                                               platform::TWindowId tab);
std::vector<platform::TWindowId> WindowsOtherThan(const std::vector<platform::TWindowId>& list,
                                                  platform::TWindowId tab);
void CloseTabsRight(TBasicEditorForm& window);
void CloseTabsLeft(TBasicEditorForm& window);
void CloseOtherTabs(TBasicEditorForm& window);
// Sends each window the close message, from the last to the first; each asks its own save
// question, and one that fails does not stop the others.
void CloseWindows(const std::vector<platform::TWindowId>& windows, TBasicEditorForm& window);

// The window's part of these commands: the picture on the status bar that shows always on
// top, the system menu's commands in the window menu, and F1 hidden.
void InstallWindowCommands(TBasicEditorForm& window);

}  // namespace tev::shell
