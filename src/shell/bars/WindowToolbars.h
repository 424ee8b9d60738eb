#pragma once
// The editor window's main toolbar (TBXDock1 with TBToolbar2): its default items as rows of
// action names, so that the toolbar customisation can write and read the same layout, and
// the toolbar built from them. "-" is a separator; the quick-search combo and its "検索開始"
// item close the toolbar.

#include <span>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QToolBar;

namespace tev::shell {

class TBasicEditorForm;

std::span<const std::string_view> DefaultToolbarLayout();
// The layout as the settings file's toolbar section holds it: "Count" and one key per item.
std::string DefaultToolbarLayoutIni();
// Builds TBToolbar2 on the window, shown by the main-toolbar setting.
QToolBar* CreateMainToolbar(TBasicEditorForm& form);
// "メインツールバー(&M)" in "表示 › ツールバー(&T)", and the popup of the toolbar and the menu bar
// ("ツールバー設定", "ステータスバー設定").
void InstallToolbarMenus(TBasicEditorForm& form, QToolBar& bar);
// A toolbar's items by name, "-" for a separator; and the toolbar rebuilt from such a list
// (names of no command and repeated commands are left out).
std::vector<std::string> ToolbarLayoutOf(QToolBar& bar);
void ApplyToolbarLayout(TBasicEditorForm& form, QToolBar& bar,
                        const std::vector<std::string>& layout);

}  // namespace tev::shell
