/*
 * Carries toolbar layouts and shortcut keys between the editor windows, the settings store and ini
 * files, and opens the dialogs that change them. A dialog works on its window through a
 * TWindowCustomizer. ToolbarDialogClosed and ShortcutDialogClosed store what the window then has
 * and broadcast the change; LoadToolbarLayout and ApplyShortcutList bring the stored state into a
 * window. A layout is read whole or not at all, so that the next source can stand in for it, while
 * shortcuts are laid over the command table's defaults entry by entry.
 */
#include "shell/commands/CustomizeCommands.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>
#include <array>
#include <functional>
#include <optional>
#include <set>

#include "foundation/IniFile.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/RegManager.h"
#include "platform/core/NativeText.h"
#include "prefs/customize/CustomizeForms.h"
#include "prefs/model/Preferences.h"
#include "shell/actions/EditorActions.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/bars/WindowBars.h"
#include "shell/bars/WindowToolbars.h"
#include "shell/window/EditorForm.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {
namespace {

// Our toolbar sections: a section that names the format and the toolbars, then one section
// per toolbar. The Windows version's customiser writes sections of its own, which lack the
// first and so are never mistaken for ours.
constexpr std::string_view kLayoutSection = "ToolbarLayout";
// Both writers store this value and both readers demand it. Changing it makes the layouts stored
// so far unreadable, and the windows fall back to the next source.
constexpr std::string_view kLayoutFormat = "TevEditor-Qt-1";
constexpr std::string_view kShortcutSection = "ShortcutList";
// The readers refuse a whole layout beyond these limits: 500 items pass, 501 do not. The writers
// do not check them.
constexpr int kMaxToolbarItems = 500;
constexpr int kMaxToolbars = 50;

// The items of these submenus are kept out of the customisation, and RefreshMenus does not enter
// them. Names are compared whole and by case.
constexpr std::array<std::string_view, 9> kRunTimeMenus{
    "mnuOpenFolderHistory",   "mnuHistory",       "mnuSaveFolderHistory",
    "mnuOpenedFolder",        "mnuFolderHistory", "mnuFileHistory",
    "mnuSaveToFolderHistory", "mnuOpenFolders",   "mnuFolderHistoryList"};

// The compare window's commands keep their keys free in the other windows.
bool KeepsNoShortcut(TBasicEditorForm& window, std::string_view name) {
    return !window.IsCompareWindow() &&
           (name == "ActionDiffNext" || name == "ActionDiffPrev" || name == "ActionDiffSub");
}

bool IsRunTimeMenu(std::string_view name) {
    for (std::string_view menu : kRunTimeMenus)
        if (name == menu) return true;
    return false;
}

// "TBToolbar2" gives the section "ToolbarLayout.TBToolbar2".
std::string BarSection(std::string_view bar) {
    return std::string(kLayoutSection) + "." + std::string(bar);
}

// These names become ini sections, registry value names and parts of comma lists, so commas,
// brackets and blanks must not get in. The separator "-" passes. An empty name fails, which is how
// the ini reader notices a missing item. The cast keeps a negative char out of isalnum, which is
// not defined for it.
bool IsLayoutName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// An empty text gives no parts, but empty parts within a text are kept: "a,,b" gives three and
// "a," gives two. The readers then refuse the empty ones through IsLayoutName.
std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, npos - start still exceeds the rest of the text, and substr stops
        // at its end.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// SplitComma undoes this as long as no part is empty or holds a comma.
std::string JoinComma(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += ',';
        text += part;
    }
    return text;
}

// A key of the stored shortcut list: "0" (or nothing) for none.
uikit::TShortCut StoredShortcut(const std::string& text) {
    return text.empty() || text == "0" ? 0 : uikit::KeyTextToShortCut(QString::fromStdString(text));
}

// Whether an item of that name is in the menu bar's menus made so far.
bool FindMenuItem(TBasicEditorForm& window, const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    const std::function<bool(const QMenu&)> in = [&](const QMenu& menu) {
        // An item with a submenu is judged by what the submenu holds; its own name is not
        // compared.
        for (const QAction* item : menu.actions())
            if (item->menu() ? in(*item->menu()) : item->objectName() == wanted) return true;
        return false;
    };
    for (const QAction* top : window.menuBar()->actions())
        if (top->menu() && in(*top->menu())) return true;
    return false;
}

