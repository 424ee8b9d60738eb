#include "foundation/IniFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"
#include "foundation/StringUtils.h"
#include "foundation/Utf7.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::foundation {
namespace {

// Ini files are read whole into memory; anything larger is not one of ours.
constexpr std::int64_t kMaxIniFileSize = 256LL << 20;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool Lossless(const TConvertCounts& c) {
    return c.bad == 0 && c.unmappable == 0 && c.lossy == 0;
}

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

void CheckName(std::string_view name, bool isKey) {
    if (isKey ? !IniNameStorable(name) : !IniValueStorable(name))
        throw EIniFileError(std::string(isKey ? "このキー名" : "このセクション名") +
                            "はiniファイルに保存できません。");
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

const std::int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

bool ValidDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "yyyy/mm/dd" (or with "-").
bool ParseDate(std::string_view s, TDateTime& out) {
    const auto a = s.find_first_of("/-");
    if (a == std::string_view::npos) return false;
    const auto b = s.find(s[a], a + 1);
    if (b == std::string_view::npos) return false;
    int y, m, d;
    if (!ParseInt(s.substr(0, a), y) || !ParseInt(s.substr(a + 1, b - a - 1), m) ||
        !ParseInt(s.substr(b + 1), d) || !ValidDate(y, m, d))
        return false;
    out = EncodeDateTime(y, m, d);
    return true;
}

// "h:mm" or "h:mm:ss".
bool ParseTime(std::string_view s, TDateTime& out) {
    const auto a = s.find(':');
    if (a == std::string_view::npos) return false;
    const auto b = s.find(':', a + 1);
    int h, mi, sec = 0;
    if (!ParseInt(s.substr(0, a), h) ||
        !ParseInt(s.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1),
                  mi) ||
        (b != std::string_view::npos && !ParseInt(s.substr(b + 1), sec)))
        return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59) return false;
    out = (h * 3600 + mi * 60 + sec) / 86400.0;
    return true;
}

bool ParseDateTime(std::string_view s, TDateTime& out) {
    const auto space = s.find(' ');
    if (space == std::string_view::npos) return ParseDate(s, out);
    TDateTime date, time;
    if (!ParseDate(s.substr(0, space), date) || !ParseTime(Trim(s.substr(space + 1)), time))
        return false;
    out = date + time;
    return true;
}

void SplitDateTime(TDateTime v, std::int64_t& days, int& secondOfDay) {
    days = static_cast<std::int64_t>(std::floor(v));
    secondOfDay = static_cast<int>(std::lround((v - static_cast<double>(days)) * 86400.0));
    if (secondOfDay >= 86400) {
        ++days;
        secondOfDay -= 86400;
    }
}

std::string FormatDate(TDateTime v) {
    std::int64_t days;
    int sec;
    SplitDateTime(v, days, sec);
    int y, m, d;
    CivilFromDays(days + kEpochOffset, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
    return buf;
}

std::string FormatTime(TDateTime v) {
    std::int64_t days;
    int sec;
    SplitDateTime(v, days, sec);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", sec / 3600, sec / 60 % 60, sec % 60);
    return buf;
}

}  // namespace

bool IniValueStorable(std::string_view value) {
    return !HasLineBreak(value) && Trim(value).size() == value.size();
}

bool IniNameStorable(std::string_view name) {
    return IniValueStorable(name) && name.find('=') == std::string_view::npos &&
           (name.empty() || (name[0] != '[' && name[0] != ';'));
}

std::string IniStorableUtf7(std::u16string_view text, std::string encoded, bool isName) {
    if (isName ? IniNameStorable(encoded) : IniValueStorable(encoded)) return encoded;
    std::string run;
    Utf7EncodeRun(text, run);
    return run;
}

std::optional<int> ParseIniInteger(std::string_view s) {
    std::string_view hex;
    if (s.size() >= 3 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        hex = s.substr(2);
    else if (s.size() >= 2 && s[0] == '$')
        hex = s.substr(1);
    if (!hex.empty()) {
        std::uint32_t v;
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size()) return std::nullopt;
        return static_cast<int>(v);
    }
    int v;
    if (!ParseInt(s, v)) return std::nullopt;
    return v;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<double>(
               DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
               kEpochOffset) +
           (hour * 3600 + minute * 60 + second) / 86400.0;
}

// --- TCustomIniFile ---

