#pragma once
// The settings table: every setting of the editor program with its store section, value
// name, registered default and kind, in registration order, and the field of TSettingsVars
// that holds it. The table is data; the settings store (foundation's TRegManager) gets one
// item per entry, and the load and save steps walk the entries to move values between the
// store and the fields, so that each kind's text form lives in one place.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/RegManager.h"
#include "prefs/model/SettingsVars.h"

namespace tev::prefs {

// How a value is stored (the kind letters of the settings list).
enum class TSettingKind : std::uint8_t {
    Bool,          // B: "1" / "0"
    Int,           // I: decimal
    Colour,        // C: the colour's name ("clRed") or "$00BBGGRR"
    ColourInt,     // K: a colour as a decimal integer
    Text,          // T: Shift-JIS text
    Wide,          // W: UTF-16 text stored as UTF-7
    List,          // L: comma text of Shift-JIS items
    WideList,      // L of W: comma text of UTF-16 items, stored as UTF-7
    SjisWideList,  // comma text stored as Shift-JIS, held as UTF-16 (the dialog filter lists)
    Stream,        // S: binary stream
    Fixed,         // a value always written as its default and never read
};

// Which load and save steps take an entry along; entries without a step are registered only
// (kept so that stored data and export files stay compatible) or handled by a step of their
// own (the recent lists, the start-up values, the session state, the HTML tool values).
enum TSettingUse : unsigned {
    suNone = 0,
    suRead = 1u << 0,   // read with the saved settings (UserDefFlgEx)
    suWrite = 1u << 1,  // written by every save
    suReadWrite = suRead | suWrite,
};

// Registered defaults that are computed when the table is built.
enum class TComputedDefault : std::uint8_t {
    None,
    CurrentStdDir,                // the variable's value at that moment
    CurrentDefaultDirectoryPath,  // the variable's value at that moment
    DefaultTheme,
    PrimaryMonitor,
    UserFolderChoice,  // "1" where the systems keep user data apart, else "0"
    NewerSystemTrue,   // "True" on newer systems, else "False"
    BrowserPath,
    DocumentsFolder,
};

// Stored values that mean something other than the field's value.
enum class TTransform : std::uint8_t {
    None,
    ShareMode,       // stored 1 is deny-write, anything else deny-none
    ExitStyle,       // 1, 2, 3, 4 stored as 1, 2, 3, 99; anything else 0
    DialogFilter,    // an empty list reads as the built-in filter list
    EmptyIsDefault,  // an empty stored value reads as the default
    WideWhenMarked,  // a wide list stored as Shift-JIS unless the store has kWideListsMark "1"
};

// "1" marks a store whose recent, favourite and program lists are written wide, as every
// save of this program writes them.
inline constexpr std::string_view kWideListsMark = "UnicodeHistory";

// The most items a stored list is read with where the program keeps no number of its own:
// beyond any list a user makes, short of what a damaged value of a million empty items costs.
inline constexpr std::size_t kMaxSettingListItems = 10000;
// The find and replace histories: as many as the find commands keep.
inline constexpr std::size_t kSearchHistoryItems = 10;

using TSettingMember = std::variant<std::monostate, bool TSettingsVars::*, int TSettingsVars::*,
                                    std::string TSettingsVars::*, std::u16string TSettingsVars::*,
                                    platform::TStringList TSettingsVars::*,
                                    platform::TWideStringList TSettingsVars::*>;

struct TSettingEntry {
    std::string_view name;
    std::string_view section;
    std::string_view ident;   // the stored value name
    std::u16string_view def;  // registered default (stored as Shift-JIS)
    TSettingKind kind = TSettingKind::Text;
    unsigned use = suNone;
    TSettingMember member;
    // The built-in default where it differs from the registered one.
    bool hasBuiltIn = false;
    std::u16string_view builtIn;
    TComputedDefault computed = TComputedDefault::None;
    TTransform transform = TTransform::None;
    // The values an integer may take, as its settings page allows them; whatever the store
    // holds is read into this range.
    int min = INT_MIN;
    int max = INT_MAX;
    // The most items a list keeps when it is read; those after them are dropped.
    std::size_t maxItems = kMaxSettingListItems;
};

// What the computed defaults depend on.
struct TDefaultsContext {
    const TSettingsVars* vars = nullptr;
    int primaryMonitor = 0;
};

const std::vector<TSettingEntry>& SettingsTable();
// The entry of that name (letter case ignored); nullptr when none.
const TSettingEntry* FindSetting(std::string_view name);

// The registered default of an entry, as the store keeps it (Shift-JIS).
std::string RegisteredDefault(const TSettingEntry& entry, const TDefaultsContext& context);
// The built-in default: the registered one unless the entry has its own.
std::string BuiltInDefault(const TSettingEntry& entry, const TDefaultsContext& context);

void RegisterSetting(foundation::TRegManager& store, std::string_view name,
                     std::string_view section, std::string_view ident,
                     std::string_view defaultValue);
// Registers the whole table in order when the store holds no items.
void EnsureSettingsRegistered(foundation::TRegManager& store, const TDefaultsContext& context);
void ClearRegisteredSettings(foundation::TRegManager& store);

// Moves one entry's value between the store and its field, with the entry's kind and
// transformation. Reading never throws: a value that makes no sense gives the default.
void ReadSetting(foundation::TRegManager& store, const TSettingEntry& entry, TSettingsVars& vars);
void WriteSetting(foundation::TRegManager& store, const TSettingEntry& entry,
                  const TSettingsVars& vars);
// The same by name.
void ReadSetting(foundation::TRegManager& store, std::string_view name, TSettingsVars& vars);
void WriteSetting(foundation::TRegManager& store, std::string_view name, const TSettingsVars& vars);

// Gives an entry's field the value its default text stands for.
void SetFieldFromText(const TSettingEntry& entry, std::string_view text, TSettingsVars& vars);

// The built-in default of every setting that the saved settings would set.
void SetDefaultSettings(TSettingsVars& vars, const TDefaultsContext& context);
// The values this edition forces after every load, whatever is stored.
void ApplyFixedSettings(TSettingsVars& vars);

// The built-in list of the file dialogs' filters (display name, mask, ...).
platform::TWideStringList DefaultDialogFilterList();
// The browser that the default of FIEPath names.
std::string DefaultBrowserPath();
// The toolbar theme of a first start.
std::string DefaultThemeName();

}  // namespace tev::prefs