// Null while there is no TFormHidden; callers then do without the store and go by the values in
// memory.
prefs::TPreferences* Prefs() {
    TFormHidden* hidden = TFormHidden::Instance();
    return hidden ? &hidden->Prefs() : nullptr;
}

// The window's side of the dialogs: a child of the window, gone with it.
class TWindowCustomizer : public QObject, public prefs::ICustomizeOwner {
public:
    explicit TWindowCustomizer(TBasicEditorForm& form) : QObject(&form), form_(form) {
        // CustomizerOf finds the object again by this name, so the two strings must agree.
        setObjectName(QStringLiteral("SpTBXCustomizer1"));
    }
    QMenuBar* CustomizeMenuBar() override {
        // The dialogs list every item of every submenu.
        form_.MakeAllMenus();
        return form_.menuBar();
    }
    // Holds the main toolbar or nothing: a window whose bars are not there gives an empty list,
    // and the loops over it do nothing.
    std::vector<QToolBar*> CustomizeToolbars() override {
        std::vector<QToolBar*> bars;
        if (TWindowBars* own = WindowBarsOf(&form_))
            if (QToolBar* bar = own->MainToolbar()) bars.push_back(bar);
        return bars;
    }
    // In the order of the command table, without the commands this window has no action for.
    std::vector<QAction*> CustomizeCommands() override {
        std::vector<QAction*> commands;
        for (const TActionDef& def : EditorActionTable())
            if (QAction* action = form_.Action(def.Name)) commands.push_back(action);
        return commands;
    }
    bool IsCustomizableMenuItem(const QMenu* parent, const QAction& item) override {
        // The qualifier reaches the free function; without it this member would call itself
        // without end.
        return shell::IsCustomizableMenuItem(parent, item);
    }
    prefs::TToolbarLayout ToolbarLayout(QToolBar& bar) override { return ToolbarLayoutOf(bar); }
    void ApplyToolbarLayout(QToolBar& bar, const prefs::TToolbarLayout& layout) override {
        // Qualified for the same reason: the member of this name hides the free function, which
        // also needs the window to look up its actions.
        shell::ApplyToolbarLayout(form_, bar, layout);
    }

private:
    TBasicEditorForm& form_;
};

// Made at the first request and found again later, so a window keeps a single customizer. The
// window owns it as its parent, and callers must not delete it.
TWindowCustomizer& CustomizerOf(TBasicEditorForm& form) {
    if (auto* own = form.findChild<TWindowCustomizer*>(QStringLiteral("SpTBXCustomizer1"),
                                                       Qt::FindDirectChildrenOnly))
        return *own;
    return *new TWindowCustomizer(form);
}

// Runs the popup handlers that fill the run-time submenus, as opening them would.
void RefreshMenus(QMenu& menu) {
    for (QAction* item : menu.actions()) {
        QMenu* sub = item->menu();
        if (!sub || !IsRefreshedMenuName(sub->objectName().toStdString())) continue;
        // The signals are sent without opening the submenu, so its handlers fill it while nothing
        // appears on the screen. The hiding signal follows for handlers that expect the pair.
        emit sub->aboutToShow();
        emit sub->aboutToHide();
        // Goes down after the signals, so that it meets the items the handlers have just made.
        RefreshMenus(*sub);
    }
}

// Toolbars and layouts are matched by object name. A layout for a toolbar the window lacks is
// passed over, and a toolbar without a layout stays as it is.
void ApplyLayouts(TBasicEditorForm& window, const TToolbarLayouts& layouts) {
    for (QToolBar* bar : CustomizerOf(window).CustomizeToolbars())
        for (const auto& [name, layout] : layouts)
            if (bar->objectName().toStdString() == name) ApplyToolbarLayout(window, *bar, layout);
}

// The customisation flags are read from the store, as the shortcut list's load does: the
// saved settings are read only once the user has saved some, and a customisation must not
// wait for that.
bool CustomFlag(std::string_view name, bool& var) {
    // `var` is the setting in memory itself, so a successful read refreshes it for everyone;
    // without a store its present value is the answer.
    if (prefs::TPreferences* prefs = Prefs()) {
        try {
            var = prefs->Store().Items(name).ReadBool();
        } catch (const std::exception&) {
            // The variable keeps what it has.
        }
    }
    return var;
}

