/*
 * Connects the single fountain loader to the settings: the loader calls back here for its flags,
 * extension lists and stored fountains, and those calls end in the preferences' variables or in
 * the registry. Export and import go the other way, from an ini file into the loader or out of it,
 * and an import is then stored as the user's own. Callbacks from the loader catch store failures
 * and either note them for Problems() or return them as an empty or false result, while file
 * failures in export and import are thrown.
 */
#include "prefs/model/FountainPeers.h"

#include <algorithm>

#include "foundation/IniFile.h"
#include "platform/core/NativeText.h"
#include "platform/core/SafeFile.h"
#include "prefs/model/Preferences.h"
#include "prefs/model/SettingsTable.h"

namespace tev::prefs {

namespace {

using colouring::FountainTypes;
using colouring::TFountainLoader;
using colouring::TFountainTypeInfo;

// ReadStoredFountain and WriteStoredFountain both build their key here, so a stored fountain is
// looked up where it was written.
std::string StoredFountainsKey() {
    return std::string(kSettingsKey) + "\\" + std::string(kMainSection);
}

// LoadError() gives a result that is true when the load went well, so the throw is for a failed
// load. Without it WriteFountains would go on with a file whose contents it never got.
foundation::TMemIniFile OpenReadable(std::u16string_view fileName) {
    foundation::TMemIniFile ini(platform::WideToNative(fileName));
    if (!ini.LoadError()) throw platform::EFileError(ini.LoadError());
    return ini;
}

}  // namespace

TFountainPeers::TFountainPeers(foundation::TRegManager& store, TSettingsVars& vars)
    : store_(store), vars_(vars) {}

TFountainPeers::~TFountainPeers() = default;

void TFountainPeers::CreateFountainLoader() {
    // Made once: the open windows draw with its fountains, which a new loader would free.
    if (loader_) return;
    // It reads and stores the colouring's settings, many of them.
    const foundation::TRegBatch batch(store_);
    loader_ = std::make_unique<TFountainLoader>(*this);
}

// Makes the loader on first need, so an export or import works even when no settings load has come
// before it.
TFountainLoader& TFountainPeers::Loader() {
    if (!loader_) CreateFountainLoader();
    return *loader_;
}

// The flag goes off before the new loader is made, because the loader asks for it through
// UserDefFlgFountain(). If the flag cannot be stored, the reset still holds for this session and
// the failure is only noted.
void TFountainPeers::ResetFountainLoader() {
    vars_.UserDefFlgFountain = false;
    try {
        WriteSetting(store_, "UserDefFlgFountain", vars_);
    } catch (const std::exception& e) {
        Report(std::string("The colouring reset could not be stored: ") + e.what());
    }
    loader_.reset();
    const foundation::TRegBatch batch(store_);
    loader_ = std::make_unique<TFountainLoader>(*this);
    // Last, so that windows choosing again find the new loader in place.
    colouring::BroadcastColorsChanged();
}

// The problems noted here come first, then the loader's own. The result is a copy, so later
// reports do not change it.
std::vector<std::string> TFountainPeers::Problems() const {
    std::vector<std::string> all = problems_;
    if (loader_) all.insert(all.end(), loader_->Problems().begin(), loader_->Problems().end());
    return all;
}

// The whole text is compared: the same setting failing twice for the same reason is kept once, but
// a second reason makes a second entry.
void TFountainPeers::Report(std::string problem) {
    if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end())
        problems_.push_back(std::move(problem));
}

// ---- export and import

void TFountainPeers::WriteFountains(std::u16string_view fileName) {
    // Loads what the export has already put into the file, so the update below adds the fountains
    // to it.
    foundation::TMemIniFile ini = OpenReadable(fileName);
    TFountainLoader& loader = Loader();
    loader.WriteIniAll(ini);
    // A type with an empty ExtListSetting has no list setting, and so none is written to or read
    // from a file.
    for (const TFountainTypeInfo& t : FountainTypes())
        if (!t.ExtListSetting.empty())
            ini.WriteString(kMainSection, t.ExtListSetting, loader.ExtList(t.Type).CommaText());
    if (platform::TFileResult r = ini.UpdateFile(); !r) throw platform::EFileError(r);
}

