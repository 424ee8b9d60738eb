/*
 * Keeps the list of editor settings tied to file extensions and puts an entry's settings onto an
 * editor. IndexOfFile finds the entry for a file; AssignTo gives an editor that entry's font,
 * tabs, wrapping and blank trimming, falling back to the user's general settings for a group the
 * entry does not override. Load and Save move the list through the registry store, ReadIni and
 * WriteIni through a settings file. Both readers empty the list first, take the stored names in
 * numeric order and name the entries afresh, so the user's order is kept while gaps in the numbers
 * close.
 */
#include "prefs/model/ExtPrefs.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "editorctl/base/KestoEditorBase.h"
#include "engine/editor/Editor.h"
#include "engine/settings/EditorProp.h"
#include "foundation/CharCode.h"
#include "foundation/IniFile.h"
#include "foundation/PathHelpers.h"
#include "foundation/RegManager.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "prefs/model/Preferences.h"

namespace tev::prefs {
namespace {

// Load and Save both use this key; its last part is also the section name used in settings files.
std::string StoreKey() {
    return std::string(kSettingsKey) + "\\" + std::string(kExtPrefsSection);
}

// Stored entries keep the order of the numbers in their names (USER2 before USER10), so that
// the user's order survives a save and a load; other names follow, by name.
std::pair<long long, std::string> EntryOrderKey(const std::string& name) {
    constexpr std::string_view prefix = "USER";
    long long number = LLONG_MAX;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        long long value = 0;
        if (auto [end, error] = std::from_chars(first, last, value);
            error == std::errc() && end != first && value >= 0)
            number = value;
    }
    return {number, name};
}

void SortEntryNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return EntryOrderKey(a) < EntryOrderKey(b);
    });
    // Equal names are neighbours after the sort, so this leaves each name once. IniEntryNames
    // relies on it, since an entry with several keys yields its name several times.
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

// The entry names of a settings file's SUBPREFS section: the keys cut at their first "_".
std::vector<std::string> IniEntryNames(std::u16string_view fileName) {
    const auto shared = foundation::ReadIniFileShared(platform::WideToNative(fileName));
    const foundation::TMemIniFile& ini = *shared;
    platform::TStringList keys;
    ini.ReadSection(kExtPrefsSection, keys);
    std::vector<std::string> names;
    for (int i = 0; i < keys.Count(); ++i) {
        const std::string& key = keys[i];
        // A key without "_" is taken whole, since substr accepts npos; a key starting with "_"
        // gives an empty name and is dropped.
        const std::string name = key.substr(0, key.find('_'));
        if (!name.empty()) names.push_back(name);
    }
    SortEntryNames(names);
    return names;
}

// The control chain's own wrapping at the window edge and its scroll bars.
class TKestoControl : public IExtPrefsControl {
public:
    explicit TKestoControl(editorctl::TKestoEditorBase& editor) : editor_(editor) {}
    void SetAutoWrap(bool on) override { editor_.SetAutoWrap(on); }
    void UpdateScrollBars() override { editor_.UpdateScrollBars(); }

private:
    editorctl::TKestoEditorBase& editor_;
};

}  // namespace

const platform::TPropertyTable& TExtPrefsObj::ClassProperties() {
    using O = TExtPrefsObj;
    // Built once, on the first call, and chained to the parent class's table, so the inherited
    // properties stay part of the set.
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<O>("TExtPrefsObj", &TFileExtComponent::ClassProperties())
            .String("ViewName", &O::ViewName, &O::SetViewName)
            .Boolean("OrgFont", &O::OrgFont, &O::SetOrgFont)
            .String("FontName", &O::FontName, &O::SetFontName)
            .Integer("FontSize", &O::FontSize, &O::SetFontSize)
            .Boolean("OrgTab", &O::OrgTab, &O::SetOrgTab)
            .Integer("TabSpaceCount", &O::TabSpaceCount, &O::SetTabSpaceCount)
            .Boolean("TabIndent", &O::TabIndent, &O::SetTabIndent)
            .Boolean("TabToSpace", &O::TabToSpace, &O::SetTabToSpace)
            .Boolean("OrgWrap", &O::OrgWrap, &O::SetOrgWrap)
            .Integer("WrapStyle", &O::WrapStyle, &O::SetWrapStyle)
            .Integer("WrapBytes", &O::WrapBytes, &O::SetWrapBytes)
            .Boolean("OrgSave", &O::OrgSave, &O::SetOrgSave)
            .Boolean("DelTabSpace", &O::DelTabSpace, &O::SetDelTabSpace)
            .Build();
    return table;
}