// Serves the toolbar flag as well as the shortcut flag.
void StoreShortcutFlag(std::string_view name, bool on) {
    if (prefs::TPreferences* prefs = Prefs()) {
        try {
            prefs->Store().Items(name).WriteBool(on);
        } catch (const std::exception&) {
            // The flag stays as it was; the windows follow what the variables say.
        }
    }
}

}  // namespace

// Without a parent menu an item passes unchecked. Below that, a nameless item is refused, because
// layouts and shortcut lists know items by name.
bool IsCustomizableMenuItem(const QMenu* parent, const QAction& item) {
    if (!parent) return true;
    const std::string parentName = parent->objectName().toStdString();
    if (IsRunTimeMenu(parentName) || parentName == "Window2") return false;
    if (item.menu() && item.menu()->objectName() == QLatin1String("Window2")) return false;
    return !item.objectName().isEmpty();
}

// A submenu refused here is skipped with everything below it, since RefreshMenus does not go into
// it.
bool IsRefreshedMenuName(std::string_view name) {
    return !name.empty() && !IsRunTimeMenu(name) && name != "Window2";
}

// --- commands ---

// One customisation at a time: a second request brings the open dialog forward.
bool RaiseOpenCustomization(TBasicEditorForm& window) {
    // Searches for the dialogs' common base, so an open toolbar dialog also holds back the key
    // dialog, and the other way round. A hidden dialog may still be a child of the window and does
    // not count.
    for (auto* open : window.findChildren<prefs::TCustomizeFormBase*>(Qt::FindDirectChildrenOnly)) {
        if (!open->isVisible()) continue;
        open->raise();
        open->activateWindow();
        return true;
    }
    return false;
}

void ToolbarCommand(TBasicEditorForm& window) {
    // The order matters: with a nonzero OwnedDialogState the command ends before any open dialog
    // is brought forward.
    if (window.OwnedDialogState() != 0 || RaiseOpenCustomization(window)) return;
    auto* dialog =
        new prefs::TFormToolbar(&window, window.Id(), &CustomizerOf(window),
                                CustomFlag("FCustomToolbar2", AppSettings().FCustomToolbar2));
    // Shown, not executed: the command returns while the dialog is open.
    dialog->show();
}

void KeyAssignCommand(TBasicEditorForm& window) {
    if (window.OwnedDialogState() != 0 || RaiseOpenCustomization(window)) return;
    // All menus are made first and their popup handlers run next, so that the dialog finds the
    // items those handlers add.
    window.MakeAllMenus();
    for (QAction* top : window.menuBar()->actions())
        if (QMenu* menu = top->menu()) RefreshMenus(*menu);
    auto* dialog =
        new prefs::TFormCustomize(&window, window.Id(), &CustomizerOf(window),
                                  CustomFlag("FCustomShortCut", AppSettings().FCustomShortCut));
    dialog->show();
}

void ToolbarDialogClosed(TBasicEditorForm& window, bool customised) {
    AppSettings().FCustomToolbar2 = customised;
    StoreShortcutFlag("FCustomToolbar2", customised);
    try {
        // Deleted in both cases: without a customisation nothing of the old layout may stay
        // behind. The new one is taken from the toolbars of this window as they now stand.
        DeleteToolbarLayoutRegistry();
        if (customised) WriteToolbarLayoutRegistry(WindowToolbarLayouts(window));
    } catch (const std::exception& e) {
        foundation::MsgErrorAbort(&window, platform::NativeToWide(e.what()));
    }
    // Sent after the flag and the layout are stored, so that a window reloading on it reads the
    // new state.
    uikit::BroadcastAppMessage(uikit::WM_TEV_SETTINGSCHANGED);
}

