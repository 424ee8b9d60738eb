#pragma once
// The settings store. Every setting is an item (name, section, value name, default) of
// the manager; a caller picks one by name and reads or writes it typed, in one
// expression: RegManager.Items("FWatch").ReadBool(). The values live in the settings
// database (rtReg: RegDir is the key, a section a sub-key) or in an ini file (rtIni), in the
// same text formats: wide strings as UTF-7, Booleans "1"/"0", integers in decimal, fonts,
// string lists and streams as several values named after the item's value name.
//
// Reading never throws and never reads past its data: a value that makes no sense gives the
// default. A name that is not registered, or a store that is not set up (no RegDir, no
// IniFileName), throws ERegManagerError; so do failed writes, and a write leaves the ini file
// alone when the file could not be read.

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/MessageTexts.h"
#include "platform/core/Graphics.h"
#include "platform/core/PropertyTable.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/StringList.h"

namespace tev::foundation {

class TMemIniFile;

// The longest value the store takes: far beyond any setting, short of what would make every
// read of an ini file slow or a message box unreadable. A longer one is refused when written
// and read as absent.
inline constexpr std::size_t kMaxSettingValueBytes = std::size_t{1} << 20;
// The longest stream (a component's stored properties) the store reads, from an ini file's
// lines or from the database; a longer one reads as absent.
inline constexpr std::size_t kMaxSettingStreamBytes = std::size_t{32} << 20;

class ERegManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Refuses, with ERegManagerError naming the setting, a value longer than the store takes: for
// writers of values that do not go through the store's items.
void CheckSettingValueLength(std::string_view ident, std::size_t bytes);

enum TRegType { rtReg = 0, rtIni = 1 };

class TRegItem : public platform::TCollectionItem {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    void Assign(const platform::TPersistent& source) override;

    // The item's key among the settings (not a component name).
    const std::string& Name() const { return name_; }
    void SetName(std::string_view v) { name_ = v; }
    const std::string& Section() const { return section_; }
    void SetSection(std::string_view v) { section_ = v; }
    const std::string& Ident() const { return ident_; }
    void SetIdent(std::string_view v) { ident_ = v; }
    const std::string& DefaultValue() const { return defaultValue_; }
    void SetDefaultValue(std::string_view v) { defaultValue_ = v; }

private:
    std::string name_, section_, ident_, defaultValue_;
};

class TRegItems : public platform::TCollection {
public:
    TRegItems();
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    TRegItem& Add();
    TRegItem& Add(std::string_view name, std::string_view section, std::string_view ident,
                  std::string_view defaultValue);
    virtual TRegItem& Items(int index);
    virtual void SetItems(int index, const TRegItem& item);
    // The first item whose name matches without regard to ASCII case; nullptr when none.
    virtual TRegItem* FindItem(std::string_view name);
};

class TRegManager;

// The typed reads and writes of the manager's current item. The section and value name come
// from the item; ReadStr, WriteStr and DeleteValue take them explicitly.
class TRegFiler {
public:
    explicit TRegFiler(TRegManager& manager) : manager_(manager) {}
    virtual ~TRegFiler() = default;
    TRegFiler(const TRegFiler&) = delete;
    TRegFiler& operator=(const TRegFiler&) = delete;

    TRegManager& Manager() const { return manager_; }
    TRegItem* CurrentItem() const { return current_; }
    void SetCurrentItem(TRegItem* item) { current_ = item; }

    virtual std::string ReadStr(std::string_view section, std::string_view ident,
                                std::string_view def);
    virtual void WriteStr(std::string_view section, std::string_view ident, std::string_view text);
    virtual std::u16string ReadWideStr(std::string_view section, std::string_view ident,
                                       std::u16string_view def);
    virtual void WriteWideStr(std::string_view section, std::string_view ident,
                              std::u16string_view text);
    virtual bool ReadBool();
    virtual void WriteBool(bool value);
    virtual int ReadInt();
    virtual void WriteInt(int value);
    virtual std::string ReadString();
    virtual void WriteString(std::string_view text);
    // The stored values over the font's own; a value that makes no sense keeps the font's.
    virtual void ReadFont(platform::TFont* font);
    virtual void WriteFont(const platform::TFont* font);
    virtual void ReadStrings(platform::TStringList* list);
    // Writes the list and removes the values of lines it no longer has.
    virtual void WriteStrings(const platform::TStringList* list);
    // Replaces the stream by the stored bytes; false (stream untouched) when nothing valid
    // is stored.
    virtual bool ReadStream(std::string* stream);
    virtual void WriteStream(const std::string* stream);
    // Loads the component's properties from its stored stream; a damaged stream leaves it
    // unchanged and gives false.
    virtual bool ReadControl(platform::TPersistent* component);
    // Stores the component's properties; a form is not stored.
    virtual void WriteControl(const platform::TPersistent* component);

