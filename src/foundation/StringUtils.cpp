/*
 * Trims, splits, counts, compares and classifies text held as Shift-JIS bytes (code page 932) or
 * as UTF-16, and fills date macros into phrases. The second byte of a two-byte character can equal
 * an ASCII letter or a lead byte, so the byte functions walk character by character or check that
 * a match begins on one, unless the bytes sought cannot be trail bytes. The only state kept
 * between calls is the clock of the date macros, a static without a lock.
 */
#include "foundation/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <tuple>

#include "foundation/CharCode.h"
#include "platform/core/Cp932.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::foundation {
namespace {

using platform::Cp932IsLeadByte;
using platform::Cp932IsTrailByte;

// Plain char may be signed; without this cast a byte such as 81 would be negative and fail the
// comparisons with 0x81.
std::uint8_t Byte(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// The character at `i` is one of the blanks the full-width trims remove.
bool IsBlankAt(std::string_view s, std::size_t i, std::size_t len) {
    if (len == 1) return s[i] == ' ' || s[i] == '\t';
    return Byte(s, i) == 0x81 && Byte(s, i + 1) == 0x40;
}

std::string_view TrimBlanksLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = platform::Cp932CharLength(s, i);
        if (!IsBlankAt(s, i, len)) break;
        i += len;
    }
    return s.substr(i);
}

std::string_view TrimBlanksRight(std::string_view s) {
    // Walked forwards: only a character boundary tells 81 40 from a trail byte 81 and "@".
    std::size_t end = 0;
    // For "A" 81 40, `end` becomes 1 after the "A" and the blank leaves it there, so one byte is
    // returned. A blank inside the text is kept, because the next non-blank moves `end` past it.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = platform::Cp932CharLength(s, i);
        if (!IsBlankAt(s, i, len)) end = i + len;
        i += len;
    }
    return s.substr(0, end);
}

// Removes the bytes up to the space from both ends. A trail byte is never below 40, so
// the right end can be cut byte by byte.
std::string_view PlatformTrim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && Byte(s, b) <= 0x20) ++b;
    while (e > b && Byte(s, e - 1) <= 0x20) --e;
    return s.substr(b, e - b);
}

std::u16string_view PlatformTrim(std::u16string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] <= 0x20) ++b;
    while (e > b && s[e - 1] <= 0x20) --e;
    return s.substr(b, e - b);
}

template <typename Char>
void SplitAt(std::basic_string_view<Char> text, std::size_t p, std::size_t sepLen,
             std::basic_string<Char>& after, std::basic_string<Char>& before) {
    if (p == std::basic_string_view<Char>::npos) {
        before.assign(text);
        after.clear();
        return;
    }
    // `text` must not be a view into `before`, which is overwritten before `after` is cut from
    // `text`.
    before.assign(text.substr(0, p));
    after.assign(text.substr(p + sepLen));
}

// --- date macros ---

TDateMacroClock& DateClock() {
    static TDateMacroClock clock;
    return clock;
}

struct Era {
    int year, month, day;
    const char16_t* name;
};
// Newest first; each era begins on the day given.
constexpr Era kEras[] = {
    {2019, 5, 1, u"令和"},  {1989, 1, 8, u"平成"}, {1926, 12, 25, u"昭和"},
    {1912, 7, 30, u"大正"}, {1868, 1, 1, u"明治"},
};

std::string Digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

std::string Sjis(const char16_t* wide) {
    return WideToSJIS(wide);
}

void ReplaceAll(std::string& text, std::string_view macro, const std::string& value) {
    // "%" and the macro letters are never trail bytes, so a plain byte search is safe.
    std::size_t p = 0;
    while ((p = text.find(macro, p)) != std::string::npos) {
        text.replace(p, macro.size(), value);
        // The search goes on behind the inserted value, so this call does not look for the macro
        // inside it.
        p += value.size();
    }
}