void ShortcutDialogClosed(TBasicEditorForm& window, bool customised) {
    AppSettings().FCustomShortCut = customised;
    StoreShortcutFlag("FCustomShortCut", customised);
    if (prefs::TPreferences* prefs = Prefs()) {
        // The two lists are parallel, entry i of one belonging to entry i of the other, so they
        // are cleared and filled together.
        prefs->ShortcutCommands.Clear();
        prefs->ShortcutKeys.Clear();
        if (customised) {
            for (const std::string& line : CollectShortcutList(window)) {
                // A line is a name, a tab and a key: "ActionFind\tCtrl+F" is split into
                // "ActionFind" and "Ctrl+F".
                const std::size_t tab = line.find('\t');
                prefs->ShortcutCommands.Add(line.substr(0, tab));
                prefs->ShortcutKeys.Add(line.substr(tab + 1));
            }
            try {
                prefs->SaveShortcutsToRegistry();
            } catch (const std::exception& e) {
                foundation::MsgErrorAbort(&window, platform::NativeToWide(e.what()));
            }
        } else {
            // Without a customisation the lists are not left empty: the default ini file's entries
            // take their place.
            prefs->LoadShortcutsFromDefaultIni();
        }
    }
    uikit::BroadcastAppMessage(uikit::WM_TEV_SETTINGSCHANGED);
}

// --- applying ---

void LoadToolbarLayout(TBasicEditorForm& window) {
    // Whether the toolbar shows is a setting of its own and is applied whatever layout is found
    // below.
    if (TWindowBars* bars = WindowBarsOf(&window))
        if (QToolBar* main = bars->MainToolbar()) main->setVisible(AppSettings().FShowMainToolbar);
    // Three sources are tried in turn: the registry if the customisation flag is set, the default
    // ini file, and the built-in layout, which cannot fail to be there.
    std::optional<TToolbarLayouts> layouts;
    try {
        if (CustomFlag("FCustomToolbar2", AppSettings().FCustomToolbar2))
            layouts = ReadToolbarLayoutRegistry();
    } catch (const std::exception&) {
        // A store that throws counts as having no layout, so the next source gets its turn.
        layouts.reset();
    }
    if (!layouts) layouts = ReadToolbarLayoutIni(prefs::GetDefaultIniPath());
    if (!layouts) layouts = DefaultToolbarLayouts();
    ApplyLayouts(window, *layouts);
}

std::span<const uikit::TShortCut> TableShortcuts() {
    // Worked out at the first call and kept, as the table's texts need parsing just once. A
    // command without a key gets an entry too: ApplyShortcutList and DefaultIniText rely on key i
    // belonging to table row i.
    static const std::vector<uikit::TShortCut> keys = [] {
        std::vector<uikit::TShortCut> read;
        for (const TActionDef& def : EditorActionTable())
            read.push_back(uikit::KeyTextToShortCut(QString::fromLatin1(
                def.Shortcut.data(), static_cast<qsizetype>(def.Shortcut.size()))));
        return read;
    }();
    return keys;
}

// Works in layers: the command table's keys, then the stored list over them, then the named menu
// items that are not commands of the window. A later call under a customised list leaves out the
// first layer.
void ApplyShortcutList(TBasicEditorForm& window, bool first) {
    // Some editor window holds the keys as soon as there is one.
    if (first && !uikit::KeyHolder()) uikit::TakeKeys(window);
    // The table's keys are the defaults of the commands a customised list does not name.
    if (first || !CustomFlag("FCustomShortCut", AppSettings().FCustomShortCut)) {
        const std::span<const TActionDef> table = EditorActionTable();
        const std::span<const uikit::TShortCut> keys = TableShortcuts();
        for (std::size_t i = 0; i < table.size(); ++i)
            if (QAction* action = window.Action(table[i].Name);
                action && !KeepsNoShortcut(window, table[i].Name))
                uikit::SetItemShortCut(action, keys[i]);
    }
    prefs::TPreferences* prefs = Prefs();
    if (!prefs) return;
    // Goes as far as the shorter list, so that a name without a key, or a key without a name, is
    // never read.
    const int count = std::min(prefs->ShortcutCommands.Count(), prefs->ShortcutKeys.Count());
    for (int i = 0; i < count; ++i) {
        QAction* action = window.Action(prefs->ShortcutCommands[i]);
        // An entry naming no command of this window (one of the Windows version's menu item
        // names, say) is skipped.
        if (!action || action->menu() || action->isSeparator() ||
            KeepsNoShortcut(window, prefs->ShortcutCommands[i]))
            continue;
        // A stored "0" is applied as well: it takes the default key off the command.
        uikit::SetItemShortCut(action, StoredShortcut(prefs->ShortcutKeys[i]));
    }
    // A key stored for an item of a submenu not made yet (a run-time item: a program, a
    // folder) works before its menu first opens, as it would in a menu made with the window.
    for (int i = 0; i < count; ++i)
        if (!window.Action(prefs->ShortcutCommands[i]) && StoredShortcut(prefs->ShortcutKeys[i]) &&
            !FindMenuItem(window, prefs->ShortcutCommands[i])) {
            // One call makes all menus, so the search can end at the first entry that needs it.
            // Entries without a key do not cause it, which spares a window the making of menus it
            // may not open.
            window.MakeAllMenus();
            break;
        }
    // Last, because the items of menus made just above need their keys as well.
    for (QAction* top : window.menuBar()->actions())
        if (QMenu* menu = top->menu()) ApplyItemShortcuts(window, *menu);
}