    std::u16string ReadWideString();
    void WriteWideString(std::u16string_view text);
    void DeleteValue(std::string_view section, std::string_view ident);

private:
    TRegManager& manager_;
    TRegItem* current_ = nullptr;
};

class TRegManager : public platform::TComponent {
public:
    TRegManager();
    ~TRegManager() override;

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    const std::u16string& IniFileName() const { return iniFileName_; }
    void SetIniFileName(std::u16string_view v);
    const std::string& RegDir() const { return regDir_; }
    void SetRegDir(std::string_view v) { regDir_ = v; }
    TRegItems& RegItems() { return items_; }
    const TRegItems& RegItems() const { return items_; }
    void SetRegItems(const TRegItems& items) { items_.Assign(items); }
    TRegType RegType() const { return regType_; }
    void SetRegType(TRegType v);

    // The filer, made current on the item of that name. ERegManagerError for an unknown name.
    TRegFiler& Items(std::string_view name);
    TRegFiler& Filer();

    // The settings database of rtReg, opened on first use (TEV_REGISTRY or the user's).
    // The user is told, once, when it cannot be opened or written (reads then give their
    // defaults) and when a damaged database was moved aside for a fresh one. One that
    // another program held beyond the wait is not opened again by this manager: every use
    // fails at once with ERegistryLocked.
    platform::TRegistryStore& Registry();
    // Throws that failure once this manager has found the database held, and nothing before.
    // Another thread than the one that opened the database calls it only after the open.
    void RefuseWhenFoundHeld() const;
    // From HoldNotices to TellHeldNotices what the user is to be told waits, so that the
    // database can be opened on a worker thread; TellHeldNotices tells it on the calling one.
    void HoldNotices();
    void TellHeldNotices();

    // The ini file of rtIni as it is on disk, parsed once and kept for as long as the file
    // stays the same (size, time, device and inode): a load reads hundreds of values of it.
    std::shared_ptr<const TMemIniFile> IniForReading();
    // Drops the kept file, after a write of it or when the store changes.
    void ForgetIni();

protected:
    virtual std::unique_ptr<TRegFiler> CreateFiler();

private:
    std::u16string iniFileName_;
    std::string regDir_;
    TRegItems items_;
    TRegType regType_ = rtReg;
    std::unique_ptr<TRegFiler> filer_;
    std::unique_ptr<platform::TRegistryStore> registry_;
    bool openFailureShown_ = false;
    std::string heldAtOpen_;  // why the open gave up on another program's hold
    struct TNotice {
        std::u16string text;
        TMsgDlgType type;
    };
    std::optional<std::vector<TNotice>> heldNotices_;
    void Tell(std::u16string text, TMsgDlgType type);
    struct TIniCache;
    std::unique_ptr<TIniCache> iniCache_;
};

// A run of the manager's reads and writes on one connection to the settings database
// (platform::TRegistryStore::TBatch): a load of many values pays for one open. Nothing for an
// ini file, or when the database cannot be opened (each access then fails as it would alone).
class TRegBatch {
public:
    explicit TRegBatch(TRegManager& manager);
    ~TRegBatch();
    TRegBatch(const TRegBatch&) = delete;
    TRegBatch& operator=(const TRegBatch&) = delete;

private:
    std::optional<platform::TRegistryStore::TBatch> batch_;
};

// The manager of the program's own settings for its run (the editor's), or none. Code with a
// connection of its own to the database follows it; the program takes it back before the
// manager goes.
void SetSessionSettings(const TRegManager* manager);
// A connection of its own to the settings database (TEV_REGISTRY or the user's), for code that
// stores values outside the session's manager (dialogs, stored components). Once that manager
// has found the database held by another program, this fails at once with ERegistryLocked,
// without a wait: the run keeps off the database wherever it is reached from.
std::unique_ptr<platform::TRegistryStore> OpenSettingsStore();

// What the user is told about the settings database (`foreign`: it was moved aside for tables
// other than the settings', not for damage).
std::u16string SettingsDatabaseMovedMessage(const std::string& database,
                                            const std::string& movedTo, bool foreign = false);
std::u16string SettingsDatabaseFailedMessage(std::string_view reason);
std::u16string SettingsDatabaseHeldMessage(const std::string& database);
std::u16string SettingsDatabaseReadOnlyMessage(const std::string& database,
                                               std::string_view reason);

// The ini form of a stream: Ident + "_c" holds the number of lines, Ident + "_d0" ... the
// bytes as hexadecimal lines. The file is written once, atomically; stale lines go.
void SaveStreamToIni(std::string_view stream, std::u16string_view iniFileName,
                     std::string_view section, std::string_view ident);
// The stored bytes, or nothing when the count or a line is missing or damaged.
std::optional<std::string> LoadStreamFromIni(std::u16string_view iniFileName,
                                             std::string_view section, std::string_view ident);
// The same on an ini file already in memory, for callers that write or read several values
// of one file at once (the caller then writes the file with UpdateFile).
void PutStreamLines(TMemIniFile& ini, std::string_view stream, std::string_view section,
                    std::string_view ident);
std::optional<std::string> GetStreamLines(const TMemIniFile& ini, std::string_view section,
                                          std::string_view ident);

}  // namespace tev::foundation