std::int64_t TCustomIniFile::ReadBinaryStream(std::string_view section, std::string_view ident,
                                              std::string& stream) const {
    const std::string text = ReadString(section, ident, "");
    if (text.empty()) return 0;
    const std::optional<std::string> bytes = platform::HexLinesToStream({text});
    if (!bytes) return 0;
    stream += *bytes;
    return static_cast<std::int64_t>(bytes->size());
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

TDateTime TCustomIniFile::ReadDate(std::string_view section, std::string_view ident,
                                   TDateTime def) const {
    TDateTime v;
    return ParseDate(ReadString(section, ident, ""), v) ? v : def;
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view section, std::string_view ident,
                                       TDateTime def) const {
    TDateTime v;
    return ParseDateTime(ReadString(section, ident, ""), v) ? v : def;
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view ident,
                                 double def) const {
    const std::string s = ReadString(section, ident, "");
    double v;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : def;
}

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
    return ParseIniInteger(ReadString(section, ident, "")).value_or(def);
}

TDateTime TCustomIniFile::ReadTime(std::string_view section, std::string_view ident,
                                   TDateTime def) const {
    TDateTime v;
    return ParseTime(ReadString(section, ident, ""), v) ? v : def;
}

void TCustomIniFile::WriteBinaryStream(std::string_view section, std::string_view ident,
                                       std::string_view bytes) {
    std::string text;
    for (const std::string& line : platform::StreamToHexLines(bytes)) text += line;
    WriteString(section, ident, text);
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TCustomIniFile::WriteDate(std::string_view section, std::string_view ident, TDateTime value) {
    WriteString(section, ident, FormatDate(value));
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view ident,
                                   TDateTime value) {
    std::int64_t days;
    int sec;
    SplitDateTime(value, days, sec);
    WriteString(section, ident,
                sec == 0 ? FormatDate(value) : FormatDate(value) + " " + FormatTime(value));
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    WriteString(section, ident, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TCustomIniFile::WriteTime(std::string_view section, std::string_view ident, TDateTime value) {
    WriteString(section, ident, FormatTime(value));
}

// --- reading the text of an ini file ---

namespace {

static_assert(kMaxIniFileSize < (std::int64_t{1} << 32), "sections keep 32-bit places in the text");

// A word of the text's bytes, the first byte in its lowest bits.
std::uint64_t LoadWord(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

// The high bit of each byte of `w` that is `c`, and no other bit: the lines are scanned a word
// at a time, as most of them are a few bytes long and a call for each would cost more.
std::uint64_t BytesOf(std::uint64_t w, unsigned char c) {
    const std::uint64_t x = w ^ (kEachByte * c);
    return ~(((x & (kEachByte * 0x7F)) + kEachByte * 0x7F) | x) & (kEachByte * 0x80);
}

// The first CR or LF in [p, end), or end.
const char* FindLineBreak(const char* p, const char* end) {
    for (; end - p >= 8; p += 8) {
        const std::uint64_t w = LoadWord(p);
        if (const std::uint64_t m = BytesOf(w, '\r') | BytesOf(w, '\n'))
            return p + std::countr_zero(m) / 8;
    }
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

// The first `c` in [p, end), or end.
const char* FindByte(const char* p, const char* end, char c) {
    for (; end - p >= 8; p += 8)
        if (const std::uint64_t m = BytesOf(LoadWord(p), static_cast<unsigned char>(c)))
            return p + std::countr_zero(m) / 8;
    while (p < end && *p != c) ++p;
    return p;
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// At most how many lines are section headers, blanks before their "[" or after their "]"
// aside: the lines that start with "[" or those that end with "]", whichever are fewer. Lines
// that only start with "[" are no headers, and no room is made for them.
std::size_t MostSectionHeaders(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t size = text.size();
    std::size_t opening = text[0] == '[', closing = text[size - 1] == ']';
    // The high bits summed in the top byte: no call for a count of bits.
    const auto count = [](std::uint64_t m) { return ((m >> 7) * kEachByte) >> 56; };
    std::size_t i = 1;
    for (; i + 9 <= size; i += 8) {
        const std::uint64_t before = LoadWord(text.data() + i - 1);
        const std::uint64_t word = LoadWord(text.data() + i);
        const std::uint64_t after = LoadWord(text.data() + i + 1);
        opening += count(BytesOf(word, '[') & (BytesOf(before, '\n') | BytesOf(before, '\r')));
        closing += count(BytesOf(word, ']') & (BytesOf(after, '\n') | BytesOf(after, '\r')));
    }
    for (; i < size; ++i) {
        opening += text[i] == '[' && IsLineBreak(text[i - 1]);
        closing += text[i - 1] == ']' && IsLineBreak(text[i]);
    }
    return std::min(opening, closing);
}

// Room for n items, in large pages where the system offers them: the lists of a file of a
// million sections take many megabytes at once, a page fault for each 4 KiB of them otherwise.
template <typename T>
void ReserveInLargePages(std::vector<T>& items, std::size_t n) {
    items.reserve(n);
    platform::PreferLargePages(reinterpret_cast<char*>(items.data()),
                               reinterpret_cast<char*>(items.data() + items.capacity()));
}

// Calls fn(line) for each line of text[from, to), trimmed; a line ends at CR, LF or CR LF.
template <typename Fn>
void ForEachLine(std::string_view text, std::size_t from, std::size_t to, Fn fn) {
    const char* const end = text.data() + to;
    for (const char* start = text.data() + from; start < end;) {
        const char* next = FindLineBreak(start, end);
        fn(Trim(std::string_view(start, static_cast<std::size_t>(next - start))));
        if (next < end && *next == '\r') ++next;
        if (next < end && *next == '\n') ++next;
        start = next;
    }
}

bool IsComment(std::string_view line) {
    return line.empty() || line[0] == ';';
}

bool IsSectionHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// A line of a section as it is held: "name=value" without blanks on either side of the "=";
// made in `buffer` where the line has them.
std::string_view Entry(std::string_view line, std::string& buffer) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return line;
    const std::string_view name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (name.size() + 1 + value.size() == line.size()) return line;
    buffer.assign(name);
    buffer += '=';
    buffer += value;
    return buffer;
}

std::uint64_t MixWord(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// ASCII's small letters in capitals; every byte of `w` must be ASCII.
std::uint64_t UpperAscii(std::uint64_t w) {
    const std::uint64_t fromA = w + kEachByte * (0x80 - 'a');
    const std::uint64_t pastZ = w + kEachByte * (0x80 - 'z' - 1);
    return w ^ ((fromA & ~pastZ & (kEachByte * 0x80)) >> 2);
}

// A hash of the bytes taken 8 at a time, mixed so that the low bits that pick a slot depend
// on every byte. With `upper` it is the hash of the bytes with ASCII letters in capitals, and
// nothing when a byte is not ASCII.
template <bool upper>
std::optional<std::uint32_t> HashBytes(std::string_view bytes) {
    std::uint64_t h = bytes.size() * 0xC2B2AE3D27D4EB4FULL, seen = 0;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    const auto add = [&](std::uint64_t w) {
        seen |= w;
        h = MixWord(h, upper ? UpperAscii(w & (kEachByte * 0x7F)) : w);
    };
    for (; n >= 8; p += 8, n -= 8) add(LoadWord(p));
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        add(w);
    }
    if (upper && (seen & (kEachByte * 0x80))) return std::nullopt;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A name as lookups compare it: as it stands where case counts, else folded by `fold`, or by
// SjisUpperCase without one (whose answer for ASCII is made in `buffer` without a call).
std::string_view FoldedName(std::string_view name, bool caseSensitive,
                            THashedStringList::TFold fold, std::string& buffer) {
    if (caseSensitive) return name;
    if (!fold && IsAscii(name)) {
        buffer.assign(name);
        for (char& c : buffer)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    } else {
        buffer = fold ? fold(name) : SjisUpperCase(name);
    }
    return buffer;
}

// The hash of FoldedName; the common names are hashed as they fold, without a string of their
// own.
std::uint32_t FoldedNameHash(std::string_view name, bool caseSensitive,
                             THashedStringList::TFold fold, std::string& buffer) {
    if (!caseSensitive && !fold)
        if (const std::optional<std::uint32_t> h = HashBytes<true>(name)) return *h;
    return *HashBytes<false>(FoldedName(name, caseSensitive, fold, buffer));
}

// An open-addressing table is kept at most three quarters full: it doubles before one more
// entry would pass that, each entry placed again by the hash its slot keeps, no key read.
// `entry` is the slot's field that is 0 in an empty slot.
template <typename Slot>
void GrowForOneMore(std::vector<Slot>& slots, std::size_t used, std::uint32_t Slot::*entry) {
    if ((used + 1) * 4 <= slots.size() * 3) return;
    std::vector<Slot> old(std::max<std::size_t>(slots.size() * 2, 16));
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.*entry == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].*entry != 0) at = (at + 1) & mask;
        slots[at] = slot;
    }
}

// The part of a line before its first "=", the whole line without one.
std::string_view NameOfLine(std::string_view line) {
    return line.substr(0, line.find('='));
}

}  // namespace

// --- THashedStringList ---

std::string_view THashedStringList::operator[](int i) const {
    const TLine& line = lines_.at(static_cast<std::size_t>(i));
    return std::string_view(bytes_).substr(line.at, line.size);
}

void THashedStringList::Reserve(std::size_t lines, std::size_t bytes) {
    lines_.reserve(lines_.size() + lines);
    bytes_.reserve(bytes_.size() + bytes);
}

THashedStringList::TLine THashedStringList::Store(std::string_view line) {
    // Places are 32 bits: the bytes of lines no longer held go first, and a list that would
    // still hold more is refused.
    constexpr std::size_t kMostBytes = UINT32_MAX;
    if (bytes_.size() + line.size() > kMostBytes) Compact();
    if (bytes_.size() + line.size() > kMostBytes)
        throw std::length_error("a section of an ini file too large to hold");
    const TLine stored{static_cast<std::uint32_t>(bytes_.size()),
                       static_cast<std::uint32_t>(line.size())};
    bytes_.append(line);
    return stored;
}

void THashedStringList::Compact() {
    std::string live;
    live.reserve(bytes_.size() - dead_);
    for (TLine& line : lines_) {
        const auto at = static_cast<std::uint32_t>(live.size());
        live.append(bytes_, line.at, line.size);
        line.at = at;
    }
    bytes_.swap(live);
    dead_ = 0;
}

void THashedStringList::Add(std::string_view line) {
    lines_.push_back(Store(line));
    // A new last line never changes which line answers first, so the table grows in place.
    if (indexValid_) Place(lines_.size() - 1);
}

void THashedStringList::Put(int i, std::string_view line) {
    const std::string_view old = (*this)[i];
    bool sameName = false;
    if (old.find('=') != std::string_view::npos && line.find('=') != std::string_view::npos) {
        std::string a, b;
        sameName = NameKey(NameOfLine(old), a) == NameKey(NameOfLine(line), b);
    }
    dead_ += old.size();
    const TLine stored = Store(line);
    lines_[static_cast<std::size_t>(i)] = stored;
    if (!sameName) indexValid_ = false;
    // A value written again and again leaves no more behind than the list holds.
    if (dead_ > bytes_.size() / 2 + 4096) Compact();
}

void THashedStringList::Delete(int i) {
    dead_ += lines_.at(static_cast<std::size_t>(i)).size;
    lines_.erase(lines_.begin() + i);
    indexValid_ = false;
    if (dead_ > bytes_.size() / 2 + 4096) Compact();
}

void THashedStringList::Clear() {
    std::string().swap(bytes_);
    std::vector<TLine>().swap(lines_);
    std::vector<TSlot>().swap(slots_);
    dead_ = 0;
    indexValid_ = false;
}

std::string THashedStringList::Names(int i) const {
    const std::string_view line = (*this)[i];
    const auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(line.substr(0, eq));
}

std::string THashedStringList::ValueFromIndex(int i) const {
    const std::string_view line = (*this)[i];
    const auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(line.substr(eq + 1));
}

void THashedStringList::SetCaseSensitive(bool v) {
    caseSensitive_ = v;
    indexValid_ = false;
}

void THashedStringList::SetFold(TFold fold) {
    fold_ = fold;
    indexValid_ = false;
}

std::string_view THashedStringList::NameKey(std::string_view name, std::string& buffer) const {
    return FoldedName(name, caseSensitive_, fold_, buffer);
}

std::uint32_t THashedStringList::NameHash(std::string_view name, std::string& buffer) const {
    return FoldedNameHash(name, caseSensitive_, fold_, buffer);
}

// Open addressing: a slot holds its name's hash, so a probe folds a line's name only when the
// hashes agree. The slot of `key`, or the empty one where it would go.
THashedStringList::TSlot* THashedStringList::Probe(std::uint32_t hash, std::string_view key) const {
    const std::size_t mask = slots_.size() - 1;
    std::string buffer;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        TSlot& slot = slots_[at];
        if (slot.line == 0 ||
            (slot.hash == hash &&
             NameKey(NameOfLine((*this)[static_cast<int>(slot.line - 1)]), buffer) == key))
            return &slot;
    }
}

void THashedStringList::Place(std::size_t i) const {
    const std::string_view line = (*this)[static_cast<int>(i)];
    if (line.find('=') == std::string_view::npos) return;
    // Grown as names come, never sized for the lines: a section that repeats one name a million
    // times needs one slot.
    GrowForOneMore(slots_, placed_, &TSlot::line);
    std::string hashBuffer, keyBuffer;
    const std::string_view name = NameOfLine(line);
    const std::uint32_t hash = NameHash(name, hashBuffer);
    TSlot* slot = Probe(hash, NameKey(name, keyBuffer));
    // A later line of a name already there is never the one found.
    if (slot->line != 0) return;
    *slot = {hash, static_cast<std::uint32_t>(i + 1)};
    ++placed_;
}

int THashedStringList::IndexOfName(std::string_view name) const {
    if (!indexValid_) {
        std::vector<TSlot>().swap(slots_);
        placed_ = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) Place(i);
        indexValid_ = true;
    }
    if (slots_.empty()) return -1;
    std::string hashBuffer, keyBuffer;
    const TSlot* slot = Probe(NameHash(name, hashBuffer), NameKey(name, keyBuffer));
    return slot->line == 0 ? -1 : static_cast<int>(slot->line - 1);
}

// --- TMemIniFile ---

TMemIniFile::TMemIniFile(std::string fileName) : TMemIniFile(std::move(fileName), nullptr) {}

TMemIniFile::TMemIniFile(std::string fileName, THashedStringList::TFold fold)
    : fileName_(std::move(fileName)), fold_(fold) {
    if (fileName_.empty()) return;
    std::string text;
    platform::TFileResult r =
        platform::ReadSteadyFile(fileName_, text, kMaxIniFileSize, fileStatus_);
    if (r) {
        loadError_ = DecodeFile(text);
        text_ = std::move(text);
        Parse();
    } else if (r.error != ENOENT) {
        loadError_ = r;
    }
}

platform::TFileResult TMemIniFile::DecodeFile(std::string& bytes) {
    const bool utf8 = bytes.starts_with(kUtf8Mark);
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (utf8 || littleEndian || bytes.starts_with("\xFE\xFF")) {
        encoding_ = utf8           ? TFileEncoding::Utf8WithMark
                    : littleEndian ? TFileEncoding::Utf16LE
                                   : TFileEncoding::Utf16BE;
        // Where it lies: a large file needs no second buffer.
        TConvertCounts counts;
        ConvertToSjisInPlace(bytes,
                             utf8           ? cvUTF8BOM
                             : littleEndian ? cvUTF16LE
                                            : cvUTF16BE,
                             counts);
        if (!Lossless(counts))
            return platform::TFileResult::Refusal(
                EILSEQ, "は、設定に保存できない文字を含んでいます", fileName_);
        return platform::TFileResult::Success();
    }
    // Text of another unmarked encoding (UTF-16 without its mark, UTF-32) or no text at all:
    // what Parse would make of it is not the file, so nothing is read.
    if (bytes.find('\0') != std::string::npos) {
        bytes.clear();
        return platform::TFileResult::Refusal(
            EILSEQ, "は読み込める文字コードのiniファイルではありません", fileName_);
    }
    return platform::TFileResult::Success();
}

void TMemIniFile::SetCaseSensitive(bool v) {
    if (v == caseSensitive_) return;
    caseSensitive_ = v;
    std::string buffer;
    for (const std::unique_ptr<TSectionBody>& body : bodies_)
        if (body) body->lines.SetCaseSensitive(v);
    for (Section& s : sections_) s.hash = KeyHash(NameOf(s), buffer);
    indexValid_ = false;
}

void TMemIniFile::ConfigureLines(THashedStringList& lines) const {
    lines.SetCaseSensitive(caseSensitive_);
    lines.SetFold(fold_);
}

TMemIniFile::TSectionBody& TMemIniFile::NewBody(const Section& s) const {
    TSectionBody& body = *bodies_.emplace_back(std::make_unique<TSectionBody>());
    s.body = static_cast<std::uint32_t>(bodies_.size());
    ConfigureLines(body.lines);
    return body;
}

std::string_view TMemIniFile::NameOf(const Section& s) const {
    if (s.body) return bodies_[s.body - 1]->name;
    // The rest of the name's line but for its "]" and blanks: the name's end is not kept.
    const char* const from = text_.data() + s.nameAt;
    const std::string_view rest = Trim(std::string_view(
        from, static_cast<std::size_t>(FindLineBreak(from, text_.data() + text_.size()) - from)));
    return Trim(rest.substr(0, rest.size() - 1));
}

std::size_t TMemIniFile::BodyStart(const Section& s) const {
    // After the line of the name.
    const char* const end = text_.data() + text_.size();
    const char* at = FindLineBreak(text_.data() + s.nameAt, end);
    if (at < end && *at == '\r') ++at;
    if (at < end && *at == '\n') ++at;
    return static_cast<std::size_t>(at - text_.data());
}

THashedStringList& TMemIniFile::Lines(const Section& s) const {
    if (s.body) return bodies_[s.body - 1]->lines;
    std::string name(NameOf(s));
    TSectionBody& body = NewBody(s);
    body.name = std::move(name);
    const std::size_t from = BodyStart(s);
    // Room for its lines at once: no more bytes than its text, no more lines than its breaks.
    const std::string_view text = std::string_view(text_).substr(from, s.to - from);
    body.lines.Reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
                       text.size());
    std::string entry;
    ForEachLine(text_, from, s.to, [&](std::string_view line) {
        if (!IsComment(line)) body.lines.Add(Entry(line, entry));
    });
    return body.lines;
}