// Can be called for a single menu too, such as one whose items have just been made. Items the list
// does not name keep the keys they have.
void ApplyItemShortcuts(TBasicEditorForm& window, QMenu& menu) {
    prefs::TPreferences* prefs = Prefs();
    if (!prefs) return;
    const int count = std::min(prefs->ShortcutCommands.Count(), prefs->ShortcutKeys.Count());
    std::function<void(QMenu&)> walk = [&](QMenu& m) {
        for (QAction* item : m.actions()) {
            if (QMenu* sub = item->menu()) {
                walk(*sub);
                continue;
            }
            const std::string name = item->objectName().toStdString();
            // The window's own commands are left out: ApplyShortcutList has dealt with them by
            // name, including the compare commands that are to stay without a key.
            if (name.empty() || item->isSeparator() || window.Action(name)) continue;
            for (int i = 0; i < count; ++i) {
                if (prefs->ShortcutCommands[i] != name) continue;
                uikit::SetItemShortCut(item, StoredShortcut(prefs->ShortcutKeys[i]));
                // For a name listed twice, the first entry counts here.
                break;
            }
        }
    };
    walk(menu);
}

// Walks the menu bar's menus, so a command found in none of them does not get into the list. All
// menus are made first, or the items of unopened ones would lose their stored keys.
std::vector<std::string> CollectShortcutList(TBasicEditorForm& window) {
    window.MakeAllMenus();
    std::vector<std::string> list;
    std::set<std::string> seen;
    // Items hidden for the moment (the compare commands outside a compare window, say) keep
    // their shortcuts too: visibility is no reason to lose one.
    std::function<void(QMenu&)> walk = [&](QMenu& menu) {
        for (QAction* item : menu.actions()) {
            if (QMenu* sub = item->menu()) {
                walk(*sub);
                continue;
            }
            if (item->isSeparator() || qobject_cast<QWidgetAction*>(item) ||
                !IsCustomizableMenuItem(&menu, *item))
                continue;
            const std::string name = item->objectName().toStdString();
            // A command may stand in several menus; the first place found writes its line, and the
            // later ones are passed over.
            if (!seen.insert(name).second) continue;
            const QString text = uikit::KeyShortCutToText(uikit::ItemShortCut(item));
            // An item without a key is written as "0", so that the list can also say that a
            // default key was removed.
            list.push_back(name + "\t" + (text.isEmpty() ? std::string("0") : text.toStdString()));
        }
    };
    for (QAction* top : window.menuBar()->actions())
        if (QMenu* menu = top->menu()) walk(*menu);
    return list;
}

// --- layouts ---

TToolbarLayouts WindowToolbarLayouts(TBasicEditorForm& window) {
    // Pairs each toolbar's object name with its items as they stand now, which is the form both
    // writers take.
    TToolbarLayouts layouts;
    for (QToolBar* bar : CustomizerOf(window).CustomizeToolbars())
        layouts.emplace_back(bar->objectName().toStdString(), ToolbarLayoutOf(*bar));
    return layouts;
}

TToolbarLayouts DefaultToolbarLayouts() {
    prefs::TToolbarLayout layout;
    for (std::string_view item : DefaultToolbarLayout()) layout.emplace_back(item);
    // The name must be the object name CreateMainToolbar gives the bar, as ApplyLayouts finds the
    // toolbar by it.
    return {{"TBToolbar2", layout}};
}

