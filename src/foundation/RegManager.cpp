/*
 * Reads and writes a program's settings through one interface, kept either in an ini file or in
 * the settings database as the manager's type says. A filer works on the manager's current item,
 * or on a section and ident given directly, and opens a short-lived Session that picks the store
 * and does the whole operation in it. Reads fall back to defaults on any failure, while writes
 * throw ERegManagerError. A write to an ini file takes the lock, reads the file afresh, changes it
 * in memory and writes it back whole. The manager also opens the database on first use and tells
 * the user when that goes wrong.
 */
#include "foundation/RegManager.h"

#include <atomic>
#include <charconv>
#include <utility>

#include "foundation/CharCode.h"
#include "foundation/IniFile.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "foundation/Utf7.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/FileLock.h"
#include "platform/core/NativeText.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::foundation {
namespace {

// Beyond these a stored count is damage, not data.
constexpr int kMaxListItems = 100000;
constexpr int kMaxStreamLines = kMaxSettingStreamBytes / 32;  // of 32 bytes each

// --- values that an ini line would not keep ---
//
// An ini line loses the blanks around a value, so such a value is written in double
// quotes. Reading takes the quotes off only when what they hold needs them, so a value
// that merely looks quoted ("C:\Program Files\x.exe" in quotes) reads back as it was.

bool QuoteShaped(std::string_view s) {
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // quote, and makes the callers' size() - 2 safe from wrapping below zero.
    return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

// Peels one pair of quotes per turn until a blank is found at an end or no pair is left. The value
// " a" with its quotes holds a blank inside, so it gets a second pair and comes back with its own;
// "C:\x" in quotes holds none and is stored as it stands.
bool NeedsQuotes(std::string_view s) {
    for (;;) {
        if (s.empty()) return false;
        // The cast matters where char is signed: bytes from 0x80 up, such as the lead bytes of
        // Japanese text, would be negative and pass for blanks. Control characters count as blanks
        // here too.
        if (static_cast<unsigned char>(s.front()) <= ' ' ||
            static_cast<unsigned char>(s.back()) <= ' ')
            return true;
        if (!QuoteShaped(s)) return false;
        s = s.substr(1, s.size() - 2);
    }
}

std::string QuoteForIni(std::string_view value) {
    // Quotes cannot carry a line break through a line-based file, so such a value is refused
    // before anything is changed for it.
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw ERegManagerError("改行を含む値はiniファイルに保存できません。");
    if (!NeedsQuotes(value)) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

// The inverse of QuoteForIni: it applies the same NeedsQuotes test to the inside of the quotes, so
// the two must change together or stored values will read back differently.
std::string UnquoteFromIni(std::string value) {
    if (QuoteShaped(value) && NeedsQuotes(std::string_view(value).substr(1, value.size() - 2)))
        return value.substr(1, value.size() - 2);
    return value;
}

// The index N of a value name prefix + N (N in plain decimal), or nothing.
std::optional<long> IndexedName(std::string_view name, std::string_view prefix) {
    // A name equal to the prefix has no index, so the name must be longer. The prefix is compared
    // as an identifier, not byte for byte.
    if (name.size() <= prefix.size() || !platform::SameIdent(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // Only the spelling that std::to_string gives is taken: with the prefix "x_d", "x_d7" gives 7
    // but "x_d07" gives nothing, so a foreign value of that name is not deleted as a leftover.
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    long n;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The end pointer must reach the end of the name, so "x_d7a" is no index, and a number too
    // large for long fails through the error code.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || n < 0) return std::nullopt;
    return n;
}

std::string IniPath(std::u16string_view fileName) {
    return platform::WideToNative(fileName);
}

// Writers read the whole file and write it back whole, so two processes writing at once
// would each drop what the other wrote: the lock orders them from the read to the write. The
// file is the user's, in a folder of the user's choosing: its lock file goes with the lock.
void LockForWriting(platform::TFileLock& lock, const std::string& path) {
    if (platform::TFileResult r = lock.Lock(path, platform::TFileLock::kDefaultTimeoutMs,
                                            platform::TLockFileFate::Removed);
        !r)
        throw ERegManagerError(r.message);
}

// Call this after reading for a write and before changing anything.
void CheckReadable(const TMemIniFile& ini) {
    // Writing the file back would drop every value that could not be read.
    if (!ini.LoadError())
        throw ERegManagerError("設定ファイルを読み込めないため、書き込みません。" +
                               ini.LoadError().message);
}

void UpdateOrThrow(TMemIniFile& ini) {
    if (platform::TFileResult r = ini.UpdateFile(); !r) throw ERegManagerError(r.message);
}

// Returns a copy of the names, so callers can delete keys from the section while they walk the
// result.
std::vector<std::string> SectionNames(const TMemIniFile& ini, std::string_view section) {
    platform::TStringList names;
    ini.ReadSection(section, names);
    return names.ToVector();
}

}  // namespace

void CheckSettingValueLength(std::string_view ident, std::size_t bytes) {
    if (bytes > kMaxSettingValueBytes)
        throw ERegManagerError("設定「" + std::string(ident) + "」の値が" +
                               std::to_string(kMaxSettingValueBytes) +
                               "バイトを超えるため、保存できません。");
}

// Stores the bytes as numbered hex lines ident_d0, ident_d1 and so on, with their number in
// ident_c. It changes only the ini object in memory; the caller writes the file and holds the
// lock.
void PutStreamLines(TMemIniFile& ini, std::string_view stream, std::string_view section,
                    std::string_view ident) {
    const std::vector<std::string> lines = platform::StreamToHexLines(stream);
    const std::string prefix = std::string(ident) + "_d";
    for (const std::string& name : SectionNames(ini, section)) {
        const auto n = IndexedName(name, prefix);
        // Lines left from a longer stream go: when 5 lines were stored and 3 are written now, _d3
        // and _d4 are deleted and _d0 to _d2 are overwritten below. With no lines at all, every
        // index is past the end.
        if (n && *n >= static_cast<long>(lines.size())) ini.DeleteKey(section, name);
    }
    if (lines.empty()) {
        // An empty stream leaves no count, so it reads back as nothing stored, the same as one
        // never written.
        ini.DeleteKey(section, std::string(ident) + "_c");
        return;
    }
    for (std::size_t k = 0; k < lines.size(); ++k)
        ini.WriteString(section, prefix + std::to_string(k), lines[k]);
    ini.WriteInteger(section, std::string(ident) + "_c", static_cast<int>(lines.size()));
}

std::optional<std::string> GetStreamLines(const TMemIniFile& ini, std::string_view section,
                                          std::string_view ident) {
    const int count = ini.ReadInteger(section, std::string(ident) + "_c", 0);
    // The count comes from a file anyone can edit, so it is checked before it sizes the vector and
    // drives the loop.
    if (count <= 0 || count > kMaxStreamLines) return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        lines.push_back(ini.ReadString(section, std::string(ident) + "_d" + std::to_string(k), ""));
    // A missing line was read as an empty string above; the decoder decides whether the lines as a
    // whole make a stream.
    return platform::HexLinesToStream(lines);
}

namespace {

// One typed operation's access to the store: the ini file read once (and, when writing,
// written once), or the settings database inside one transaction.
class Session {
public:
    // Throws when the chosen store has no name set or cannot be opened. Reads turn that into their
    // default through ReadOr, and writes report it through WriteWith.
    Session(TRegManager& manager, bool writing) : manager_(manager), writing_(writing) {
        if (manager.RegType() == rtIni) {
            if (manager.IniFileName().empty())
                throw ERegManagerError("can not create Inifile object.");
            if (writing) {
                // Read again under the lock: another process may have written since.
                const std::string path = IniPath(manager.IniFileName());
                LockForWriting(lock_, path);
                // The lock is taken before this read, and ini_ then points into own_, so a Session
                // must stay where it was built.
                own_.emplace(path);
                CheckReadable(*own_);
                ini_ = &*own_;
            } else {
                // A read takes no lock and shares a parsed file that it cannot change. The shared
                // pointer keeps that parse alive for this session even if the manager forgets it
                // meanwhile.
                shared_ = manager.IniForReading();
                read_ = shared_.get();
            }
            // A writing session reads from the same object it changes, so it sees its own changes.
            // This also makes IsIni true for both kinds of ini session.
            if (ini_) read_ = ini_;
        } else {
            if (manager.RegDir().empty()) throw ERegManagerError("can not create Registry object.");
            reg_ = &manager.Registry();
            // The transaction spans the whole operation, so values that belong together, such as
            // the parts of a font, are committed together.
            if (writing) transaction_.emplace(*reg_);
        }
    }

    bool IsIni() const { return read_ != nullptr; }

    // Gives the value with its ini quotes removed, or nothing when it is absent. A value over the
    // size limit counts as absent, so the caller's default applies.
    std::optional<std::string> Read(std::string_view section, std::string_view ident) {
        std::optional<std::string> value;
        if (read_) {
            if (read_->ValueExists(section, ident))
                value = UnquoteFromIni(read_->ReadString(section, ident, ""));
        } else {
            value = reg_->ReadString(Key(section), ident, kMaxSettingValueBytes);
        }
        if (value && value->size() > kMaxSettingValueBytes) return std::nullopt;
        return value;
    }
    // The length is checked before quoting, and Read checks it after unquoting, so the two added
    // quote characters do not count against the limit in either direction.
    void Write(std::string_view section, std::string_view ident, std::string_view value) {
        CheckSettingValueLength(ident, value.size());
        if (ini_) {
            // Quoting is for ini lines only; the database takes the value as given, line breaks
            // and outer blanks included.
            ini_->WriteString(section, ident, QuoteForIni(value));
        } else {
            reg_->WriteString(Key(section), ident, value);
        }
        dirty_ = true;
    }
    void Delete(std::string_view section, std::string_view ident) {
        if (ini_)
            ini_->DeleteKey(section, ident);
        else
            reg_->DeleteValue(Key(section), ident);
        dirty_ = true;
    }
    std::vector<std::string> Names(std::string_view section) {
        return read_ ? SectionNames(*read_, section) : reg_->ValueNames(Key(section));
    }
    std::optional<std::string> ReadStream(std::string_view section, std::string_view ident) {
        if (read_) return GetStreamLines(*read_, section, ident);
        return reg_->ReadBinary(Key(section), ident, kMaxSettingStreamBytes);
    }
    void WriteStream(std::string_view section, std::string_view ident, std::string_view bytes) {
        if (ini_)
            PutStreamLines(*ini_, bytes, section, ident);
        else
            reg_->WriteBinary(Key(section), ident, bytes);
        dirty_ = true;
    }
    // Nothing is written to an ini file before this call, so an exception on the way leaves the
    // file as it was. A session that changed nothing does not rewrite the file.
    void Commit() {
        if (!writing_) return;
        if (ini_ && dirty_) UpdateOrThrow(*ini_);
        if (transaction_) transaction_->Commit();
    }
    // Runs after a failed write as well as a good one. It drops the manager's hold on the older
    // parse, so the next read asks for the file again.
    ~Session() {
        // What was read before this write is no longer the file.
        if (writing_ && ini_) manager_.ForgetIni();
    }

private:
    // Sections lie directly under the manager's RegDir: with RegDir "Software\App" and section
    // "View" the key is "Software\App\View".
    std::string Key(std::string_view section) const {
        return manager_.RegDir() + "\\" + std::string(section);
    }

    TRegManager& manager_;
    bool writing_;
    bool dirty_ = false;
    // Members are destroyed in reverse order, so the lock, declared before own_, outlives the ini
    // object that was read under it.
    platform::TFileLock lock_;                   // released after the file is written
    std::optional<TMemIniFile> own_;             // read for writing, under the lock
    std::shared_ptr<const TMemIniFile> shared_;  // the manager's, for reading
    TMemIniFile* ini_ = nullptr;                 // what a write changes
    const TMemIniFile* read_ = nullptr;          // what a read reads
    platform::TRegistryStore* reg_ = nullptr;
    std::optional<platform::TRegistryStore::TTransaction> transaction_;
};

// Runs a read; any failure gives `fallback`.
template <typename T, typename Fn>
T ReadOr(T fallback, Fn fn) {
    try {
        return fn();
    } catch (...) {
        return fallback;
    }
}

// Runs a write in one session, with database failures reported as the manager's errors.
template <typename Fn>
void WriteWith(TRegManager& manager, Fn fn) {
    try {
        Session s(manager, true);
        fn(s);
        s.Commit();
    } catch (const platform::ERegistryError& e) {
        throw ERegManagerError(e.what());
    } catch (const EIniFileError& e) {
        throw ERegManagerError(e.what());
    }
}

// Without a section or an ident there is nothing to look up, so the default comes back. A stored
// empty string is a value and is returned as such.
std::string ReadIn(Session& s, std::string_view section, std::string_view ident,
                   std::string_view def) {
    if (section.empty() || ident.empty()) return std::string(def);
    return s.Read(section, ident).value_or(std::string(def));
}

}  // namespace

// --- items ---

const platform::TPropertyTable& TRegItem::ClassProperties() {
    // Built on the first call and shared by all items. The base table is named as parent, so
    // inherited properties stay reachable.
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<TRegItem>("TRegItem", &TPersistent::ClassProperties())
            .String("Name", &TRegItem::Name, &TRegItem::SetName)
            .String("Section", &TRegItem::Section, &TRegItem::SetSection)
            .String("Ident", &TRegItem::Ident, &TRegItem::SetIdent)
            .String("DefaultValue", &TRegItem::DefaultValue, &TRegItem::SetDefaultValue)
            .Build();
    return table;
}

// Copies the four settings and nothing else of the item. Any other kind of source is left to the
// base class.
void TRegItem::Assign(const platform::TPersistent& source) {
    if (const auto* item = dynamic_cast<const TRegItem*>(&source)) {
        name_ = item->name_;
        section_ = item->section_;
        ident_ = item->ident_;
        defaultValue_ = item->defaultValue_;
        return;
    }
    TCollectionItem::Assign(source);
}

// The factory makes every item the collection creates by itself a TRegItem, which the static casts
// in Add and Items rely on.
TRegItems::TRegItems() : TCollection([] { return std::make_unique<TRegItem>(); }) {}

const platform::TPropertyTable& TRegItems::ClassProperties() {
    static const platform::TPropertyTable table("TRegItems", &TPersistent::ClassProperties(), {});
    return table;
}

TRegItem& TRegItems::Add() {
    return static_cast<TRegItem&>(TCollection::Add());
}

TRegItem& TRegItems::Add(std::string_view name, std::string_view section, std::string_view ident,
                         std::string_view defaultValue) {
    TRegItem& item = Add();
    item.SetName(name);
    item.SetSection(section);
    item.SetIdent(ident);
    item.SetDefaultValue(defaultValue);
    return item;
}

TRegItem& TRegItems::Items(int index) {
    return static_cast<TRegItem&>(TCollection::Items(index));
}

// Copies the contents into the item already at that index, so pointers and references to it stay
// valid and show the new values.
void TRegItems::SetItems(int index, const TRegItem& item) {
    Items(index).Assign(item);
}

// The first match wins when names are repeated. Null means not found, which TRegManager::Items
// turns into an exception.
TRegItem* TRegItems::FindItem(std::string_view name) {
    for (int i = 0; i < Count(); ++i)
        if (platform::SameIdent(Items(i).Name(), name)) return &Items(i);
    return nullptr;
}

// --- the filer ---

std::string TRegFiler::ReadStr(std::string_view section, std::string_view ident,
                               std::string_view def) {
    return ReadOr(std::string(def), [&] {
        Session s(manager_, false);
        return ReadIn(s, section, ident, def);
    });
}

void TRegFiler::WriteStr(std::string_view section, std::string_view ident, std::string_view text) {
    // Without a full address the write does nothing and reports no error, matching ReadStr, which
    // returns its default.
    if (section.empty() || ident.empty()) return;
    WriteWith(manager_, [&](Session& s) { s.Write(section, ident, text); });
}

std::u16string TRegFiler::ReadWideStr(std::string_view section, std::string_view ident,
                                      std::u16string_view def) {
    return ReadOr(std::u16string(def), [&] {
        Session s(manager_, false);
        if (section.empty() || ident.empty()) return std::u16string(def);
        const std::optional<std::string> v = s.Read(section, ident);
        // A value that exists but is empty decodes to an empty text; the default is used only when
        // there is no value.
        return v ? Utf7StringToWide(*v) : std::u16string(def);
    });
}

void TRegFiler::WriteWideStr(std::string_view section, std::string_view ident,
                             std::u16string_view text) {
    if (section.empty() || ident.empty()) return;
    WriteWith(manager_, [&](Session& s) {
        std::string encoded = WideToUtf7String(text);
        // An ini line would lose outer blanks and break at a line break; the registry keeps
        // the text as it is.
        if (s.IsIni()) encoded = IniStorableUtf7(text, std::move(encoded), false);
        s.Write(section, ident, encoded);
    });
}

// False without a current item. The item's default counts as true for 1, TRUE or YES in any letter
// case, so "yes" becomes "1" and "on" becomes "0" before the lookup.
bool TRegFiler::ReadBool() {
    if (!current_) return false;
    const std::string def = SjisUpperCase(current_->DefaultValue());
    const bool on = def == "1" || def == "TRUE" || def == "YES";
    const std::string text = ReadStr(current_->Section(), current_->Ident(), on ? "1" : "0");
    // Only the low byte decides: -1 gives 0xFF and is true, while 256 gives 0 and is false. Text
    // that is no integer is false, even when the item's default is true.
    return (ParseIniInteger(text).value_or(0) & 0xFF) != 0;
}

void TRegFiler::WriteBool(bool value) {
    if (current_) WriteStr(current_->Section(), current_->Ident(), value ? "1" : "0");
}

// The item's default stands in only for an absent value. A stored text that is no integer gives 0,
// not the default.
int TRegFiler::ReadInt() {
    if (!current_) return 0;
    return ParseIniInteger(
               ReadStr(current_->Section(), current_->Ident(), current_->DefaultValue()))
        .value_or(0);
}

void TRegFiler::WriteInt(int value) {
    if (current_) WriteStr(current_->Section(), current_->Ident(), std::to_string(value));
}

std::string TRegFiler::ReadString() {
    if (!current_) return std::string();
    return ReadStr(current_->Section(), current_->Ident(), current_->DefaultValue());
}

void TRegFiler::WriteString(std::string_view text) {
    if (current_) WriteStr(current_->Section(), current_->Ident(), text);
}

std::u16string TRegFiler::ReadWideString() {
    if (!current_) return std::u16string();
    // The item's default is Shift_JIS text, while a stored value is UTF-7, so each takes its own
    // conversion.
    return ReadWideStr(current_->Section(), current_->Ident(),
                       SJISToWide(current_->DefaultValue()));
}

void TRegFiler::WriteWideString(std::u16string_view text) {
    if (current_) WriteWideStr(current_->Section(), current_->Ident(), text);
}

// Each part that is not stored defaults to what the font has now, so a partly stored font changes
// only in the stored parts.
void TRegFiler::ReadFont(platform::TFont* font) {
    if (!current_ || !font) return;
    // Copies, because the ident is the stem for the five value names, such as ident_FontSize.
    const std::string section = current_->Section(), ident = current_->Ident();
    try {
        Session s(manager_, false);
        const std::string name = ReadIn(s, section, ident + "_FontName", font->Name());
        const std::optional<int> size =
            ParseIniInteger(ReadIn(s, section, ident + "_FontSize", std::to_string(font->Size())));
        const std::optional<platform::TColor> color = platform::StringToColor(
            ReadIn(s, section, ident + "_FontColor", platform::ColorToString(font->Color())));
        // An unreadable style or charset becomes 0, while an unreadable size or colour leaves the
        // font's own value in place below.
        const int style =
            ParseIniInteger(ReadIn(s, section, ident + "_FontStyle", std::to_string(font->Style())))
                .value_or(0);
        const int charset = ParseIniInteger(ReadIn(s, section, ident + "_FontCharset",
                                                   std::to_string(font->Charset())))
                                .value_or(0);
        // The font is touched only after all five values have been read, so a failure during
        // reading leaves it unchanged and not half replaced.
        font->SetName(name);
        if (size) font->SetSize(*size);
        if (color) font->SetColor(*color);
        font->SetStyle(static_cast<platform::TFontStyles>(style));
        font->SetCharset(charset);
    } catch (...) {
        // The font keeps its own values.
    }
}

void TRegFiler::WriteFont(const platform::TFont* font) {
    if (!current_ || !font) return;
    const std::string section = current_->Section(), ident = current_->Ident();
    if (section.empty() || ident.empty()) return;
    // One session for the five values means one lock and one rewrite of an ini file, and readers
    // do not find a mix of two fonts.
    WriteWith(manager_, [&](Session& s) {
        s.Write(section, ident + "_FontName", font->Name());
        s.Write(section, ident + "_FontSize", std::to_string(font->Size()));
        s.Write(section, ident + "_FontColor", platform::ColorToString(font->Color()));
        s.Write(section, ident + "_FontStyle", std::to_string(font->Style()));
        s.Write(section, ident + "_FontCharset", std::to_string(font->Charset()));
    });
}

void TRegFiler::ReadStrings(platform::TStringList* list) {
    if (!current_ || !list) return;
    const std::string section = current_->Section(), ident = current_->Ident();
    platform::TUpdateGuard guard(*list);
    // The list is emptied whatever follows: a missing count, a count out of range or a failed read
    // leaves it empty, with no default used.
    list->Clear();
    std::vector<std::string> lines;
    try {
        Session s(manager_, false);
        int count = ParseIniInteger(ReadIn(s, section, ident + "_ItemCount", "0")).value_or(0);
        if (count < 0 || count > kMaxListItems) count = 0;
        // A missing line is kept as an empty string, so the lines after it keep their positions.
        for (int i = 0; i < count; ++i)
            lines.push_back(ReadIn(s, section, ident + "_Item" + std::to_string(i), ""));
    } catch (...) {
        // Lines read before a failure are dropped, so the caller gets the whole list or none of
        // it.
        lines.clear();
    }
    for (const std::string& line : lines) list->Add(line);
}

void TRegFiler::WriteStrings(const platform::TStringList* list) {
    if (!current_ || !list) return;
    const std::string section = current_->Section(), ident = current_->Ident();
    if (section.empty() || ident.empty()) return;
    WriteWith(manager_, [&](Session& s) {
        const std::string prefix = ident + "_Item";
        for (const std::string& name : s.Names(section)) {
            const auto n = IndexedName(name, prefix);
            // Removes items beyond the new end: going from 4 lines to 2 deletes _Item2 and _Item3.
            // The name _ItemCount shares the prefix but has no number after it, so IndexedName
            // passes over it.
            if (n && *n >= list->Count()) s.Delete(section, name);
        }
        if (list->Count() == 0) {
            s.Delete(section, ident + "_ItemCount");
            // Leaves only the lambda; WriteWith goes on to commit the deletions.
            return;
        }
        s.Write(section, ident + "_ItemCount", std::to_string(list->Count()));
        for (int i = 0; i < list->Count(); ++i)
            s.Write(section, prefix + std::to_string(i), (*list)[i]);
    });
}

// Returns false and leaves *stream untouched when nothing usable is stored, so a caller can fill
// in its default beforehand.
bool TRegFiler::ReadStream(std::string* stream) {
    if (!current_ || !stream) return false;
    const std::string section = current_->Section(), ident = current_->Ident();
    std::optional<std::string> bytes = ReadOr(std::optional<std::string>(), [&] {
        Session s(manager_, false);
        return section.empty() || ident.empty() ? std::nullopt : s.ReadStream(section, ident);
    });
    if (!bytes) return false;
    *stream = std::move(*bytes);
    return true;
}

void TRegFiler::WriteStream(const std::string* stream) {
    if (!current_ || !stream) return;
    const std::string section = current_->Section(), ident = current_->Ident();
    if (section.empty() || ident.empty()) return;
    WriteWith(manager_, [&](Session& s) { s.WriteStream(section, ident, *stream); });
}

bool TRegFiler::ReadControl(platform::TPersistent* component) {
    if (!component) return false;
    std::string bytes;
    // No stored bytes means nothing to apply, so the component keeps its state.
    if (!ReadStream(&bytes) || bytes.empty()) return false;
    // An exception while the stream is being applied gives false. What was already set on the
    // component by then is not undone here.
    return ReadOr(false, [&] { return platform::ReadComponentStream(*component, bytes); });
}

void TRegFiler::WriteControl(const platform::TPersistent* component) {
    // Forms are skipped without an error, so nothing is stored for them.
    if (!component || component->IsForm()) return;
    const std::string bytes = platform::WriteComponentStream(*component);
    WriteStream(&bytes);
}

// Deletes the single value of that name. Lists, fonts and streams spread over several suffixed
// names are not removed by their bare ident.
void TRegFiler::DeleteValue(std::string_view section, std::string_view ident) {
    if (section.empty() || ident.empty()) return;
    WriteWith(manager_, [&](Session& s) { s.Delete(section, ident); });
}

// --- the manager ---

struct TRegManager::TIniCache {
    std::shared_ptr<const TMemIniFile> ini;
};

TRegManager::TRegManager() = default;
// The destructor is defined here because TIniCache is complete only in this place, and deleting it
// through the unique pointer needs the full type.
TRegManager::~TRegManager() = default;

void TRegManager::SetIniFileName(std::u16string_view v) {
    // The held parse belongs to the old file name. Setting the same name again keeps it.
    if (iniFileName_ != v) ForgetIni();
    iniFileName_ = v;
}

void TRegManager::SetRegType(TRegType v) {
    if (v != regType_) ForgetIni();
    regType_ = v;
}

void TRegManager::ForgetIni() {
    iniCache_.reset();
}

const platform::TPropertyTable& TRegManager::ClassProperties() {
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<TRegManager>("TRegManager", &TComponent::ClassProperties())
            .WideString("IniFileName", &TRegManager::IniFileName,
                        [](TRegManager& m, const std::u16string& v) { m.SetIniFileName(v); })
            .String("RegDir", &TRegManager::RegDir,
                    [](TRegManager& m, const std::string& v) { m.SetRegDir(v); })
            .Collection(
                "RegItems",
                [](const TRegManager& m) -> const platform::TCollection& { return m.RegItems(); })
            .Enumeration("RegType", {"rtReg", "rtIni"}, &TRegManager::RegType,
                         &TRegManager::SetRegType, rtReg)
            .Build();
    return table;
}

// A filer of its own has its own current item, so using it does not disturb the one that Filer and
// Items share.
std::unique_ptr<TRegFiler> TRegManager::CreateFiler() {
    return std::make_unique<TRegFiler>(*this);
}

TRegFiler& TRegManager::Filer() {
    if (!filer_) filer_ = CreateFiler();
    return *filer_;
}

// Every call points the same shared filer at another item. A reference kept from an earlier call
// works on the item named last, so use the result at once.
TRegFiler& TRegManager::Items(std::string_view name) {
    TRegItem* item = items_.FindItem(name);
    if (!item) throw ERegManagerError("[' " + std::string(name) + " '] is invalid.");
    Filer().SetCurrentItem(item);
    return Filer();
}

// Opens the database on first use and returns the same store afterwards. It throws when the store
// cannot be opened, after telling the user.
platform::TRegistryStore& TRegManager::Registry() {
    if (!registry_) {
        RefuseWhenFoundHeld();
        try {
            registry_ = std::make_unique<platform::TRegistryStore>();
        } catch (const platform::ERegistryLocked& e) {
            // Remembered for the life of the manager: later calls throw at RefuseWhenFoundHeld
            // before trying to open, which also keeps this notice from appearing twice.
            heldAtOpen_ = e.what();
            // No store object exists at this point to ask for its path, so the default path is
            // named.
            Tell(SettingsDatabaseHeldMessage(platform::TRegistryStore::DefaultPath()), mtWarning);
            throw;
        } catch (const platform::ERegistryError& e) {
            // Unlike a held database, this failure is tried again on the next call, so the flag
            // keeps each further access from showing the message again.
            if (!std::exchange(openFailureShown_, true))
                Tell(SettingsDatabaseFailedMessage(e.what()), mtError);
            throw;
        }
        // A read-only store is kept and used for reading. The check sits in the opening branch, so
        // the user is told once and not on every access.
        if (registry_->ReadOnly())
            Tell(SettingsDatabaseReadOnlyMessage(registry_->Path(), registry_->ReadOnlyReason()),
                 mtWarning);
    }
    // Whoever opened the store and found it damaged, the user hears of it here.
    for (const platform::TRegistryRecovery& moved : platform::TRegistryStore::TakeRecoveries())
        Tell(SettingsDatabaseMovedMessage(moved.database, moved.movedTo, moved.foreign),
             mtWarning);
    return *registry_;
}

void TRegManager::RefuseWhenFoundHeld() const {
    // What this run would store is its defaults over the user's settings: it keeps off the
    // database it found held, also once the hold has gone.
    if (!heldAtOpen_.empty()) throw platform::ERegistryLocked(heldAtOpen_);
}

// Opens the store and a batch on it for as long as this object lives. For an ini file, or without
// a RegDir, it holds nothing and has no effect.
TRegBatch::TRegBatch(TRegManager& manager) {
    if (manager.RegType() != rtReg || manager.RegDir().empty()) return;
    try {
        batch_.emplace(manager.Registry());
    } catch (const platform::ERegistryError&) {
        // Every access of the batch meets the failure again on its own, as without one.
    }
}

// Ends the batch, if one was started, by destroying batch_.
TRegBatch::~TRegBatch() = default;

namespace {
std::atomic<const TRegManager*> sessionSettings = nullptr;
}  // namespace

// The pointer is not owned. Whoever sets it must replace it or set it to null before that manager
// is destroyed, since OpenSettingsStore calls through it.
void SetSessionSettings(const TRegManager* manager) {
    sessionSettings = manager;
}

// For code that opens its own store without the manager. It still obeys the manager's finding: a
// database held at the start of the run stays refused here too.
std::unique_ptr<platform::TRegistryStore> OpenSettingsStore() {
    if (const TRegManager* session = sessionSettings) session->RefuseWhenFoundHeld();
    return std::make_unique<platform::TRegistryStore>();
}

// Queues the notice while notices are held, and otherwise shows it at once.
void TRegManager::Tell(std::u16string text, TMsgDlgType type) {
    if (heldNotices_)
        heldNotices_->push_back({std::move(text), type});
    else
        ShowOwnedMessage(nullptr, text, type, mbOK);
}

void TRegManager::HoldNotices() {
    // A second call keeps the notices already collected.
    if (!heldNotices_) heldNotices_.emplace();
}

void TRegManager::TellHeldNotices() {
    if (!heldNotices_) return;
    const std::vector<TNotice> notices = std::move(*heldNotices_);
    // Holding ends before the first message is shown, so a notice raised while one is open is
    // shown directly and does not change the list being walked.
    heldNotices_.reset();
    for (const TNotice& n : notices) ShowOwnedMessage(nullptr, n.text, n.type, mbOK);
}

// The caller shares ownership, so ForgetIni during a read does not pull the file's contents away
// from it.
std::shared_ptr<const TMemIniFile> TRegManager::IniForReading() {
    // Held here as well, so that the reads of a load share one parse.
    std::shared_ptr<const TMemIniFile> ini = ReadIniFileShared(IniPath(iniFileName_));
    if (!iniCache_) iniCache_ = std::make_unique<TIniCache>();
    iniCache_->ini = ini;
    return ini;
}

// The flag chooses the reason given: foreign tables in the database, or damage to it.
std::u16string SettingsDatabaseMovedMessage(const std::string& database,
                                            const std::string& movedTo, bool foreign) {
    return u"設定データベース「" + platform::NativeToWide(database) +
           (foreign ? u"」は設定データベースではないテーブルを含んでいたため、「"
                    : u"」が壊れていたため、「") +
           platform::NativeToWide(movedTo) + u"」に移して、新しい設定で始めます。";
}

std::u16string SettingsDatabaseReadOnlyMessage(const std::string& database,
                                               std::string_view reason) {
    return u"設定データベース「" + platform::NativeToWide(database) +
           u"」に書き込めないため、設定は読み込みましたが、変更は保存されません。\n" +
           platform::NativeToWide(reason);
}

std::u16string SettingsDatabaseHeldMessage(const std::string& database) {
    return u"設定データベース「" + platform::NativeToWide(database) +
           u"」は他のプログラムが使用中のため、設定は既定値で読み込まれ、変更は保存されません。\n"
           u"そのプログラムが使い終わってから起動し直すと、保存されている設定で始まります。";
}

std::u16string SettingsDatabaseFailedMessage(std::string_view reason) {
    return u"設定データベースを使えないため、設定は既定値で読み込まれ、保存されません。\n" +
           platform::NativeToWide(reason);
}

// --- streams in ini files ---

void SaveStreamToIni(std::string_view stream, std::u16string_view iniFileName,
                     std::string_view section, std::string_view ident) {
    // Follows the same order as a writing Session: lock, read, check, change, write. Reading
    // before the lock could lose what another process wrote in between. Failures throw
    // ERegManagerError from the helpers.
    const std::string path = IniPath(iniFileName);
    platform::TFileLock lock;
    LockForWriting(lock, path);
    TMemIniFile ini(path);
    CheckReadable(ini);
    PutStreamLines(ini, stream, section, ident);
    UpdateOrThrow(ini);
}

// Takes no lock and does not throw for a failed read: an unreadable file, a missing stream and a
// count out of range alike give nothing.
std::optional<std::string> LoadStreamFromIni(std::u16string_view iniFileName,
                                             std::string_view section, std::string_view ident) {
    return ReadOr(std::optional<std::string>(), [&] {
        return GetStreamLines(*ReadIniFileShared(IniPath(iniFileName)), section, ident);
    });
}

}  // namespace tev::foundation