// A control passed by the caller is used as it is. Without one, an editor of the TKestoEditorBase
// kind gets a temporary adapter, and any other editor is set up with no control, which skips
// window-edge wrapping, scroll bars and trimming.
void TExtPrefsObj::AssignTo(engine::TEditor& editor, const TExtPrefsDefaults& defaults,
                            IExtPrefsControl* control) const {
    try {
        if (!control) {
            if (auto* kesto = dynamic_cast<editorctl::TKestoEditorBase*>(&editor)) {
                TKestoControl own(*kesto);
                ApplyTo(editor, defaults, &own);
                return;
            }
        }
        ApplyTo(editor, defaults, control);
    } catch (const std::exception&) {
        // The editor keeps what it was given so far.
    }
}

// Each group is decided separately: the entry's own values when its flag is set, otherwise the
// user's. With neither, font and tabs stay as the editor has them, but word wrap is turned off.
void TExtPrefsObj::ApplyTo(engine::TEditor& editor, const TExtPrefsDefaults& defaults,
                           IExtPrefsControl* control) const {
    const engine::TEditorProp* user = defaults.userProp;

    // An entry read from a store may hold no usable font: the editor's then stays.
    if (orgFont_) {
        if (!fontName_.empty()) editor.Font().SetName(fontName_);
        if (fontSize_ > 0) editor.Font().SetSize(fontSize_);
    } else if (user) {
        editor.Font().SetName(user->Font().Name());
        editor.Font().SetSize(user->Font().Size());
    }

    engine::TEditorCaret& caret = editor.Caret();
    if (orgTab_) {
        caret.SetTabSpaceCount(tabSpaceCount_);
        caret.SetSoftTab(tabToSpace_);
        caret.SetTabIndent(!tabToSpace_);
    } else if (user) {
        caret.SetTabSpaceCount(user->Caret().TabSpaceCount());
        caret.SetSoftTab(user->Caret().SoftTab());
        caret.SetTabIndent(!user->Caret().SoftTab());
    }

    // A compare view takes font and tabs only; its wrapping, scroll bars and trimming are left
    // alone.
    if (control && control->IsCompareView()) return;

    // The wrap width goes first, so that the document is wrapped once.
    auto wrap = [&](bool wordWrap, bool autoWrap, int bytes) {
        // A width of 0 means "leave the editor's width as it is", which window wrapping and no
        // wrapping both pass.
        if (bytes > 0) editor.WrapOption().SetWrapByte(bytes);
        if (control) control->SetAutoWrap(autoWrap);
        editor.SetWordWrap(wordWrap);
    };
    if (orgWrap_) {
        switch (wrapStyle_) {
            case ewBytes:
                wrap(true, false, wrapBytes_);
                break;
            // Window wrapping needs both switches on: word wrap in the editor and auto wrap in the
            // control.
            case ewWindow:
                wrap(true, true, 0);
                break;
            default:
                wrap(false, false, 0);
                break;
        }
    } else if (user && user->WordWrap()) {
        // With wrapBytes 80, auto wrap off gives wrap(true, false, 80); auto wrap on gives
        // wrap(true, true, 0), so the 80 is not applied.
        wrap(true, defaults.autoWrap, defaults.autoWrap ? 0 : defaults.wrapBytes);
    } else {
        wrap(false, false, 0);
    }
    // Comes after the wrapping, so the scroll bars are updated for the new layout.
    if (control) {
        control->UpdateScrollBars();
        control->SetTrimTrailingBlanks(orgSave_ ? delTabSpace_ : defaults.trimTrailingBlanks);
    }
}

// Makes a separate entry prefilled from the user's general settings; it is not added to any list,
// and the caller owns it. Without userProp only the name and the wrap width are set.
std::unique_ptr<TExtPrefsObj> DefaultExtPrefs(const TExtPrefsDefaults& defaults) {
    auto entry = engine::CreateComponent<TExtPrefsObj>();
    entry->SetName("DEFExtPrefsObj");
    if (const engine::TEditorProp* user = defaults.userProp) {
        entry->SetFontName(user->Font().Name());
        entry->SetFontSize(user->Font().Size());
        entry->SetTabSpaceCount(user->Caret().TabSpaceCount());
        entry->SetTabToSpace(user->Caret().SoftTab());
        // Word wrap decides first: when it is off the style is ewNone even if autoWrap is on.
        entry->SetWrapStyle(!user->WordWrap() ? ewNone : defaults.autoWrap ? ewWindow : ewBytes);
    }
    entry->SetWrapBytes(defaults.wrapBytes);
    return entry;
}

// --- the list ---

std::string TExtPrefsList::NewExtPrefsName() const {
    // After a deletion the count may name an entry that remains; the next free number
    // keeps two entries from being stored under one name.
    for (int n = Count();; ++n) {
        std::string name = "USER" + std::to_string(n) + "ExtPrefsObj";
        if (std::none_of(items_.begin(), items_.end(),
                         [&](const auto& entry) { return entry->Name() == name; }))
            return name;
    }
}