// Gives nullopt for anything missing or out of range, so that the caller can turn to another
// source. A file with the right format but an empty "Toolbars" is readable and gives an empty
// list, which is not the same as nullopt.
std::optional<TToolbarLayouts> ReadToolbarLayoutIni(std::u16string_view fileName) {
    if (!foundation::WideFileExists(fileName)) return std::nullopt;
    // Held by a name of its own because `ini` below is a reference into it.
    const auto shared = foundation::ReadIniFileShared(platform::WideToNative(fileName));
    const foundation::TMemIniFile& ini = *shared;
    if (!ini.LoadError() || ini.ReadString(kLayoutSection, "Format", "") != kLayoutFormat)
        return std::nullopt;
    TToolbarLayouts layouts;
    const std::vector<std::string> bars =
        SplitComma(ini.ReadString(kLayoutSection, "Toolbars", ""));
    if (bars.size() > kMaxToolbars) return std::nullopt;
    for (const std::string& bar : bars) {
        // Checked before the name is used to build a section name.
        if (!IsLayoutName(bar)) return std::nullopt;
        // A missing "Count" reads as -1 and is refused like any other negative number.
        const int count = ini.ReadInteger(BarSection(bar), "Count", -1);
        if (count < 0 || count > kMaxToolbarItems) return std::nullopt;
        prefs::TToolbarLayout layout;
        for (int i = 0; i < count; ++i) {
            std::string item = ini.ReadString(BarSection(bar), std::to_string(i), "");
            // A gap in the numbering reads as an empty name and fails here: with Count=3 and no
            // key "1", the whole file is refused.
            if (!IsLayoutName(item)) return std::nullopt;
            layout.push_back(std::move(item));
        }
        layouts.emplace_back(bar, std::move(layout));
    }
    return layouts;
}

platform::TFileResult WriteToolbarLayoutIni(std::u16string_view fileName,
                                            const TToolbarLayouts& layouts) {
    try {
        foundation::TMemIniFile ini(platform::WideToNative(fileName));
        std::vector<std::string> names;
        for (const auto& [bar, layout] : layouts) {
            names.push_back(bar);
            // Clears the section first: going from 27 items to 5 would otherwise leave the keys 5
            // to 26 behind.
            ini.EraseSection(BarSection(bar));
            ini.WriteInteger(BarSection(bar), "Count", static_cast<int>(layout.size()));
            for (std::size_t i = 0; i < layout.size(); ++i)
                ini.WriteString(BarSection(bar), std::to_string(i), layout[i]);
        }
        ini.WriteString(kLayoutSection, "Format", kLayoutFormat);
        ini.WriteString(kLayoutSection, "Toolbars", JoinComma(names));
        // Failures come back as a result, as do the exceptions caught below, so a caller has one
        // thing to check.
        return ini.UpdateFile();
    } catch (const std::exception& e) {
        return platform::TFileResult::Failure(0, std::string("に書き込めません。") + e.what(),
                                              platform::WideToNative(fileName));
    }
}

// Reads the registry form, which differs from the ini form: one value per toolbar, with its items
// joined by commas, such as "ActionCut,ActionCopy,-,ActionFind". Exceptions of the store pass
// through; LoadToolbarLayout catches them.
std::optional<TToolbarLayouts> ReadToolbarLayoutRegistry() {
    prefs::TPreferences* prefs = Prefs();
    if (!prefs) return std::nullopt;
    platform::TRegistryStore& reg = prefs->Store().Registry();
    const std::string key = prefs::GetCustomToolbarKey();
    if (!reg.KeyExists(key) ||
        reg.ReadString(key, "Format", foundation::kMaxSettingValueBytes).value_or("") !=
            kLayoutFormat)
        return std::nullopt;
    TToolbarLayouts layouts;
    // A value missing, or longer than a setting may be (and not read), leaves the layout
    // unknown: the default toolbars stand, not a layout without them.
    const std::optional<std::string> names =
        reg.ReadString(key, "Toolbars", foundation::kMaxSettingValueBytes);
    if (!names) return std::nullopt;
    const std::vector<std::string> bars = SplitComma(*names);
    if (bars.size() > kMaxToolbars) return std::nullopt;
    for (const std::string& bar : bars) {
        if (!IsLayoutName(bar)) return std::nullopt;
        const std::optional<std::string> list =
            reg.ReadString(key, bar, foundation::kMaxSettingValueBytes);
        if (!list) return std::nullopt;
        // A value that is there but empty gives a toolbar without items, which is a valid layout.
        const std::vector<std::string> items = SplitComma(*list);
        if (items.size() > kMaxToolbarItems) return std::nullopt;
        for (const std::string& item : items)
            if (!IsLayoutName(item)) return std::nullopt;
        layouts.emplace_back(bar, items);
    }
    return layouts;
}