std::string_view TMemIniFile::SectionKey(std::string_view name, std::string& buffer) const {
    return FoldedName(name, caseSensitive_, fold_, buffer);
}

std::uint32_t TMemIniFile::KeyHash(std::string_view name, std::string& buffer) const {
    return FoldedNameHash(name, caseSensitive_, fold_, buffer);
}

// Open addressing: a slot holds its key's hash, so a probe reads a section's name only when
// the hashes agree, and the table grows without reading any name.
template <typename SameKey>
TMemIniFile::TSectionSlot* TMemIniFile::Probe(std::uint32_t hash, SameKey same) const {
    const std::size_t mask = sectionSlots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        TSectionSlot& slot = sectionSlots_[at];
        if (slot.section == 0 || (slot.hash == hash && same(slot.section - 1))) return &slot;
    }
}

bool TMemIniFile::SameName(std::size_t i, std::size_t j) const {
    std::string key, other;
    return SectionKey(NameOf(sections_[j]), other) == SectionKey(NameOf(sections_[i]), key);
}

void TMemIniFile::Place(std::size_t i, std::uint32_t hash) const {
    TSectionSlot* slot = Probe(hash, [&](std::size_t j) { return SameName(i, j); });
    // A later section of a name already there is never the one found.
    if (slot->section != 0) return;
    *slot = {hash, static_cast<std::uint32_t>(i + 1)};
    ++indexedSections_;
}