// Turns a number into flag bits: a hundred sets bit 0, a ten bit 3, a rest of 1 to 4 bit 1, a rest
// of 5 or more bits 1 and 2. "112" sets bit 0 and leaves 12, sets bit 3 and leaves 2, which sets
// bit 1: 1 + 8 + 2 = 11. Zero, negative numbers and text that is not wholly a number give 0.
template <typename Char>
int DecodeDigits(std::basic_string_view<Char> text) {
    std::string ascii;
    for (Char c : text) {
        if (static_cast<std::uint32_t>(c) > 0x7F) return 0;
        ascii += static_cast<char>(c);
    }
    // from_chars refuses a leading "+", so it is removed first.
    if (!ascii.empty() && ascii[0] == '+') ascii.erase(0, 1);
    long long n = 0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, n);
    if (ascii.empty() || ec != std::errc() || ptr != last) return 0;
    int flags = 0;
    if (n >= 100) {
        flags |= 1 << 0;
        n -= 100;
    }
    if (n >= 10) {
        flags |= 1 << 3;
        n -= 10;
    }
    if (n >= 1 && n <= 4) flags |= 1 << 1;
    if (n >= 5) flags |= (1 << 1) | (1 << 2);
    return flags;
}

// The underscore (5F) is left out, so it joins letters and digits into one word.
bool IsSeparatorByte(std::uint8_t b) {
    return b == 0x09 || b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x2F) ||
           (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x5E) || b == 0x60 ||
           (b >= 0x7B && b <= 0x7E) || b == 0xA1 || b == 0xA4 || b == 0xA5;
}

bool IsFullWidthSeparator(unsigned code) {
    return (code >= 0x8140 && code <= 0x8151) || (code >= 0x815A && code <= 0x81A4);
}

}  // namespace

// --- character walking ---

std::size_t SjisFind(std::string_view text, std::string_view pattern, std::size_t from) {
    if (pattern.empty()) return from <= text.size() ? from : std::string_view::npos;
    std::size_t p = from;
    while ((p = text.find(pattern, p)) != std::string_view::npos) {
        if (platform::Cp932IsCharStart(text, p)) return p;
        // Only one byte is skipped, since a real match may overlap the false one. "A" (41) in 83
        // 41 41 is first hit as the trail byte at 1, then found as a character at 2.
        ++p;
    }
    return std::string_view::npos;
}

std::string SjisUpperCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t len = platform::Cp932CharLength(out, i);
        // Trail bytes can lie in the range of "a" to "z"; the length test spares them, since
        // changing one would give another character. Full-width letters stay as they are.
        if (len == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
        i += len;
    }
    return out;
}

// --- splitting and trimming ---

void SplitAtText(std::string_view separator, std::string_view text, std::string& after,
                 std::string& before) {
    // An empty separator would be found at 0; the test sends the whole text to `before` instead.
    // "a=b=c" split at "=" gives `before` "a" and `after` "b=c".
    SplitAt(text, separator.empty() ? std::string_view::npos : SjisFind(text, separator),
            separator.size(), after, before);
}

void WideSplitAtText(std::u16string_view separator, std::u16string_view text, std::u16string& after,
                     std::u16string& before) {
    SplitAt(text, separator.empty() ? std::u16string_view::npos : text.find(separator),
            separator.size(), after, before);
}

std::string TrimFullWidth(std::string_view text) {
    // Control characters go first and blanks after, each in one pass. A line break laid bare by
    // removing an ideographic space therefore stays: "abc" CR LF 81 40 gives "abc" CR LF.
    return std::string(TrimBlanksRight(TrimBlanksLeft(PlatformTrim(text))));
}

std::string TrimLeftFullWidth(std::string_view text) {
    return std::string(TrimBlanksLeft(text));
}

std::string TrimRightFullWidth(std::string_view text) {
    return std::string(TrimBlanksRight(text));
}

int DecimalDigits(int value) {
    int digits = 1;
    // A negative value counts as 0, which has one digit. 1234 is divided three times before it
    // falls below 10, which gives 4.
    for (value = std::max(value, 0); value >= 10; value /= 10) ++digits;
    return digits;
}

