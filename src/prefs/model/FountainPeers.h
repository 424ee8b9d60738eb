#pragma once
// The fountain loader's side of the settings: the program's single loader, made when the
// settings first load and kept by every later load, reading and writing its switches, extension lists and stored fountains
// through the preferences' store and variables; its part of a settings export and import;
// and the reset of the colouring to its defaults.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "colouring/FountainLoader.h"
#include "foundation/RegManager.h"
#include "prefs/model/SettingsPeers.h"
#include "prefs/model/SettingsVars.h"

namespace tev::prefs {

class TFountainPeers : public ISettingsPeers, public colouring::IFountainSettings {
public:
    // `store` and `vars` are the preferences' own and must outlive this object.
    TFountainPeers(foundation::TRegManager& store, TSettingsVars& vars);
    ~TFountainPeers() override;
    TFountainPeers(const TFountainPeers&) = delete;
    TFountainPeers& operator=(const TFountainPeers&) = delete;

    // The program's loader; nil until the settings have loaded.
    colouring::TFountainLoader* FountainLoader() const { return loader_.get(); }
    // Back to the built-in colouring: the user's fountain settings are switched off (and
    // stored so at once), a new loader replaces the old one with every fountain and list
    // at its defaults, and the editor windows are told to choose their fountains again.
    void ResetFountainLoader();
    // What could not be read or stored, each at most once.
    std::vector<std::string> Problems() const;

    // ---- ISettingsPeers
    // Makes the loader when there is none yet.
    void CreateFountainLoader() override;
    // The fountains and their extension lists into the export file, in one write.
    void WriteFountains(std::u16string_view fileName) override;
    // Names the fountains whose streams in the file are damaged.
    std::u16string CheckImport(std::u16string_view fileName) const override;
    // The fountains and their lists from the file, then stored as the user's. A list the
    // file does not hold is taken from its fountain's own extensions.
    void ReadFountains(std::u16string_view fileName) override;

    // ---- colouring::IFountainSettings
    bool UserDefFlgFountain() const override { return vars_.UserDefFlgFountain; }
    bool ExtListsSaved() const override { return vars_.FFountainLoader; }
    void SetExtListsSaved() override;
    std::optional<std::string> ReadExtList(std::string_view setting) const override;
    void WriteExtList(std::string_view setting, std::string_view commaText) override;
    int DefParser() const override { return vars_.FDefParser; }
    void SetSqlDelimiterFlag(bool value) override { vars_.SqlDelimiterFlag = value; }
    std::optional<std::string> ReadStoredFountain(std::string_view name) const override;
    bool WriteStoredFountain(std::string_view name, std::string_view stream) override;

private:
    colouring::TFountainLoader& Loader();
    void Report(std::string problem);

    foundation::TRegManager& store_;
    TSettingsVars& vars_;
    std::unique_ptr<colouring::TFountainLoader> loader_;
    std::vector<std::string> problems_;
};

}  // namespace tev::prefs
