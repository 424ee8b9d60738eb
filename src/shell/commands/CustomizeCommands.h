#pragma once
// Toolbar and shortcut customisation of the editor windows: the commands that open the two
// customisation dialogs, which menu items take shortcuts, the stores of a customised toolbar
// layout (registry key FCustomToolbar2, in a format of our own) and of the shortcut list
// (FCustomShortCut), the defaults in "TevDefault.ini", and how a window applies them.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/SafeFile.h"
#include "prefs/customize/CustomizeOwner.h"
#include "uikit/bars/ShortcutText.h"

class QAction;
class QMenu;
class QToolBar;

namespace tev::shell {

class TBasicEditorForm;

// Every toolbar's layout by the toolbar's name.
using TToolbarLayouts = std::vector<std::pair<std::string, prefs::TToolbarLayout>>;

// Whether an item of the menu bar, found in `parent`, goes into the shortcut list: not the
// items of the run-time history menus, nor an unnamed item, nor the hidden window menu.
bool IsCustomizableMenuItem(const QMenu* parent, const QAction& item);
// Whether the menu refresh before the shortcut dialog runs a submenu's popup handler.
bool IsRefreshedMenuName(std::string_view name);

// "ツールバー設定(&T)" and "キー割り当て(&K)".
void ToolbarCommand(TBasicEditorForm& window);
void KeyAssignCommand(TBasicEditorForm& window);
// The customisation dialogs reported how they ended (customised: stored; otherwise the
// defaults come back), then every window applies the settings again.
void ToolbarDialogClosed(TBasicEditorForm& window, bool customised);
void ShortcutDialogClosed(TBasicEditorForm& window, bool customised);

// The window's toolbars as the settings say: customised, from "TevDefault.ini", or built in.
void LoadToolbarLayout(TBasicEditorForm& window);
// The keys of the action table, in its order (0 for none), read once for every window.
std::span<const uikit::TShortCut> TableShortcuts();
// The window's shortcuts from the shortcut list (the defaults of the action table first when
// the shortcuts are not customised, or `first`: the window's commands hold no keys yet).
void ApplyShortcutList(TBasicEditorForm& window, bool first = false);
// The stored shortcuts of the items a menu gets at run time, by the items' names (the
// window's commands take theirs from ApplyShortcutList).
void ApplyItemShortcuts(TBasicEditorForm& window, QMenu& menu);
// The shortcut list of a window's menu bar, "name<TAB>text" ("0" for none).
std::vector<std::string> CollectShortcutList(TBasicEditorForm& window);

// The layouts of a window, and the built-in ones.
TToolbarLayouts WindowToolbarLayouts(TBasicEditorForm& window);
TToolbarLayouts DefaultToolbarLayouts();

// The toolbar layout in an ini file; nothing when the file has none of ours (the toolbar
// sections of the Windows version cannot be read).
std::optional<TToolbarLayouts> ReadToolbarLayoutIni(std::u16string_view fileName);
platform::TFileResult WriteToolbarLayoutIni(std::u16string_view fileName,
                                            const TToolbarLayouts& layouts);
// The customised layout in the registry; nothing when none is stored.
std::optional<TToolbarLayouts> ReadToolbarLayoutRegistry();
void WriteToolbarLayoutRegistry(const TToolbarLayouts& layouts);
void DeleteToolbarLayoutRegistry();
// The settings import's toolbar part: the file's layout into the registry, or, for a file of
// the Windows version, a note to the user and the defaults.
void ImportToolbarLayout(std::u16string_view fileName);

// The whole text of "TevDefault.ini": the action table's default shortcuts and the built-in
// toolbars.
std::string DefaultIniText();

}  // namespace tev::shell
