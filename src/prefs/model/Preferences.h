#pragma once
// The settings of the editor program between their variables and their stores: the load at
// start-up, the save after a change and at exit, and the export to and import from a
// settings file. The store is foundation's TRegManager, in registry mode on the editor's key
// and in ini mode on a settings file while an export runs. The settings that live outside the
// table (the user editor properties, the fixed phrases, the grep font sizes, the shortcut
// list) are kept here too; what other parts keep is reached through ISettingsPeers.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editorctl/settings/KestoEditorExProp.h"
#include "foundation/RegManager.h"
#include "platform/core/SafeFile.h"
#include "prefs/model/SettingsPeers.h"
#include "prefs/model/SettingsTable.h"
#include "prefs/model/SettingsVars.h"

namespace tev::prefs {

// The editor's settings key below the user's root.
inline constexpr std::string_view kSettingsKey = "\\Software\\Kesto\\TevEditor";
// The main section of the settings, and the section naming the document type of a
// settings or favourites file.
inline constexpr std::string_view kMainSection = "MAIN";
inline constexpr std::string_view kDocumentType = "DocumentType";
inline constexpr int kPhraseCount = 10;
// Stands for a line break in a phrase of the settings file.
inline constexpr std::string_view kPhraseBreakMarker = "*?\\?*";
// Shortcut lists longer than this in a store are damage.
inline constexpr int kMaxShortcuts = 10000;
// The file size in MB from which an open asks first, unless the user set another.
inline constexpr int kDefaultMaxReadSizeMB = 5;
// The window sides a settings file may give, as the settings page lets the user choose them
// (and no larger than a window of the X server can be); the placement fits them to the
// screen and the window's minimum.
inline constexpr int kMinWindowSide = 100;
inline constexpr int kMaxWindowSide = 32767;

// A setting that names a program the editor runs later, with the value an import would give.
struct TProgramSetting {
    std::string name;
    std::u16string value;
};

// What an import came to.
struct TImportResult {
    enum TOutcome { Imported, Rejected, Cancelled } outcome = Rejected;
    std::u16string message;  // the reason of a rejection, for the user
    std::string detail;      // what the file or store layer said, for the standard error
    explicit operator bool() const { return outcome == Imported; }
};

// Asked before an import sets programs; true lets it go on.
using TConfirmPrograms = std::function<bool(const std::vector<TProgramSetting>& programs)>;

class TPreferences {
public:
    // `store` and `peers` must outlive the object; peers may be nullptr.
    explicit TPreferences(foundation::TRegManager& store, ISettingsPeers* peers = nullptr);
    ~TPreferences();
    TPreferences(const TPreferences&) = delete;
    TPreferences& operator=(const TPreferences&) = delete;

    // The parts with settings of their own, for owners that make them after the settings
    // (they keep the settings' variables); nullptr for none. It must outlive the object.
    void SetPeers(ISettingsPeers* peers) { peers_ = peers ? peers : &noPeers_; }

    TSettingsVars Vars;
    std::array<std::string, kPhraseCount> Phrases;  // KeySQL1 .. KeySQL10, Shift-JIS
    int GridFontSize = 9;
    int PreviewFontSize = 9;
    // The shortcut list as two parallel lists.
    platform::TStringList ShortcutCommands;
    platform::TStringList ShortcutKeys;
    // Set while an export or import command runs; a save then also writes the two
    // customisation flags below.
    bool ExportMode = false;
    bool ExportCustomToolbar = false;
    bool ExportCustomShortCut = false;
    // The last load could not read the saved values and used the built-in defaults.
    bool LoadFailed = false;
    // Whether the clipboard is watched; a load sets it from FClipboardHook.
    bool ClipboardWatchState = false;
    // The save's program-wide removal of trailing tabs and blanks; off at every start.
    bool DeleteTrailingBlanks = false;

    editorctl::TKestoEditorExProp& DefProp() { return *defProp_; }
    editorctl::TKestoEditorExProp& UserProp() { return *userProp_; }

    foundation::TRegManager& Store() { return store_; }

