#pragma once
// Ini files held in memory: read whole when created, written whole by UpdateFile under the
// saving rule. Names and values are byte strings: the file's own bytes, or Shift-JIS for a
// file in UTF-16, which is written back in UTF-16; a UTF-8 byte-order mark is kept. A line is
// "name=value", trimmed on both sides of the "=", so a value keeps no outer blanks once the file is
// read back; text that would break the line structure (a line break anywhere, an "=" or a leading
// "[" or ";" in a name) is refused with EIniFileError instead of being written into the file.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Lines of one section, answering IndexOf and IndexOfName through hash tables that are
// rebuilt after a change, so that a section of thousands of keys is not scanned. The tables
// are made on the first lookup: a file of a million small sections costs no more than its lines.
class THashedStringList {
public:
    using TFold = std::string (*)(std::string_view);

    THashedStringList() = default;
    THashedStringList(const THashedStringList& other);
    THashedStringList& operator=(const THashedStringList& other);
    THashedStringList(THashedStringList&&) noexcept = default;
    THashedStringList& operator=(THashedStringList&&) noexcept = default;

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int i) const { return lines_.at(static_cast<std::size_t>(i)); }
    void Add(std::string line);
    void Put(int i, std::string line);
    void Delete(int i);
    void Clear();

    // The part before the first "=", empty for a line without one.
    std::string Names(int i) const;
    std::string ValueFromIndex(int i) const;
    int IndexOf(std::string_view line) const;
    int IndexOfName(std::string_view name) const;

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v);
    // How names fold when the list is not case-sensitive (SjisUpperCase without one).
    void SetFold(TFold fold);

private:
    static std::string_view NameOf(std::string_view line);
    std::string Key(std::string_view text) const;

    struct TIndex {
        bool linesValid = false;
        bool namesValid = false;
        std::unordered_map<std::string, int> byLine;
        std::unordered_map<std::string, int> byName;
    };
    TIndex& Index() const;
    void Invalidate(bool lines, bool names);

    std::vector<std::string> lines_;
    bool caseSensitive_ = false;
    TFold fold_ = nullptr;
    mutable std::unique_ptr<TIndex> index_;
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
    // the reason in LoadError. A UTF-16 file with characters that Shift-JIS lacks reads as far
    // as it converts and also reports LoadError, since writing it back would lose them.
    explicit TMemIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    const platform::TFileResult& LoadError() const { return loadError_; }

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
        std::uint32_t nameAt = 0;         // in text_, its lines after the name's line
        std::uint32_t to = 0;             // and up to here
        std::uint32_t hash = 0;           // of its name as the index compares it
        mutable std::uint32_t body = 0;   // once used, its place in bodies_ + 1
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
// one settings import share a single parse. Its lookups build tables as they go, so one
// thread at a time uses it.
std::shared_ptr<const TMemIniFile> ReadIniFileShared(const std::string& path);

}  // namespace tev::foundation