void TMemIniFile::IndexSection(std::size_t i) const {
    GrowForOneMore(sectionSlots_, indexedSections_, &TSectionSlot::section);
    Place(i, sections_[i].hash);
}

void TMemIniFile::ResetIndex(std::size_t sections) const {
    // Sized once: a file of many sections is indexed without rehashing it as it grows.
    std::size_t slots = 16;
    while (slots * 3 < (sections + 1) * 4) slots *= 2;
    std::vector<TSectionSlot>().swap(sectionSlots_);
    ReserveInLargePages(sectionSlots_, slots);
    sectionSlots_.resize(slots);
    indexedSections_ = 0;
}

std::size_t TMemIniFile::DistinctNames() const {
    // Linear counting: each hash sets one of at least as many bits as there are sections, and
    // the bits left clear tell how many fell on bits already set; within a few in a hundred.
    const std::size_t n = sections_.size();
    if (n < 1024) return n;
    const std::size_t bits = std::bit_ceil(n);
    std::vector<std::uint64_t> seen(bits / 64);
    for (const Section& s : sections_) {
        const std::size_t bit = s.hash & (bits - 1);
        seen[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    std::size_t clear = 0;
    for (const std::uint64_t word : seen)
        clear += static_cast<std::size_t>(64 - std::popcount(word));
    if (clear == 0) return n;
    const double estimate = static_cast<double>(bits) * std::log(static_cast<double>(bits) / clear);
    // A little over: a table grown while it is built costs more than the room.
    return std::min(n, static_cast<std::size_t>(estimate * 1.1) + 16);
}

void TMemIniFile::BuildIndex() const {
    // Sized for the names, not the sections: a file that repeats one header a million times
    // has a table for one.
    ResetIndex(DistinctNames());
    // In the file's order, so that the first of a name is placed first; each slot asked for a
    // few sections before it is placed.
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (i + kPlacedAhead < sections_.size())
            __builtin_prefetch(
                &sectionSlots_[sections_[i + kPlacedAhead].hash & (sectionSlots_.size() - 1)], 1);
        IndexSection(i);
    }
}

std::optional<std::size_t> TMemIniFile::SectionIndex(std::string_view name) const {
    if (!indexValid_) {
        BuildIndex();
        indexValid_ = true;
    }
    std::string key, other;
    const std::uint32_t hash = KeyHash(name, key);
    const std::string_view wanted = SectionKey(name, key);
    const TSectionSlot* slot = Probe(
        hash, [&](std::size_t j) { return SectionKey(NameOf(sections_[j]), other) == wanted; });
    if (slot->section == 0) return std::nullopt;
    return slot->section - 1;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
    const std::optional<std::size_t> i = SectionIndex(name);
    return i ? &sections_[*i] : nullptr;
}

bool TMemIniFile::SectionExists(std::string_view section) const {
    return SectionIndex(section).has_value();
}

THashedStringList& TMemIniFile::AddSection(std::string_view name) {
    Section& s = sections_.emplace_back();
    TSectionBody& body = NewBody(s);
    body.name = name;
    std::string buffer;
    s.hash = KeyHash(name, buffer);
    if (indexValid_) IndexSection(sections_.size() - 1);
    return body.lines;
}

bool TMemIniFile::FindLongLine(std::size_t limit, std::string& section, std::string& name) const {
    for (const Section& s : sections_) {
        // A section not used yet holds no line longer than its text.
        if (!s.body && s.to - s.nameAt <= limit) continue;
        const THashedStringList& lines = Lines(s);
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i].size() > limit) {
                section = NameOf(s);
                name = lines.Names(i);
                return true;
            }
    }
    return false;
}

