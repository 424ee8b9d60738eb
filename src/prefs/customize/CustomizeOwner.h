#pragma once
// What the customisation dialogs ask of the editor window they customise: its menu bar and
// toolbars, the commands a toolbar may carry, which menu items take shortcuts, and how a
// toolbar is laid out. The shell implements it; the dialogs never see the window's class.

#include <QString>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace tev::prefs {

// A toolbar's layout: item names in order, "-" for a separator.
using TToolbarLayout = std::vector<std::string>;
inline constexpr char kToolbarSeparator[] = "-";

class ICustomizeOwner {
public:
    virtual QMenuBar* CustomizeMenuBar() = 0;
    virtual std::vector<QToolBar*> CustomizeToolbars() = 0;
    // Every command a toolbar may carry, in the order the toolbar dialog lists them.
    virtual std::vector<QAction*> CustomizeCommands() = 0;
    // Whether `item`, found in `parent`, goes into the shortcut list.
    virtual bool IsCustomizableMenuItem(const QMenu* parent, const QAction& item) = 0;
    virtual TToolbarLayout ToolbarLayout(QToolBar& bar) = 0;
    virtual void ApplyToolbarLayout(QToolBar& bar, const TToolbarLayout& layout) = 0;

protected:
    ~ICustomizeOwner() = default;
};

// An item that may carry a shortcut: visible, not an edit item, no submenu, no separator.
bool IsCustomizableItem(const QAction& item);

// Whether two items may not share a shortcut: the compile and next-difference commands may.
bool ShortcutsConflictByName(const QAction& a, const QAction& b);

// The caption without its accelerator suffix "(&X)" (cut before the first "(&").
QString CaptionWithoutAccelerator(const QString& caption);

}  // namespace tev::prefs
