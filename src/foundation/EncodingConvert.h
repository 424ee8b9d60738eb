#pragma once
// Conversions between the Japanese encodings (JIS, EUC-JP, Shift-JIS) and between Shift-JIS
// and the Unicode encodings, with Shift-JIS as the hub, and the rewriting of line breaks.
// Every routine works by length: a NUL byte is an ordinary character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "platform/core/Utf8.h"

namespace tev::foundation {

// What a conversion met on its way. Each character counted in `bad` or `unmappable` was
// written as one "?" (a bad Shift-JIS sequence decodes as the code page's own mark).
struct TConvertCounts {
    std::size_t bad = 0;         // bytes that form no character of the source encoding
    std::size_t unmappable = 0;  // characters that the target encoding cannot hold
    std::size_t lossy = 0;       // written in a one-way form, such as U+00A5 as "\"
    // Unicode to Shift-JIS: the twins met in their JIS-table form, how many of `lossy` those
    // were, and whether the text also spells one of them the code page's way (or holds
    // another one-way form, beside which the two cannot be told apart).
    TJisSpelling jisTableSpelt = 0;
    std::size_t jisTwins = 0;
    bool twinsMixed = false;
    // Whether a one-way form other than a twin's was met (U+00A5 written as "\").
    bool otherOneWay = false;
    TConvertCounts& operator+=(const TConvertCounts& o) {
        bad += o.bad;
        unmappable += o.unmappable;
        lossy += o.lossy;
        jisTableSpelt |= o.jisTableSpelt;
        jisTwins += o.jisTwins;
        twinsMixed = twinsMixed || o.twinsMixed;
        otherOneWay = otherOneWay || o.otherOneWay;
        return *this;
    }
    // The spelling a save can write back as it came: the twins met the JIS-table way, unless
    // the text spells them both ways (a save would change one of the two).
    TJisSpelling SpellingToKeep() const { return twinsMixed ? 0 : jisTableSpelt; }
    // The characters a save with SpellingToKeep() would not write back as they came.
    std::size_t Lost() const { return unmappable + lossy - (SpellingToKeep() != 0 ? jisTwins : 0); }
};

// The result of the conversion hub. `ok` false means the conversion is not offered: the
// text is empty and must never be written in place of the document.
struct TConvertResult {
    bool ok = false;
    std::string text;
    TConvertCounts counts;
    explicit operator bool() const { return ok; }
};

// Shift-JIS text converted to a Unicode encoding writes the twins of `spelling` in their
// JIS-table form; every other conversion ignores it.
TConvertResult ConvertText(std::string_view text, TConvCode source, TConvCode target,
                           TJisSpelling spelling = 0);
// ConvertText into a buffer the caller keeps: `out` is overwritten with the result (its
// capacity is kept, so converting file after file allocates only when a file needs more
// than any before it) and `counts` with what the conversion met. False, with `out` empty,
// when the hub does not offer the conversion. `text` may even lie in `out`.
bool ConvertTextInto(std::string_view text, TConvCode source, TConvCode target, std::string& out,
                     TConvertCounts& counts, TJisSpelling spelling = 0);
// ConvertTextInto Shift-JIS within `text`'s own buffer, so that a large file needs no second
// one: offered for EUC-JP, UTF-8 and UTF-16, whose characters never grow. False, with `text`
// untouched, for any other source.
bool ConvertToSjisInPlace(std::string& text, TConvCode source, TConvertCounts& counts);
// The bytes to write for Shift-JIS text saved in `code`: JIS and EUC-JP are converted, any
// other code (the Unicode encodings are written by the encoded save) keeps the text.
TConvertResult ConvertForSave(std::string_view sjis, TCharCode code);
// Converts text of unknown Japanese encoding to `target` (2-5); text that is plain ASCII,
// binary, undecided or already in the target comes back as it is.
TConvertResult ConvertDetected(std::string_view text, TConvCode target);

// Transforms. Each adds what it met to `counts` when one is given.
std::string JisTextToEuc(std::string_view text, TConvertCounts* counts = nullptr);
std::string JisTextToSjis(std::string_view text, TConvertCounts* counts = nullptr);
std::string EucTextToSjis(std::string_view text, TConvertCounts* counts = nullptr);
std::string SjisTextToEuc(std::string_view text, TConvertCounts* counts = nullptr);
// endWithJ: two-byte runs end with ESC ( J, else with ESC ( B.
std::string EucTextToJis(std::string_view text, bool endWithJ, TConvertCounts* counts = nullptr);
std::string SjisTextToJis(std::string_view text, bool endWithJ, TConvertCounts* counts = nullptr);

// JIS X 0208 row-cell bytes (21-7E each) <-> Shift-JIS code (lead * 256 + trail).
std::uint16_t JisToSjisCode(std::uint8_t j1, std::uint8_t j2);
// 0 when the Shift-JIS pair (a lead and a trail byte) lies beyond JIS X 0208's rows.
std::uint16_t SjisToJisCode(std::uint8_t s1, std::uint8_t s2);
// The JIS X 0208 code of the full-width form of half-width kana A1-DF: row 1 for the
// punctuation, the long-vowel mark and the two sound marks, row 5 for the katakana; 0 for
// any other byte.
std::uint16_t HalfKanaJisCode(std::uint8_t kana);
void JisToSjisPair(std::uint8_t j1, std::uint8_t j2, std::string& out);
void SjisToJisPair(std::uint8_t s1, std::uint8_t s2, std::string& out);
// Append the full-width JIS pair of the half-width kana at `pos` (in EUC-JP its 8E prefix
// included), taking a following voiced or semi-voiced mark along when they combine.
void EucKanaToJis(std::string_view text, std::size_t& pos, std::string& out);
void SjisKanaToJis(std::string_view text, std::size_t& pos, std::string& out);

// Unicode legs.
std::string Utf8ToSjis(std::string_view utf8, TConvertCounts* counts = nullptr);
// mode 0 keeps line breaks, 1 drops LF, 2 drops CR.
std::string SjisToUtf8(std::string_view sjis, int mode, TConvertCounts* counts = nullptr);
inline constexpr char32_t kUtf8Invalid = platform::kUtf8Invalid;
// Decodes one strict UTF-8 character at `pos` and moves past it; on a malformed sequence
// returns kUtf8Invalid and moves past its longest valid-looking start (at least one byte).
char32_t Utf8DecodeChar(std::string_view text, std::size_t& pos);
void Utf8EncodeChar(char32_t ch, int mode, std::string& out);
// Swaps the bytes of each pair among the first `count` bytes (all when negative).
void SwapBytePairs(std::string& bytes, std::ptrdiff_t count = -1);
std::size_t CountHighSingleBytes(std::string_view sjis);

// Line breaks.
TLineBreakCode DetectLineBreak(std::string_view text);
// Replaces every CR LF, lone CR and lone LF by `target` (1-3). A `source` of lbNone or equal
// to `target`, or a target outside 1-3, keeps the text.
std::string ReplaceLineBreaks(std::string_view text, TLineBreakCode source, TLineBreakCode target);
std::string ConvertLineBreaksTo(std::string_view text, TLineBreakCode target);

}  // namespace tev::foundation
