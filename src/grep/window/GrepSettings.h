#pragma once
// The grep tool's stored settings: its four histories, window placement and two small values
// in its own key, and the font sizes and toolbar theme it takes from the editor's key. A
// store that fails to read leaves the defaults; one that fails to write is passed over. A
// value longer than the editor's settings take (kMaxSettingValueBytes) reads as absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/RegistryStore.h"

namespace tev::grep {

inline constexpr std::string_view kGrepSettingsKey = "\\Software\\Kesto\\Sifter7";
inline constexpr std::string_view kEditorSettingsKey = "\\Software\\Kesto\\TevEditor";
inline constexpr std::size_t kGrepHistoryLimit = 10;
inline constexpr int kMinGrepFontSize = 8;

// The window's many values read or written on one connection to the store, when there is one
// and it opens (each access meets the failure on its own otherwise, as without a batch).
class TGrepSettingsBatch {
public:
    explicit TGrepSettingsBatch(platform::TRegistryStore* store);
    ~TGrepSettingsBatch();
    TGrepSettingsBatch(const TGrepSettingsBatch&) = delete;
    TGrepSettingsBatch& operator=(const TGrepSettingsBatch&) = delete;

private:
    std::optional<platform::TRegistryStore::TBatch> batch_;
};

// The four histories, most recent first, in the order of the input fields they feed.
struct TGrepHistories {
    std::vector<std::u16string> Find;     // "MRUString"
    std::vector<std::u16string> Dir;      // "MRUDir"
    std::vector<std::u16string> File;     // "MRUFile"
    std::vector<std::u16string> Replace;  // "MRUReplace"
};

// One history ("MRUDir" ...): entries "MRU1" to "MRU10", blanks skipped. The search and
// replacement texts are Shift-JIS text, as the search is. Folders and masks are kept whole
// whatever their characters: stored as UTF-7 text with the value "UnicodeHistory" "1" in
// their section, and read as Shift-JIS text where that mark is missing (written by an
// earlier version).
std::vector<std::u16string> LoadMRUList(platform::TRegistryStore* store, std::string_view section);
void SaveMRUList(platform::TRegistryStore* store, std::string_view section,
                 const std::vector<std::u16string>& items);
TGrepHistories LoadMRULists(platform::TRegistryStore* store);
void SaveMRULists(platform::TRegistryStore* store, const TGrepHistories& histories);

struct TGrepPlacement {
    bool Maximized = false;
    int Left = 0;
    int Top = 0;
    int Width = 740;
    int Height = 600;
};
// The stored placement, made to fit the work area: whatever the store holds, the window is
// no larger than the area and lies inside it.
TGrepPlacement LoadWindowPlacement(platform::TRegistryStore* store, const platform::TRect& work);
void SaveWindowPlacement(platform::TRegistryStore* store, const TGrepPlacement& placement);

struct TGrepMainValues {
    std::int64_t GIsSQLYusen = 0;  // kept as read
    int TabCount = 1;              // index into "2", "3", "4", "6", "8"
};
TGrepMainValues LoadGrepMainValues(platform::TRegistryStore* store);
void SaveGrepMainValues(platform::TRegistryStore* store, const TGrepMainValues& values);

// The editor's grep font sizes, each at least 8 (9 when not stored).
void LoadGrepFontSizes(platform::TRegistryStore* store, int& gridSize, int& previewSize);
// The editor's toolbar theme; "Office11XP" when not stored.
std::string LoadGrepTheme(platform::TRegistryStore* store);

}  // namespace tev::grep
