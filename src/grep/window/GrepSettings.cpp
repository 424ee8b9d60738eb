/*
 * Loads and saves the grep window's state, with one pair of functions for each group of values the
 * window writes back and a load alone for those of the editor. Their store work runs inside
 * Guarded, so a null store or a registry error ends it quietly and the result keeps its defaults.
 * Reads pass through ReadText, ReadNumber and ReadInt, which turn an absent or malformed value
 * into nullopt or a fallback. Histories and placement are written inside a transaction that must
 * reach Commit, while the two main values are written directly.
 */
#include "grep/window/GrepSettings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

#include "foundation/CharCode.h"
#include "foundation/RegManager.h"
#include "foundation/Utf7.h"
#include "platform/core/Monitors.h"
#include "platform/core/RegistryStore.h"

namespace tev::grep {

namespace {

std::string MainKey() {
    return std::string(kGrepSettingsKey) + "\\MAIN";
}

std::string SectionKey(std::string_view section) {
    return MainKey() + "\\" + std::string(section);
}

// Runs a store access; a failing store leaves what the caller had.
template <typename F>
void Guarded(platform::TRegistryStore* store, F&& access) {
    if (!store) return;
    // Values assigned before the error stay assigned, so a load that fails halfway returns a mix
    // of stored values and defaults. Other exceptions pass through to the caller.
    try {
        access(*store);
    } catch (const platform::ERegistryError&) {
    }
}

}  // namespace

TGrepSettingsBatch::TGrepSettingsBatch(platform::TRegistryStore* store) {
    // The batch is built here and not in the initializer list so that Guarded can catch a failure
    // to open it. batch_ then stays empty and construction still succeeds.
    Guarded(store, [&](platform::TRegistryStore& s) { batch_.emplace(s); });
}

TGrepSettingsBatch::~TGrepSettingsBatch() = default;

namespace {

// A text value as long as the editor's settings take: a longer one reads as absent, unloaded.
std::optional<std::string> ReadText(platform::TRegistryStore& store, std::string_view key,
                                    std::string_view name) {
    return store.ReadString(key, name, foundation::kMaxSettingValueBytes);
}

// Accepts a number stored as an integer or as decimal text. Text must be a number from end to end:
// "12" and "-3" are read, while "12px", " 12", "+12" and an empty text give nullopt.
std::optional<std::int64_t> ReadNumber(platform::TRegistryStore& store, std::string_view key,
                                       std::string_view name) {
    if (store.ValueType(key, name) == platform::TRegValueType::Integer)
        return store.ReadInteger(key, name);
    const std::optional<std::string> text = ReadText(store, key, name);
    if (!text) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [p, ec] = std::from_chars(text->data(), end, value);
    // ec also reports a number too large for 64 bits, and p != end catches characters left over
    // after the digits.
    if (ec != std::errc() || p != end) return std::nullopt;
    return value;
}

int ReadInt(platform::TRegistryStore& store, std::string_view key, std::string_view name,
            int fallback) {
    const std::optional<std::int64_t> v = ReadNumber(store, key, name);
    // The range is checked on the 64-bit value before the cast: a stored 3000000000 gives the
    // fallback, not a wrapped negative number.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return fallback;
    return static_cast<int>(*v);
}

// LoadMRULists and SaveMRULists pair these names with their lists by index, so the order here must
// match both arrays: find, folder, file, replace.
constexpr std::string_view kSections[] = {"MRUString", "MRUDir", "MRUFile", "MRUReplace"};

// The mark of a history stored whole; an earlier version rewrites the section without it.
constexpr std::string_view kWideMark = "UnicodeHistory";

// Folders and masks name files, which may hold any character.
bool KeptWhole(std::string_view section) {
    return section == "MRUDir" || section == "MRUFile";
}

}  // namespace

std::vector<std::u16string> LoadMRUList(platform::TRegistryStore* store, std::string_view section) {
    std::vector<std::u16string> items;
    Guarded(store, [&](platform::TRegistryStore& s) {
        const std::string key = SectionKey(section);
        // Read once before the entries, because the mark decides the decoding of the whole
        // section. A missing mark compares unequal to "1" and selects Shift-JIS.
        const bool wide = ReadText(s, key, kWideMark) == "1";
        for (std::size_t i = 1; i <= kGrepHistoryLimit; ++i) {
            const std::optional<std::string> v = ReadText(s, key, "MRU" + std::to_string(i));
            // A gap does not end the list: with MRU1 and MRU3 stored and MRU2 missing, both
            // entries load and become neighbours.
            if (!v || v->empty()) continue;
            std::u16string text =
                wide ? foundation::Utf7StringToWide(*v) : foundation::SJISToWide(*v);
            // Duplicates are compared after decoding, and the first one stays, which is the more
            // recent.
            if (std::find(items.begin(), items.end(), text) == items.end())
                items.push_back(std::move(text));
        }
    });
    return items;
}

void SaveMRUList(platform::TRegistryStore* store, std::string_view section,
                 const std::vector<std::u16string>& items) {
    Guarded(store, [&](platform::TRegistryStore& s) {
        const std::string key = SectionKey(section);
        platform::TRegistryStore::TTransaction batch(s);
        // Deleting the section first removes what the new list would not overwrite. Saving three
        // items over ten would otherwise leave MRU4 to MRU10 behind, and an old mark would have
        // Shift-JIS entries decoded as UTF-7.
        s.DeleteKey(key);
        s.CreateKey(key);
        // A text that Shift-JIS cannot hold is kept whole too: as "?" it would come back as a
        // search for question marks.
        const bool wide = KeptWhole(section) ||
                          std::any_of(items.begin(), items.end(), [](const std::u16string& item) {
                              return foundation::HasUnmappableChars(item);
                          });
        // One encoding holds for the whole section, so a single entry outside Shift-JIS switches
        // every entry to UTF-7. The mark must be written with them, since LoadMRUList has no other
        // sign of the encoding.
        if (wide) s.WriteString(key, kWideMark, "1");
        // Index 0 is stored as "MRU1", matching the loader's count from 1, and items beyond the
        // limit are not stored.
        for (std::size_t i = 0; i < items.size() && i < kGrepHistoryLimit; ++i)
            s.WriteString(
                key, "MRU" + std::to_string(i + 1),
                wide ? foundation::WideToUtf7String(items[i]) : foundation::WideToSJIS(items[i]));
        batch.Commit();
    });
}

TGrepHistories LoadMRULists(platform::TRegistryStore* store) {
    TGrepHistories h;
    std::vector<std::u16string>* lists[] = {&h.Find, &h.Dir, &h.File, &h.Replace};
    // Each list is read under its own Guarded, so an error in one section does not stop the next
    // from being tried.
    for (std::size_t i = 0; i < 4; ++i) *lists[i] = LoadMRUList(store, kSections[i]);
    return h;
}

void SaveMRULists(platform::TRegistryStore* store, const TGrepHistories& h) {
    const std::vector<std::u16string>* lists[] = {&h.Find, &h.Dir, &h.File, &h.Replace};
    // One commit for the four, at the end of every run.
    Guarded(store, [&](platform::TRegistryStore& s) {
        platform::TRegistryStore::TTransaction batch(s);
        // SaveMRUList opens its own transaction on the same store, so these four are nested in the
        // outer one and the store has to support that.
        for (std::size_t i = 0; i < 4; ++i) SaveMRUList(store, kSections[i], *lists[i]);
        batch.Commit();
    });
}

TGrepPlacement LoadWindowPlacement(platform::TRegistryStore* store, const platform::TRect& work) {
    TGrepPlacement p;
    Guarded(store, [&](platform::TRegistryStore& s) {
        const std::string key = MainKey();
        // Only 2 means maximized, and any other number reads as not maximized. SaveWindowPlacement
        // writes 2 or 0 to match.
        p.Maximized = ReadInt(s, key, "State", 0) == 2;
        p.Left = ReadInt(s, key, "Left", p.Left);
        p.Top = ReadInt(s, key, "Top", p.Top);
        p.Width = ReadInt(s, key, "Width", p.Width);
        p.Height = ReadInt(s, key, "Height", p.Height);
    });
    // Fitting happens outside Guarded so that the defaults are fitted too when there is no store
    // or the read failed.
    const platform::TRect fit = platform::FitInArea(p.Left, p.Top, p.Width, p.Height, work);
    p.Left = fit.Left;
    p.Top = fit.Top;
    p.Width = fit.Width();
    p.Height = fit.Height();
    return p;
}

void SaveWindowPlacement(platform::TRegistryStore* store, const TGrepPlacement& p) {
    Guarded(store, [&](platform::TRegistryStore& s) {
        const std::string key = MainKey();
        platform::TRegistryStore::TTransaction batch(s);
        s.WriteInteger(key, "State", p.Maximized ? 2 : 0);
        s.WriteInteger(key, "Left", p.Left);
        s.WriteInteger(key, "Top", p.Top);
        s.WriteInteger(key, "Width", p.Width);
        s.WriteInteger(key, "Height", p.Height);
        batch.Commit();
    });
}

TGrepMainValues LoadGrepMainValues(platform::TRegistryStore* store) {
    TGrepMainValues v;
    Guarded(store, [&](platform::TRegistryStore& s) {
        const std::string key = MainKey();
        // Read as 64 bits without the range check of ReadInt, so that SaveGrepMainValues can write
        // the same number back.
        v.GIsSQLYusen = ReadNumber(s, key, "GIsSQLYusen").value_or(0);
        const int tab = ReadInt(s, key, "TABCOUNT", 1);
        // An index outside 0 to 4 goes back to the default and is not moved to the nearest end: a
        // stored 7 gives 1, not 4.
        v.TabCount = tab >= 0 && tab <= 4 ? tab : 1;
    });
    return v;
}

void SaveGrepMainValues(platform::TRegistryStore* store, const TGrepMainValues& v) {
    Guarded(store, [&](platform::TRegistryStore& s) {
        const std::string key = MainKey();
        s.WriteInteger(key, "GIsSQLYusen", v.GIsSQLYusen);
        s.WriteInteger(key, "TABCOUNT", v.TabCount);
    });
}

void LoadGrepFontSizes(platform::TRegistryStore* store, int& gridSize, int& previewSize) {
    // Set before the store is touched, so both outputs hold a usable size even when Guarded does
    // nothing.
    gridSize = previewSize = 9;
    Guarded(store, [&](platform::TRegistryStore& s) {
        const std::string key = std::string(kEditorSettingsKey) + "\\Grep";
        gridSize = ReadInt(s, key, "FGridFontSize", 9);
        previewSize = ReadInt(s, key, "FPreviewFontSize", 9);
    });
    // A stored 5 becomes 8, and there is no upper limit here.
    gridSize = std::max(gridSize, kMinGrepFontSize);
    previewSize = std::max(previewSize, kMinGrepFontSize);
}

std::string LoadGrepTheme(platform::TRegistryStore* store) {
    std::string theme;
    Guarded(store, [&](platform::TRegistryStore& s) {
        theme = ReadText(s, std::string(kEditorSettingsKey) + "\\MAIN", "FThemeString")
                    .value_or(std::string());
    });
    // An empty stored name is treated like a missing one, so the caller gets a non-empty name in
    // either case.
    return theme.empty() ? std::string("Office11XP") : theme;
}

}  // namespace tev::grep