void TMemIniFile::ClearSections() {
    sections_.clear();
    bodies_.clear();
    indexValid_ = false;
}

void TMemIniFile::Parse() {
    // Room for the sections at once, so that a file of many is not copied as the list grows;
    // one with blanks around its headers' brackets only grows it.
    const std::size_t headers = MostSectionHeaders(text_);
    ReserveInLargePages(sections_, headers);
    // Only where each section's name and lines are: they are read at the section's first use.
    // A header is a line of "[" and "]" first and last but for blanks, so only the lines that
    // hold a "[" are looked at.
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const auto blank = [](char c) {
        return static_cast<unsigned char>(c) <= ' ' && c != '\r' && c != '\n';
    };
    std::string buffer;
    for (const char* p = begin; (p = FindByte(p, end, '[')) != end;) {
        const char* lineStart = p;
        while (lineStart > begin && blank(lineStart[-1])) --lineStart;
        if (lineStart > begin && lineStart[-1] != '\r' && lineStart[-1] != '\n') {
            ++p;
            continue;
        }
        const char* const lineEnd = FindLineBreak(p, end);
        const std::string_view line =
            Trim(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        p = lineEnd;
        if (!IsSectionHeader(line)) continue;
        if (!sections_.empty()) sections_.back().to = static_cast<std::uint32_t>(lineStart - begin);
        const std::string_view name = Trim(line.substr(1, line.size() - 2));
        Section& s = sections_.emplace_back();
        s.nameAt = static_cast<std::uint32_t>(name.data() - begin);
        s.to = static_cast<std::uint32_t>(text_.size());
        s.hash = KeyHash(name, buffer);
    }
    BuildIndex();
    indexValid_ = true;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view def) const {
    const Section* s = FindSection(section);
    if (!s) return std::string(def);
    const THashedStringList& lines = Lines(*s);
    const int i = lines.IndexOfName(ident);
    return i < 0 ? std::string(def) : lines.ValueFromIndex(i);
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    const Section* s = FindSection(section);
    return s && Lines(*s).IndexOfName(ident) >= 0;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident,
                              std::string_view value) {
    CheckName(section, false);
    CheckName(ident, true);
    if (HasLineBreak(value)) throw EIniFileError("改行を含む値はiniファイルに保存できません。");
    const Section* s = FindSection(section);
    THashedStringList& lines = s ? Lines(*s) : AddSection(section);
    std::string entry(ident);
    entry += '=';
    entry += value;
    const int i = lines.IndexOfName(ident);
    if (i < 0)
        lines.Add(std::move(entry));
    else
        lines.Put(i, std::move(entry));
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    const Section* s = FindSection(section);
    if (!s) return;
    THashedStringList& lines = Lines(*s);
    const int i = lines.IndexOfName(ident);
    if (i >= 0) lines.Delete(i);
}

void TMemIniFile::EraseSection(std::string_view section) {
    const std::optional<std::size_t> i = SectionIndex(section);
    if (!i) return;
    if (const std::uint32_t body = sections_[*i].body) bodies_[body - 1].reset();
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(*i));
    indexValid_ = false;
}

