#pragma once
// Ini files held in memory: read whole when created, written whole by UpdateFile under the
// saving rule. Names and values are byte strings: the file's own bytes, or Shift-JIS for a
// file in UTF-16 or in UTF-8 with a byte-order mark, which is written back as it came. A line is
// "name=value", trimmed on both sides of the "=", so a value keeps no outer blanks once the file is
// read back; text that would break the line structure (a line break anywhere, an "=" or a leading
// "[" or ";" in a name) is refused with EIniFileError instead of being written into the file.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileAccess.h"
#include "platform/core/SafeFile.h"
#include "platform/core/StringList.h"

namespace tev::foundation {

class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a name or value survives a write and a read unchanged: no line break and no
// blanks at either end; a name also holds no "=" and starts with neither "[" nor ";".
bool IniNameStorable(std::string_view name);
bool IniValueStorable(std::string_view value);

// UTF-7 text for an ini name or value: `encoded` when it is storable as it stands, else
// the whole text as one base64 run, which any UTF-7 decoder reads back.
std::string IniStorableUtf7(std::u16string_view text, std::string encoded, bool isName);

// A decimal number, or hexadecimal after "0x" or "$" (up to 32 bits, wrapping to negative);
// nothing for any other text or a number out of range.
std::optional<int> ParseIniInteger(std::string_view text);

// Days since 1899-12-30, the time of day as the fraction.
using TDateTime = double;
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0);

// Lines of one section, kept in one buffer with the place of each, and answering IndexOfName
// through an open-addressing table of the first line of each name, made on the first lookup
// and grown as names come: a section of a million short lines costs its bytes and some twenty
// bytes a line, not a string and a hash node for each.
class THashedStringList {
public:
    using TFold = std::string (*)(std::string_view);

    int Count() const { return static_cast<int>(lines_.size()); }
    // Valid until the list next changes.
    std::string_view operator[](int i) const;
    // Room for `lines` lines of `bytes` bytes in all, as a section read from a file knows.
    void Reserve(std::size_t lines, std::size_t bytes);
    void Add(std::string_view line);
    void Put(int i, std::string_view line);
    void Delete(int i);
    void Clear();

    // The part before the first "=", empty for a line without one.
    std::string Names(int i) const;
    std::string ValueFromIndex(int i) const;
    int IndexOfName(std::string_view name) const;

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v);
    // How names fold when the list is not case-sensitive (SjisUpperCase without one).
    void SetFold(TFold fold);

private:
    struct TLine {
        std::uint32_t at = 0;  // in bytes_
        std::uint32_t size = 0;
    };
    struct TSlot {
        std::uint32_t hash = 0;
        std::uint32_t line = 0;  // its index + 1; 0 in an empty slot
    };
    TLine Store(std::string_view line);
    void Compact();
    std::uint32_t NameHash(std::string_view name, std::string& buffer) const;
    std::string_view NameKey(std::string_view name, std::string& buffer) const;
    TSlot* Probe(std::uint32_t hash, std::string_view key) const;
    void Place(std::size_t line) const;

    std::string bytes_;
    std::vector<TLine> lines_;
    std::size_t dead_ = 0;  // bytes of lines replaced or deleted, still in bytes_
    bool caseSensitive_ = false;
    TFold fold_ = nullptr;
    mutable bool indexValid_ = false;
    mutable std::vector<TSlot> slots_;  // a power of two of them, at most three quarters used
    mutable std::size_t placed_ = 0;
};

class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;

    virtual std::string ReadString(std::string_view section, std::string_view ident,
                                   std::string_view def) const = 0;
    virtual void WriteString(std::string_view section, std::string_view ident,
                             std::string_view value) = 0;
    virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
    virtual void EraseSection(std::string_view section) = 0;
    virtual void ReadSection(std::string_view section, platform::TStringList& names) const = 0;
    virtual void ReadSections(platform::TStringList& names) const = 0;
    virtual void ReadSectionValues(std::string_view section,
                                   platform::TStringList& lines) const = 0;
    virtual platform::TFileResult UpdateFile() = 0;
    virtual bool ValueExists(std::string_view section, std::string_view ident) const = 0;

    // The bytes written as hexadecimal text appended to `stream`; their count, 0 when the
    // value is absent or is not whole hexadecimal pairs (nothing is appended then).
    virtual std::int64_t ReadBinaryStream(std::string_view section, std::string_view ident,
                                          std::string& stream) const;
    virtual bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    virtual TDateTime ReadDate(std::string_view section, std::string_view ident,
                               TDateTime def) const;
    virtual TDateTime ReadDateTime(std::string_view section, std::string_view ident,
                                   TDateTime def) const;
    virtual double ReadFloat(std::string_view section, std::string_view ident, double def) const;
    // Decimal, or hexadecimal after "0x"; `def` when absent, not a number or out of range.
    virtual int ReadInteger(std::string_view section, std::string_view ident, int def) const;
    virtual TDateTime ReadTime(std::string_view section, std::string_view ident,
                               TDateTime def) const;

    virtual void WriteBinaryStream(std::string_view section, std::string_view ident,
                                   std::string_view bytes);
    virtual void WriteBool(std::string_view section, std::string_view ident, bool value);
    virtual void WriteDate(std::string_view section, std::string_view ident, TDateTime value);
    virtual void WriteDateTime(std::string_view section, std::string_view ident, TDateTime value);
    virtual void WriteFloat(std::string_view section, std::string_view ident, double value);
    virtual void WriteInteger(std::string_view section, std::string_view ident, int value);
    virtual void WriteTime(std::string_view section, std::string_view ident, TDateTime value);
};

