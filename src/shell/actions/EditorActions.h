#pragma once
// Every command of an editor window as one row of data: its name, category, caption and
// default shortcut, and the command procedure the action runs. The window makes its
// actions, its menu bar and its editor popup from these rows and from the menu layouts
// below. A row without a procedure names a command that does not exist yet: its action is
// made, listed and disabled, so that it never does nothing while looking as if it could.

#include <span>
#include <string_view>

namespace tev::shell {

class TEditorForm;
using TCommandProc = void (*)(TEditorForm& window);

struct TActionDef {
    std::string_view Name;
    std::u16string_view Category;  // empty: no category
    std::u16string_view Caption;
    std::string_view Shortcut;  // portable key text ("Ctrl+Shift+S"); empty for none
    TCommandProc Command;       // nullptr: no command, the action stays disabled
};

// Every action, by category.
std::span<const TActionDef> EditorActionTable();
// The row of that action, or nullptr.
const TActionDef* FindActionDef(std::string_view name);

// One entry of a menu layout: an action, a separator, or a submenu that begins (with its
// name and caption) and ends. A submenu without entries is filled at run time; while it is
// empty it is disabled.
struct TMenuEntry {
    enum TKind { Action, Separator, Begin, End } Kind;
    std::string_view Name;
    std::u16string_view Caption;
};

// The menu bar: its top-level menus in order, each a submenu.
std::span<const TMenuEntry> MenuBarLayout();
// The editor popup.
std::span<const TMenuEntry> EditorPopupLayout();

}  // namespace tev::shell