// A file may repeat a key or a section, which a list that refuses duplicates throws at; the
// guards end the list's batch all the same.
void TMemIniFile::ReadSection(std::string_view section, platform::TStringList& names) const {
    platform::TUpdateGuard guard(names);
    names.Clear();
    if (const Section* s = FindSection(section)) {
        const THashedStringList& lines = Lines(*s);
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i].find('=') != std::string_view::npos) names.Add(lines.Names(i));
    }
}

void TMemIniFile::ReadSections(platform::TStringList& names) const {
    platform::TUpdateGuard guard(names);
    for (const Section& s : sections_) names.Add(std::string(NameOf(s)));
}

void TMemIniFile::ReadSectionValues(std::string_view section, platform::TStringList& lines) const {
    platform::TUpdateGuard guard(lines);
    lines.Clear();
    if (const Section* s = FindSection(section)) {
        const THashedStringList& held = Lines(*s);
        for (int i = 0; i < held.Count(); ++i) lines.Add(std::string(held[i]));
    }
}

platform::TFileResult TMemIniFile::UpdateFile() {
    if (!loadError_)
        return platform::TFileResult::Failure(
            loadError_.error, "は読み込めなかったため、上書きできません", fileName_);
    std::string text;
    for (const Section& s : sections_) {
        text += '[';
        text += NameOf(s);
        text += "]\r\n";
        const THashedStringList& lines = Lines(s);
        for (int i = 0; i < lines.Count(); ++i) {
            text += lines[i];
            text += "\r\n";
        }
        text += "\r\n";
    }
    if (encoding_ != TFileEncoding::Bytes) {
        const bool utf8 = encoding_ == TFileEncoding::Utf8WithMark;
        TConvertResult unicode = ConvertText(text, cvSJIS,
                                             utf8                                  ? cvUTF8BOM
                                             : encoding_ == TFileEncoding::Utf16LE ? cvUTF16LE
                                                                                   : cvUTF16BE);
        if (!unicode || !Lossless(unicode.counts))
            return platform::TFileResult::Failure(
                EILSEQ, utf8 ? "をUTF-8で書き込めません" : "をUTF-16で書き込めません", fileName_);
        text = std::move(unicode.text);
    }
    return platform::WriteFileAtomically(fileName_, text);
}