int TrimmedLength(std::string_view text) {
    return static_cast<int>(TrimBlanksRight(TrimBlanksLeft(PlatformTrim(text))).size());
}

std::string TrimTrailingLineBreaks(std::string_view text) {
    std::size_t e = text.size();
    while (e > 0 && (text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    return std::string(text.substr(0, e));
}

bool EndsWithBlank(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return false;
    // A TAB or space is never a trail byte; 81 40 must be one character, not the trail
    // byte 81 of another character followed by "@".
    if (text[n - 1] == '\t' || text[n - 1] == ' ') return true;
    return n >= 2 && Byte(text, n - 2) == 0x81 && Byte(text, n - 1) == 0x40 &&
           platform::Cp932IsCharStart(text, n - 2);
}

void TrimAndDropEmptyLines(platform::TStringList& lines) {
    platform::TUpdateGuard guard(lines);
    // The lines are collected first because the list they come from is cleared before it is
    // refilled.
    std::vector<std::string> kept;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string t = TrimFullWidth(lines[i]);
        if (!t.empty()) kept.push_back(std::move(t));
    }
    const bool sorted = lines.Sorted();
    lines.SetSorted(false);
    lines.Clear();
    for (auto& s : kept) lines.Add(s);
    lines.SetSorted(sorted);
}

void TrimMemoLines(platform::TStringList& memoLines) {
    TrimAndDropEmptyLines(memoLines);
}

void TakeTrimmedMemoLines(platform::TStringList& memoLines, bool memoModified,
                          platform::TStringList& list) {
    if (!memoModified) return;
    TrimMemoLines(memoLines);
    list.Assign(memoLines);
}

bool WideNotBlank(std::u16string_view text) {
    // Only code units up to 0020 are cut, so a text made of ideographic spaces alone counts as not
    // blank; AnsiNotBlank treats 81 40 the same way.
    return !PlatformTrim(text).empty();
}

bool AnsiNotBlank(std::string_view text) {
    return !PlatformTrim(text).empty();
}

// --- counting ---

int CountCharsNoBreaks(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Only the pair CR LF is left out; a lone CR or LF counts as a character. 82 A0 0D 0A 41
        // gives 2.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
            continue;
        }
        i += platform::Cp932CharLength(text, i);
        ++count;
    }
    return count;
}

int CountWords(const platform::TStringList& lines) {
    int words = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        // Counted on the trimmed line, so leading indentation is no word; spaces and TABs
        // separate words, the ideographic space does not.
        const std::string line = TrimTrailingLineBreaks(TrimFullWidth(lines[i]));
        // Starts anew for each line, so a word does not run on into the next one. The line breaks
        // are cut after the full-width trim because it can leave a CR LF that, following a space,
        // would count as a word.
        bool inWord = false;
        for (char c : line) {
            const bool blank = c == ' ' || c == '\t';
            if (!blank && !inWord) ++words;
            inWord = !blank;
        }
    }
    return words;
}

// --- fixed phrases and captions ---

void SetDateMacroClock(TDateMacroClock clock) {
    DateClock() = std::move(clock);
}

