#pragma once
// The plain search of the editor: a literal pattern found in a Shift-JIS text, forward
// from a selection's end or backward from its start, never inside a double-byte
// character. Without match case, letters fold (ASCII and the full-width Latin, Greek,
// Cyrillic letters and Roman numerals); with width folding, half-width characters match
// their full-width forms (a half-width kana with a following sound mark as one character,
// ｶﾞ as ガ); line breaks and blanks of the text may be skipped between two pattern
// characters; whole words are told by characters, so the 5C trail byte of ソ is no
// backslash. The text is given with its length: a zero byte is a character like others.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::engine {

enum TSearchOption : std::uint8_t {
    sfrDown,            // forward from the end of the selection, else backward from its start
    sfrMatchCase,       // letters do not fold
    sfrWholeWord,       // the match is a whole word
    sfrNoMatchZenkaku,  // half-width and full-width forms match each other
    sfrReplace,         // the flags from here to sfrFuzzy are the callers'
    sfrReplaceAll,
    sfrReplaceConfirm,
    sfrIncludeCRLF,   // line breaks of the text may stand between two pattern characters
    sfrIncludeSpace,  // blanks (space, tab, full-width space) likewise
    sfrWholeFile,
    sfrReplaceAllFile,
    sfrRegexp,
    sfrFuzzy,
};
// A set of options: bit n for the option of ordinal n.
using TSearchOptions = std::uint16_t;
constexpr TSearchOptions SearchOptionBit(TSearchOption Option) {
    return static_cast<TSearchOptions>(1u << Option);
}
constexpr bool HasSearchOption(TSearchOptions Options, TSearchOption Option) {
    return (Options & SearchOptionBit(Option)) != 0;
}

// A selection in the text: byte offset and length. A search that finds a match sets it to
// the match, skipped line breaks and blanks included.
struct TSearchPos {
    int SelStart = 0;
    int SelLength = 0;
};

// False, with Pos untouched, for an empty pattern or text and when nothing matches.
bool SearchText(std::string_view Buffer, TSearchPos& Pos, std::string_view Pattern,
                TSearchOptions Options);
// The offset of the match, or -1; the match's length goes to Pos.SelLength. A selection
// outside the text finds nothing.
int SearchBuf(std::string_view Buffer, TSearchPos& Pos, std::string_view Pattern,
              TSearchOptions Options);

// Every single-byte character in its full-width form, a half-width kana and a sound mark
// that join as one character (ｶﾞ, ﾊﾟ, ｳﾞ); double-byte characters unchanged.
std::string HankakuToZenkaku(std::string_view S);

}  // namespace tev::engine
