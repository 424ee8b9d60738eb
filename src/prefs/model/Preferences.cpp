/*
 * Loads, saves, exports and imports the program's settings: the variables in Vars, the editor
 * properties in userProp_, and the phrases, shortcuts and grep font sizes kept outside the
 * settings table. The same table-driven reading and writing serves the registry and an ini file,
 * so a method first sets the store's mode, then rebuilds the table, then moves values. An export
 * points the store at the file for one scope only. An import reads the file into a scratch object,
 * checks it and asks about programs before the live settings change. While ExportMode is on, a
 * filled table is not rebuilt.
 */
#include "prefs/model/Preferences.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "colouring/EditorFountain.h"
#include "foundation/CharCode.h"
#include "foundation/IniFile.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "foundation/SystemHelpers.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/Cp932.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "prefs/model/TextProcedures.h"

namespace tev::prefs {
namespace {

using foundation::rtIni;
using foundation::rtReg;
using foundation::TRegManager;
using platform::TFileResult;

constexpr std::string_view kPhrases = "TEIKEI";
constexpr std::string_view kGrep = "Grep";
constexpr std::string_view kShortcutSection = "ShortcutList";
constexpr std::string_view kUserPropSection = "UserProp";
constexpr std::string_view kUserPropIdent = "prop";
constexpr std::string_view kUserPropValue = "USERProp";
constexpr std::string_view kPrefsDocument = "PREFS";
constexpr int kMinGrepFontSize = 8;

// The names of the settings whose values are programs the editor runs later.
constexpr std::string_view kProgramSettings[] = {
    "FIEPath",      "FNNPath", "FDblClickBrowser", "FDblClickMailer",
    "FXdoc2txtExe", "FGFILE",  "FOtherProcessList"};

// Whether the file holds a section of the program's settings: one the table reads, the
// editor properties, the fixed phrases or the shortcuts. Any other file would import every
// setting's default.
bool HoldsSettingsSection(const foundation::TMemIniFile& ini) {
    // These sections are not reached through the table's entries, so they are tried by name first.
    for (std::string_view own : {kUserPropSection, kPhrases, kShortcutSection})
        if (ini.SectionExists(own)) return true;
    for (const TSettingEntry& e : SettingsTable())
        if (ini.SectionExists(e.section)) return true;
    return false;
}

// Sections become subkeys of the settings key: "Grep" gives the settings key followed by "\Grep".
std::string KeyOf(std::string_view section) {
    return std::string(kSettingsKey) + "\\" + std::string(section);
}

// Only the first three phrases have a default; the others start empty.
std::string PhraseDefault(int index) {
    switch (index) {
        case 0:
            return "%D";
        case 1:
            return "%T";
        // Phrases are kept as Shift_JIS bytes, so this one is converted from wide text.
        case 2:
            return foundation::WideToSJIS(u"次回は、%Dの予定です。");
        default:
            return {};
    }
}

// Phrases are counted from 0 in the program and from 1 in the store, so index 0 is "KeySQL1". The
// registry and the settings file use the same names.
std::string PhraseIdent(int index) {
    return "KeySQL" + std::to_string(index + 1);
}

// The search goes on after the inserted text, so a replacement that itself contains `from` is not
// replaced again: "a" to "aa" turns "aba" into "aabaa". `from` must not be empty, because an empty
// text is found at every position and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A shortcut line is "command" TAB "shortcut".
void SplitShortcutList(const std::vector<std::string>& raw, platform::TStringList& commands,
                       platform::TStringList& keys) {
    commands.Clear();
    keys.Clear();
    for (const std::string& line : raw) {
        // Only the first tab splits. A line without one becomes a command with an empty shortcut,
        // so both lists get one entry per line and an index means the same shortcut in each.
        const std::size_t tab = line.find('\t');
        commands.Add(line.substr(0, tab));
        keys.Add(tab == std::string::npos ? std::string() : line.substr(tab + 1));
    }
}

// The name compared is that of the running executable, the same one an export writes, so a file
// exported under another program name is refused.
bool SameApplication(std::u16string_view stored) {
    const std::u16string base = TPreferences::SettingsBaseName();
    // The Windows version names its program with the extension.
    return foundation::WideSameText(stored, base) ||
           foundation::WideSameText(stored, base + u".exe");
}

// Turns a setting into text so that an import can compare its old and new values. An unknown name,
// or a member of a type not handled here, gives an empty text, which the import takes as no
// program set.
std::u16string ValueText(const TSettingsVars& vars, std::string_view name) {
    const TSettingEntry* e = FindSetting(name);
    if (!e) return {};
    if (auto m = std::get_if<std::string TSettingsVars::*>(&e->member))
        return foundation::SJISToWide(vars.**m);
    if (auto m = std::get_if<std::u16string TSettingsVars::*>(&e->member)) return vars.**m;
    if (auto m = std::get_if<platform::TStringList TSettingsVars::*>(&e->member))
        return foundation::SJISToWide((vars.**m).CommaText());
    if (auto m = std::get_if<platform::TWideStringList TSettingsVars::*>(&e->member))
        return (vars.**m).CommaText();
    return {};
}

}  // namespace

// Switches the store to ini mode on a file for its lifetime, and back to the registry.
class TPreferences::TStoreSwitch {
public:
    TStoreSwitch(TPreferences& prefs, std::u16string_view fileName) : prefs_(prefs) {
        prefs.store_.SetRegType(rtIni);
        prefs.store_.SetIniFileName(fileName);
    }
    // Runs on an exception too, so an export that fails midway does not leave the store writing to
    // the file.
    ~TStoreSwitch() { prefs_.UseRegistry(); }
    TStoreSwitch(const TStoreSwitch&) = delete;
    TStoreSwitch& operator=(const TStoreSwitch&) = delete;

private:
    TPreferences& prefs_;
};

// Without peers the object's own noPeers_ stands in, so peers_ is never null and is called without
// a check.
TPreferences::TPreferences(TRegManager& store, ISettingsPeers* peers)
    : store_(store), peers_(peers ? peers : &noPeers_) {
    // An import makes a second TPreferences while the program runs; the check keeps it from
    // registering the factory again.
    if (!engine::HasEditorFountainFactory()) colouring::RegisterEditorFountain();
    defProp_ = engine::CreateComponent<editorctl::TKestoEditorExProp>();
    userProp_ = engine::CreateComponent<editorctl::TKestoEditorExProp>();
    InitDefaultProp();
    // Defaults stand here until LoadFixedPhrases is called; LoadSettings does not read the
    // phrases.
    for (int i = 0; i < kPhraseCount; ++i) Phrases[i] = PhraseDefault(i);
    // A new object always leaves its store in registry mode. Code that wants a file must therefore
    // switch the store after construction, as ReadImport does.
    UseRegistry();
}

TPreferences::~TPreferences() = default;

std::u16string TPreferences::SettingsBaseName() {
    return foundation::ExeBaseFileName();
}

// The context points at the live Vars and is no copy, so defaults that depend on other settings
// see the values of the moment.
TDefaultsContext TPreferences::Defaults() const {
    return TDefaultsContext{&Vars, peers_->PrimaryMonitorNum()};
}

// Each load and save starts with this, so that neither depends on the mode the store was left in.
void TPreferences::UseRegistry() {
    store_.SetRegType(rtReg);
    store_.SetRegDir(kSettingsKey);
}

// Registers every setting anew, so defaults follow the present Vars and monitor. This also drops
// items added by hand, which is why a filled table is left alone during an export. An empty one is
// filled even then.
void TPreferences::RebuildTable() {
    // Items added for an export stay while it runs.
    if (ExportMode && store_.RegItems().Count() > 0) return;
    ClearRegisteredSettings(store_);
    EnsureSettingsRegistered(store_, Defaults());
}

// Reads the registry directly, whatever mode the store is in. The default stands in for a value
// that is absent and for a read that fails, so the caller sees no error.
std::string TPreferences::RegistryText(std::string_view section, std::string_view name,
                                       std::string_view def) {
    try {
        return store_.Registry()
            .ReadString(KeyOf(section), name, foundation::kMaxSettingValueBytes)
            .value_or(std::string(def));
    } catch (const std::exception&) {
        return std::string(def);
    }
}

// Also goes straight to the registry. Unlike in RegistryText, failures here are thrown to the
// caller.
void TPreferences::WriteRegistryText(std::string_view section, std::string_view name,
                                     std::string_view value) {
    // What is stored must read back.
    foundation::CheckSettingValueLength(name, value.size());
    store_.Registry().WriteString(KeyOf(section), name, value);
}

// Fills the model that SetDefaults copies into userProp_; nothing is drawn with defProp_ itself
// here.
void TPreferences::InitDefaultProp() {
    editorctl::TKestoEditorExProp& p = *defProp_;
    constexpr platform::TColor kCream = 0x00F0FBFF;
    p.SetColor(kCream);
    p.Leftbar().SetBkColor(kCream);
    p.Ruler().SetBkColor(kCream);
    p.Caret().SetSelMove(true);
    p.Caret().SetSelDragMode(engine::dmManual);
    p.Caret().SetRowSelect(true);
    p.SetbHScrollMax(false);
    // Without scroll bars a window shows nothing of where it is in its file.
    p.SetScrollBars(engine::ssBoth);
    p.Margin().SetTop(0);
    p.SetMaxReadSize(kDefaultMaxReadSizeMB);
}

// Puts both the variables and the editor properties back, so whatever was read before a failure is
// gone afterwards.
void TPreferences::SetDefaults() {
    SetDefaultSettings(Vars, Defaults());
    userProp_->Assign(*defProp_);
    // The selection colours can be set only when the view's colours are of this class; otherwise
    // they stay as copied from defProp_.
    if (auto* colours = dynamic_cast<colouring::TEditorColors*>(&userProp_->View().Colors())) {
        colours->Select().SetBkColor(platform::clActiveCaption);
        colours->Select().SetColor(platform::clCaptionText);
    }
}

// --- load ---

void TPreferences::LoadSettings(bool withHistory) {
    // The order counts: the mode decides where values come from, and the table must be registered
    // before items are read by name.
    UseRegistry();
    RebuildTable();
    LoadFromStore(withHistory, false);
}

// LoadStartupSettings comes before the rest because it reads the flags the others depend on:
// UserDefFlgFountain and FFountainLoader are asked for by the fountain loader, and UserDefFlgEx
// decides what ReadAllSettings does. An import skips the shortcuts and the loader, which belong to
// the running program. Forced values come last, so that nothing read from the store stands over
// them.
void TPreferences::LoadFromStore(bool withHistory, bool importing) {
    if (withHistory) LoadHistory();
    LoadStartupSettings();
    if (!importing) {
        LoadShortcutList();
        peers_->CreateFountainLoader();
    }
    ReadAllSettings(importing);
    // ReadAllSettings has taken the defaults by now, so these two values replace what the defaults
    // gave.
    if (!Vars.UserDefFlgEx) {
        Vars.FDefParser = 18;
        Vars.FStrExtention = "txt";
    }
    LoadPrintAndMacroSettings(importing);
    LoadHtmlSettings(withHistory);
    ApplyForcedValues();
}

void TPreferences::LoadHistory() {
    // The mark says how the lists were stored: "1" means wide text, and without it they are read
    // as Shift_JIS. WriteHistory sets it whenever it writes them.
    const bool wide = store_.Items(kWideListsMark).ReadString() == "1";
    auto readList = [&](const char* prefix, platform::TWideStringList& list) {
        list.Clear();
        // Empty and failing entries leave no gap: with DOC1 and DOC3 filled and DOC2 empty, the
        // list has two entries.
        for (int n = 1; n <= 10; ++n) {
            try {
                auto& filer = store_.Items(prefix + std::to_string(n));
                std::u16string value =
                    wide ? filer.ReadWideString() : foundation::SJISToWide(filer.ReadString());
                if (!value.empty()) list.Add(value);
            } catch (const std::exception&) {
                // A failing entry is skipped.
            }
        }
    };
    readList("DOC", Vars.RecentDocs);
    readList("DIR", Vars.RecentDirs);
    // Read by hand and not through ReadSetting, because their encoding depends on the mark too.
    // Both names must be in the table with a wide-list member, since neither the lookup nor its
    // type is checked before use.
    for (const char* name : {"FFavoriteList", "FSpecialDocList2"}) {
        const TSettingEntry& e = *FindSetting(name);
        auto& filer = store_.Items(name);
        auto& list = Vars.*std::get<platform::TWideStringList TSettingsVars::*>(e.member);
        list.SetCommaText(
            wide ? filer.ReadWideString() : foundation::SJISToWide(filer.ReadString()), e.maxItems);
    }
}

void TPreferences::LoadStartupSettings() {
    for (const char* name :
         {"ChildLeft", "ChildTop", "ChildWidth", "ChildHeight", "ChildState", "FMonitorNo"})
        ReadSetting(store_, name, Vars);
    // Worked out at each load and not read from the store.
    Vars.FDefaultDirectoryPath = foundation::SpecialFolderPath(5);
    for (const char* name : {"FLmhosts", "FHosts", "FLastDialogDir"})
        ReadSetting(store_, name, Vars);
    // The directory has its own mark for wide text. WriteAllSettings writes the two together;
    // changing one without the other would make the path unreadable.
    if (store_.Items("UnicodeDirectory").ReadWideString() == u"1")
        Vars.StdDir = store_.Items("StdDir").ReadWideString();
    else
        Vars.StdDir = foundation::SJISToWide(store_.Items("StdDir").ReadString());
    for (const char* name : {"UserDefFlgEx", "UserDefFlgFountain", "FFountainLoader"})
        ReadSetting(store_, name, Vars);
    ReadSetting(store_, "FFindStrList", Vars);
    // Runs from the end, so that deleting an entry does not shift those still to be looked at.
    for (int i = Vars.FFindStrList.Count() - 1; i >= 0; --i)
        if (Vars.FFindStrList[i].empty()) Vars.FFindStrList.Delete(i);
    ReadSetting(store_, "FReplaceStrList", Vars);
    ReadSetting(store_, "FVisibleBtnList", Vars);
    // The bracket settings are read only while the user's colouring is switched on. After
    // ResetFountainLoader has stored the flag as off, a later load takes these fixed values here.
    if (Vars.UserDefFlgFountain) {
        for (const char* name : {"FKakko", "FKakkoColor", "FKakkoBold", "FCobolColor"})
            ReadSetting(store_, name, Vars);
    } else {
        Vars.FKakko = true;
        Vars.FKakkoColor = 0x000000FF;
        Vars.FKakkoBold = true;
        Vars.FCobolColor = 0x00C0C0C0;
    }
    Vars.ShareMode = kShareDenyNone;
    Vars.FSystemRecentDoc = false;
    ReadSetting(store_, "FThemeString", Vars);
    ReadSetting(store_, "FThemeString2", Vars);
    // The old name is replaced before the check below, which would otherwise be asked about
    // "AthenX" and not about the name in use.
    for (std::string* theme : {&Vars.FThemeString, &Vars.FThemeString2})
        if (*theme == "AthenX") *theme = "Athen";
    // A theme the peers do not know is replaced here, so the names left are ones they know or the
    // fallbacks.
    if (!peers_->IsKnownTheme(Vars.FThemeString)) Vars.FThemeString = DefaultThemeName();
    if (!peers_->IsKnownTheme(Vars.FThemeString2)) Vars.FThemeString2 = "Dream";
    ReadSetting(store_, "FStatusBtnList", Vars);
}

// All or nothing: if one setting fails to read, everything goes back to the defaults and
// LoadFailed says so. With UserDefFlgEx off the table is not read at all, and LoadFailed stays
// false.
void TPreferences::ReadAllSettings(bool importing) {
    LoadFailed = false;
    if (Vars.UserDefFlgEx) {
        try {
            // An import skips this, because the registry holds the present user's properties;
            // ReadImport reads those of the file itself.
            if (!importing) {
                // A missing or empty value is no failure: userProp_ stays as it is and the
                // settings are still read.
                const std::optional<std::string> bytes = store_.Registry().ReadBinary(
                    KeyOf(kMainSection), kUserPropValue, foundation::kMaxSettingStreamBytes);
                // Stored by this program: one that does not read was damaged since.
                if (bytes && !bytes->empty() && !platform::ReadComponentStream(*userProp_, *bytes))
                    throw std::runtime_error("the editor properties do not read");
            }
            for (const TSettingEntry& e : SettingsTable())
                if ((e.use & suRead) != 0) ReadSetting(store_, e, Vars);
            // These sizes live in the registry only, so an import has none to read.
            if (!importing) LoadGrepFontSizes();
        } catch (const std::exception&) {
            LoadFailed = true;
            SetDefaults();
        }
    } else {
        SetDefaults();
    }
    // Runs after both branches, so fixed settings hold for read values as well as for defaults.
    ApplyFixedSettings(Vars);
    Vars.FShareSearch = false;
}

void TPreferences::LoadPrintAndMacroSettings(bool importing) {
    if (!importing) peers_->ReadPrintSettings();
    engine::TEditorCaret& caret = userProp_->Caret();
    // Soft tabs switch tab indenting off, so a stored stream with both set does not bring both
    // back.
    if (caret.SoftTab()) caret.SetTabIndent(false);
    caret.SetSelDragMode(engine::dmManual);
    caret.SetRowSelect(true);
    ReadSetting(store_, "FBeforeMacro", Vars);
    // During an import the macro is only read into Vars. It is not handed to the peers, because
    // the file may still be refused.
    if (!importing && !Vars.FBeforeMacro.empty()) {
        try {
            peers_->KeyMacroLoaded(Vars.FBeforeMacro);
        } catch (const std::exception&) {
            // A macro that does not load is not offered.
        }
    }
}

void TPreferences::LoadHtmlSettings(bool withHistory) {
    for (const char* name : {"FIEPath", "FNNPath", "FLittleTag"}) ReadSetting(store_, name, Vars);
    // Without history the skeleton is the default one. An import loads this way, and StoreImport
    // then puts the user's present skeleton back.
    if (withHistory)
        ReadSetting(store_, "FKihonHTML", Vars);
    else
        Vars.FKihonHTML = DefaultHtmlSkeleton();
    if (!Vars.UserDefFlgEx) {
        Vars.FRelativePath = false;
        Vars.FShowHTMLMenu = 1;
        Vars.FDropImage = 1;
        Vars.FDosFolder.clear();
        Vars.FDosFolderSelect = 0;
        Vars.FDiffEmptyRow = false;
    } else {
        for (const char* name :
             {"FShowHTMLMenu", "FDropImage", "FDosFolder", "FDosFolderSelect", "FDiffEmptyRow"})
            ReadSetting(store_, name, Vars);
        Vars.FRelativePath = false;
    }
}

// Ends every load and runs again after an import is saved, because the import assigns the editor
// properties anew.
void TPreferences::ApplyForcedValues() {
    ApplyFixedSettings(Vars);
    engine::TEditorImagebar& bar = userProp_->Imagebar();
    bar.SetLeftMargin(0);
    bar.SetRightMargin(0);
    bar.SetDigitWidth(8);
    bar.SetMarkWidth(0);
    // The watch state follows the setting only from here, so changing Vars.FClipboardHook alone
    // does not move it.
    ClipboardWatchState = Vars.FClipboardHook;
}

// --- save ---

TFileResult TPreferences::SaveSettings() {
    // The whole save is one registry transaction, and Commit is reached only when every step has
    // succeeded. An exception is returned as a failed result.
    UseRegistry();
    try {
        platform::TRegistryStore::TTransaction batch(store_.Registry());
        // During an import the two flags come from the file through the ExportCustom members. They
        // are copied into Vars as well, so that the table write below does not store other values
        // over them.
        if (ExportMode) {
            store_.Items("FCustomToolbar2").WriteBool(ExportCustomToolbar);
            store_.Items("FCustomShortCut").WriteBool(ExportCustomShortCut);
            Vars.FCustomToolbar2 = ExportCustomToolbar;
            Vars.FCustomShortCut = ExportCustomShortCut;
        }
        WriteHistory();
        WriteAllSettings();
        RebuildTable();
        WriteHtmlSettings();
        batch.Commit();
    } catch (const std::exception& e) {
        return TFileResult::Failure(0, e.what(), "");
    }
    return TFileResult::Success();
}

// Called with the store in registry mode by both SaveSettings and SaveStateOnExit.
void TPreferences::WriteHistory() {
    for (const char* prefix : {"DOC", "DIR"}) {
        // The second letter tells the prefixes apart: "DOC" has an O, "DIR" an I.
        const auto& list = prefix[1] == 'O' ? Vars.RecentDocs : Vars.RecentDirs;
        // Slots past the end of the list are deleted, so old entries do not come back: with three
        // documents DOC4 to DOC10 go. Entries after the tenth are not stored.
        for (int n = 1; n <= 10; ++n) {
            auto& filer = store_.Items(prefix + std::to_string(n));
            if (n <= list.Count())
                filer.WriteWideString(list[n - 1]);
            else
                filer.DeleteValue(filer.CurrentItem()->Section(), filer.CurrentItem()->Ident());
        }
    }
    // Must go with the wide writing above, or the next load would read these lists as Shift_JIS.
    store_.Items(kWideListsMark).WriteString("1");
    WriteSetting(store_, "FFavoriteList", Vars);
    WriteSetting(store_, "FSpecialDocList2", Vars);
    const std::string bytes = platform::WriteComponentStream(*userProp_);
    // The properties are a binary registry value. A settings file gets them from
    // ExportSettingsFile through an item of its own.
    if (store_.RegType() == rtReg)
        store_.Registry().WriteBinary(KeyOf(kMainSection), kUserPropValue, bytes);
}

// Stores what changes by using the program, not by editing settings: window place, search lists,
// last folder and macro.
void TPreferences::SaveSessionState(bool exiting) {
    for (const char* name : {"ChildLeft", "ChildTop", "ChildWidth", "ChildHeight", "ChildState",
                             "FSystemRecentDoc", "FMonitorNo"})
        WriteSetting(store_, name, Vars);
    // Only the end of a session empties them; a save while the program runs keeps them.
    if (exiting && Vars.FClearHistoryOnExit) {
        Vars.FFindStrList.Clear();
        Vars.FReplaceStrList.Clear();
        Vars.RecentDocs.Clear();
        Vars.RecentDirs.Clear();
    }
    // Written after the lists may have been emptied, so the stored ones are emptied too. The
    // recent files and folders are cleared in Vars only; WriteHistory must follow to delete their
    // slots.
    for (const char* name : {"FFindStrList", "FReplaceStrList", "FLastDialogDir"})
        WriteSetting(store_, name, Vars);
    const std::string macro = peers_->KeyMacroStream();
    // With no macro recorded, the one stored earlier stays.
    if (!macro.empty()) {
        Vars.FBeforeMacro = macro;
        WriteSetting(store_, "FBeforeMacro", Vars);
    }
}

// Serves both the registry and an export: the store's mode decides where the values go, except for
// the grep font sizes.
void TPreferences::WriteAllSettings() {
    RebuildTable();
    SaveSessionState();
    for (const TSettingEntry& e : SettingsTable())
        if ((e.use & suWrite) != 0) WriteSetting(store_, e, Vars);
    // Always written wide, and so always with its mark, which LoadStartupSettings checks before
    // choosing how to read it.
    store_.Items("StdDir").WriteWideString(Vars.StdDir);
    store_.Items("UnicodeDirectory").WriteString("1");
    // The program lists were written wide too: a settings file says so for its import.
    store_.Items(kWideListsMark).WriteString("1");
    SaveGrepFontSizes();
}

// The settings LoadHtmlSettings handles apart from the table. The skeleton FKihonHTML is not among
// them.
void TPreferences::WriteHtmlSettings() {
    for (const char* name : {"FRelativePath", "FShowHTMLMenu", "FDropImage", "FIEPath", "FNNPath",
                             "FLittleTag", "FDosFolder", "FDosFolderSelect", "FDiffEmptyRow"})
        WriteSetting(store_, name, Vars);
}

TFileResult TPreferences::SaveStateOnExit() {
    // Stores the session state, the history and the editor properties, but not the other settings
    // in Vars.
    UseRegistry();
    try {
        platform::TRegistryStore::TTransaction batch(store_.Registry());
        RebuildTable();
        // Comes before WriteHistory, because it may clear the recent lists, and WriteHistory then
        // deletes their stored slots.
        SaveSessionState(true);
        WriteHistory();
        batch.Commit();
    } catch (const std::exception& e) {
        return TFileResult::Failure(0, e.what(), "");
    }
    return TFileResult::Success();
}

// --- stores outside the table ---

void TPreferences::LoadFixedPhrases() {
    // The default stands in only for a phrase that is absent or cannot be read.
    for (int i = 0; i < kPhraseCount; ++i)
        Phrases[i] = RegistryText(kPhrases, PhraseIdent(i), PhraseDefault(i));
}

TFileResult TPreferences::SaveFixedPhrases() {
    try {
        // One transaction for all phrases; a phrase too long to store stops the save before
        // Commit.
        platform::TRegistryStore::TTransaction batch(store_.Registry());
        for (int i = 0; i < kPhraseCount; ++i)
            WriteRegistryText(kPhrases, PhraseIdent(i), Phrases[i]);
        batch.Commit();
        return TFileResult::Success();
    } catch (const std::exception& e) {
        TFileResult r;
        r.ok = false;
        // The exception carries no system error number, so a general input/output error is given
        // with its text.
        r.error = EIO;
        r.message = e.what();
        return r;
    }
}

void TPreferences::LoadGrepFontSizes() {
    auto size = [&](std::string_view name) {
        // The lower limit applies after the default: a missing value or one that does not parse
        // gives 9, "5" gives 8 and "12" stays 12.
        const int v = foundation::ParseIniInteger(RegistryText(kGrep, name, "9")).value_or(9);
        return std::max(v, kMinGrepFontSize);
    };
    GridFontSize = size("FGridFontSize");
    PreviewFontSize = size("FPreviewFontSize");
}

void TPreferences::SaveGrepFontSizes() {
    // Always the registry, also while an export writes the rest into its file.
    WriteRegistryText(kGrep, "FGridFontSize", std::to_string(GridFontSize));
    WriteRegistryText(kGrep, "FPreviewFontSize", std::to_string(PreviewFontSize));
}

// Stores at once, without waiting for the next save.
void TPreferences::ResetGrepFontSizes() {
    GridFontSize = 9;
    PreviewFontSize = 9;
    SaveGrepFontSizes();
}

// The flag is asked of the store and not of Vars, because this runs before ReadAllSettings has
// filled Vars.
void TPreferences::LoadShortcutList() {
    if (store_.Items("FCustomShortCut").ReadBool())
        LoadShortcutsFromRegistry();
    else
        LoadShortcutsFromDefaultIni();
}

void TPreferences::LoadShortcutsFromRegistry() {
    std::vector<std::string> raw;
    try {
        platform::TRegistryStore& reg = store_.Registry();
        const std::string key = GetCustomShortCutKey();
        reg.CreateKey(key);
        // A missing count means no shortcuts, and a count above kMaxShortcuts is cut to it. A line
        // missing from the registry is skipped, so those after it move up.
        const int count = static_cast<int>(reg.ReadInteger(key, "Count").value_or(0));
        for (int n = 0; n < std::min(count, kMaxShortcuts); ++n)
            if (auto line =
                    reg.ReadString(key, std::to_string(n), foundation::kMaxSettingValueBytes))
                raw.push_back(*line);
    } catch (const std::exception&) {
        // A failure midway drops the lines already read, so a half list is never taken; both lists
        // end up empty.
        raw.clear();
    }
    SplitShortcutList(raw, ShortcutCommands, ShortcutKeys);
}

void TPreferences::SaveShortcutsToRegistry() {
    platform::TRegistryStore& reg = store_.Registry();
    const std::string key = GetCustomShortCutKey();
    platform::TRegistryStore::TTransaction batch(reg);
    // The old key goes first, or numbered lines past the new count would remain. Deleting and
    // writing share one transaction.
    reg.DeleteKey(key);
    reg.CreateKey(key);
    // An empty list writes no count, which LoadShortcutsFromRegistry reads as 0. Otherwise
    // ShortcutKeys must be as long as ShortcutCommands, as both are read by the same index.
    if (ShortcutCommands.Count() > 0) {
        reg.WriteInteger(key, "Count", ShortcutCommands.Count());
        for (int n = 0; n < ShortcutCommands.Count(); ++n)
            reg.WriteString(key, std::to_string(n), ShortcutCommands[n] + "\t" + ShortcutKeys[n]);
    }
    batch.Commit();
}

void TPreferences::LoadShortcutsFromIni(std::u16string_view fileName) {
    // Without the file the present lists stay as they are; a file without a count empties them.
    if (!foundation::WideFileExists(fileName)) return;
    const auto shared = foundation::ReadIniFileShared(platform::WideToNative(fileName));
    const foundation::TMemIniFile& ini = *shared;
    std::vector<std::string> raw;
    const int count = ini.ReadInteger(kShortcutSection, "Count", -1);
    // Unlike the registry load, a missing line becomes an empty entry, so the others keep their
    // positions.
    for (int n = 0; n < std::min(count, kMaxShortcuts); ++n)
        raw.push_back(ini.ReadString(kShortcutSection, std::to_string(n), ""));
    SplitShortcutList(raw, ShortcutCommands, ShortcutKeys);
}

TFileResult TPreferences::SaveShortcutsToIni(std::u16string_view fileName) {
    try {
        foundation::TMemIniFile ini(platform::WideToNative(fileName));
        // Clears numbered lines left from a longer list; the file's other sections stay.
        ini.EraseSection(kShortcutSection);
        ini.WriteInteger(kShortcutSection, "Count", ShortcutCommands.Count());
        for (int n = 0; n < ShortcutCommands.Count(); ++n)
            ini.WriteString(kShortcutSection, std::to_string(n),
                            ShortcutCommands[n] + "\t" + ShortcutKeys[n]);
        return ini.UpdateFile();
    } catch (const std::exception& e) {
        return TFileResult::Failure(0, std::string("に書き込めません。") + e.what(),
                                    platform::WideToNative(fileName));
    }
}

void TPreferences::LoadShortcutsFromDefaultIni() {
    LoadShortcutsFromIni(GetDefaultIniPath());
}

std::u16string GetDefaultIniPath() {
    return foundation::ExeFolder() + u"TevDefault.ini";
}

std::string GetCustomToolbarKey() {
    return KeyOf("FCustomToolbar2");
}

// This subkey shares its name with the flag but holds the shortcut lines. SaveShortcutsToRegistry
// deletes it whole, so nothing else can be kept there.
std::string GetCustomShortCutKey() {
    return KeyOf("FCustomShortCut");
}

// --- export and import ---

TFileResult TPreferences::ExportSettingsFile(std::u16string_view fileName) {
    const std::string path = platform::WideToNative(fileName);
    // On until the end of the export, also when a step throws. The two custom flags are taken now,
    // and the file gets these values.
    ExportMode = true;
    ExportCustomToolbar = Vars.FCustomToolbar2;
    ExportCustomShortCut = Vars.FCustomShortCut;
    TFileResult result = TFileResult::Success();
    try {
        // Layout and shortcuts go into the file only when the user has customised them; the flags
        // written below tell an import whether to look for them.
        if (ExportCustomToolbar) peers_->WriteToolbarLayout(fileName);
        if (ExportCustomShortCut)
            if (TFileResult r = SaveShortcutsToIni(fileName); !r) throw platform::EFileError(r);
        {
            // The inner scope ends before the fountains are written, so the store is back on the
            // registry when the remaining steps open the file themselves.
            TStoreSwitch toFile(*this, fileName);
            WriteAllSettings();
            RebuildTable();
            WriteHtmlSettings();
            foundation::TRegItems& items = store_.RegItems();
            // The editor properties are not in the table, so they need an item of their own. The
            // rebuild at the end of the export drops it again.
            if (!items.FindItem(kUserPropSection))
                items.Add(kUserPropSection, kUserPropSection, kUserPropIdent, "");
            store_.Items(kUserPropSection).WriteControl(userProp_.get());
        }
        peers_->WriteFountains(fileName);
        // Opened only after the fountains are written. A copy loaded earlier would not have them,
        // and updating from it would write the file back without them.
        foundation::TMemIniFile ini(path);
        // An ini value is a single line, so line breaks are stored as a marker, which ReadImport
        // turns back.
        for (int i = 0; i < kPhraseCount; ++i)
            ini.WriteString(kPhrases, PhraseIdent(i),
                            ReplaceAll(Phrases[i], "\r\n", kPhraseBreakMarker));
        // ReadImport checks these two to refuse a file of another kind or from another program.
        ini.WriteString(kDocumentType, "DocumentType", kPrefsDocument);
        ini.WriteString(kDocumentType, "Application", foundation::WideToSJIS(SettingsBaseName()));
        ini.WriteString(kMainSection, "FCustomToolbar2", ExportCustomToolbar ? "1" : "0");
        ini.WriteString(kMainSection, "FCustomShortCut", ExportCustomShortCut ? "1" : "0");
        if (TFileResult r = ini.UpdateFile(); !r) throw platform::EFileError(r);
        peers_->WriteExtPrefs(fileName);
    } catch (const std::exception& e) {
        result = TFileResult::Failure(0, e.what(), "");
    }
    // Switched off before the rebuild, which would otherwise leave the table as the export filled
    // it.
    ExportMode = false;
    RebuildTable();
    return result;
}

// Everything an import would store, read and checked before anything is written.
struct TPreferences::TImportData {
    TSettingsVars vars;
    std::unique_ptr<editorctl::TKestoEditorExProp> userProp;
    std::array<std::string, kPhraseCount> phrases;
    bool customToolbar = false;
    bool customShortCut = false;
    // Filled only when the file's custom shortcut flag is set; otherwise the user's shortcuts are
    // left alone.
    platform::TStringList shortcutCommands, shortcutKeys;
};

namespace {

TImportResult Refused(std::u16string message, std::string detail = {}) {
    TImportResult result;
    result.outcome = TImportResult::Rejected;
    result.message = std::move(message);
    result.detail = std::move(detail);
    return result;
}

}  // namespace

TImportResult TPreferences::ImportSettingsFile(std::u16string_view fileName,
                                               const TConfirmPrograms& confirm) {
    const std::string path = platform::WideToNative(fileName);
    const std::u16string quoted = u"「" + std::u16string(fileName) + u"」";
    platform::TFileStatus status;
    // Asked before parsing, so a file that is not there gets a message of its own.
    if (!platform::GetFileStatus(path, status)) return Refused(MissingImportFileMessage(fileName));
    TImportData data;
    std::optional<TImportResult> refused;
    try {
        const auto ini = foundation::ReadIniFileShared(path);
        // Every part of the import reads this one parse, whatever becomes of the file.
        const foundation::TIniFilePin pin(ini);
        // A result here ends the import, refused or cancelled; no value means the file may be
        // stored.
        refused = ReadImport(*ini, fileName, confirm, data);
        if (refused) return *refused;
        // The question may have stood for long: only the file as it was checked is stored.
        if (!platform::GetFileStatus(path, status))
            return Refused(LoadFailedMessage(
                quoted + u"は読み込んでいる間に削除または移動されたため、読み込めませんでした。"));
        // Compared with the state the file had when it was parsed. StoreImport passes the file
        // name on to the peers, so a changed file could give them something that was not checked.
        if (!platform::SameFileVersion(status, ini->FileStatus()))
            return Refused(LoadFailedMessage(
                quoted + u"は読み込んでいる間に変更されたため、読み込めませんでした。"));
        return StoreImport(data, fileName);
    } catch (const std::bad_alloc&) {
        return Refused(ImportMemoryMessage(fileName));
    }
}

// Fills only `data` and changes nothing live. A returned result refuses or cancels the import, and
// the order of the checks decides which message the user sees.
std::optional<TImportResult> TPreferences::ReadImport(const foundation::TMemIniFile& ini,
                                                      std::u16string_view fileName,
                                                      const TConfirmPrograms& confirm,
                                                      TImportData& data) {
    // LoadError() is true when the load went well.
    if (!ini.LoadError())
        return Refused(LoadFailedMessage(platform::NativeToWide(ini.LoadError().message)));

    // A value that no setting can hold means the file is not what it claims to be. Every
    // section of more text than that is read here, where running out of memory is told.
    if (std::string section, name;
        ini.FindLongLine(foundation::kMaxSettingValueBytes, section, name))
        return Refused(TooLongSettingMessage(section, name));

    // Identification.
    const std::string type = ini.ReadString(kDocumentType, "DocumentType", "");
    // A file without a type or an application name passes these checks and must then hold at least
    // one known section.
    if (!type.empty() && type != kPrefsDocument) return Refused(WrongDocumentTypeMessage());
    const std::string application = ini.ReadString(kDocumentType, "Application", "");
    if (!application.empty() && !SameApplication(foundation::SJISToWide(application)))
        return Refused(WrongApplicationMessage());

    if (!HoldsSettingsSection(ini))
        return Refused(LoadFailedMessage(u"「" + std::u16string(fileName) +
                                         u"」には、このソフトの設定がひとつもありません。"));

    // Every setting read into a copy, as a load would read it.
    data.customToolbar = ini.ReadInteger(kMainSection, "FCustomToolbar2", 0) != 0;
    data.customShortCut = ini.ReadInteger(kMainSection, "FCustomShortCut", 0) != 0;
    {
        // A store of its own, so the live one stays on the registry while the file is read.
        TRegManager fileStore;
        TPreferences scratch(fileStore);
        // After construction, because the constructor sets registry mode.
        fileStore.SetRegType(rtIni);
        fileStore.SetIniFileName(fileName);
        // Starts from the present values, so a setting this load does not touch keeps the user's
        // value and not an empty one.
        scratch.Vars = Vars;
        scratch.RebuildTable();
        // Without history and as an import, so it makes no fountain loader, reads no shortcuts and
        // starts no macro.
        scratch.LoadFromStore(false, true);
        data.vars = scratch.Vars;
    }
    // A hand-edited file may give sizes no window can take.
    for (int* side : {&data.vars.ChildWidth, &data.vars.ChildHeight, &data.vars.FSizeYoko,
                      &data.vars.FSizeTate})
        *side = std::clamp(*side, kMinWindowSide, kMaxWindowSide);
    for (std::string_view ident : {"FBeforeMacro"}) {
        // The name with "_c" shows that the file holds a stream: "FBeforeMacro_c" present but not
        // loading means damage, while its absence is no fault.
        if (ini.ValueExists(kMainSection, std::string(ident) + "_c") &&
            !foundation::LoadStreamFromIni(fileName, kMainSection, ident))
            return Refused(DamagedSettingsFileMessage(u"FBeforeMacro"));
    }
    data.userProp = engine::CreateComponent<editorctl::TKestoEditorExProp>();
    // Begins as a copy of the present properties, so a file without its own leaves them unchanged.
    data.userProp->Assign(*userProp_);
    if (ini.ValueExists(kUserPropSection, std::string(kUserPropIdent) + "_c")) {
        const auto bytes =
            foundation::LoadStreamFromIni(fileName, kUserPropSection, kUserPropIdent);
        if (!bytes || !platform::ReadComponentStream(*data.userProp, *bytes))
            return Refused(DamagedSettingsFileMessage(u"[UserProp]"));
    }
    // A phrase missing from the file becomes empty and not its default.
    for (int i = 0; i < kPhraseCount; ++i)
        data.phrases[i] =
            ReplaceAll(ini.ReadString(kPhrases, PhraseIdent(i), ""), kPhraseBreakMarker, "\r\n");
    if (data.customShortCut) {
        const int count = ini.ReadInteger(kShortcutSection, "Count", -1);
        // Too high a count refuses the file, where the other shortcut loaders cut it. A missing
        // count is -1 and gives no lines.
        if (count > kMaxShortcuts) return Refused(DamagedSettingsFileMessage(u"[ShortcutList]"));
        std::vector<std::string> raw;
        for (int n = 0; n < count; ++n)
            raw.push_back(ini.ReadString(kShortcutSection, std::to_string(n), ""));
        SplitShortcutList(raw, data.shortcutCommands, data.shortcutKeys);
    }
    // Asks about the fountains now, because ReadFountains runs only once storing has begun.
    if (std::u16string problem = peers_->CheckImport(fileName); !problem.empty())
        return Refused(DamagedSettingsFileMessage(problem));

    // The programs the imported settings would run.
    std::vector<TProgramSetting> programs;
    for (std::string_view name : kProgramSettings) {
        const std::u16string now = ValueText(Vars, name), then = ValueText(data.vars, name);
        // Only a program that is both set and different is asked about: one the user already has,
        // or one the file clears, raises no question.
        if (!then.empty() && then != now) programs.push_back({std::string(name), then});
    }
    // Without a confirm function such an import is cancelled, so changed programs are never taken
    // without an answer.
    if (!programs.empty() && !(confirm && confirm(programs))) {
        TImportResult cancelled;
        cancelled.outcome = TImportResult::Cancelled;
        return cancelled;
    }
    return std::nullopt;
}

// Makes the checked data live and stores it. Each way out switches ExportMode off again.
TImportResult TPreferences::StoreImport(TImportData& data, std::u16string_view fileName) {
    const std::u16string loadFailed(
        foundation::AppMessageTexts[foundation::kMsgSettingsLoadFailed]);
    // Makes SaveSettings store the file's two custom flags in place of those in Vars.
    ExportMode = true;
    ExportCustomToolbar = data.customToolbar;
    ExportCustomShortCut = data.customShortCut;
    try {
        if (data.customToolbar) peers_->ReadToolbarLayout(fileName);
        if (data.customShortCut) {
            ShortcutCommands = data.shortcutCommands;
            ShortcutKeys = data.shortcutKeys;
            SaveShortcutsToRegistry();
        }
        // The recent lists, favourites and the HTML skeleton are not taken from the file.
        data.vars.RecentDocs = Vars.RecentDocs;
        data.vars.RecentDirs = Vars.RecentDirs;
        data.vars.FFavoriteList = Vars.FFavoriteList;
        data.vars.FSpecialDocList2 = Vars.FSpecialDocList2;
        data.vars.FKihonHTML = Vars.FKihonHTML;
        // Before ReadFountains, because the fountain peers may share Vars and set flags in it that
        // a later assignment would overwrite.
        Vars = data.vars;
        userProp_->Assign(*data.userProp);
        peers_->ReadFountains(fileName);
        Phrases = data.phrases;
        if (TFileResult r = SaveFixedPhrases(); !r) throw platform::ERegistryError(r.message);
        // Read back, so Phrases holds what the registry now gives.
        LoadFixedPhrases();
        peers_->ReadExtPrefs(fileName);
        // Must be set before saving: with the flag off, the next load would take the defaults and
        // pass over the imported settings.
        Vars.UserDefFlgEx = true;
        TFileResult saved = SaveSettings();
        ApplyForcedValues();
        // Failing to save has its own message, since by now the imported values are already in use
        // in this session.
        if (!saved) {
            ExportMode = false;
            return Refused(
                std::u16string(foundation::AppMessageTexts[foundation::kMsgSettingsSaveFailed]),
                saved.message);
        }
    } catch (const std::exception& e) {
        ExportMode = false;
        return Refused(loadFailed, e.what());
    }
    ExportMode = false;
    // After ExportMode is off, so the table is really rebuilt, with defaults for the new Vars.
    RebuildTable();
    TImportResult result;
    result.outcome = TImportResult::Imported;
    return result;
}

std::u16string ImportProgramsQuestion(const std::vector<TProgramSetting>& programs) {
    std::u16string text =
        u"この設定ファイルは、エディタから起動する次のプログラムを設定します。\r\n";
    // A question the user can read: a value is shown up to its first few hundred characters.
    constexpr std::size_t kShown = 300;
    // A value of 1000 characters shows its first 300 and then its full length, so the user can see
    // that it was cut.
    for (const TProgramSetting& p : programs)
        text +=
            u"\r\n" + platform::NativeToWide(p.name) + u": " +
            (p.value.size() <= kShown
                 ? p.value
                 : p.value.substr(0, kShown) + u"…(" +
                       foundation::DecimalW(static_cast<std::int64_t>(p.value.size())) + u"文字)");
    text += u"\r\n\r\n読み込みますか？";
    return text;
}

std::u16string WrongDocumentTypeMessage() {
    return u"設定ファイルが異なります。読込に失敗しました。";
}

std::u16string WrongApplicationMessage() {
    return u"異なるソフトの設定ファイルです。読込に失敗しました。";
}

std::u16string TooLongSettingMessage(std::string_view section, std::string_view name) {
    const auto shown = [](std::string_view text) {
        constexpr std::size_t kShown = 64;
        if (text.size() <= kShown) return foundation::SJISToWide(text);
        // Steps by whole characters, so a two-byte one is not split: when such a character starts
        // at byte 63, the cut falls at 65 and not at 64.
        std::size_t end = 0;
        while (end < kShown) end += platform::Cp932CharLength(text, end);
        return foundation::SJISToWide(text.substr(0, end)) + u"...";
    };
    return u"設定ファイルに長すぎる値があるため、何も読み込みませんでした。\r\n[" + shown(section) +
           u"] " + shown(name);
}

// Puts the cause after the general text and a blank line, so all reading failures look alike.
std::u16string LoadFailedMessage(std::u16string_view cause) {
    return std::u16string(foundation::AppMessageTexts[foundation::kMsgSettingsLoadFailed]) +
           u"\r\n\r\n" + std::u16string(cause);
}

std::u16string MissingImportFileMessage(std::u16string_view fileName) {
    const std::string path = platform::WideToNative(fileName);
    const std::string why = platform::StatusFailureText(path);
    // With no reason to be had, the file is taken as not existing; otherwise the reason follows
    // its name.
    return LoadFailedMessage(platform::NativeToWide(
        why.empty() ? platform::TFileResult::Failure(ENOENT, "を開けません", path).message
                    : "「" + path + "」を開けません。" + why));
}

std::u16string ImportMemoryMessage(std::u16string_view fileName) {
    return LoadFailedMessage(u"「" + std::u16string(fileName) +
                             u"」を読み込むためのメモリが足りません。");
}

// `what` names the damaged part, such as a section or the fountains listed by CheckImport, and
// stands on a line of its own.
std::u16string DamagedSettingsFileMessage(std::u16string_view what) {
    return u"設定ファイルが壊れているため、何も読み込みませんでした。\r\n" + std::u16string(what);
}

}  // namespace tev::prefs