std::string ExpandDateMacros(std::string_view text) {
    // The time is read once, so all macros of a text show the same moment, even around midnight.
    const TDateTimeParts now = DateClock() ? DateClock()() : platform::LocalDateTimeNow();
    const std::string yyyy = Digits(now.Year, 4), yy = Digits(now.Year % 100, 2);
    const std::string mm = Digits(now.Month, 2), dd = Digits(now.Day, 2);
    const std::string hh = Digits(now.Hour, 2), nn = Digits(now.Minute, 2),
                      ss = Digits(now.Second, 2);

    const std::chrono::year_month_day ymd{std::chrono::year(now.Year),
                                          std::chrono::month(static_cast<unsigned>(now.Month)),
                                          std::chrono::day(static_cast<unsigned>(now.Day))};
    static const char16_t* const kDayNames[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    // c_encoding gives 0 for Sunday, the first entry of kDayNames.
    const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding();
    const std::string longDate = std::to_string(now.Year) + Sjis(u"年") +
                                 std::to_string(now.Month) + Sjis(u"月") + std::to_string(now.Day) +
                                 Sjis(u"日");

    // Before the first era of the table the year is written without an era name.
    std::string eraName, eraYear = yyyy;
    for (const Era& e : kEras) {
        // Year, month and day compare in that order. 2019-04-30 lies before the first entry and
        // falls to the second, with year 2019 - 1989 + 1 = 31; 2019-05-01 takes the first, with
        // year 01.
        if (std::tie(now.Year, now.Month, now.Day) >= std::tie(e.year, e.month, e.day)) {
            eraName = Sjis(e.name);
            eraYear = Digits(now.Year - e.year + 1, 2);
            break;
        }
    }

    std::string out(text);
    // No inserted value contains a "%", so no call finds a macro in the result of an earlier one
    // and their order is free.
    ReplaceAll(out, "%D", yyyy + "/" + mm + "/" + dd);
    ReplaceAll(out, "%d", yyyy + mm + dd);
    ReplaceAll(out, "%T", hh + ":" + nn + ":" + ss);
    ReplaceAll(out, "%t", hh + nn + ss);
    ReplaceAll(out, "%W", longDate);
    ReplaceAll(out, "%w", eraName + eraYear + "." + mm + "." + dd);
    ReplaceAll(out, "%A", yy + "/" + mm + "/" + dd);
    ReplaceAll(out, "%a", yy + mm + dd);
    ReplaceAll(out, "%E", Sjis(kDayNames[weekday % 7]));
    return out;
}

std::string ReplacePromptText(std::string_view findText, std::string_view replaceText) {
    // The message form shows its text as it stands, so an "&" is not doubled.
    std::string out = "'";
    out += findText;
    out += "'";
    out += Sjis(u" を");
    out += "\r\n'";
    out += replaceText;
    out += "'";
    out += Sjis(u" に 置き換えますか？");
    return out;
}

std::u16string EscapeAmpersandsW(std::u16string_view caption) {
    // Every "&" is doubled: leaving "&&" alone would show a single "&" of the text and
    // turn a final "&" into nothing.
    std::u16string out;
    out.reserve(caption.size());
    for (char16_t c : caption) {
        out += c;
        if (c == u'&') out += u'&';
    }
    return out;
}

// --- lists and arrays ---

std::unique_ptr<platform::TStringList> CreateSortedUniqueList() {
    auto list = std::make_unique<platform::TStringList>();
    list->SetSorted(true);
    list->SetDuplicates(platform::TDuplicates::dupIgnore);
    return list;
}

void AddSjisArrayToWideStrings(const std::vector<std::string>& items,
                               platform::TWideStringList& list, bool clear) {
    platform::TUpdateGuard guard(list);
    if (clear) list.Clear();
    for (const std::string& s : items) list.Add(SJISToWide(s));
}

void AddWideArrayToStrings(const std::vector<std::u16string>& items,
                           platform::TWideStringList& list, bool clear) {
    platform::TUpdateGuard guard(list);
    if (clear) list.Clear();
    for (const std::u16string& s : items) list.Add(s);
}

namespace {

template <class TItems>
int IndexOfText(std::string_view text, const TItems& items) {
    // The first match wins. Only ASCII letters ignore case, as SjisUpperCase leaves the rest
    // alone.
    const std::string key = SjisUpperCase(text);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SjisUpperCase(items[i]) == key) return static_cast<int>(i);
    return -1;
}

}  // namespace

int IndexOfTextInArray(std::string_view text, const std::vector<std::string>& items) {
    return IndexOfText(text, items);
}

int IndexOfTextInArray(std::string_view text, std::span<const std::string_view> items) {
    return IndexOfText(text, items);
}

