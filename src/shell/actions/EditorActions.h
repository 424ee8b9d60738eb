#pragma once
// Every command of an editor window as one row of data: its name, category, caption and
// default shortcut, and the command procedure the action runs. The window makes its
// actions, its menu bar and its editor popup from these rows and from the menu layouts
// below. A row without a procedure names a command that does not exist yet: its action is
// made, listed and disabled, so that it never does nothing while looking as if it could.

#include <span>
#include <string_view>

namespace tev::shell {

class TBasicEditorForm;

// A command procedure: it acts on the editor window it is given, the document window or the
// compare window alike, through what every editor window offers.
using TCommandProc = void (*)(TBasicEditorForm& window);

// What a command needs of the active editor, for the state rules that follow from that alone.
// Commands with rules of their own (undo, cut, paste) leave these to their rules.
enum TActionFlags : unsigned {
    afNone = 0,
    afChangesText = 1,     // disabled while the active editor is read-only
    afNeedsSelection = 2,  // disabled without a selection in the editor
    // Disabled while the caret stands where no row is: after the text's final line break,
    // where no mark can be set and no row taken.
    afNeedsRow = 4,
};

struct TActionDef {
    std::string_view Name;
    std::u16string_view Category;  // empty: no category
    std::u16string_view Caption;
    std::string_view Shortcut;  // shortcut text ("Ctrl+Shift+S"); empty for none
    TCommandProc Command;       // nullptr: no command, the action stays disabled
    unsigned Flags = afNone;    // TActionFlags
};

// Every action, by category.
std::span<const TActionDef> EditorActionTable();
// The row of that action, or nullptr.
const TActionDef* FindActionDef(std::string_view name);

// One entry of a menu layout: an action, a separator, or a submenu that begins (with its
// name and caption) and ends. A submenu without entries is filled at run time. A submenu is
// enabled while one of its visible items is, so that no enabled entry leads only to greyed
// items.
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