// --- one parse for every reader ---

namespace {

struct TSharedIni {
    std::mutex mutex;
    std::weak_ptr<const TMemIniFile> ini;
    std::shared_ptr<const TMemIniFile> pinned;
};

TSharedIni& Shared() {
    static TSharedIni shared;
    return shared;
}

}  // namespace

std::shared_ptr<const TMemIniFile> ReadIniFileShared(const std::string& path) {
    TSharedIni& shared = Shared();
    std::lock_guard lock(shared.mutex);
    if (shared.pinned && shared.pinned->FileName() == path) return shared.pinned;
    platform::TFileStatus now;
    const bool exists = platform::GetFileStatus(path, now) && now.isRegular;
    if (std::shared_ptr<const TMemIniFile> ini = shared.ini.lock();
        ini && exists && ini->FileName() == path &&
        platform::SameFileVersion(ini->FileStatus(), now))
        return ini;
    auto ini = std::make_shared<const TMemIniFile>(path);
    if (ini->LoadError() && ini->FileStatus().isRegular) shared.ini = ini;
    return ini;
}

TIniFilePin::TIniFilePin(std::shared_ptr<const TMemIniFile> ini) {
    TSharedIni& shared = Shared();
    std::lock_guard lock(shared.mutex);
    previous_ = std::exchange(shared.pinned, std::move(ini));
}

TIniFilePin::~TIniFilePin() {
    TSharedIni& shared = Shared();
    std::lock_guard lock(shared.mutex);
    shared.pinned = std::move(previous_);
}

}  // namespace tev::foundation