// Works by fixed ranges, one code unit to one, so the result depends on no locale. Characters
// outside the ranges come back as they are.
char16_t WideUpperChar(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - 0x20;
    // F7 is the division sign, not a letter, and FF stays because its capital is not 20 below.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    // The final sigma 03C2 has no capital at 03A2, so it stays.
    if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 0x20;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    // These Cyrillic letters sit 50 above their capitals: 0451 becomes 0401.
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (c >= 0x2170 && c <= 0x217F) return c - 0x10;
    if (c >= 0x24D0 && c <= 0x24E9) return c - 0x1A;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

// The exact inverse of WideUpperChar, with D7 and 03A2 left out to match F7 and 03C2. A range
// changed in one must change in the other.
char16_t WideLowerChar(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c + 0x20;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    if (c >= 0x2160 && c <= 0x216F) return c + 0x10;
    if (c >= 0x24B6 && c <= 0x24CF) return c + 0x1A;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
    return c;
}

bool WideSameText(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (WideUpperChar(a[i]) != WideUpperChar(b[i])) return false;
    return true;
}

int DecodeOptionDigits(std::string_view text) {
    return DecodeDigits(text);
}

int DecodeOptionDigits(std::u16string_view text) {
    return DecodeDigits(text);
}

// --- characters ---

bool IsVendorSjisChar(std::string_view text, int leadPos) {
    // `leadPos` is the 1-based position of the lead byte, hence also the 0-based index of its
    // trail byte, which must exist. That a lead byte stands there is up to the caller.
    if (leadPos < 1 || static_cast<std::size_t>(leadPos) >= text.size()) return false;
    const unsigned code = (Byte(text, leadPos - 1) << 8) | Byte(text, leadPos);
    return (code >= 0x8540 && code <= 0x889E) || code >= 0xEB40;
}

// Gives the class of the character that holds the 1-based byte `index`. Out of range counts as a
// separator, '0', which lets IsWholeWordAt ask one past either end of the text.
char WordCharClass(std::string_view text, int index) {
    if (index < 1 || static_cast<std::size_t>(index) > text.size()) return '0';
    std::size_t i = static_cast<std::size_t>(index) - 1;
    // A trail byte is taken back to its lead byte, so both bytes of a character give one class.
    if (!platform::Cp932IsCharStart(text, i)) --i;
    if (platform::Cp932CharLength(text, i) == 2) {
        const unsigned code = (Byte(text, i) << 8) | Byte(text, i + 1);
        // Separators are tested first; then come full-width digits and Latin letters '3', katakana
        // '4', hiragana '5' and kanji '6'. Two-byte codes in none of the ranges separate as well.
        if (IsFullWidthSeparator(code)) return '0';
        if (code >= 0x824F && code <= 0x829A) return '3';
        if (code >= 0x8340 && code <= 0x8396) return '4';
        if (code >= 0x829F && code <= 0x82F1) return '5';
        if (code >= 0x889F) return '6';
        return '0';
    }
    const std::uint8_t b = Byte(text, i);
    if (b == 0 || IsSeparatorByte(b)) return '0';
    if (b < 0x80) return '1';
    if (b >= 0xA1 && b <= 0xDF) return '2';
    return '0';
}

// A match is whole when the class changes at both its ends, or when both neighbours are
// separators, which also accepts a match that is itself punctuation. In "foo bar", position 5 and
// length 3 lie between the space and the text end, both '0': true. In "foobar", position 1 and
// length 3 end with "o" before "b", both '1': false.
bool IsWholeWordAt(std::string_view text, int pos, int length) {
    if (pos <= 0 || static_cast<int>(text.size()) < pos) return false;
    const char a = WordCharClass(text, pos);
    const char b = WordCharClass(text, pos + length - 1);
    const char p = WordCharClass(text, pos - 1);
    const char n = WordCharClass(text, pos + length);
    return (a != p && b != n) || (p == '0' && n == '0');
}

}  // namespace tev::foundation