class TMemIniFile : public TCustomIniFile {
public:
    // Reads the file; a missing file gives an empty ini, one that cannot be read too, with
    // the reason in LoadError (also one that changed while it was read). A UTF-16 file, or a
    // UTF-8 one with a byte-order mark, with characters that Shift-JIS lacks reads as far as it
    // converts and also reports LoadError, since writing it back would lose them. Memory
    // stays within a few times the file's size whatever its lines hold; std::bad_alloc
    // where even that is not to be had.
    explicit TMemIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    const platform::TFileResult& LoadError() const { return loadError_; }
    // The status of the file as it was read; that of no file when none was.
    const platform::TFileStatus& FileStatus() const { return fileStatus_; }

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v);

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view def) const override;
    void WriteString(std::string_view section, std::string_view ident,
                     std::string_view value) override;
    void DeleteKey(std::string_view section, std::string_view ident) override;
    void EraseSection(std::string_view section) override;
    void ReadSection(std::string_view section, platform::TStringList& names) const override;
    void ReadSections(platform::TStringList& names) const override;
    void ReadSectionValues(std::string_view section, platform::TStringList& lines) const override;
    // Writes every section, "[name]", its lines and an empty line, replacing the file only
    // when all of it was written. A file that could not be read is not written over.
    platform::TFileResult UpdateFile() override;
    bool ValueExists(std::string_view section, std::string_view ident) const override;
    bool SectionExists(std::string_view section) const;

    THashedStringList& AddSection(std::string_view name);
    void ClearSections();

    // The first line longer than `limit` bytes: its section and its name (the part before
    // "="); false when there is none.
    bool FindLongLine(std::size_t limit, std::string& section, std::string& name) const;

protected:
    // `fold` says how names compare when the file is not case-sensitive; by default ASCII
    // letters outside double-byte characters are folded.
    TMemIniFile(std::string fileName, THashedStringList::TFold fold);

private:
    // How the file's bytes stand for the text held in memory.
    enum class TFileEncoding { Bytes, Utf8WithMark, Utf16LE, Utf16BE };

    // What a section holds once it is read or written: its lines, and its name.
    struct TSectionBody {
        std::string name;
        THashedStringList lines;
    };
    // A section of the file stays a place in text_ until it is first used, so that a file of
    // a million sections costs its text and a few numbers for each, not a list for each.
    struct Section {
        std::uint32_t nameAt = 0;        // in text_, its lines after the name's line
        std::uint32_t to = 0;            // and up to here
        std::uint32_t hash = 0;          // of its name as the index compares it
        mutable std::uint32_t body = 0;  // once used, its place in bodies_ + 1
    };
    // Turns the file's bytes into the text that Parse reads; a failure when they are not text
    // this class can write back unchanged.
    platform::TFileResult DecodeFile(std::string& bytes);
    TSectionBody& NewBody(const Section& s) const;
    std::string_view NameOf(const Section& s) const;
    std::size_t BodyStart(const Section& s) const;
    THashedStringList& Lines(const Section& s) const;
    std::optional<std::size_t> SectionIndex(std::string_view name) const;
    const Section* FindSection(std::string_view name) const;
    std::string_view SectionKey(std::string_view name, std::string& buffer) const;
    void Parse();
    void ConfigureLines(THashedStringList& lines) const;

    std::string fileName_;
    THashedStringList::TFold fold_;
    platform::TFileResult loadError_;
    platform::TFileStatus fileStatus_;
    TFileEncoding encoding_ = TFileEncoding::Bytes;
    bool caseSensitive_ = false;
    std::string text_;  // the file's text, kept for the sections not used yet
    std::vector<Section> sections_;
    mutable std::vector<std::unique_ptr<TSectionBody>> bodies_;
    struct TSectionSlot {
        std::uint32_t hash = 0;
        std::uint32_t section = 0;  // its index + 1; 0 in an empty slot
    };
    std::uint32_t KeyHash(std::string_view name, std::string& buffer) const;
    template <typename SameKey>
    TSectionSlot* Probe(std::uint32_t hash, SameKey same) const;
    bool SameName(std::size_t i, std::size_t j) const;
    void Place(std::size_t i, std::uint32_t hash) const;
    void IndexSection(std::size_t i) const;
    void ResetIndex(std::size_t sections) const;
    std::size_t DistinctNames() const;
    void BuildIndex() const;
    // A table of a million sections is larger than the cache: the slot of a section is asked
    // for this many sections before it is placed, not waited for at each one.
    static constexpr std::size_t kPlacedAhead = 16;

    mutable bool indexValid_ = false;
    mutable std::vector<TSectionSlot> sectionSlots_;  // a power of two of them
    mutable std::size_t indexedSections_ = 0;
};

// The file as it is on disk now, read and parsed once for every caller while any of them
// still holds it and the file stays the same (size, time, device and inode): the readers of
// one settings load share a single parse. Its lookups build tables as they go, so one
// thread at a time uses it.
std::shared_ptr<const TMemIniFile> ReadIniFileShared(const std::string& path);

// While it lives, ReadIniFileShared gives `ini` for its file whatever becomes of the file on
// disk: the readers of one settings import read the one version that it checked.
class TIniFilePin {
public:
    explicit TIniFilePin(std::shared_ptr<const TMemIniFile> ini);
    ~TIniFilePin();
    TIniFilePin(const TIniFilePin&) = delete;
    TIniFilePin& operator=(const TIniFilePin&) = delete;

private:
    std::shared_ptr<const TMemIniFile> previous_;
};

}  // namespace tev::foundation