void WriteToolbarLayoutRegistry(const TToolbarLayouts& layouts) {
    prefs::TPreferences* prefs = Prefs();
    if (!prefs) return;
    platform::TRegistryStore& reg = prefs->Store().Registry();
    const std::string key = prefs::GetCustomToolbarKey();
    // Deleting and rewriting belong to one batch. Commit is the last step, so an exception on the
    // way does not reach it.
    platform::TRegistryStore::TTransaction batch(reg);
    // Taking the whole key away also removes the values of toolbars that are no longer among the
    // layouts.
    reg.DeleteKey(key);
    reg.CreateKey(key);
    std::vector<std::string> names;
    for (const auto& [bar, layout] : layouts) {
        names.push_back(bar);
        reg.WriteString(key, bar, JoinComma(layout));
    }
    reg.WriteString(key, "Toolbars", JoinComma(names));
    reg.WriteString(key, "Format", kLayoutFormat);
    batch.Commit();
}

void DeleteToolbarLayoutRegistry() {
    if (prefs::TPreferences* prefs = Prefs())
        prefs->Store().Registry().DeleteKey(prefs::GetCustomToolbarKey());
}

// Replaces the stored layout in either case: by the file's, or by none if the file cannot be read,
// which the user is then told. The customisation flag and the open windows are not touched here.
void ImportToolbarLayout(std::u16string_view fileName) {
    if (std::optional<TToolbarLayouts> layouts = ReadToolbarLayoutIni(fileName)) {
        WriteToolbarLayoutRegistry(*layouts);
        return;
    }
    DeleteToolbarLayoutRegistry();
    foundation::MsgInfoOK(nullptr,
                          u"この設定ファイルのツールバーの配置は読み込めない形式のため、"
                          u"ツールバーは既定のままにしました。");
}

std::string DefaultIniText() {
    std::string text;
    text += "[" + std::string(kShortcutSection) + "]\r\n";
    // Counts the commands and is also the index into `keys`. The lines are gathered apart because
    // "Count" stands before them and is known after the loop.
    int count = 0;
    std::string lines;
    const std::span<const uikit::TShortCut> keys = TableShortcuts();
    for (const TActionDef& def : EditorActionTable()) {
        // Reads the key before the next statement raises `count`, so name and key come from the
        // same table row.
        const QString shortcut = uikit::KeyShortCutToText(keys[static_cast<std::size_t>(count)]);
        lines += std::to_string(count++) + "=" + std::string(def.Name) + "\t" +
                 (shortcut.isEmpty() ? std::string("0") : shortcut.toStdString()) + "\r\n";
    }
    text += "Count=" + std::to_string(count) + "\r\n" + lines + "\r\n";
    std::string bars;
    // Writes the sections in the form ReadToolbarLayoutIni expects, and gathers the toolbar names
    // on the way for the "Toolbars" line.
    for (const auto& [bar, layout] : DefaultToolbarLayouts()) {
        bars += (bars.empty() ? "" : ",") + bar;
        text += "[" + BarSection(bar) + "]\r\nCount=" + std::to_string(layout.size()) + "\r\n";
        for (std::size_t i = 0; i < layout.size(); ++i)
            text += std::to_string(i) + "=" + layout[i] + "\r\n";
        text += "\r\n";
    }
    // Comes last because the names are complete only now; the reader asks for sections by name, so
    // their order does not matter.
    text += "[" + std::string(kLayoutSection) + "]\r\nFormat=" + std::string(kLayoutFormat) +
            "\r\nToolbars=" + bars + "\r\n\r\n";
    return text;
}

}  // namespace tev::shell