// The entry lives on the heap, so the returned reference survives later additions, but not
// deleting that entry or clearing or reloading the list.
TExtPrefsObj& TExtPrefsList::Add() {
    auto entry = engine::CreateComponent<TExtPrefsObj>();
    entry->SetName(NewExtPrefsName());
    items_.push_back(std::move(entry));
    return *items_.back();
}

// An index out of range is ignored. The remaining entries keep their names, so numbers and
// positions may differ afterwards.
void TExtPrefsList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
}

void TExtPrefsList::Clear() {
    items_.clear();
}

// The first matching entry wins, so the list order matters when two entries hold the same
// extension. A file without an extension matches nothing.
int TExtPrefsList::IndexOfFile(std::u16string_view fileName) const {
    const std::u16string ext = foundation::WideExtractFileExt(fileName);
    if (ext.empty()) return -1;
    const std::string sjis = foundation::WideToSJIS(ext);
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)]->HasFileExt(sjis)) return i;
    return -1;
}

void TExtPrefsList::Load(platform::TRegistryStore& store) {
    Clear();
    const std::string key = StoreKey();
    std::vector<std::string> names;
    try {
        names = store.ValueNames(key);
    } catch (const platform::ERegistryError&) {
        // The list was cleared already, so a key whose names cannot be read leaves it empty.
        return;
    }
    SortEntryNames(names);
    for (const std::string& name : names) {
        try {
            const std::optional<std::string> bytes =
                store.ReadBinary(key, name, foundation::kMaxSettingStreamBytes);
            auto entry = engine::CreateComponent<TExtPrefsObj>();
            if (!bytes || !platform::ReadComponentStream(*entry, *bytes)) continue;
            // Named from the current count: stored entries 0, 2 and 5 become 0, 1 and 2. An
            // unreadable entry is skipped before this point and uses up no number.
            entry->SetName(NewExtPrefsName());
            items_.push_back(std::move(entry));
        } catch (const platform::ERegistryError&) {
            // One entry that cannot be read leaves the others.
        }
    }
}

bool TExtPrefsList::Save(platform::TRegistryStore& store) const {
    const std::string key = StoreKey();
    try {
        platform::TRegistryStore::TTransaction batch(store);
        // Dropping the whole key removes values of entries deleted from the list, which rewriting
        // the remaining ones would leave behind. It belongs to the same transaction as the writes.
        store.DeleteKey(key);
        store.CreateKey(key);
        for (const auto& entry : items_)
            store.WriteBinary(key, entry->Name(), platform::WriteComponentStream(*entry));
        batch.Commit();
        return true;
    } catch (const platform::ERegistryError&) {
        return false;
    }
}

bool TExtPrefsList::WriteIni(std::u16string_view fileName) const {
    // Entries of an earlier export to the same file would come back with an import.
    foundation::TMemIniFile ini(platform::WideToNative(fileName));
    ini.EraseSection(kExtPrefsSection);
    // The erased section must reach the file before the loop, because each entry then writes to
    // that file by name. The first failure ends the export.
    if (!ini.UpdateFile()) return false;
    for (const auto& entry : items_)
        if (!entry->WriteIni(fileName, kExtPrefsSection, entry->Name())) return false;
    return true;
}

// A trial run of ReadIni: each entry is loaded into a temporary object and the list stays
// untouched. If only USER1ExtPrefsObj and USER3ExtPrefsObj fail, the result is "[SUBPREFS]
// USER1ExtPrefsObj, USER3ExtPrefsObj"; if all load, it is empty.
std::u16string TExtPrefsList::CheckIni(std::u16string_view fileName) const {
    std::u16string names;
    for (const std::string& name : IniEntryNames(fileName)) {
        auto entry = engine::CreateComponent<TExtPrefsObj>();
        if (entry->ReadIni(fileName, kExtPrefsSection, name) == engine::TStreamLoad::Loaded)
            continue;
        names += (names.empty() ? u"" : u", ") + foundation::SJISToWide(name);
    }
    return names.empty() ? names : u"[SUBPREFS] " + names;
}

// Replaces the list even when nothing can be read. Entries that do not load are left out without a
// report; CheckIni applies the same test and names them.
void TExtPrefsList::ReadIni(std::u16string_view fileName) {
    Clear();
    for (const std::string& name : IniEntryNames(fileName)) {
        auto entry = engine::CreateComponent<TExtPrefsObj>();
        if (entry->ReadIni(fileName, kExtPrefsSection, name) != engine::TStreamLoad::Loaded)
            continue;
        entry->SetName(NewExtPrefsName());
        items_.push_back(std::move(entry));
    }
}

}  // namespace tev::prefs