    // The whole load from the registry; without history the recent lists, favourites and
    // the HTML skeleton are left alone.
    void LoadSettings(bool withHistory);
    // The whole save into the registry. A failure is returned; what was written stays.
    platform::TFileResult SaveSettings();
    // The session values (window placement, histories, last folder, last macro).
    void SaveSessionState(bool exiting = false);
    // At exit: the session and the recent lists, in one step: a failure, returned with its
    // reason, stores none of them.
    platform::TFileResult SaveStateOnExit();

    void LoadFixedPhrases();
    // Writes Phrases to the registry ("TEIKEI", "KeySQL1".."KeySQL10") in one step: a
    // failure leaves the stored phrases as they were.
    platform::TFileResult SaveFixedPhrases();
    void LoadGrepFontSizes();
    void SaveGrepFontSizes();
    void ResetGrepFontSizes();

    void LoadShortcutList();
    void LoadShortcutsFromRegistry();
    void SaveShortcutsToRegistry();
    void LoadShortcutsFromIni(std::u16string_view fileName);
    platform::TFileResult SaveShortcutsToIni(std::u16string_view fileName);
    void LoadShortcutsFromDefaultIni();

    // The settings export: every setting, the user editor properties, the fixed phrases and
    // the peers' sections into the file, which the settings file then identifies as ours;
    // with the shortcut list when it is customised. The registry is untouched.
    platform::TFileResult ExportSettingsFile(std::u16string_view fileName);
    // The settings import: the whole file is read and checked first, and nothing is
    // written unless every part of it made sense, the user agreed to the programs it
    // would set (`confirm` is asked only when it sets some) and the file is still as it was
    // read. Then it is stored as the user's settings (UserDefFlgEx on). A refusal says why,
    // also when the memory to read the file was not to be had.
    TImportResult ImportSettingsFile(std::u16string_view fileName, const TConfirmPrograms& confirm);

    // The settings file's identification.
    static std::u16string SettingsBaseName();

private:
    class TStoreSwitch;
    struct TImportData;
    // The import's reading and checking, into `data`; a refusal or the user's cancel, or
    // nothing when it may be stored.
    std::optional<TImportResult> ReadImport(const foundation::TMemIniFile& ini,
                                            std::u16string_view fileName,
                                            const TConfirmPrograms& confirm, TImportData& data);
    TImportResult StoreImport(TImportData& data, std::u16string_view fileName);

    TDefaultsContext Defaults() const;
    void UseRegistry();
    void RebuildTable();
    void LoadFromStore(bool withHistory, bool importing);
    void LoadHistory();
    void LoadStartupSettings();
    void ReadAllSettings(bool importing);
    void LoadPrintAndMacroSettings(bool importing);
    void LoadHtmlSettings(bool withHistory);
    void ApplyForcedValues();
    void WriteHistory();
    void WriteAllSettings();
    void WriteHtmlSettings();
    void SetDefaults();
    void InitDefaultProp();
    std::string RegistryText(std::string_view section, std::string_view name, std::string_view def);
    void WriteRegistryText(std::string_view section, std::string_view name, std::string_view value);

    foundation::TRegManager& store_;
    ISettingsPeers* peers_;
    ISettingsPeers noPeers_;
    std::unique_ptr<editorctl::TKestoEditorExProp> defProp_;
    std::unique_ptr<editorctl::TKestoEditorExProp> userProp_;
};

// The stores of the shortcut and toolbar customisation.
std::u16string GetDefaultIniPath();  // "TevDefault.ini" in the program folder
std::string GetCustomToolbarKey();   // the customised toolbars' key
std::string GetCustomShortCutKey();  // the customised shortcuts' key

// The question an import asks before it sets programs.
std::u16string ImportProgramsQuestion(const std::vector<TProgramSetting>& programs);
// The import's rejection texts.
std::u16string WrongDocumentTypeMessage();
std::u16string WrongApplicationMessage();
// A value longer than the settings take, by its section and name.
std::u16string TooLongSettingMessage(std::string_view section, std::string_view name);
std::u16string DamagedSettingsFileMessage(std::u16string_view what);
// An import refused for `cause` (a sentence naming the file): the import's failure text, and
// why below it.
std::u16string LoadFailedMessage(std::u16string_view cause);
// An import of a file that is not there (or behind a folder the user may not enter), and one
// of a file that there was not the memory to read.
std::u16string MissingImportFileMessage(std::u16string_view fileName);
std::u16string ImportMemoryMessage(std::u16string_view fileName);

}  // namespace tev::prefs