// An empty result means nothing is damaged. Two damaged fountains X and Y give "[Fountain] X, Y",
// which the import shows as it stands.
std::u16string TFountainPeers::CheckImport(std::u16string_view fileName) const {
    const auto shared = foundation::ReadIniFileShared(platform::WideToNative(fileName));
    const foundation::TMemIniFile& ini = *shared;
    std::u16string damaged;
    for (const std::string& name : TFountainLoader::CheckIniAll(ini))
        damaged += (damaged.empty() ? u"[Fountain] " : u", ") + platform::NativeToWide(name);
    return damaged;
}

void TFountainPeers::ReadFountains(std::u16string_view fileName) {
    const auto shared = foundation::ReadIniFileShared(platform::WideToNative(fileName));
    if (!shared->LoadError()) throw platform::EFileError(shared->LoadError());
    const foundation::TMemIniFile& ini = *shared;
    TFountainLoader& loader = Loader();
    loader.ReadIniAll(ini);
    // A list in the file wins, cut to kMaxSettingListItems. Without one, a fountain the file does
    // hold gives its own extensions, which ReadIniAll above has just set. A type the file says
    // nothing of keeps its present list.
    for (const TFountainTypeInfo& t : FountainTypes()) {
        if (t.ExtListSetting.empty()) continue;
        if (ini.ValueExists(kMainSection, t.ExtListSetting))
            loader.ExtList(t.Type).SetCommaText(ini.ReadString(kMainSection, t.ExtListSetting, ""),
                                                kMaxSettingListItems);
        else if (TFountainLoader::IniHolds(ini, t.Type))
            loader.ExtList(t.Type).Assign(loader.GetFountain(t.Type).FileExtList());
    }
    // A failure here is only noted, and the extension lists are still saved.
    if (!loader.WriteRegAll()) Report("The imported fountains could not all be stored");
    loader.SaveExtLists();
}

// ---- the loader's settings

void TFountainPeers::SetExtListsSaved() {
    // Set before storing, so this session counts the lists as saved even when the store fails.
    vars_.FFountainLoader = true;
    try {
        WriteSetting(store_, "FFountainLoader", vars_);
    } catch (const std::exception& e) {
        Report(std::string("FFountainLoader could not be stored: ") + e.what());
    }
}

// No value means the setting could not be read; an empty text is a list that was read and holds
// nothing.
std::optional<std::string> TFountainPeers::ReadExtList(std::string_view setting) const {
    try {
        // Given on as the items a stored list keeps.
        platform::TStringList list;
        list.SetCommaText(store_.Items(setting).ReadString(), kMaxSettingListItems);
        return list.CommaText();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TFountainPeers::WriteExtList(std::string_view setting, std::string_view commaText) {
    try {
        store_.Items(setting).WriteString(commaText);
    } catch (const std::exception& e) {
        Report(std::string(setting) + " could not be stored: " + e.what());
    }
}

// Goes to the registry itself, past the store's items. A missing value and a failed read both give
// no value, so the caller cannot tell them apart.
std::optional<std::string> TFountainPeers::ReadStoredFountain(std::string_view name) const {
    try {
        return store_.Registry().ReadBinary(StoredFountainsKey(), name,
                                            foundation::kMaxSettingStreamBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The failure is returned and not reported here; ReadFountains reports once for the whole of
// WriteRegAll.
bool TFountainPeers::WriteStoredFountain(std::string_view name, std::string_view stream) {
    try {
        store_.Registry().WriteBinary(StoredFountainsKey(), name, stream);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tev::prefs
